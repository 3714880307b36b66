#include "core/bus_delay_timing.h"
#include "core/port_lines.h"
#include "core/receiver_settings.h"
#include "support/test_registry.h"

#include <QTest>

class BusDelayTimingTest : public QObject {
  Q_OBJECT

 private slots:
  // The time shown is the rounds of one BusDelay(1) at the measured speed.
  void TimeOfOneDelay_data() {
    QTest::addColumn<double>("ns_per_round");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("multiplier");
    QTest::addColumn<QString>("text");
    QTest::newRow("defaults") << 0.347 << 2 << 4 << QStringLiteral("≈ 10,4 мкс");
    QTest::newRow("shortest") << 0.347 << 0 << 0 << QStringLiteral("≈ 0,000347 мкс");
    QTest::newRow("whole from 100") << 0.5 << 20 << 4 << QStringLiteral("≈ 105 мкс");
    QTest::newRow("no multiplier: the slowest") << 1.0 << 0 << -1 << QStringLiteral("≈ 10 мкс");
  }
  void TimeOfOneDelay() {
    QFETCH(double, ns_per_round);
    QFETCH(int, position);
    QFETCH(int, multiplier);
    QFETCH(QString, text);
    ReceiverSettings settings;
    settings.SetChoice(Setting::RxHwDelay, position);
    settings.SetChoice(Setting::RxHwDelayMul, multiplier);
    const BusDelayTiming timing(ns_per_round);
    QCOMPARE(timing.Text(settings, QLatin1Char(',')), text);
    QCOMPARE(timing.Microseconds(settings),
             PortLines::DelayRounds(settings, 1) * ns_per_round / 1000.0);
  }

  // The loop is really run and timed: a machine does not count a million
  // rounds in under 50 µs, nor take a second over it.
  void MeasuresTheLoop() {
    const BusDelayTiming timing = BusDelayTiming::Measure(1u << 20, 3);
    QVERIFY2(timing.NsPerRound() > 0.05 && timing.NsPerRound() < 1000.0,
             qPrintable(QString::number(timing.NsPerRound())));
    QCOMPARE(PortLines::CountRounds(12345), 12345u);
  }
};

VEXA_REGISTER_TEST(BusDelayTimingTest)
#include "bus_delay_timing_test.moc"
