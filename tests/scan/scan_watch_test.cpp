#include "engine_rig.h"
#include "support/test_registry.h"

#include <QTest>

#include <algorithm>

namespace {

constexpr std::uint32_t kPriorityHz = 145525000;
constexpr std::int64_t kUs = 1000;  // microseconds in a millisecond

std::vector<std::uint32_t> Range(std::uint32_t start, std::uint32_t stop, std::uint32_t step) {
  std::vector<std::uint32_t> out;
  for (std::uint64_t f = start; f <= stop; f += step)
    out.push_back(static_cast<std::uint32_t>(f));
  return out;
}

std::vector<std::uint32_t> Without(std::vector<std::uint32_t> list, std::uint32_t hz) {
  list.erase(std::remove(list.begin(), list.end(), hz), list.end());
  return list;
}

bool Visited(const std::vector<std::uint32_t>& shown, std::uint32_t hz) {
  return std::find(shown.begin(), shown.end(), hz) != shown.end();
}

}  // namespace

// The priority watch and the timed lockouts in the scan loop, on the
// simulated receiver with a band file and a clock that moves only when read.
class ScanWatchTest : public QObject {
  Q_OBJECT

 private slots:
  // A station that comes on at the priority frequency while the scan walks
  // a range elsewhere stops the scan there within the interval and one
  // visit (tuning, lock, carrier confirmation), wherever in the watch's
  // interval it comes on.
  void PriorityStationHeardWithinTheInterval_data() {
    QTest::addColumn<int>("interval");
    QTest::newRow("1 s") << 1;
    QTest::newRow("3 s") << 3;
  }
  void PriorityStationHeardWithinTheInterval() {
    QFETCH(int, interval);
    const std::int64_t interval_us = interval * 1000 * kUs;
    // On for 4 s from the simulator's start, then off until it comes on again.
    const std::int64_t off_ms = interval * 1000 + 1000;
    const std::int64_t comes_on_us = (4000 + off_ms) * kUs;
    const QByteArray band =
        QStringLiteral("%1 3 4000/%2\n").arg(kPriorityHz).arg(off_ms).toLatin1();
    constexpr int kPhases = 8;
    std::int64_t longest = 0;
    for (int phase = 0; phase < kPhases; ++phase) {
      EngineRig rig(band, 5);
      rig.priority.Add(kPriorityHz);
      rig.priority.SetInterval(interval);
      rig.engine.AddItem(146000000, 150000000, 12500);
      // The scan starts while the station is off, at a moment that puts its
      // coming on elsewhere in the watch's interval each time.
      rig.time.now_us = 4100 * kUs + phase * interval_us / kPhases;
      std::int64_t tuned_us = -1;
      std::int64_t stopped_us = -1;
      std::uint32_t stopped_hz = 0;
      std::uint32_t before = 0;
      rig.receiver.on_tune = [&](std::uint32_t hz) {
        if (hz == kPriorityHz)
          tuned_us = rig.time.now_us;
        else
          before = hz;
      };
      rig.display.on_dialog = [&](std::uint32_t hz) {
        stopped_us = rig.time.now_us;
        stopped_hz = hz;
      };
      rig.display.codes = {ScanEngine::kStop};
      rig.engine.Run();

      QCOMPARE(stopped_hz, kPriorityHz);
      QVERIFY2(stopped_us >= comes_on_us, "stopped before the station came on");
      // The scan was in its range when the watch took it away.
      QVERIFY(before >= 146000000 && before <= 150000000);
      const std::int64_t latency = stopped_us - comes_on_us;
      const std::int64_t visit = stopped_us - tuned_us;
      QVERIFY2(latency <= interval_us + visit,
               qPrintable(QStringLiteral("phase %1: heard %2 ms after it came on, the interval "
                                         "is %3 ms and a visit %4 ms")
                              .arg(phase)
                              .arg(latency / 1000.0)
                              .arg(interval_us / 1000)
                              .arg(visit / 1000.0)));
      longest = std::max(longest, latency);
    }
    // The phases took the station's start across the whole interval.
    QVERIFY(longest > interval_us / 2);
  }

  // After a pause on the priority frequency the scan goes on at the
  // frequency it had reached: every pass covers its range once, in order,
  // the progress moves with the range only, and the passes are the range's.
  void ScanResumesWhereItWas() {
    EngineRig rig("145525000 3\n", 5);
    rig.priority.Add(kPriorityHz);
    rig.priority.SetInterval(1);
    rig.engine.AddItem(146000000, 146500000, 12500);
    rig.StopAtPass(12);
    rig.engine.Run();

    const std::vector<std::uint32_t> range = Range(146000000, 146500000, 12500);
    QCOMPARE(rig.display.passes, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    int taken_midway = 0;
    for (int pass = 1; pass <= 11; ++pass) {
      const std::vector<std::uint32_t> shown = rig.display.Shown(pass);
      QCOMPARE(Without(shown, kPriorityHz), range);
      const auto at = std::find(shown.begin(), shown.end(), kPriorityHz);
      if (at != shown.begin() && at != shown.end() && at + 1 != shown.end())
        ++taken_midway;
    }
    QVERIFY2(taken_midway >= 2, "the watch never took the scan away in the middle of its range");
    // Every pause was on the priority frequency, marked as such, and the
    // receiver really received it.
    QVERIFY(rig.display.pauses.size() >= 3);
    for (const RecordingDisplay::Pause& pause : rig.display.pauses)
      QCOMPARE(pause.hz, kPriorityHz);
    QCOMPARE(rig.display.events.count(QStringLiteral("begin priority pause")),
             int(rig.display.pauses.size()));
    QVERIFY(!rig.display.events.contains(QStringLiteral("begin pause")));
    for (std::size_t i = 0; i < rig.receiver.tuned.size(); ++i) {
      if (rig.receiver.tuned[i] == kPriorityHz)
        QCOMPARE(rig.receiver.received[i], std::optional<std::int64_t>(kPriorityHz));
    }
    // One position for each channel of the range, rising within a pass.
    const auto tuned_in_range = std::count_if(rig.receiver.tuned.begin(), rig.receiver.tuned.end(),
                                              [](std::uint32_t hz) { return hz != kPriorityHz; });
    QCOMPARE(std::int64_t(rig.display.progress.size()), std::int64_t(tuned_in_range));
    for (std::size_t i = 1; i < rig.display.progress.size(); ++i) {
      if (i % range.size() != 0)
        QVERIFY(rig.display.progress[i] > rig.display.progress[i - 1]);
    }
  }

  // A quiet priority frequency is visited once an interval: never sooner,
  // and no later than the visit in hand allows. With the interval at 0 the
  // scan is the scan without a priority list, wait for wait.
  void VisitedOnceAnInterval_data() {
    QTest::addColumn<int>("interval");
    QTest::newRow("off") << 0;
    QTest::newRow("1 s") << 1;
    QTest::newRow("2 s") << 2;
  }
  void VisitedOnceAnInterval() {
    QFETCH(int, interval);
    const auto run = [](EngineRig& rig) {
      rig.engine.AddItem(146000000, 147000000, 12500);
      rig.StopAtPass(14);
      rig.engine.Run();
    };
    EngineRig plain("", 5);
    run(plain);

    EngineRig rig("", 5);
    rig.priority.Add(kPriorityHz);
    rig.priority.Add(433075000);
    rig.priority.SetInterval(interval);
    std::vector<std::int64_t> visits_us;
    // The longest time from one tuning to the next.
    std::int64_t longest_visit_us = 0;
    std::int64_t last_tune_us = -1;
    rig.receiver.on_tune = [&](std::uint32_t hz) {
      if (last_tune_us >= 0)
        longest_visit_us = std::max(longest_visit_us, rig.time.now_us - last_tune_us);
      last_tune_us = rig.time.now_us;
      if (hz == kPriorityHz)
        visits_us.push_back(rig.time.now_us);
    };
    run(rig);

    if (interval == 0) {
      QCOMPARE(rig.receiver.tuned, plain.receiver.tuned);
      QCOMPARE(rig.clock.waits, plain.clock.waits);
      return;
    }
    const std::int64_t interval_us = interval * 1000 * kUs;
    QVERIFY(visits_us.size() >= 3);
    for (std::size_t i = 1; i < visits_us.size(); ++i) {
      const std::int64_t gap = visits_us[i] - visits_us[i - 1];
      QVERIFY2(gap >= interval_us && gap <= interval_us + longest_visit_us,
               qPrintable(QStringLiteral("%1 ms between two looks").arg(gap / 1000.0)));
    }
    // Both priority frequencies at every look, one after the other.
    QCOMPARE(std::count(rig.receiver.tuned.begin(), rig.receiver.tuned.end(), 433075000u),
             std::ptrdiff_t(visits_us.size()));
    for (std::size_t i = 0; i + 1 < rig.receiver.tuned.size(); ++i) {
      if (rig.receiver.tuned[i] == kPriorityHz)
        QCOMPARE(rig.receiver.tuned[i + 1], 433075000u);
    }
    // The range itself, pass for pass, as without the watch.
    for (int pass = 1; pass <= 13; ++pass) {
      QCOMPARE(Without(Without(rig.display.Shown(pass), kPriorityHz), 433075000),
               plain.display.Shown(pass));
    }
  }

  // A priority frequency is visited as any frequency is: a lockout keeps
  // the watch away from it, and so does "skip for this run" in its pause.
  void PriorityKeepsTheSkipRules_data() {
    QTest::addColumn<bool>("locked_out");
    QTest::addColumn<int>("pauses");
    QTest::newRow("locked out") << true << 0;
    QTest::newRow("skipped for the run in its pause") << false << 1;
  }
  void PriorityKeepsTheSkipRules() {
    QFETCH(bool, locked_out);
    QFETCH(int, pauses);
    EngineRig rig("145525000 3\n", 5);
    rig.priority.Add(kPriorityHz);
    rig.priority.SetInterval(1);
    if (locked_out)
      rig.lockouts.Lock(kPriorityHz, rig.time.UtcMs() + 3600 * 1000);
    rig.display.codes = {ScanEngine::kGoOn + ScanEngine::kSkipThisRun};
    rig.engine.AddItem(146000000, 146500000, 12500);
    rig.StopAtPass(25);
    rig.engine.Run();

    QCOMPARE(int(rig.display.pauses.size()), pauses);
    QCOMPARE(std::count(rig.receiver.tuned.begin(), rig.receiver.tuned.end(), kPriorityHz),
             std::ptrdiff_t(pauses));
    // Long enough for several looks.
    QVERIFY(rig.clock.NowMs() > 4000);
  }

  // A priority frequency the tuning refuses is passed over as any refused
  // channel is: the receiver still stands on the channel before it, where a
  // station is, and that must not pause the scan as a priority carrier.
  // (Without a selector, at a 1 kHz step through FMIN, the LC72131 ends at
  // a receive frequency of 120,371 MHz.)
  void RefusedPriorityFrequencyIsPassedOver() {
    constexpr std::uint32_t kRefused = 120400000;
    EngineRig rig("120350000 3\n", 0, QLatin1Char(','), true);
    rig.settings.SetChoice(Setting::LcStep, 0);
    rig.settings.SetChecked(Setting::LcMode, false);
    rig.priority.Add(kRefused);
    rig.priority.SetInterval(1);
    rig.engine.AddItem(120325000, 120350000, 25000);
    rig.StopAtPass(40);
    rig.engine.Run();
    QVERIFY(!rig.display.runaway);
    // The watch tried it several times, after the station's channel too.
    QVERIFY(std::count(rig.receiver.tuned.begin(), rig.receiver.tuned.end(), kRefused) >= 2);
    QVERIFY(!rig.display.events.contains(QStringLiteral("begin priority pause")));
    for (const RecordingDisplay::Pause& pause : rig.display.pauses)
      QCOMPARE(pause.hz, 120350000u);
    QVERIFY(!Visited(rig.display.Shown(2), kRefused));
  }

  // "Стоп" in a priority pause ends the run there.
  void StopInAPriorityPause() {
    EngineRig rig("145525000 3\n", 5);
    rig.priority.Add(kPriorityHz);
    rig.priority.SetInterval(1);
    rig.display.codes = {ScanEngine::kStop};
    rig.engine.AddItem(146000000, 146500000, 12500);
    rig.engine.Run();
    QCOMPARE(rig.receiver.tuned, (std::vector<std::uint32_t>{kPriorityHz}));
    QCOMPARE(int(rig.display.pauses.size()), 1);
    QVERIFY(!rig.engine.Running());
    QVERIFY(!rig.state.Muted && !rig.state.ScanActive);
  }

  // A lockout holds until its end on the clock's time of day: one that has
  // ended is scanned again, one that has not is skipped (and counted as
  // skipped), one that ends during the run is scanned from then on.
  void LockoutUntilItsEnd_data() {
    QTest::addColumn<std::int64_t>("ends_in_ms");
    QTest::addColumn<bool>("in_first_pass");
    QTest::addColumn<bool>("in_last_pass");
    QTest::newRow("ended a minute ago") << std::int64_t{-60000} << true << true;
    QTest::newRow("ends in an hour") << std::int64_t{3600000} << false << false;
    QTest::newRow("ends during the run") << std::int64_t{400} << false << true;
  }
  void LockoutUntilItsEnd() {
    QFETCH(std::int64_t, ends_in_ms);
    QFETCH(bool, in_first_pass);
    QFETCH(bool, in_last_pass);
    constexpr std::uint32_t kLocked = 146050000;
    EngineRig rig("", 5);
    rig.lockouts.Lock(kLocked, rig.time.UtcMs() + ends_in_ms);
    rig.engine.AddItem(146000000, 146100000, 12500);
    rig.StopAtPass(16);
    rig.engine.Run();

    // The run outlasts the lockout that ends during it.
    QVERIFY(rig.clock.NowMs() > 500);
    QCOMPARE(Visited(rig.display.Shown(1), kLocked), in_first_pass);
    QCOMPARE(Visited(rig.display.Shown(15), kLocked), in_last_pass);
    QCOMPARE(int(rig.display.Shown(1).size()), in_first_pass ? 9 : 8);
    // The skipped count of the first pass.
    QCOMPARE(*std::max_element(rig.display.skipped.begin(), rig.display.skipped.begin() + 9),
             in_first_pass ? 0 : 1);
  }

  // Lifting a lockout, or making one, reaches the running scan at once.
  void LiftingTakesEffectInTheRunningScan() {
    constexpr std::uint32_t kLocked = 146050000;
    EngineRig rig("", 5);
    rig.lockouts.Lock(kLocked, rig.time.UtcMs() + 3600 * 1000);
    rig.engine.AddItem(146000000, 146100000, 12500);
    rig.display.on_pass = [&](int pass) {
      if (pass == 3)
        rig.lockouts.Lift(kLocked);
      if (pass == 5)
        rig.lockouts.Lock(kLocked, rig.time.UtcMs() + 60000);
      if (pass == 7)
        rig.engine.Stop();
    };
    rig.engine.Run();
    for (int pass = 1; pass <= 6; ++pass)
      QCOMPARE(Visited(rig.display.Shown(pass), kLocked), pass == 3 || pass == 4);
  }
};

VEXA_REGISTER_TEST(ScanWatchTest)
#include "scan_watch_test.moc"
