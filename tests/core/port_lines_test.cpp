/*
 * Tests how PortLines turns logical line levels into port register bits, and how it waits. A
 * simulated port holds the data, control and status registers, while a fake time base records
 * counter reads and sleeps, so the waiting rules are checked without real time. Only the last test
 * uses the system clock, to show that the delay loop really takes time.
 */
#include "core/port_lines.h"
#include "core/receiver_settings.h"
#include "core/system_time_base.h"
#include "sim/simulated_port.h"
#include "support/fake_time_base.h"
#include "support/recording_notices.h"
#include "support/test_registry.h"

#include <QElapsedTimer>
#include <QTest>

class PortLinesTest : public QObject {
  Q_OBJECT

  SimulatedPort port_;
  // Qt Test runs all slots on one object, so these members keep what an earlier slot left.
  // DoAndCdFollowTheirSettings changes settings_, which is why the delay tests build their own
  // ReceiverSettings to start from the defaults.
  ReceiverSettings settings_;
  FakeTimeBase time_;
  RecordingNotices notices_;

 private slots:
  void DataLines() {
    PortLines lines(port_, settings_, time_, notices_);
    port_.WritePortByte(PortAccess::kDataAddress, 0x10);
    lines.SetDataLine(3, 1);
    // Setting bit 3 turns 0x10 into 0x18, and clearing bit 4 then leaves 0x08: the other bits must
    // survive each write.
    QCOMPARE(port_.Data(), 0x18);
    lines.SetDataLine(4, 0);
    QCOMPARE(port_.Data(), 0x08);
    lines.SetDataLine(-1, 1);  // no line: the register is rewritten unchanged
    QCOMPARE(port_.Data(), 0x08);
  }

  void ControlLines_data() {
    QTest::addColumn<int>("choice");
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("expected");
    // Strobe, Auto LF and Select In are inverted by the port hardware, so a high level clears
    // their bit and a low one sets it. Init is not inverted.
    QTest::newRow("Strobe high clears bit 0") << 0 << 1 << 0x0F << 0x0E;
    QTest::newRow("Init high sets bit 2") << 2 << 1 << 0x00 << 0x04;
    QTest::newRow("Auto LF low sets bit 1") << 1 << 0 << 0x00 << 0x02;
    QTest::newRow("Select In low sets bit 3") << 3 << 0 << 0x00 << 0x08;
    QTest::newRow("Init low clears bit 2") << 2 << 0 << 0x0F << 0x0B;
    QTest::newRow("no line") << -1 << 1 << 0x05 << 0x05;
  }
  void ControlLines() {
    QFETCH(int, choice);
    QFETCH(int, level);
    QFETCH(int, start);
    QFETCH(int, expected);
    PortLines lines(port_, settings_, time_, notices_);
    port_.WritePortByte(PortAccess::kControlAddress, static_cast<std::uint8_t>(start));
    lines.SetControlLine(choice, level);
    QCOMPARE(static_cast<int>(port_.Control()), expected);
  }

  void StatusLines_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("choice");
    QTest::addColumn<int>("level");
    // BUSY, bit 7, is the one inverted status line: a set bit reads as level 0. The other choices
    // read bits 6 down to 3 as they are.
    QTest::newRow("0x80 BUSY") << 0x80 << 0 << 0;
    QTest::newRow("0x80 ACK") << 0x80 << 1 << 0;
    QTest::newRow("0x00 BUSY") << 0x00 << 0 << 1;
    QTest::newRow("0x40 ACK") << 0x40 << 1 << 1;
    QTest::newRow("0x20 PE") << 0x20 << 2 << 1;
    QTest::newRow("0x10 SLCT") << 0x10 << 3 << 1;
    QTest::newRow("0x08 ERROR") << 0x08 << 4 << 1;
    QTest::newRow("0xF7 ERROR") << 0xF7 << 4 << 0;
    QTest::newRow("no line") << 0xFF << -1 << 0;
  }
  void StatusLines() {
    QFETCH(int, status);
    QFETCH(int, choice);
    QFETCH(int, level);
    PortLines lines(port_, settings_, time_, notices_);
    port_.SetStatus(static_cast<std::uint8_t>(status));
    QCOMPARE(lines.ReadStatusLine(choice), level);
  }

  void DoAndCdFollowTheirSettings() {
    PortLines lines(port_, settings_, time_, notices_);
    settings_.SetChoice(Setting::LcDo, 1);  // ACK
    settings_.SetChoice(Setting::RxCd, 0);  // BUSY
    // Only bit 6 is set. ACK reads 1 directly, and BUSY reads 1 because its clear bit is inverted.
    port_.SetStatus(0x40);
    QCOMPARE(lines.ReadDoLine(), 1);
    QCOMPARE(lines.ReadCdLine(), 1);
    settings_.SetChoice(Setting::LcDo, 4);  // the next read uses the new line
    QCOMPARE(lines.ReadDoLine(), 0);
  }

  void WaitSpinsOnTheCounter() {
    FakeTimeBase time;
    PortLines lines(port_, settings_, time, notices_);
    // Spends the first call before measuring, so that nothing done only once counts in the figures
    // below.
    lines.WaitMs(0);
    const std::int64_t start = time.now_us;
    lines.WaitMs(5);
    // 5 ms are 5000 µs on the fake clock. The empty sleep list below shows that the wait polls the
    // counter and does not give up the processor.
    QVERIFY(time.now_us - start >= 5000);
    QVERIFY(time.sleeps.empty());
    const std::int64_t reads = time.reads;
    lines.WaitMs(0);
    QCOMPARE(time.reads - reads, 2);  // the start and one look
    QVERIFY(notices_.notices.isEmpty());
  }

  void WithoutCounterSleeps() {
    FakeTimeBase time;
    // A frequency of 0 stands for a system without a performance counter. The first wait then
    // gives the notice and returns, and later waits sleep for the milliseconds asked without
    // repeating it.
    time.frequency = 0;
    RecordingNotices notices;
    PortLines lines(port_, settings_, time, notices);
    lines.WaitMs(1);
    QCOMPARE(notices.notices.size(), 1);
    QCOMPARE(notices.notices[0].first, 1);
    QVERIFY(notices.notices[0].second.startsWith(
        QStringLiteral("Внимание! Ваша система не поддерживает счетчики производительности\n")));
    QVERIFY(time.sleeps.empty());  // the first call returns at once
    lines.WaitMs(20);
    lines.WaitMs(3);
    QCOMPARE(notices.notices.size(), 1);
    QCOMPARE(time.sleeps, std::vector<int>({20, 3}));
  }

  void BusDelayRounds_data() {
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("multiplier");
    QTest::addColumn<unsigned>("units");
    QTest::addColumn<unsigned>("rounds");
    // The rounds are (position + 1) * 10^multiplier * units: here 3 * 10000 * 1 = 30000, and in
    // the x100 row 5 * 100 * 3 = 1500.
    QTest::newRow("defaults") << 2 << 4 << 1u << 30000u;
    QTest::newRow("smallest") << 0 << 0 << 1u << 1u;
    QTest::newRow("zero units") << 2 << 4 << 0u << 0u;
    QTest::newRow("largest") << 20 << 4 << 1u << 210000u;
    QTest::newRow("x100 three units") << 4 << 2 << 3u << 1500u;
    // With nothing selected the factor is 10000, the same as for multiplier 4, so the delay errs
    // on the long side.
    QTest::newRow("no multiplier selected") << 0 << -1 << 1u << 10000u;
  }
  void BusDelayRounds() {
    QFETCH(int, position);
    QFETCH(int, multiplier);
    QFETCH(unsigned, units);
    QFETCH(unsigned, rounds);
    ReceiverSettings settings;
    settings.SetChoice(Setting::RxHwDelay, position);
    settings.SetChoice(Setting::RxHwDelayMul, multiplier);
    PortLines lines(port_, settings, time_, notices_);
    QCOMPARE(lines.BusDelay(units), rounds);
  }

  // In the optimised build the loop still counts: one delay with the default
  // settings takes measurable time, and ten take about ten times as long.
  void BusDelaySurvivesOptimisation() {
    ReceiverSettings settings;
    SystemTimeBase time;
    PortLines lines(port_, settings, time, notices_);
    QElapsedTimer timer;
    // The shortest of 20 attempts is kept, because interruptions by the system can only lengthen a
    // run.
    qint64 one = INT64_MAX;
    qint64 ten = INT64_MAX;
    for (int attempt = 0; attempt < 20; ++attempt) {
      timer.start();
      QCOMPARE(lines.BusDelay(1), 30000u);
      one = std::min(one, timer.nsecsElapsed());
      timer.start();
      QCOMPARE(lines.BusDelay(10), 300000u);
      ten = std::min(ten, timer.nsecsElapsed());
    }
    qInfo("BusDelay(1) with the defaults: %lld ns; BusDelay(10): %lld ns", one, ten);
    QVERIFY(one >= 1000);     // 30 000 rounds cannot take under a microsecond
    // Five and not ten leaves room for timer noise and the fixed cost of a call. If the loop were
    // optimised away, both times would be about equal.
    QVERIFY(ten >= 5 * one);  // and the time grows with the count
  }
};

VEXA_REGISTER_TEST(PortLinesTest)
#include "port_lines_test.moc"
