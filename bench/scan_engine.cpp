// What a scan costs: a 1000-channel range on the simulated receiver with the
// lock at once, the shortest bus delay and nothing on the air; the scan
// loop's own share of every tuned frequency (measured against a receiver that
// does nothing, and by subtracting the same tuning calls made alone); the
// scan window's share; and, once, the processor time the carrier-found dialog
// takes while it waits through a 10-second pause.
#include "scan/scan_engine.h"
#include "bench_support.h"
#include "catalogue/catalogue.h"
#include "core/main_state.h"
#include "core/notices.h"
#include "core/number_text.h"
#include "core/receiver_settings.h"
#include "core/system_time_base.h"
#include "scan/ignore_list.h"
#include "scan/paced_scan_display.h"
#include "scan/scan_clock.h"
#include "scan/scan_display.h"
#include "scan/scan_receiver.h"
#include "scan/scan_skip_adapter.h"
#include "silent_notices.h"
#include "sim_chain.h"
#include "ui/freq_form.h"
#include "ui/scan.h"
#include "ui/vexa_application.h"
#include "ui/vexa_main.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <memory>

namespace {

constexpr std::uint32_t kStart = 146000000;
constexpr std::uint32_t kStep = 12500;
constexpr int kChannels = 1000;
constexpr std::uint32_t kStop = kStart + (kChannels - 1) * kStep;

// A scan window that shows nothing and stops the scan when a pass begins.
struct NullDisplay : NullScanDisplay {
  void ShowPass(int pass) override {
    if (pass > passes && engine != nullptr)
      engine->Stop();
  }
  void ShowFrequency(std::uint32_t) override { ++tuned; }

  ScanEngine* engine = nullptr;
  int passes = 1;
  long tuned = 0;
};

// A receiver that is locked at once and never hears a carrier, with a clock
// whose waits take no time: what is left is the scan loop itself.
struct NullReceiver : ScanReceiver, ScanClock {
  bool Tune(std::uint32_t hz) override {
    benchmark::DoNotOptimize(hz);
    return true;
  }
  bool SynthesizerLocked() override { return true; }
  bool SelectorLocked() override { return true; }
  bool CarrierPresent() override { return false; }
  void WaitMs(std::int32_t) override {}
  std::int64_t NowMs() override { return time.ReadCounter() / 1000000; }
  void Idle(std::int32_t) override {}
  std::int64_t UtcNowMs() override { return time.UtcMs(); }
  SystemTimeBase time;
};

// The real clock, keeping count of the time spent in the configured waits.
struct TimedClock : ScanClock {
  explicit TimedClock(ScanClock& inner) : inner(inner) {}
  void WaitMs(std::int32_t ms) override {
    QElapsedTimer timer;
    timer.start();
    inner.WaitMs(ms);
    waited_ns += timer.nsecsElapsed();
  }
  std::int64_t NowMs() override { return inner.NowMs(); }
  void Idle(std::int32_t ms) override { inner.Idle(ms); }
  std::int64_t UtcNowMs() override { return inner.UtcNowMs(); }
  ScanClock& inner;
  std::int64_t waited_ns = 0;
};

// One pass over the range on the simulated receiver. The time shown is the
// pass without the configured waits (the 50 ms before the first frequency);
// items/s are channels per second.
void BM_ScanPassOnSimulator(benchmark::State& state) {
  SimChain chain;
  TimedClock clock(chain.hardware);
  NullDisplay display;
  ScanEngine engine(chain.hardware, clock, chain.skip, display, chain.catalogue, chain.state,
                    chain.settings, chain.notices, QLatin1Char(','));
  display.engine = &engine;
  engine.AddItem(kStart, kStop, kStep);
  std::int64_t total_ns = 0;
  for (auto _ : state) {
    clock.waited_ns = 0;
    QElapsedTimer timer;
    timer.start();
    engine.Run();
    const std::int64_t elapsed = timer.nsecsElapsed();
    total_ns += elapsed;
    state.SetIterationTime(static_cast<double>(elapsed - clock.waited_ns) * 1e-9);
  }
  state.SetItemsProcessed(state.iterations() * kChannels);
  state.counters["pass_ms_with_waits"] =
      static_cast<double>(total_ns) / 1e6 / static_cast<double>(state.iterations());
  if (display.tuned != state.iterations() * kChannels)
    state.SkipWithError("not every channel was tuned");
}
BENCHMARK(BM_ScanPassOnSimulator)->UseManualTime()->Unit(benchmark::kMillisecond);

// The same receiver calls the pass makes, without the scan loop: tune, DO,
// the selector's status, the carrier.
void BM_TuningCallsAlone(benchmark::State& state) {
  SimChain chain;
  for (auto _ : state) {
    for (std::uint32_t f = kStart; f <= kStop; f += kStep) {
      chain.hardware.Tune(f);
      benchmark::DoNotOptimize(chain.hardware.SynthesizerLocked() &&
                               chain.hardware.SelectorLocked());
      benchmark::DoNotOptimize(chain.hardware.CarrierPresent());
    }
  }
  state.SetItemsProcessed(state.iterations() * kChannels);
}
BENCHMARK(BM_TuningCallsAlone)->Unit(benchmark::kMillisecond);

// The scan loop alone, per tuned frequency: skip rules (an ignore list of 100
// texts and a catalogue of 1000 entries, none of them hit), the task, the
// progress, the running time, and the calls into receiver and window.
void BM_ScanLoopPerFrequency(benchmark::State& state) {
  NullReceiver receiver;
  NullDisplay display;
  ReceiverSettings settings;
  SilentNotices notices;
  MainState main_state;
  Catalogue catalogue;
  IgnoreList ignore;
  for (int i = 0; i < 100; ++i)
    ignore.Insert(
        number_text::FormatReal(number_text::HzToMHz(100000000u + 25000u * i), QLatin1Char(',')));
  for (int i = 0; i < 1000; ++i)
    catalogue.Append(number_text::HzToMHz(400000000u + 25000u * i), 1, 0);
  ScanSkipAdapter skip(ignore, {[] { return false; }, [] { return true; }, [] { return false; }});
  ScanEngine engine(receiver, receiver, skip, display, catalogue, main_state, settings, notices,
                    QLatin1Char(','));
  display.engine = &engine;
  engine.AddItem(kStart, kStop, kStep);
  for (auto _ : state)
    engine.Run();
  state.SetItemsProcessed(state.iterations() * kChannels);
}
BENCHMARK(BM_ScanLoopPerFrequency)->Unit(benchmark::kMillisecond);

// The main window and the scan window, shown, for the window benchmarks.
struct ShownWindows {
  ShownWindows() : form(Environment(dir, notices)), scan(form, skip) {
    form.show();
    scan.show();
    QCoreApplication::processEvents();
  }
  ~ShownWindows() { form.close(); }
  ShownWindows(const ShownWindows&) = delete;
  ShownWindows& operator=(const ShownWindows&) = delete;
  // The program's settings in a folder of its own.
  static TForm1::Environment Environment(const QTemporaryDir& dir, SilentNotices& notices) {
    qputenv("VEXA_CONFIG_DIR", dir.path().toUtf8());
    TForm1::Environment environment;
    environment.modal = &notices;
    return environment;
  }

  QTemporaryDir dir;
  SilentNotices notices;
  TForm1 form;
  IgnoreList ignore;
  ScanSkipAdapter skip{ignore, {}};
  TScanForm scan;
};

// The scan window's share of a tuned frequency: the frequency, the progress,
// the running time and the skipped count shown, and the messages pumped once;
// with argument 0 every frequency reaches the window (and is painted), with 1
// the window is paced as the scan paces it.
void BM_ScanWindowPerFrequency(benchmark::State& state) {
  ShownWindows windows;
  PacedScanDisplay paced(windows.scan, [] {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
  });
  ScanDisplay& display = state.range(0) == 0 ? static_cast<ScanDisplay&>(windows.scan) : paced;
  std::uint32_t f = kStart;
  std::int64_t ms = 0;
  for (auto _ : state) {
    display.ShowSkipped(0);
    display.ShowFrequency(f);
    display.ShowProgress(static_cast<int>((f - kStart) / kStep % 1000));
    display.ShowElapsed(ms += 1);
    display.PumpMessages();
    f = f >= kStop ? kStart : f + kStep;
  }
}
BENCHMARK(BM_ScanWindowPerFrequency)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// One pump of messages with both windows shown and nothing pending.
void BM_PumpAlone(benchmark::State& state) {
  ShownWindows windows;
  for (auto _ : state)
    QCoreApplication::processEvents();
}
BENCHMARK(BM_PumpAlone)->Unit(benchmark::kMicrosecond);

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec * 1e-6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The dialog through a pause of ScanDelay seconds, on the real clock, the
// carrier absent; with `held_ms`, the pause button is down that long first.
void DialogPause(int held_ms) {
  SimChain chain;
  Catalogue catalogue;
  chain.settings.SetText(Setting::RxScanDelay, QStringLiteral("10"));
  TFreqForm dialog(nullptr, catalogue, chain.settings, chain.lines);
  auto* pause = dialog.findChild<QToolButton*>(QStringLiteral("Pause_SpeedButton"));
  if (held_ms > 0) {
    pause->setChecked(true);
    QTimer::singleShot(held_ms, &dialog, [pause] { pause->setChecked(false); });
  }
  const double cpu = CpuSeconds();
  QElapsedTimer wall;
  wall.start();
  const int code = dialog.Execute(kStart);
  const double wall_s = static_cast<double>(wall.nsecsElapsed()) * 1e-9;
  const double cpu_s = CpuSeconds() - cpu;
  std::printf("dialog pause%s: result %d, %.2f s wall, %.1f ms CPU (%.2f %% of one core)\n",
              held_ms > 0 ? qPrintable(QStringLiteral(" held %1 s, then 10 s").arg(held_ms / 1000))
                          : " of 10 s",
              code, wall_s, cpu_s * 1e3, 100.0 * cpu_s / wall_s);
}

}  // namespace

int main(int argc, char** argv) {
  return RunWithApplication(argc, argv, [] {
    // The dialog takes real seconds: VEXA_BENCH_DIALOG=0 leaves it out.
    if (qEnvironmentVariable("VEXA_BENCH_DIALOG") != QStringLiteral("0")) {
      DialogPause(0);
      DialogPause(5000);
    }
  });
}
