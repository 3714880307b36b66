/*
 * Drives a ScanEngine against a simulated receiver, a scripted display and a clock that records
 * its waits, and compares those records after the run. A typical test builds a rig from a text of
 * stations on the air, adds tasks, arranges how the run will end, and calls Run(), which returns
 * only when the scan is over. The ending has to be arranged before Run(): by a pass number, by a
 * Stop() from the pump hook, or by a pause code. The last tests need no rig, since they call
 * static functions of the engine.
 */
#include "core/number_text.h"
#include "engine_rig.h"
#include "support/test_registry.h"

#include <QTest>

#include <algorithm>

namespace {

// A station that never stops at 145,525 MHz, and nothing else.
const QByteArray kOneStation = "145525000 3\n";
// No carrier is found on this band, so the tests that use it never reach a pause and need no
// dialog codes.
const QByteArray kQuiet = "# nothing on the air\n";

// A scan task in a test table.
struct ScanItemRow {
  // In Hz. A step of 0 makes the task a single frequency, whatever the stop holds.
  std::uint32_t start, stop, step;
};

// Works out the expected channels apart from the engine. The stop is included only when it lies on
// the grid, and a stop below the start gives an empty list. The step must not be 0, or the loop
// would not end.
std::vector<std::uint32_t> Range(std::uint32_t start, std::uint32_t stop, std::uint32_t step) {
  std::vector<std::uint32_t> out;
  // The counter has 64 bits so that adding the step cannot wrap: with 32 bits, a stop near 4 294
  // 967 295 would send it back to low values and the loop would go on.
  for (std::uint64_t f = start; f <= stop; f += step)
    out.push_back(static_cast<std::uint32_t>(f));
  return out;
}

}  // namespace

// Lets QTest carry the row in a table column. It specializes a Qt template, so it has to stand at
// global scope, after the anonymous namespace is closed.
Q_DECLARE_METATYPE(ScanItemRow)

class ScanEngineTest : public QObject {
  Q_OBJECT

 private slots:
  // QTest calls a slot ending in _data first and then runs the slot of the same name once for each
  // row, so the two names have to stay in step.
  void RangeVisitsEveryChannel_data() {
    QTest::addColumn<quint32>("stop");
    QTest::addColumn<int>("count");
    QTest::addColumn<quint32>("last");
    QTest::addColumn<int>("last_progress");
    // 500 000 Hz in steps of 12 500 Hz is 40 steps, which makes 41 channels with both ends.
    QTest::newRow("up to 146") << 146000000u << 41 << 146000000u << 1000;
    // The grid no longer meets the stop, so the last channel is 145 987 500 Hz. Its progress is
    // 487 500 * 1000 / 499 999 = 975,002, cut to 975, and the bar does not reach its end.
    QTest::newRow("stop one Hz below 146") << 145999999u << 40 << 145987500u << 975;
  }
  void RangeVisitsEveryChannel() {
    QFETCH(quint32, stop);
    QFETCH(int, count);
    QFETCH(quint32, last);
    QFETCH(int, last_progress);
    EngineRig rig(kQuiet);
    rig.engine.AddItem(145500000, stop, 12500);
    // The run ends as pass 3 is announced, before anything is tuned in it. Two full passes are
    // left to compare, though the display has seen three pass numbers.
    rig.StopAtPass(3);
    rig.engine.Run();

    const std::vector<std::uint32_t> expected = Range(145500000, stop, 12500);
    // Checks the helper itself against the table, so that a wrong Range() cannot agree with an
    // equally wrong engine.
    QCOMPARE(int(expected.size()), count);
    QCOMPARE(expected.back(), last);
    QCOMPARE(rig.display.Shown(1), expected);
    QCOMPARE(rig.display.Shown(2), expected);
    QCOMPARE(rig.display.passes, (std::vector<int>{1, 2, 3}));
    // What the receiver really received at every channel, through both chips.
    QCOMPARE(int(rig.receiver.received.size()), 2 * count);
    // The first pass is compared channel by channel. The records hold optionals, and QCOMPARE
    // wants the same type on both sides, hence the wrapping.
    for (int i = 0; i < count; ++i)
      QCOMPARE(rig.receiver.received[i], std::optional<std::int64_t>(expected[i]));
    QCOMPARE(rig.display.progress.front(), 0);
    // One progress value is recorded per channel shown, so index count - 1 is the last channel of
    // the first pass.
    QCOMPARE(rig.display.progress[count - 1], last_progress);
    QCOMPARE(rig.display.tasks.front(), QStringLiteral("145,5 - %1 МГц (шаг 12,5 кГц)")
                                            .arg(stop == 146000000u ? "146" : "145,999999"));
    // The skipped count starts again at 0 for every task of every pass.
    QVERIFY(std::all_of(rig.display.skipped.begin(), rig.display.skipped.end(),
                        [](int n) { return n == 0; }));
    // Reaching the stop is a normal end, so it raises no notice.
    QVERIFY(rig.notices.notices.isEmpty());
    QVERIFY(!rig.state.Muted && !rig.state.ScanActive);
  }

  // Messages are pumped once for every frequency tuned, after its tuning:
  // the window then shows the frequency the receiver is really on.
  void MessagesArePumpedAfterTheTuning() {
    EngineRig rig(kQuiet);
    rig.engine.AddItem(145500000, 145550000, 12500);
    std::vector<std::size_t> tuned_at_pump;
    std::vector<std::int64_t> lc_at_pump;
    // The hook runs inside the engine's message pump, so it sees the receiver and the chip as they
    // are at that moment, not as the run leaves them.
    rig.display.on_pump = [&](int) {
      tuned_at_pump.push_back(rig.receiver.tuned.size());
      lc_at_pump.push_back(rig.sim.View().lc72131.frequency_hz);
    };
    rig.StopAtPass(2);
    rig.engine.Run();
    // Five channels, and the pump after the n-th tuning sees n of them. Pumping before the tuning
    // would give 0 to 4.
    QCOMPARE(tuned_at_pump, (std::vector<std::size_t>{1, 2, 3, 4, 5}));
    // 145,5125 MHz is on the LC72131 at 27 287 500 Hz when its messages go.
    QCOMPARE(lc_at_pump[1], std::int64_t(27287500));
    QVERIFY(!rig.display.runaway);
  }

  // Both flags have to be up at each pump of the run and down again once Run() has returned. They
  // are sampled from the pump hook because nothing else in the test gets control while the scan is
  // going.
  void ScanningState() {
    EngineRig rig(kQuiet);
    rig.engine.AddItem(145500000, 145550000, 12500);
    std::vector<bool> during;
    rig.display.on_pump = [&](int) { during.push_back(rig.state.Muted && rig.state.ScanActive); };
    rig.StopAtPass(2);
    rig.engine.Run();
    QCOMPARE(during, std::vector<bool>(5, true));
    QVERIFY(!rig.state.Muted && !rig.state.ScanActive);
    QVERIFY(!rig.engine.Running());
    // The start waits 50 ms before the first frequency.
    QCOMPARE(rig.clock.waits.front(), 50);
  }

  // No ending is arranged here, so Run() has to return by itself when the task list is empty. It
  // does so before the first pass is shown and before the 50 ms start wait.
  void WithoutTasksNothingRuns() {
    EngineRig rig(kQuiet);
    rig.engine.Run();
    QVERIFY(rig.display.passes.empty());
    QVERIFY(rig.clock.waits.empty());
    QVERIFY(!rig.engine.Running());
    QVERIFY(!rig.state.Muted && !rig.state.ScanActive);
  }

  // An empty range must not hold up the tasks after it: in both full passes the scan moves on to
  // the single frequency.
  void StopBelowStartVisitsNothing() {
    EngineRig rig(kQuiet);
    rig.engine.AddItem(146000000, 145500000, 12500);
    rig.engine.AddItem(145600000, 0, 0);
    rig.StopAtPass(3);
    rig.engine.Run();
    QCOMPARE(rig.receiver.tuned, (std::vector<std::uint32_t>{145600000, 145600000}));
    QCOMPARE(rig.display.skipped, (std::vector<int>{0, 0}));
    // Two tasks in two passes. The text of the empty range is shown too, although no channel of it
    // follows.
    QCOMPARE(rig.display.tasks.size(), 4);
  }

  // Passes that tune nothing pump messages (the stop button works) and show
  // the pass counter moving, without spinning through the processor.
  void PassesThatTuneNothingStayStoppable_data() {
    QTest::addColumn<QString>("ignored");
    QTest::addColumn<quint32>("stop");
    QTest::addColumn<std::vector<int>>("skipped_shown");  // in the last pass
    QTest::newRow("a range below its start") << QString() << 145000000u << std::vector<int>{};
    // Each skipped channel shows the count twice, before and after it is raised: 0 and 1, then 1
    // and 2, then 2 and 3 for the three channels.
    QTest::newRow("every channel ignored")
        << "145,5 145,5125 145,525" << 145525000u << std::vector<int>{0, 1, 1, 2, 2, 3};
  }
  void PassesThatTuneNothingStayStoppable() {
    QFETCH(QString, ignored);
    QFETCH(quint32, stop);
    QFETCH(std::vector<int>, skipped_shown);
    EngineRig rig(kQuiet);
    // An empty text has to give no entries. Without SkipEmptyParts the split would return one
    // empty string, and that would go into the ignore list.
    for (const QString& text : ignored.split(' ', Qt::SkipEmptyParts))
      rig.ignore.Insert(text);
    rig.engine.AddItem(145500000, stop, 12500);
    // A pass without a tuning pumps once, so the fifth pump falls in pass 5 and ends the run
    // there.
    rig.display.on_pump = [&](int pumps) {
      if (pumps == 5)
        rig.engine.Stop();
    };
    rig.engine.Run();
    QVERIFY(rig.receiver.tuned.empty());
    QCOMPARE(rig.display.pumps, 5);
    QCOMPARE(rig.display.passes, (std::vector<int>{1, 2, 3, 4, 5}));
    // The engine idles between such passes. The fifth pass is stopped at its pump and idles no
    // more, which leaves four idles of 10.
    QCOMPARE(rig.clock.idles, (std::vector<std::int32_t>(4, 10)));
    // Each pass shows the same number of counts. For the ignored channels that is 6 in a pass and
    // 30 in the run; for the empty range it is 0.
    QCOMPARE(int(rig.display.skipped.size()), 5 * int(skipped_shown.size()));
    // Taken from the end of the record, this shows that the count started again at 0 in pass 5.
    // With nothing expected both iterators are the end, and the vector is empty.
    const std::vector<int> last_pass(rig.display.skipped.end() - skipped_shown.size(),
                                     rig.display.skipped.end());
    QCOMPARE(last_pass, skipped_shown);
  }

  // Within a pass that skips a long run of channels, the engine pumps after each kSkipsPerPump
  // skips, so a stop does not have to wait for the end of the pass.
  void LongSkippedRunsPumpMessages() {
    EngineRig rig(kQuiet);
    // 1000 channels, every one flagged in the catalogue.
    for (std::uint32_t f = 145000000; f < 145000000 + 1000 * 12500; f += 12500)
      rig.catalogue.Append(number_text::HzToMHz(f), 0, 1);
    // 999 steps above the start make 1000 channels, the last at 157 487 500 Hz, the same ones the
    // loop above has flagged.
    rig.engine.AddItem(145000000, 145000000 + 999 * 12500, 12500);
    rig.display.on_pump = [&](int pumps) {
      if (pumps == 3)
        rig.engine.Stop();
    };
    rig.engine.Run();
    QVERIFY(rig.receiver.tuned.empty());
    // The third pump has to come within the first 1000 channels. If kSkipsPerPump were raised
    // above 333, it would fall outside pass 1 and the test would need a longer range.
    QCOMPARE(rig.display.passes, (std::vector<int>{1}));
    QCOMPARE(rig.display.skipped.back(), 3 * ScanEngine::kSkipsPerPump);
  }

  // Tasks are taken in the order they were added, one after the other in each pass. Three full
  // passes of two frequencies give six tunings.
  void TwoSingleFrequenciesAlternate() {
    EngineRig rig(kQuiet);
    rig.engine.AddItem(145500000, 0, 0);
    rig.engine.AddItem(433500000, 0, 0);
    rig.StopAtPass(4);
    rig.engine.Run();
    QCOMPARE(rig.receiver.tuned, (std::vector<std::uint32_t>{145500000, 433500000, 145500000,
                                                             433500000, 145500000, 433500000}));
    QCOMPARE(rig.display.Shown(3), (std::vector<std::uint32_t>{145500000, 433500000}));
    QCOMPARE(rig.display.passes, (std::vector<int>{1, 2, 3, 4}));
    // The pass number stays readable after the run has ended. It counts the pass that was
    // announced and then stopped.
    QCOMPARE(rig.engine.Pass(), 4);
    QCOMPARE(rig.display.tasks.mid(0, 2), (QStringList{"145,5", "433,5"}));
    // A single frequency has no span to move along, so its progress stays 0. The parentheses
    // matter: in braces this would be the two values 6 and 0.
    QCOMPARE(rig.display.progress, std::vector<int>(6, 0));
  }

  // The range has four channels and the list names the second one. With the list switched off,
  // that channel is tuned and nothing is counted as skipped.
  void IgnoreList_data() {
    QTest::addColumn<bool>("not_use");
    QTest::addColumn<std::vector<std::uint32_t>>("tuned");
    QTest::addColumn<int>("skipped");
    QTest::newRow("skipped and counted")
        << false << std::vector<std::uint32_t>{145500000, 145525000, 145537500} << 1;
    QTest::newRow("Не пропускать")
        << true << std::vector<std::uint32_t>{145500000, 145512500, 145525000, 145537500} << 0;
  }
  void IgnoreList() {
    QFETCH(bool, not_use);
    QFETCH(std::vector<std::uint32_t>, tuned);
    QFETCH(int, skipped);
    EngineRig rig(kQuiet);
    // The list is matched by text, so an entry has to be written as the engine writes the channel:
    // 145 512 500 Hz is "145,5125".
    rig.ignore.Insert(QStringLiteral("145,5125"));
    rig.ignore.Insert(QStringLiteral("145,51250"));  // text, not number: matches nothing
    rig.not_use_ignore_list = not_use;
    rig.engine.AddItem(145500000, 145537500, 12500);
    rig.StopAtPass(3);
    rig.engine.Run();
    QCOMPARE(rig.display.Shown(1), tuned);
    QCOMPARE(rig.display.Shown(2), tuned);
    // One skip in each of two passes still ends at 1, because the count does not run on from pass
    // to pass.
    QCOMPARE(rig.display.skipped.back(), skipped);
  }

  // A catalogue entry can cause a skip in two independent ways: by its skip flag, unless the flag
  // is switched off, or by being known, if that option is on.
  void CatalogueFlags_data() {
    QTest::addColumn<int>("known");
    QTest::addColumn<int>("ignore");
    QTest::addColumn<bool>("ignore_known");
    QTest::addColumn<bool>("not_use_flag");
    QTest::addColumn<bool>("skipped");
    QTest::newRow("skip flag") << 0 << 1 << false << false << true;
    QTest::newRow("skip flag not used") << 0 << 1 << false << true << false;
    QTest::newRow("known, option off") << 1 << 0 << false << false << false;
    QTest::newRow("known, option on") << 1 << 0 << true << false << true;
    // Switching off the skip flag does not bring a known station back: the option for known
    // stations still skips it.
    QTest::newRow("known with skip flag, flag not used") << 1 << 1 << true << true << true;
    QTest::newRow("neither flag") << 0 << 0 << true << false << false;
  }
  void CatalogueFlags() {
    QFETCH(int, known);
    QFETCH(int, ignore);
    QFETCH(bool, ignore_known);
    QFETCH(bool, not_use_flag);
    QFETCH(bool, skipped);
    EngineRig rig(kQuiet);
    // The entry is the middle one of three channels. Its neighbours are not in the catalogue, so
    // they are tuned in each row and show that only the flagged channel is affected.
    rig.catalogue.Append(number_text::HzToMHz(145512500), std::uint8_t(known),
                         std::uint8_t(ignore));
    rig.ignore_known = ignore_known;
    rig.not_use_ignore_flag = not_use_flag;
    rig.engine.AddItem(145500000, 145525000, 12500);
    rig.StopAtPass(2);
    rig.engine.Run();
    // Only one pass is completed, so a channel that is not skipped is tuned exactly once.
    const bool tuned =
        std::count(rig.receiver.tuned.begin(), rig.receiver.tuned.end(), 145512500u) == 1;
    QCOMPARE(tuned, !skipped);
    QCOMPARE(int(rig.receiver.tuned.size()), skipped ? 2 : 3);
    QCOMPARE(rig.display.skipped.back(), skipped ? 1 : 0);
  }

  // The carrier has to be there on 16 reads, 2 ms apart.
  void CarrierConfirmation_data() {
    QTest::addColumn<QByteArray>("band");
    QTest::addColumn<bool>("paused");
    QTest::newRow("steady carrier") << QByteArray("145500000 2\n") << true;
    // The carrier is there at the first read and gone before the sixteenth, so the channel must
    // not count as occupied.
    QTest::newRow("carrier drops while confirming")
        << QByteArray("145500000 2 60/100000\n") << false;
  }
  void CarrierConfirmation() {
    QFETCH(QByteArray, band);
    QFETCH(bool, paused);
    EngineRig rig(band);
    rig.engine.AddItem(145500000, 0, 0);
    // The code ends the run if a pause opens. If none does, the stop at pass 2 ends it, so both
    // rows finish.
    rig.display.codes = {ScanEngine::kStop};
    rig.StopAtPass(2);
    rig.engine.Run();
    const std::vector<bool>& reads = rig.receiver.carrier_log;
    QVERIFY(!reads.empty());
    QVERIFY2(reads.front(), "the carrier is on at the first read");
    if (paused) {
      QCOMPARE(reads, std::vector<bool>(16, true));
      QCOMPARE(rig.display.pauses.size(), size_t(1));
    } else {
      // The exact read at which the carrier is missed is left open. What counts is that the first
      // missing read ends the check at once.
      QVERIFY(reads.size() > 1 && reads.size() < 16);
      QVERIFY(!reads.back());
      QVERIFY(rig.display.pauses.empty());
      QCOMPARE(rig.display.passes, (std::vector<int>{1, 2}));
    }
    // The confirming reads are 2 ms apart.
    const auto twos = std::count(rig.clock.waits.begin(), rig.clock.waits.end(), 2);
    // Waits lie only between reads: 16 reads take 15 waits, and no wait follows a read that found
    // no carrier.
    QCOMPARE(int(twos), int(reads.size()) - 1);
  }

  // A pause: the dialog for the carrier's channel, "Каналом выше" tunes the
  // next channel and asks again, go-on continues from the moved channel.
  void PauseStepsAndGoesOn() {
    EngineRig rig(kOneStation);
    rig.engine.AddItem(145500000, 145575000, 12500);
    // One code is used up for each dialog: the first moves a channel up, which opens the second
    // dialog, and that one goes on.
    rig.display.codes = {ScanEngine::kStepUp, ScanEngine::kGoOn};
    std::vector<std::optional<std::int64_t>> at_dialog;
    rig.display.on_dialog = [&](std::uint32_t) {
      at_dialog.push_back(rig.sim.View().reception.frequency_hz);
    };
    rig.StopAtPass(2);
    rig.engine.Run();
    // Both dialogs lie inside one pair of begin and end. A step does not close the pause and open
    // a new one.
    QCOMPARE(rig.display.events, (QStringList{"control on", "begin pause", "dialog 145525000",
                                              "dialog 145537500", "end pause", "control off"}));
    QCOMPARE(at_dialog, (std::vector<std::optional<std::int64_t>>{145525000, 145537500}));
    QVERIFY(!rig.display.runaway);
    // The scan resumes above the moved channel: 145 537 500 is tuned once, by the step, and 145
    // 550 000 comes next.
    QCOMPARE(rig.receiver.tuned,
             (std::vector<std::uint32_t>{145500000, 145512500, 145525000, 145537500, 145550000,
                                         145562500, 145575000}));
    // The channel reached by the step is missing here, because the pass display gets only the
    // channels the scan itself visits.
    QCOMPARE(rig.display.Shown(1), (std::vector<std::uint32_t>{145500000, 145512500, 145525000,
                                                               145550000, 145562500, 145575000}));
    // Sound and status polling come back for the pause only.
    for (const auto& pause : rig.display.pauses)
      QVERIFY(!pause.muted && !pause.scan_active);
    QVERIFY(!rig.state.Muted && !rig.state.ScanActive);
    // Going on lets the pass finish, so pass 2 is announced before the run ends.
    QCOMPARE(rig.engine.Pass(), 2);
  }

  // Without a selector, at a 1 kHz step through the FMIN input, the
  // LC72131's divider ends at 65 535: an oscillator of 131,071 MHz, a receive
  // frequency of 120,371 MHz. The channels above are refused by the tuning.
  // They are passed over, not tested on the channel before them, where a
  // station is; a step in the pause that is refused leaves the dialog where
  // it was.
  void RefusedFrequencyIsPassedOver() {
    EngineRig rig("120350000 3\n", 0, QLatin1Char(','), true);
    rig.settings.SetChoice(Setting::LcStep, 0);
    rig.settings.SetChecked(Setting::LcMode, false);
    // Five channels: 120,3, 120,325 and 120,35 MHz can be tuned, while 120,375 and 120,4 lie above
    // the end of the divider.
    rig.engine.AddItem(120300000, 120400000, 25000);
    // The first two codes belong to pass 1, where the refused step asks again on the same channel.
    // The third goes on from the pause in pass 2.
    rig.display.codes = {ScanEngine::kStepUp, ScanEngine::kGoOn, ScanEngine::kGoOn};
    std::vector<std::optional<std::int64_t>> at_dialog;
    rig.display.on_dialog = [&](std::uint32_t) {
      at_dialog.push_back(rig.sim.View().reception.frequency_hz);
    };
    rig.StopAtPass(3);
    rig.engine.Run();
    QVERIFY(!rig.display.runaway);
    QVERIFY(rig.notices.notices.isEmpty());
    QCOMPARE(rig.display.events,
             (QStringList{"control on", "begin pause", "dialog 120350000", "dialog 120350000",
                          "end pause", "control off", "control on", "begin pause",
                          "dialog 120350000", "end pause", "control off"}));
    QCOMPARE(at_dialog,
             (std::vector<std::optional<std::int64_t>>{120350000, 120350000, 120350000}));
    QCOMPARE(rig.display.Shown(1), (std::vector<std::uint32_t>{120300000, 120325000, 120350000}));
    QCOMPARE(rig.display.Shown(2), rig.display.Shown(1));
    // The refusal is reported as a status message and not as a notice, so the scan goes on without
    // the user having to answer.
    QVERIFY2(rig.notices.status_message.contains(QStringLiteral("больше 65535")),
             qPrintable(rig.notices.status_message));
  }

  // Going on after a pause waits 50 ms (the mute line settles) before the
  // next frequency is tuned, as at the start of the run.
  void GoingOnAfterAPauseWaits50Ms() {
    EngineRig rig(kOneStation);
    rig.engine.AddItem(145500000, 145550000, 12500);
    rig.display.codes = {ScanEngine::kGoOn};
    std::size_t waits_at_dialog = 0;
    std::vector<std::int32_t> between;  // the waits from the pause to the next frequency
    // Marks how many waits there were when the dialog opened. The start wait and the 2 ms waits of
    // the carrier check come before this mark and stay out of the comparison.
    rig.display.on_dialog = [&](std::uint32_t) { waits_at_dialog = rig.clock.waits.size(); };
    rig.display.on_pump = [&](int pumps) {
      // Each tuned channel pumps once, so the fourth pump belongs to 145 537 500 Hz, the first
      // channel after the pause. By then it has been tuned, and a wait before its tuning is
      // already on record.
      if (pumps == 4) {
        between.assign(rig.clock.waits.begin() + static_cast<std::ptrdiff_t>(waits_at_dialog),
                       rig.clock.waits.end());
      }
    };
    rig.StopAtPass(2);
    rig.engine.Run();
    QCOMPARE(rig.display.pauses.size(), std::size_t(1));
    QCOMPARE(rig.receiver.tuned[3], 145537500u);
    QCOMPARE(between, std::vector<std::int32_t>{50});
    QVERIFY(!rig.display.runaway);
  }

  void PauseCodes_data() {
    QTest::addColumn<std::vector<int>>("codes");
    QTest::addColumn<std::vector<std::uint32_t>>("dialogs");
    QTest::addColumn<bool>("run_ends");
    // Code 10 steps down to 145 512 500, 11 tunes that channel again, and 0 goes on from there.
    // The next channel is the station once more, which gives the fourth dialog. The row has no
    // code for it, and the run still reaches pass 2.
    QTest::newRow("step down, then re-tune, then go on")
        << std::vector<int>{10, 11, 0}
        << std::vector<std::uint32_t>{145525000, 145512500, 145512500, 145525000} << false;
    QTest::newRow("stop") << std::vector<int>{2} << std::vector<std::uint32_t>{145525000} << true;
    QTest::newRow("step up and skip, then stop")
        << std::vector<int>{32, 2} << std::vector<std::uint32_t>{145525000, 145537500} << true;
  }
  void PauseCodes() {
    QFETCH(std::vector<int>, codes);
    QFETCH(std::vector<std::uint32_t>, dialogs);
    QFETCH(bool, run_ends);
    EngineRig rig(kOneStation);
    rig.engine.AddItem(145500000, 145550000, 12500);
    rig.display.codes.assign(codes.begin(), codes.end());
    rig.StopAtPass(2);
    rig.engine.Run();
    std::vector<std::uint32_t> asked;
    for (const auto& pause : rig.display.pauses)
      asked.push_back(pause.hz);
    QCOMPARE(asked, dialogs);
    // A stop in the pause ends the run within pass 1. Otherwise the run goes on until pass 2 is
    // announced.
    QCOMPARE(rig.display.passes.size(), size_t(run_ends ? 1 : 2));
    // After a stop code the record ends with the closed pause; "control off" follows only when the
    // scan goes on.
    QCOMPARE(rig.display.events.last(), QString(run_ends ? "end pause" : "control off"));
    QVERIFY(!rig.state.Muted && !rig.state.ScanActive);
  }

  // "Пропускать эту частоту в течение данного цикла сканирования": skipped
  // in the later passes of the run, tuned again in a new run.
  void SkipThisRun() {
    EngineRig rig(kOneStation);
    rig.engine.AddItem(145525000, 0, 0);
    rig.engine.AddItem(145600000, 0, 0);
    // The skip is added to the code that says how to leave the pause, so one answer carries both.
    rig.display.codes = {ScanEngine::kGoOn + ScanEngine::kSkipThisRun};
    rig.StopAtPass(4);
    rig.engine.Run();
    QCOMPARE(rig.receiver.tuned,
             (std::vector<std::uint32_t>{145525000, 145600000, 145600000, 145600000}));
    QCOMPARE(rig.display.pauses.size(), size_t(1));
    // Pass 1 shows 0 for each of the two tasks. Passes 2 and 3 each show 0 and 1 for the skipped
    // channel, then 0 for the other task, whose count starts afresh.
    QCOMPARE(rig.display.skipped, (std::vector<int>{0, 0, 0, 1, 0, 0, 1, 0}));

    rig.receiver.tuned.clear();
    rig.display.codes = {ScanEngine::kStop};
    // The same engine with its tasks kept: the stop that ended the first run and the channels
    // skipped in it must not carry over.
    rig.engine.Run();
    QCOMPARE(rig.receiver.tuned, (std::vector<std::uint32_t>{145525000}));
    // Only the tuned list was cleared above, so this total holds the pause of the first run as
    // well.
    QCOMPARE(rig.display.pauses.size(), size_t(2));
  }

  // A stop pressed while the frequency's messages are pumped lets that
  // frequency finish, its pause included; then the run ends.
  void StopFinishesTheFrequencyInHand() {
    EngineRig rig(kOneStation);
    rig.engine.AddItem(145500000, 145575000, 12500);
    // The third pump belongs to 145 525 000 Hz, the station's channel, so the stop is requested
    // before its carrier has been confirmed.
    rig.display.on_pump = [&](int pumps) {
      if (pumps == 3)
        rig.engine.Stop();
    };
    rig.engine.Run();
    QCOMPARE(rig.receiver.tuned, (std::vector<std::uint32_t>{145500000, 145512500, 145525000}));
    QCOMPARE(rig.display.pauses.size(), size_t(1));
    QCOMPARE(rig.display.passes, (std::vector<int>{1}));
    QVERIFY(!rig.state.Muted && !rig.state.ScanActive);
  }

  // The limit counts polls of 1 ms, and the lock is looked at before the first wait. So a limit of
  // 0 passes when the lock is there at once, and fails without any wait when it is not.
  void LockWait_data() {
    QTest::addColumn<int>("lock_ms");
    QTest::addColumn<QString>("timeout");
    QTest::addColumn<bool>("timed_out");
    QTest::addColumn<int>("polls");  // the 1 ms waits at the first frequency
    QTest::newRow("locks within the limit") << 5 << "50" << false << 5;
    QTest::newRow("no lock within 50 polls") << 100 << "50" << true << 50;
    QTest::newRow("limit 0, locked at once") << 0 << "0" << false << 0;
    QTest::newRow("limit 0, not locked") << 5 << "0" << true << 0;
  }
  void LockWait() {
    QFETCH(int, lock_ms);
    QFETCH(QString, timeout);
    QFETCH(bool, timed_out);
    QFETCH(int, polls);
    EngineRig rig(kQuiet, lock_ms);
    rig.settings.SetText(Setting::RxPllTimeout, timeout);
    rig.engine.AddItem(145500000, 145525000, 12500);
    rig.StopAtPass(2);
    rig.engine.Run();
    // Only the waits of exactly 1 ms are counted, which keeps the 50 ms start wait out of the
    // number.
    const auto ones = std::count(rig.clock.waits.begin(), rig.clock.waits.end(), 1);
    // A missing lock ends the whole run, not just this channel: one error notice, no second
    // tuning, and no carrier read on a frequency that has not settled.
    if (timed_out) {
      QCOMPARE(rig.notices.notices,
               (QList<QPair<int, QString>>{{Notices::kError, "Нет захвата частоты!"}}));
      QCOMPARE(rig.receiver.tuned, (std::vector<std::uint32_t>{145500000}));
      QCOMPARE(int(ones), polls);
      QVERIFY(rig.receiver.carrier_log.empty());
      QCOMPARE(rig.display.passes, (std::vector<int>{1}));
    } else {
      QVERIFY(rig.notices.notices.isEmpty());
      QCOMPARE(rig.receiver.tuned.size(), size_t(3));
      // The polls in the table are those of the first frequency. The later channels may add their
      // own, so this is a lower bound.
      QVERIFY(ones >= polls);
    }
    QVERIFY(!rig.state.Muted && !rig.state.ScanActive);
  }

  void SquelchDelay_data() {
    QTest::addColumn<QString>("delay");
    QTest::addColumn<int>("waits");
    QTest::newRow("0 adds no wait") << "0" << 0;
    // The range has three channels and one pass is completed, so the delay is taken three times.
    QTest::newRow("7 ms at every frequency") << "7" << 3;
  }
  void SquelchDelay() {
    QFETCH(QString, delay);
    QFETCH(int, waits);
    EngineRig rig(kQuiet);
    rig.settings.SetText(Setting::RxSqlDelay, delay);
    rig.engine.AddItem(145500000, 145525000, 12500);
    rig.StopAtPass(2);
    rig.engine.Run();
    // With the lock at once, the waits are the start's 50 ms and the delays.
    std::vector<std::int32_t> expected{50};
    // Adds the delay once per channel, giving 50, 7, 7, 7. For the row with 0 nothing is added,
    // and an engine that recorded a wait of 0 would fail the comparison.
    expected.insert(expected.end(), waits, 7);
    QCOMPARE(rig.clock.waits, expected);
  }

  void FieldWithoutNumberEndsTheRun_data() {
    QTest::addColumn<int>("setting");
    QTest::addColumn<QString>("field");
    // The setting travels as an int, a type QTest already knows, and is turned back into a Setting
    // in the test.
    QTest::newRow("lock wait") << int(Setting::RxPllTimeout)
                               << "максимальное время ожидания захвата частоты";
    QTest::newRow("squelch delay")
        << int(Setting::RxSqlDelay) << "задержка между установкой частоты и проверкой ШП";
  }
  // No ending is arranged, so the unreadable field itself has to stop the run. Nothing is tuned:
  // both fields are read before the first frequency.
  void FieldWithoutNumberEndsTheRun() {
    QFETCH(int, setting);
    QFETCH(QString, field);
    EngineRig rig(kQuiet);
    rig.settings.SetText(Setting(setting), QString());
    rig.engine.AddItem(145500000, 145525000, 12500);
    rig.engine.Run();
    QVERIFY(rig.receiver.tuned.empty());
    QCOMPARE(rig.notices.notices.size(), 1);
    QCOMPARE(rig.notices.notices[0].first, int(Notices::kError));
    QVERIFY2(rig.notices.notices[0].second.contains(field),
             qPrintable(rig.notices.notices[0].second));
    QVERIFY(rig.notices.notices[0].second.endsWith("Сканирование остановлено."));
    QVERIFY(!rig.engine.Running());
    QVERIFY(!rig.state.Muted && !rig.state.ScanActive);
  }

  // A dialog that cannot read its pause field ends the run at the pause;
  // the dialog is gone and the state clear.
  void PauseFailureEndsTheRun() {
    EngineRig rig(kOneStation);
    rig.engine.AddItem(145500000, 145550000, 12500);
    // Plays a dialog that reads its own field. The hook returns nothing and ReadField() is given
    // no notices, so the failure can leave only as an exception, through the display into the
    // engine, which turns it into the notice.
    rig.display.on_dialog = [&](std::uint32_t) {
      ScanEngine::ReadField(rig.settings, Setting::RxScanDelay);
    };
    // Only the pause field is emptied. The fields read at the start keep their numbers, so the run
    // gets as far as the station.
    rig.settings.SetText(Setting::RxScanDelay, QString());
    rig.engine.Run();
    QCOMPARE(rig.display.events,
             (QStringList{"control on", "begin pause", "dialog 145525000", "end pause"}));
    QCOMPARE(rig.notices.notices.size(), 1);
    QVERIFY(rig.notices.notices[0].second.contains(
        "длительность паузы перед продолжением сканирования"));
    QVERIFY(!rig.state.Muted && !rig.state.ScanActive);
    QVERIFY(!rig.engine.Running());
  }

  void TaskText_data() {
    QTest::addColumn<ScanItemRow>("item");
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<QString>("text");
    QTest::newRow("range, comma") << ScanItemRow{145500000, 146000000, 12500} << QChar(',')
                                  << "145,5 - 146 МГц (шаг 12,5 кГц)";
    QTest::newRow("range, point") << ScanItemRow{145500000, 146000000, 12500} << QChar('.')
                                  << "145.5 - 146 МГц (шаг 12.5 кГц)";
    // Frequencies are written with nine significant digits: 123 456 789 Hz keeps them all, while 1
    // 234 567 891 Hz loses its last one and becomes 1234,56789.
    QTest::newRow("nine digits of MHz") << ScanItemRow{123456789, 1234567891, 1000} << QChar(',')
                                        << "123,456789 - 1234,56789 МГц (шаг 1 кГц)";
    QTest::newRow("single") << ScanItemRow{145512500, 0, 0} << QChar(',') << "145,5125";
    QTest::newRow("stop without step is single")
        << ScanItemRow{145512500, 146000000, 0} << QChar(',') << "145,5125";
  }
  void TaskText() {
    QFETCH(ScanItemRow, item);
    QFETCH(QChar, separator);
    QFETCH(QString, text);
    QCOMPARE(ScanEngine::TaskText(ScanItem{item.start, item.stop, item.step}, separator), text);
  }

  // Progress is the part of the span already covered, in thousandths and cut to a whole number: 12
  // 500 of 37 500 Hz is 333,3 and gives 333. A pause can move the channel outside the range, and
  // on either side that gives 1000.
  void Progress_data() {
    QTest::addColumn<ScanItemRow>("item");
    QTest::addColumn<quint32>("f");
    QTest::addColumn<int>("position");
    QTest::newRow("start") << ScanItemRow{145500000, 146000000, 12500} << 145500000u << 0;
    QTest::newRow("middle, truncated")
        << ScanItemRow{145500000, 145537500, 12500} << 145512500u << 333;
    QTest::newRow("moved past the stop")
        << ScanItemRow{145500000, 145537500, 12500} << 145550000u << 1000;
    QTest::newRow("moved below the start")
        << ScanItemRow{145500000, 145537500, 12500} << 145487500u << 1000;
    QTest::newRow("single") << ScanItemRow{145500000, 0, 0} << 145500000u << 0;
    // The span is 0 here, so there is nothing to divide by, and the result has to be 0.
    QTest::newRow("start equals stop")
        << ScanItemRow{145500000, 145500000, 12500} << 145500000u << 0;
    QTest::newRow("single 0 Hz") << ScanItemRow{0, 0, 0} << 0u << 0;
  }
  void Progress() {
    QFETCH(ScanItemRow, item);
    QFETCH(quint32, f);
    QFETCH(int, position);
    QCOMPARE(ScanEngine::Progress(ScanItem{item.start, item.stop, item.step}, f), position);
  }
};

// The class with Q_OBJECT is defined in a .cpp file, so its moc output has to be included at the
// end of this same file, where the class is already known.
VEXA_REGISTER_TEST(ScanEngineTest)
#include "scan_engine_test.moc"
