/*
 * Drives a pause recorder by hand, with a sink that keeps records in a list and a clock that moves
 * only when told to. A test begins a pause, feeds it level readings, moves the clock and ends it,
 * then looks at the record that reached the sink. The rest are tables for the small functions
 * around it: how a dialog's result becomes an outcome, how outcomes are captioned, and how a
 * status byte becomes a level.
 */
#include "activity/pause_recorder.h"
#include "activity/hit_level.h"
#include "activity/hit_outcome.h"
#include "activity/hit_record.h"
#include "activity/hit_sink.h"
#include "catalogue/catalogue.h"
#include "core/number_text.h"
#include "scan/scan_clock.h"
#include "scan/scan_engine.h"
#include "support/test_registry.h"

#include <QTest>

#include <vector>

namespace {

struct ListSink : HitSink {
  // Numbers records from 1 and sets the id on the caller's record before storing the copy, so both
  // carry it. While `refuse` is set nothing is stored and the caller gets false, as from a log
  // that cannot be written.
  bool Append(HitRecord& record) override {
    if (refuse)
      return false;
    record.id = static_cast<std::int64_t>(records.size()) + 1;
    records.push_back(record);
    return true;
  }
  bool Tidy() override {
    tidied.push_back(records.size());
    return true;
  }
  std::vector<HitRecord> records;
  std::vector<std::size_t> tidied;  // the records there were at each tidying
  bool refuse = false;
};

// Waiting moves the time on at once, so no test sleeps. UtcNowMs() runs from a base far from the
// UTC start the tests hand to the recorder; a recorder that took its times from there would miss
// the expected values.
struct ManualClock : ScanClock {
  void WaitMs(std::int32_t ms) override { now += ms; }
  std::int64_t NowMs() override { return now; }
  void Idle(std::int32_t ms) override { now += ms; }
  std::int64_t UtcNowMs() override { return 1797336000000 + now; }
  // Not zero, so the clock's reading at construction has to be subtracted: a pause begun at 7500
  // is 2500 ms into the scan.
  std::int64_t now = 5000;
};

}  // namespace

// A pause becomes a record: its times on the scan's clock set against UTC,
// the highest S-meter reading, the catalogue's comment as the pause ends,
// and how it ended.
class PauseRecorderTest : public QObject {
  Q_OBJECT

 private slots:
  void RecordOfAPause() {
    ListSink sink;
    ManualClock clock;
    Catalogue catalogue;
    catalogue.Append(number_text::HzToMHz(145500000), 0, 0, QStringLiteral("вызывной"));
    const std::int64_t utc = 1714564800000;  // 2024-05-01 12:00 UTC
    PauseRecorder recorder(sink, clock, catalogue, utc);

    clock.now += 2500;
    recorder.Begin(145500000, QStringLiteral("145,5"));
    QVERIFY(recorder.InPause());
    // The highest reading stays: 1, 3, none, 2 gives 3. A missing reading neither clears it nor
    // counts as zero, and a later lower one does not replace it.
    recorder.SampleLevel(1);
    recorder.SampleLevel(3);
    recorder.SampleLevel(std::nullopt);
    recorder.SampleLevel(2);
    clock.now += 7250;
    // Described in the dialog during the pause: the record has the new words.
    catalogue.StoreFreqInfo(1, 0, QStringLiteral("Ретранслятор R5"),
                            number_text::HzToMHz(145500000));
    QVERIFY(recorder.End(HitOutcome::kTimedOut));
    QVERIFY(!recorder.InPause());

    QCOMPARE(sink.records.size(), size_t(1));
    const HitRecord& r = sink.records[0];
    QCOMPARE(r.id, std::int64_t(1));
    QCOMPARE(r.started_ms, utc + 2500);
    // The start offset plus the length of the pause, 9750 ms after the scan began.
    QCOMPARE(r.ended_ms, utc + 2500 + 7250);
    QCOMPARE(r.frequency_hz, 145500000u);
    QCOMPARE(r.level, std::optional<int>(3));
    QCOMPARE(r.comment, QStringLiteral("Ретранслятор R5"));
    QCOMPARE(r.outcome, QStringLiteral("timeout"));
    QCOMPARE(r.task, QStringLiteral("145,5"));
    QVERIFY(!r.priority);
    // The upkeep falls on the pause's start, none on its end.
    QCOMPARE(sink.tidied, std::vector<std::size_t>{0});

    // A pause on a priority frequency is marked; the next one is not.
    recorder.Begin(145525000, QStringLiteral("146 - 147 МГц (шаг 12,5 кГц)"), true);
    QVERIFY(recorder.End(HitOutcome::kLockedOut));
    recorder.Begin(146000000, QStringLiteral("146 - 147 МГц (шаг 12,5 кГц)"));
    QVERIFY(recorder.End(HitOutcome::kContinued));
    QCOMPARE(sink.records.size(), size_t(3));
    QVERIFY(sink.records[1].priority);
    QCOMPARE(sink.records[1].outcome, QStringLiteral("lockedout"));
    QVERIFY(!sink.records[2].priority);
  }

  // Calls out of order and failures: a reading or an end without a pause, a pause begun over
  // another, and a sink that refuses the record.
  void EdgesOfAPause() {
    ListSink sink;
    ManualClock clock;
    Catalogue catalogue;
    PauseRecorder recorder(sink, clock, catalogue, 0);
    // Nothing open: nothing to end, readings are not kept for later.
    recorder.SampleLevel(4);
    QVERIFY(!recorder.End(HitOutcome::kStopped));
    QVERIFY(sink.records.empty());

    // A pause left open (the dialog failed) is dropped by the next one.
    recorder.Begin(100000000, QString());
    // This reading belongs to the pause about to be dropped; the record of the next one must come
    // out with no level.
    recorder.SampleLevel(4);
    recorder.Begin(200000000, QString());
    QVERIFY(recorder.End(HitOutcome::kContinued));
    QCOMPARE(sink.records.size(), size_t(1));
    QCOMPARE(sink.records[0].frequency_hz, 200000000u);
    // Without an S-meter the level stays empty; no entry, no comment.
    QVERIFY(!sink.records[0].level.has_value());
    QVERIFY(sink.records[0].comment.isEmpty());
    QCOMPARE(sink.records[0].outcome, QStringLiteral("continued"));

    // A level of 0 is a reading, not its absence.
    recorder.Begin(300000000, QString());
    recorder.SampleLevel(0);
    sink.refuse = true;
    // End() passes on the sink's refusal but closes the pause all the same. The record is not kept
    // for another try, so a new Begin() is needed below.
    QVERIFY(!recorder.End(HitOutcome::kRetuned));
    QVERIFY(!recorder.InPause());
    sink.refuse = false;
    recorder.Begin(300000000, QString());
    recorder.SampleLevel(0);
    QVERIFY(recorder.End(HitOutcome::kRetuned));
    QCOMPARE(sink.records.back().level, std::optional<int>(0));
  }

  // Several things can be true at once, and the rows fix which one wins. Stop comes before a
  // lock-out, a lock-out before a skip, and a skip before both the countdown and a channel step.
  // With code 0 and no lock-out, the timed-out flag alone separates "timeout" from "continued".
  void OutcomeFromDialog_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("timed_out");
    QTest::addColumn<bool>("locked_out");
    QTest::addColumn<QString>("key");
    QTest::newRow("countdown ran out") << 0 << true << false << "timeout";
    QTest::newRow("Продолжить") << 0 << false << false << "continued";
    QTest::newRow("Стоп") << ScanEngine::kStop << false << false << "stopped";
    QTest::newRow("channel down") << ScanEngine::kStepDown << false << false << "retuned";
    QTest::newRow("same channel") << ScanEngine::kRetune << false << false << "retuned";
    QTest::newRow("channel up") << ScanEngine::kStepUp << false << false << "retuned";
    QTest::newRow("skip, go on") << 20 << false << false << "skipped";
    QTest::newRow("skip, countdown") << 20 << true << false << "skipped";
    QTest::newRow("skip, channel up") << 32 << false << false << "skipped";
    QTest::newRow("skip, stop") << 22 << false << false << "stopped";
    QTest::newRow("locked out") << 0 << false << true << "lockedout";
    QTest::newRow("locked out, skip") << 20 << false << true << "lockedout";
    QTest::newRow("locked out, stop") << ScanEngine::kStop << false << true << "stopped";
  }
  void OutcomeFromDialog() {
    QFETCH(int, code);
    QFETCH(bool, timed_out);
    QFETCH(bool, locked_out);
    QFETCH(QString, key);
    QCOMPARE(HitOutcome::Key(HitOutcome::FromDialog(code, timed_out, locked_out)), key);
  }

  void OutcomeCaptions() {
    QStringList captions;
    // Goes through the list of kinds, so a new one is covered once it is in kAll. An unknown key
    // is returned unchanged, hence a kind without a caption shows up as a caption equal to its
    // key.
    for (HitOutcome::Kind kind : HitOutcome::kAll) {
      const QString caption = HitOutcome::Caption(HitOutcome::Key(kind));
      QVERIFY(!caption.isEmpty());
      QVERIFY(caption != HitOutcome::Key(kind));
      QVERIFY(!captions.contains(caption));
      captions << caption;
    }
    // A key of a later version is shown as it stands.
    QCOMPARE(HitOutcome::Caption(QStringLiteral("priority")), QStringLiteral("priority"));
  }

  // The level is in the low three bits, at most 4: 0x7A ends in 010 and gives 2, 0x7F ends in 111
  // and is cut from 7 to 4. 0x3A is 0x7A without bit 0x40, and without that bit there is no level
  // at all. 0x78 gives 0, which is a reading and not the same as none.
  void Level_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("use_adc");
    QTest::addColumn<int>("level");  // -1: none
    QTest::newRow("locked, level 2") << 0x7A << true << 2;
    QTest::newRow("locked, level 0") << 0x78 << true << 0;
    QTest::newRow("locked, level 4") << 0x7C << true << 4;
    QTest::newRow("locked, level 7 lights four") << 0x7F << true << 4;
    QTest::newRow("S-meter off") << 0x7A << false << -1;
    QTest::newRow("not locked") << 0x3A << true << -1;
    QTest::newRow("no answer") << 0x00 << true << -1;
  }
  void Level() {
    QFETCH(int, status);
    QFETCH(bool, use_adc);
    QFETCH(int, level);
    // The table's -1 becomes an empty optional here; HitLevel() itself does not return -1 for
    // "none".
    const std::optional<int> expected = level < 0 ? std::nullopt : std::optional<int>(level);
    QCOMPARE(HitLevel(static_cast<std::uint8_t>(status), use_adc), expected);
  }
};

VEXA_REGISTER_TEST(PauseRecorderTest)
#include "pause_recorder_test.moc"
