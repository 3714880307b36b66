#include "scan/scan_entry_text.h"
#include "core/number_text.h"
#include "core/receiver_settings.h"
#include "scan/scan_entry_parser.h"
#include "scan_item_to_string.h"
#include "support/recording_notices.h"
#include "support/test_registry.h"
#include "tuning/frequency_limits.h"

#include <QTest>

class ScanEntryTextTest : public QObject {
  Q_OBJECT

 private slots:
  // The range text the add button writes, and what the list check reads back
  // from it. '#' stands for the separator.
  void RangeRoundTrip_data() {
    QTest::addColumn<double>("start");
    QTest::addColumn<double>("stop");
    QTest::addColumn<double>("step");
    QTest::addColumn<QString>("text");
    QTest::addColumn<uint>("step_hz");
    QTest::newRow("plain") << 145.5 << 146.0 << 12.5 << "145#5 - 146 - 12#5" << 12500u;
    // The double nearest to 12.35 lies below it: the truncated step is 12 349 Hz.
    QTest::newRow("nine and four digits")
        << 145.123456789 << 146.0000000001 << 12.3456 << "145#123457 - 146 - 12#35" << 12349u;
    // "%.4g" would write these as 1e+04, 1.234e+04 and 2.5e+05.
    QTest::newRow("step of 10 MHz") << 40.0 << 900.0 << 10000.0 << "40 - 900 - 10000" << 10000000u;
    QTest::newRow("step with five digits")
        << 40.0 << 900.0 << 12345.0 << "40 - 900 - 12345" << 12345000u;
    QTest::newRow("step rounded to whole kHz")
        << 40.0 << 900.0 << 12345.6 << "40 - 900 - 12346" << 12346000u;
    QTest::newRow("step rounding up to 10 MHz")
        << 40.0 << 900.0 << 9999.75 << "40 - 900 - 10000" << 10000000u;
    QTest::newRow("step of 250 MHz")
        << 100.0 << 900.0 << 250000.0 << "100 - 900 - 250000" << 250000000u;
    // A start below 10 Hz (with a lower limit of 0) would take an exponent too.
    QTest::newRow("tiny start") << 0.000005 << 0.1 << 1.0 << "0#000005 - 0#1 - 1" << 1000u;
  }
  void RangeRoundTrip() {
    QFETCH(double, start);
    QFETCH(double, stop);
    QFETCH(double, step);
    QFETCH(QString, text);
    QFETCH(uint, step_hz);
    for (const QChar sep : {QLatin1Char(','), QLatin1Char('.')}) {
      const QString written = scan_entry_text::RangeText(start, stop, step, sep);
      QCOMPARE(written, QString(text).replace(QLatin1Char('#'), sep));
      ReceiverSettings settings;
      settings.SetHz(Setting::RxMinFrequency, 0);
      RecordingNotices notices;
      FrequencyLimits limits(settings, notices, sep);
      ScanEntryParser parser(limits, notices, sep);
      ScanItem item;
      QCOMPARE(parser.ParseScanEntry(written, item), ScanEntryParser::kRange);
      QCOMPARE(item,
               (ScanItem{number_text::NearestHz(start), number_text::NearestHz(stop), step_hz}));
      QVERIFY(notices.notices.isEmpty());
    }
  }

  // Why the plain form is needed: the exponent form reads as a fourth number.
  void ExponentFormIsABadLine() {
    ReceiverSettings settings;
    RecordingNotices notices;
    FrequencyLimits limits(settings, notices, QLatin1Char(','));
    ScanEntryParser parser(limits, notices, QLatin1Char(','));
    ScanItem item;
    QCOMPARE(parser.ParseScanEntry(QStringLiteral("40 - 900 - 1e+04"), item),
             ScanEntryParser::kBadLine);
    QCOMPARE(parser.ParseScanEntry(scan_entry_text::FrequencyText(433.075, QLatin1Char(',')), item),
             ScanEntryParser::kSingle);
    QCOMPARE(item.start, 433075000u);
  }
};

VEXA_REGISTER_TEST(ScanEntryTextTest)
#include "scan_entry_text_test.moc"
