/*
 * Runs instants through both directions of utc_text: a count of milliseconds goes to text with
 * Format, and Parse must bring the expected text back to the same count. Fixed rows hold the edges
 * of the calendar, and a seeded sweep takes its expected text from QDateTime instead of a table. A
 * last table holds near misses of the form, which Parse must answer with an empty optional.
 */
#include "activity/utc_text.h"
#include "support/test_registry.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QTest>

// The log's instants as text: the program's own conversion against Qt's
// calendar, and the strict reading of that one form.
class UtcTextTest : public QObject {
  Q_OBJECT

 private slots:
  void Format_data() {
    QTest::addColumn<qint64>("ms");
    QTest::addColumn<QString>("text");
    QTest::newRow("epoch") << qint64(0) << "1970-01-01T00:00:00.000Z";
    // A negative count has to round down to the earlier second: -1 ms is second -1 plus 999 ms.
    // Division that truncates toward zero would give second 0 and a remainder of -1.
    QTest::newRow("before the epoch") << qint64(-1) << "1969-12-31T23:59:59.999Z";
    QTest::newRow("leap day") << qint64(1709251199999) << "2024-02-29T23:59:59.999Z";
    QTest::newRow("after a leap day") << qint64(1709251200000) << "2024-03-01T00:00:00.000Z";
    QTest::newRow("2000 is a leap year") << qint64(951782400123) << "2000-02-29T00:00:00.123Z";
    QTest::newRow("2100 is not") << qint64(4107542400000) << "2100-03-01T00:00:00.000Z";
    QTest::newRow("last of 9999") << qint64(253402300799999) << "9999-12-31T23:59:59.999Z";
  }
  void Format() {
    QFETCH(qint64, ms);
    QFETCH(QString, text);
    QCOMPARE(utc_text::Format(ms), text);
    QCOMPARE(utc_text::Parse(text), std::optional<std::int64_t>(ms));
  }

  // Any instant from 1900 to 2200 reads as Qt's calendar writes it, and back.
  void AgreesWithQt() {
    QRandomGenerator random(17);
    const qint64 low = -2208988800000;  // 1900
    const qint64 high = 7258118400000;  // 2200
    for (int i = 0; i < 20000; ++i) {
      // The span of 9 467 107 200 000 ms does not fit in 32 bits, so a fraction from 0 up to, but
      // not including, 1 is scaled to it. A double holds the span exactly.
      const qint64 ms = low + static_cast<qint64>(random.bounded(1.0) * double(high - low));
      const QString expected =
          QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(Qt::ISODateWithMs);
      QCOMPARE(utc_text::Format(ms), expected);
      QCOMPARE(utc_text::Parse(expected), std::optional<std::int64_t>(ms));
    }
  }

  void ParseRefuses_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << "";
    QTest::newRow("no Z") << "2024-05-01T12:00:00.000";
    QTest::newRow("offset") << "2024-05-01T12:00:00.000+03:00";
    QTest::newRow("no milliseconds") << "2024-05-01T12:00:00Z";
    QTest::newRow("blank for T") << "2024-05-01 12:00:00.000Z";
    QTest::newRow("February 30") << "2024-02-30T12:00:00.000Z";
    QTest::newRow("February 29 of 2023") << "2023-02-29T12:00:00.000Z";
    QTest::newRow("month 13") << "2024-13-01T12:00:00.000Z";
    QTest::newRow("hour 24") << "2024-05-01T24:00:00.000Z";
    QTest::newRow("letter") << "2024-05-01T12:0x:00.000Z";
    // "-1" fills both places of the seconds, so the length is right and an ordinary integer
    // conversion would accept it; only a check for digits refuses it.
    QTest::newRow("sign") << "2024-05-01T12:00:-1.000Z";
  }
  void ParseRefuses() {
    QFETCH(QString, text);
    QVERIFY(!utc_text::Parse(text).has_value());
  }
};

VEXA_REGISTER_TEST(UtcTextTest)
#include "utc_text_test.moc"
