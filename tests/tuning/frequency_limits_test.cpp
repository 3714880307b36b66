/*
 * Checks that a frequency given in hertz or megahertz is held against the configured limits, that
 * both limits themselves are allowed, and that a refusal shows exactly one notice. A true result
 * means outside, not accepted. The cases rely on the limits of a fresh ReceiverSettings, 40 and
 * 900 MHz, and read the notice back from RecordingNotices.
 */
#include "tuning/frequency_limits.h"
#include "core/receiver_settings.h"
#include "support/recording_notices.h"
#include "support/test_registry.h"

#include <QTest>

#include <limits>

class FrequencyLimitsTest : public QObject {
  Q_OBJECT

 private slots:
  void Hz_data() {
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<uint>("hz");
    QTest::addColumn<bool>("outside");
    QTest::addColumn<QString>("first_line");
    for (const QChar sep : {QLatin1Char(','), QLatin1Char('.')}) {
      // The separator goes into the row names, which keeps the comma rows and the point rows apart
      // in the test's output.
      const QByteArray s(1, static_cast<char>(sep.unicode()));
      const QString prefix = QStringLiteral("Внимание, введена недопустимая частота ");
      // One hertz under the minimum: 39999999 must print as 39, the separator and 999999, so all
      // six decimals are needed to show the difference.
      QTest::newRow("below " + s) << sep << 39999999u << true
                                  << prefix + "39" + sep + "999999 МГц!";
      QTest::newRow("minimum " + s) << sep << 40000000u << false << QString();
      QTest::newRow("maximum " + s) << sep << 900000000u << false << QString();
      QTest::newRow("above " + s) << sep << 900000001u << true
                                  << prefix + "900" + sep + "000001 МГц!";
    }
  }
  void Hz() {
    QFETCH(QChar, separator);
    QFETCH(uint, hz);
    QFETCH(bool, outside);
    QFETCH(QString, first_line);
    ReceiverSettings settings;
    RecordingNotices notices;
    FrequencyLimits limits(settings, notices, separator);
    QCOMPARE(limits.CheckFrequencyLimits(hz), outside);
    QCOMPARE(notices.notices.size(), outside ? 1 : 0);
    if (outside) {
      QCOMPARE(notices.notices[0].first, 2);
      QCOMPARE(notices.notices[0].second,
               first_line + QStringLiteral("\nДопустимы значения от 40 до 900 Мгц.\n\n"
                                           "Данные пределы могут быть изменены на странице "
                                           "настроек программы."));
    }
  }

  void MHz() {
    ReceiverSettings settings;
    RecordingNotices notices;
    FrequencyLimits limits(settings, notices, QLatin1Char(','));
    QVERIFY(!limits.CheckFrequencyLimitsMHz(40));
    QVERIFY(!limits.CheckFrequencyLimitsMHz(900));
    QVERIFY(limits.CheckFrequencyLimitsMHz(900.000001));
    // Comparisons with NaN are false, so a plain below-or-above test would let it through; it must
    // count as outside.
    QVERIFY(limits.CheckFrequencyLimitsMHz(std::numeric_limits<double>::quiet_NaN()));
    // Four calls, two refusals: the limits 40 and 900 left no notice.
    QCOMPARE(notices.notices.size(), 2);
    QVERIFY(notices.notices[0].second.startsWith(
        QStringLiteral("Внимание, введена недопустимая частота 900,000001 МГц!\n")));
    // The extended product of 145 012 500 is above the double 145.0125, so that
    // value typed in MHz is outside.
    settings.SetHz(Setting::RxMinFrequency, 145012500);
    QVERIFY(limits.CheckFrequencyLimitsMHz(145.0125));
  }
};

VEXA_REGISTER_TEST(FrequencyLimitsTest)
#include "frequency_limits_test.moc"
