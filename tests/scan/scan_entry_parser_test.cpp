/*
 * Feeds scan list lines to ScanEntryParser and checks the returned kind, the item filled in and
 * the notices raised. A line ends in one of three ways: as a range or a single frequency, as a bad
 * line with or without a notice, or as a ConversionError. Limits and parser are built with the
 * same notices and the same decimal separator, so a message from either one lands in the same
 * record.
 */
#include "scan/scan_entry_parser.h"
#include "core/conversion_error.h"
#include "core/receiver_settings.h"
#include "scan_item_to_string.h"
#include "support/recording_notices.h"
#include "support/test_registry.h"
#include "tuning/frequency_limits.h"

#include <QTest>

namespace {

const QString kStepNotice = QStringLiteral("Ошибка!\nЗначение шага не может быть меньше 1 кГц.");

// The frequency goes in as given, so the caller has to write it with the separator under test. The
// limits 40 and 900 are fixed in the text and hold only for default settings.
QString LimitNotice(const QString& mhz) {
  return QStringLiteral("Внимание, введена недопустимая частота ") + mhz +
         QStringLiteral(
             " МГц!\nДопустимы значения от 40 до 900 Мгц.\n\n"
             "Данные пределы могут быть изменены на странице настроек программы.");
}

}  // namespace

class ScanEntryParserTest : public QObject {
  Q_OBJECT

 private slots:
  // Default receive limits: 40 to 900 MHz.
  void Parse_data() {
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<QString>("text");
    // The numbers after the result are checked for bad lines too: they pin what the item holds
    // after a refusal.
    QTest::addColumn<int>("result");
    QTest::addColumn<uint>("start");
    QTest::addColumn<uint>("stop");
    QTest::addColumn<uint>("step");
    QTest::addColumn<QStringList>("expected_notices");
    const int bad = ScanEntryParser::kBadLine;
    const int range = ScanEntryParser::kRange;
    const int single = ScanEntryParser::kSingle;
    // The rows are made once for each separator, because a comma and a point have to be accepted
    // in the input under both.
    for (const QChar sep : {QLatin1Char(','), QLatin1Char('.')}) {
      const QByteArray s = QByteArray(" under '") + static_cast<char>(sep.unicode()) + "'";
      const auto row = [&](const char* name) -> QTestData& {
        return QTest::newRow(QByteArray(name) + s);
      };
      // A notice writes the frequency with the separator in force, whatever the line used; '#'
      // marks its place.
      const auto mhz = [&](const char* text) {
        return LimitNotice(QString::fromLatin1(text).replace(QLatin1Char('#'), sep));
      };
      row("single comma") << sep << "145,5" << single << 145500000u << 0u << 0u << QStringList();
      row("single point") << sep << "145.5" << single << 145500000u << 0u << 0u << QStringList();
      row("range") << sep << "145,5 - 146 - 12,5" << range << 145500000u << 146000000u << 12500u
                   << QStringList();
      row("range with points") << sep << "145.5 - 146 - 12.5" << range << 145500000u << 146000000u
                               << 12500u << QStringList();
      // A range needs three numbers. With two, the second is dropped and the stop stays 0.
      row("two numbers are a single")
          << sep << "145,5 - 146" << single << 145500000u << 0u << 0u << QStringList();
      row("unit after a single") << sep << "145,5 МГц" << single << 145500000u << 0u << 0u
                                 << QStringList();
      row("separator run after the step") << sep << "145,5 - 146 - 12,5 кГц" << range << 145500000u
                                          << 146000000u << 12500u << QStringList();
      // Too many numbers are refused before the item gets any of them, so it is all zeros.
      row("fourth number, no notice")
          << sep << "100 - 200 - 3 - 4" << bad << 0u << 0u << 0u << QStringList();
      // 0,5 kHz is 500 Hz. The line is refused, but the item already holds its three values.
      row("step below 1 kHz") << sep << "145,5 - 146 - 0,5" << bad << 145500000u << 146000000u
                              << 500u << QStringList{kStepNotice};
      row("step of 1 kHz") << sep << "145,5 - 146 - 1" << range << 145500000u << 146000000u << 1000u
                           << QStringList();
      row("start 0,4 Hz low rounds up") << sep << "145,4999996 - 146 - 1" << range << 145500000u
                                        << 146000000u << 1000u << QStringList();
      // 145,4999994 MHz is 145 499 999,4 Hz, and the nearest whole number lies below it. The row
      // before it, at ,6 Hz, goes up.
      row("start 0,6 Hz low rounds down") << sep << "145.4999994 - 146 - 1" << range << 145499999u
                                          << 146000000u << 1000u << QStringList();
      // 12,4999 kHz is 12 499,9 Hz. Unlike the frequencies, the step is cut and not rounded.
      row("step truncates") << sep << "145,5 - 146 - 12,4999" << range << 145500000u << 146000000u
                            << 12499u << QStringList();
      // The order of start and stop is not checked here; the line passes as a range.
      row("stop below start") << sep << "146 - 145,5 - 25" << range << 146000000u << 145500000u
                              << 25000u << QStringList();
      row("single below the limits")
          << sep << "39,999999" << bad << 39999999u << 0u << 0u << QStringList{mhz("39#999999")};
      // The limit itself is still allowed.
      row("single at the upper limit")
          << sep << "900" << single << 900000000u << 0u << 0u << QStringList();
      // Start is checked first; the step is not looked at once a limit fails.
      row("range start outside") << sep << "30 - 950 - 0,1" << bad << 30000000u << 950000000u
                                 << 100u << QStringList{mhz("30")};
      row("range stop outside") << sep << "145 - 900,5 - 0,1" << bad << 145000000u << 900500000u
                                << 100u << QStringList{mhz("900#5")};
    }
    // A locale whose separator is neither ',' nor '.'.
    const QChar arabic(0x066B);
    // One line mixes the locale's own separator in the start with a comma in the step, and both
    // are read as decimal separators.
    QTest::newRow("locale separator")
        << arabic << QString("145") + arabic + "5 - 146 - 12,5" << range << 145500000u << 146000000u
        << 12500u << QStringList();
  }
  void Parse() {
    QFETCH(QChar, separator);
    QFETCH(QString, text);
    QFETCH(int, result);
    // Fresh settings for each row, so the default limits apply.
    ReceiverSettings settings;
    RecordingNotices notices;
    FrequencyLimits limits(settings, notices, separator);
    ScanEntryParser parser(limits, notices, separator);
    ScanItem item{1, 2, 3};  // whatever the caller's item held is replaced
    QCOMPARE(parser.ParseScanEntry(text, item), result);
    QFETCH(uint, start);
    QFETCH(uint, stop);
    QFETCH(uint, step);
    // Compared whatever the result was, with starting values of 1, 2 and 3 that would show up if a
    // field were left untouched.
    QCOMPARE(item, (ScanItem{start, stop, step}));
    QFETCH(QStringList, expected_notices);
    QCOMPARE(notices.NoticeTexts(), expected_notices);
    for (const auto& notice : notices.notices)
      QCOMPARE(notice.first, 2);
  }

  // An empty or unreadable number field fails the conversion, before any
  // check: no notice, even where a limit is violated.
  void ConversionFailure_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("empty line") << "";
    QTest::newRow("blank line") << "   ";
    // A blank is itself a separator between numbers, so the first number here is empty.
    QTest::newRow("leading separator") << " 145,5";
    QTest::newRow("range ending after the stop") << "145 - 146 -";
    QTest::newRow("two separators in a number") << "1.2.3";
    // A start of 30 MHz would raise a limit notice. None comes, because the three numbers are
    // converted before the first check.
    QTest::newRow("bad step after a start outside") << "30 - 146 - 1,2,5";
  }
  void ConversionFailure() {
    QFETCH(QString, text);
    for (const QChar sep : {QLatin1Char(','), QLatin1Char('.')}) {
      ReceiverSettings settings;
      RecordingNotices notices;
      FrequencyLimits limits(settings, notices, sep);
      ScanEntryParser parser(limits, notices, sep);
      ScanItem item;
      // A fresh item is used for each call, and what it holds after the exception is not checked.
      QVERIFY_THROWS_EXCEPTION(ConversionError, parser.ParseScanEntry(text, item));
      QVERIFY(notices.notices.isEmpty());
    }
  }
};

// Q_OBJECT stands in a .cpp file here, so the moc output has to be included after the class.
VEXA_REGISTER_TEST(ScanEntryParserTest)
#include "scan_entry_parser_test.moc"
