// What one port access costs on the simulated receiver, bare and traced:
// every bus edge of the program passes through here.
#include "core/receiver_settings.h"
#include "core/system_time_base.h"
#include "platform/trace_port.h"
#include "sim/sim_receiver.h"

#include <QDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// One SCL edge and one status read, as the I2C master does per half bit.
void EdgeAndRead(PortAccess& port, std::uint8_t& data) {
  data ^= 0x08;
  port.WritePortByte(PortAccess::kDataAddress, data);
  benchmark::DoNotOptimize(port.ReadPortByte(PortAccess::kStatusAddress));
}

void BM_SimReceiverEdge(benchmark::State& state) {
  SystemTimeBase time;
  SimReceiver sim(SimSettings(), time);
  std::uint8_t data = 0;
  for (auto _ : state)
    EdgeAndRead(sim, data);
}
BENCHMARK(BM_SimReceiverEdge);

void BM_TracedSimReceiverEdge(benchmark::State& state) {
  SystemTimeBase time;
  ReceiverSettings settings;
  QString error;
  std::unique_ptr<PortAccess> port = TracePort::Wrap(
      std::make_unique<SimReceiver>(SimSettings(), time),
      QDir::temp().filePath(QStringLiteral("vexa_bench_trace.vcd")), settings, time, &error);
  std::uint8_t data = 0;
  for (auto _ : state)
    EdgeAndRead(*port, data);
  port.reset();
  QFile::remove(QDir::temp().filePath(QStringLiteral("vexa_bench_trace.vcd")));
}
BENCHMARK(BM_TracedSimReceiverEdge);

}  // namespace

BENCHMARK_MAIN();
