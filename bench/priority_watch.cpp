// What the priority watch costs a scan: a range on the simulated receiver
// with loops that lock after 2 ms and a squelch delay of 3 ms, run side by
// side in one process without a priority list, with a list and the interval
// at 0, and with lists of 1 and 4 frequencies looked at every second. Each
// look should cost one visit (tuning, lock wait, squelch delay, carrier test)
// per priority frequency, as long as a visit of any channel of the range, and
// an interval of 0 nothing at all. Rounds alternate the runs so that a busy
// machine weighs on all of them alike; the medians are printed.
#include "bench_support.h"
#include "core/number_text.h"
#include "scan/lockout_list.h"
#include "scan/priority_list.h"
#include "scan/scan_engine.h"
#include "scan/scan_receiver.h"
#include "sim_chain.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr std::uint32_t kStart = 146000000;
constexpr std::uint32_t kStep = 12500;
constexpr int kChannels = 120;
constexpr int kPasses = 5;
constexpr std::uint32_t kPriority[] = {145500000, 145525000, 145550000, 145575000};

// The receiver with a stopwatch: the time from each tuning to the next is
// the visit of the frequency tuned.
struct TimedReceiver : ScanReceiver {
  explicit TimedReceiver(ScanReceiver& inner) : inner(inner) { clock.start(); }
  bool Tune(std::uint32_t hz) override {
    const std::int64_t now = clock.nsecsElapsed();
    Close(now);
    // A look begins where the scan leaves its range for a priority frequency.
    if (IsPriority(hz) && (last_visit_ns < 0 || !IsPriority(last_hz)))
      ++looks;
    last_visit_ns = now;
    last_hz = hz;
    last_ns = now;
    return inner.Tune(hz);
  }
  static bool IsPriority(std::uint32_t hz) {
    return std::find(std::begin(kPriority), std::end(kPriority), hz) != std::end(kPriority);
  }
  // The visit in hand ends now.
  void Close(std::int64_t now) {
    if (last_ns < 0)
      return;
    const bool priority = IsPriority(last_hz);
    (priority ? priority_ns : range_ns) += now - last_ns;
    ++(priority ? priority_visits : range_visits);
    last_ns = -1;
  }
  bool SynthesizerLocked() override { return inner.SynthesizerLocked(); }
  bool SelectorLocked() override { return inner.SelectorLocked(); }
  bool CarrierPresent() override { return inner.CarrierPresent(); }

  ScanReceiver& inner;
  QElapsedTimer clock;
  std::uint32_t last_hz = 0;
  std::int64_t last_ns = -1;
  std::int64_t last_visit_ns = -1;
  long looks = 0;
  std::int64_t range_ns = 0;
  std::int64_t priority_ns = 0;
  long range_visits = 0;
  long priority_visits = 0;
};

struct PassDisplay : NullScanDisplay {
  void ShowPass(int pass) override {
    if (pass > kPasses)
      engine->Stop();
  }
  ScanEngine* engine = nullptr;
};

struct Run {
  double seconds = 0;
  double range_visit_ms = 0;
  double priority_visit_ms = 0;
  long priority_visits = 0;
  long range_visits = 0;
  long looks = 0;
};

// One scan of kPasses passes; `count` priority frequencies (none: no list).
Run Scan(int count, int interval) {
  SimChain chain(2);
  chain.settings.SetText(Setting::RxSqlDelay, QStringLiteral("3"));
  chain.settings.SetText(Setting::RxPllTimeout, QStringLiteral("200"));
  TimedReceiver receiver(chain.hardware);
  PassDisplay display;
  PriorityList priority(QLatin1Char(','));
  LockoutList lockouts(QLatin1Char(','));
  for (int i = 0; i < count; ++i)
    priority.Add(kPriority[i]);
  priority.SetInterval(interval);
  ScanEngine engine(receiver, chain.hardware, chain.skip, display, chain.catalogue, chain.state,
                    chain.settings, chain.notices, QLatin1Char(','));
  display.engine = &engine;
  engine.SetLockouts(&lockouts);
  engine.SetPriority(count > 0 ? &priority : nullptr);
  engine.AddItem(kStart, kStart + (kChannels - 1) * kStep, kStep);
  QElapsedTimer timer;
  timer.start();
  engine.Run();
  Run run;
  run.seconds = static_cast<double>(timer.nsecsElapsed()) * 1e-9;
  receiver.Close(receiver.clock.nsecsElapsed());
  run.range_visits = receiver.range_visits;
  run.looks = receiver.looks;
  run.priority_visits = receiver.priority_visits;
  run.range_visit_ms = receiver.range_visits > 0 ? static_cast<double>(receiver.range_ns) / 1e6 /
                                                       static_cast<double>(receiver.range_visits)
                                                 : 0;
  run.priority_visit_ms = receiver.priority_visits > 0
                              ? static_cast<double>(receiver.priority_ns) / 1e6 /
                                    static_cast<double>(receiver.priority_visits)
                              : 0;
  return run;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  struct Variant {
    const char* name;
    int count;
    int interval;
    std::vector<Run> runs;
  };
  std::vector<Variant> variants = {{"no priority list", 0, 0, {}},
                                   {"4 priority, interval 0 (off)", 4, 0, {}},
                                   {"1 priority, interval 1 s", 1, 1, {}},
                                   {"4 priority, interval 1 s", 4, 1, {}}};
  constexpr int kRounds = 3;
  for (int round = 0; round < kRounds; ++round) {
    for (Variant& variant : variants)
      variant.runs.push_back(Scan(variant.count, variant.interval));
  }

  std::vector<double> base_visit;
  for (const Run& run : variants[0].runs)
    base_visit.push_back(run.range_visit_ms);
  std::printf(
      "Scan of %d passes over %d channels on the simulated receiver (lock 2 ms, "
      "squelch delay 3 ms), median of %d rounds\n",
      kPasses, kChannels, kRounds);
  std::printf("one channel of the range: %.3f ms a visit\n\n", Median(base_visit));
  std::printf("%-30s %8s %8s %6s %8s %10s %12s %10s %8s\n", "run", "seconds", "vs none", "looks",
              "p.visits", "per look", "ms a p.visit", "vs channel", "channels");
  for (const Variant& variant : variants) {
    std::vector<double> seconds;
    std::vector<double> ratio;
    std::vector<double> looks;
    std::vector<double> visits;
    std::vector<double> visit_ms;
    std::vector<double> visit_ratio;
    std::vector<double> channels;
    for (std::size_t i = 0; i < variant.runs.size(); ++i) {
      const Run& run = variant.runs[i];
      seconds.push_back(run.seconds);
      // Against the run without a list of the same round.
      ratio.push_back(run.seconds / variants[0].runs[i].seconds);
      visits.push_back(static_cast<double>(run.priority_visits));
      looks.push_back(static_cast<double>(run.looks));
      visit_ms.push_back(run.priority_visit_ms);
      // Against a channel's visit in the same run.
      visit_ratio.push_back(run.range_visit_ms > 0 ? run.priority_visit_ms / run.range_visit_ms
                                                   : 0);
      channels.push_back(static_cast<double>(run.range_visits));
    }
    const double per_look = Median(looks) > 0 ? Median(visits) / Median(looks) : 0;
    std::printf("%-30s %8.3f %8.3f %6.0f %8.0f %10.2f %12.3f %10.2f %8.0f\n", variant.name,
                Median(seconds), Median(ratio), Median(looks), Median(visits), per_look,
                Median(visit_ms), Median(visit_ratio), Median(channels));
  }
  std::printf(
      "\nlooks: times the scan left its range for the priority list; p.visits: priority "
      "frequencies tuned; per look: "
      "p.visits / looks (the list's length when each look visits each once); vs channel: a "
      "priority visit against a channel's visit in the same run; channels: the range's "
      "visits (%d passes x %d)\n",
      kPasses, kChannels);
  return 0;
}
