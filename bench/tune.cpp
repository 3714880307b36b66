// One forced tuning of both oscillators: the port reads and writes and the
// bus delays it costs, and its wall time with the default and the smallest
// delay settings; and one bus delay for each multiplier.
#include "bus/i2c_master.h"
#include "bus/lc72131_driver.h"
#include "bus/selector_driver.h"
#include "core/main_state.h"
#include "core/notices.h"
#include "core/port_lines.h"
#include "core/receiver_settings.h"
#include "core/system_time_base.h"
#include "silent_notices.h"
#include "sim/sim_receiver.h"
#include "sim/sim_settings.h"
#include "tuning/tuner.h"

#include <benchmark/benchmark.h>

namespace {

// Counts what goes over the port, passing it on to the simulated receiver.
class CountingPort : public PortAccess {
 public:
  explicit CountingPort(PortAccess& inner) : inner_(inner) {}
  std::uint8_t ReadPortByte(std::uint16_t address) override {
    ++reads;
    return inner_.ReadPortByte(address);
  }
  void WritePortByte(std::uint16_t address, std::uint8_t value) override {
    ++writes;
    inner_.WritePortByte(address, value);
  }
  QString Description() const override { return inner_.Description(); }

  std::uint64_t reads = 0;
  std::uint64_t writes = 0;

 private:
  PortAccess& inner_;
};

struct Chain {
  SystemTimeBase time;
  SilentNotices notices;
  ReceiverSettings settings;
  MainState state;
  SimReceiver sim{SimSettings(), time};
  CountingPort port{sim};
  PortLines lines{port, settings, time, notices};
  I2cMaster i2c{lines, settings};
  SelectorDriver selector{i2c, settings, notices, state};
  Lc72131Driver synthesizer{lines, settings, notices, ','};
  Tuner tuner{settings, selector, synthesizer, notices, ','};
};

// range(0): 1 = the default delay (position 2, "10000"), 0 = the smallest
// (position 0, "1").
void BM_ForcedTune(benchmark::State& state) {
  Chain chain;
  if (state.range(0) == 0) {
    chain.settings.SetChoice(Setting::RxHwDelay, 0);
    chain.settings.SetChoice(Setting::RxHwDelayMul, 0);
  }
  const std::uint64_t reads = chain.port.reads;
  const std::uint64_t writes = chain.port.writes;
  const std::uint64_t delays = chain.lines.BusDelayCount();
  for (auto _ : state)
    chain.tuner.TuneReceiver(145512500, true);
  const double tunes = static_cast<double>(state.iterations());
  state.counters["port_reads"] = static_cast<double>(chain.port.reads - reads) / tunes;
  state.counters["port_writes"] = static_cast<double>(chain.port.writes - writes) / tunes;
  state.counters["bus_delays"] = static_cast<double>(chain.lines.BusDelayCount() - delays) / tunes;
  state.SetLabel(state.range(0) == 1 ? "default delay" : "smallest delay");
}
BENCHMARK(BM_ForcedTune)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// range(0): the multiplier's index, 0-4 = "1" ... "10000"; the position stays 2.
void BM_BusDelay(benchmark::State& state) {
  Chain chain;
  chain.settings.SetChoice(Setting::RxHwDelayMul, static_cast<int>(state.range(0)));
  std::uint32_t rounds = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(rounds = chain.lines.BusDelay(1));
  state.counters["rounds"] = rounds;
}
BENCHMARK(BM_BusDelay)->DenseRange(0, 4)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
