/*
 * Builds frequency lists of a requested size and checks both how the cost of parsing grows and
 * that the parsed result is right. Data functions supply the byte patterns for each format; a test
 * turns them into a prepare step that builds the input and a work step that parses it, and hands
 * both to VEXA_CHECK_GROWTH. The steps share their variables by reference, so the checks after the
 * macro see what the last run left.
 */
#include "exchange/exchange_file.h"
#include "support/growth_check.h"
#include "support/test_registry.h"

#include <QTest>

#include <optional>

// Lists of other programs at hostile sizes: a single line of 10 MB and a list
// of 50 MB, in both formats, import in time linear in their size and memory a
// small multiple of it.
class LongExchangeLineTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { VEXA_SKIP_UNLESS_GROWTH_MEASURABLE(); }

  // One memory whose name is the whole line: quoted in CHIRP (its quotes
  // doubled), in a gqrx bookmark as it stands.
  void OneLongLine_data() {
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<QByteArray>("fill");
    QTest::addColumn<QByteArray>("tail");
    QTest::addColumn<int>("comment_per_fill");
    QTest::newRow("CHIRP") << QByteArray("Location,Name,Frequency\r\n1,\"") << QByteArray("\"\"")
                           << QByteArray("\",145.500000\r\n") << 1;
    QTest::newRow("gqrx") << QByteArray("# Tag name ; color\nUntagged ; #c0c0c0\n\n145500000; ")
                          << QByteArray("ab") << QByteArray("; FM; 10000; Untagged\n") << 2;
  }
  void OneLongLine() {
    QFETCH(QByteArray, head);
    QFETCH(QByteArray, fill);
    QFETCH(QByteArray, tail);
    QFETCH(int, comment_per_fill);
    QByteArray bytes;
    qint64 fills = 0;
    std::optional<ExchangeList> list;
    const auto prepare = [&](qint64 size) {
      // Only whole fills are used, so the input can be one byte short of size. For CHIRP at
      // 10,000,000 the head and tail take 42 bytes, which leaves 4,999,979 fills of two bytes.
      fills = (size - head.size() - tail.size()) / fill.size();
      bytes = head + fill.repeated(fills) + tail;
    };
    // Both formats pass the same file name, so it cannot tell them apart.
    const auto work = [&] { list = ExchangeFile::Parse(bytes, QStringLiteral("list.csv")); };
    VEXA_CHECK_GROWTH("list line", 10'000'000, 12, prepare, work);
    QVERIFY(list.has_value());
    QCOMPARE(list->entries.size(), 1);
    QCOMPARE(list->entries[0].hz, 145500000);
    // A doubled quote reads back as one character and "ab" as two, so a name cut short or left
    // doubled fails here.
    QCOMPARE(list->entries[0].comment.size(), fills * comment_per_fill);
  }

  void FiftyMegabytes_data() {
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<QByteArray>("row");
    QTest::newRow("CHIRP") << QByteArray("Location,Name,Frequency,Skip,Comment,Known\r\n")
                           << QByteArray("%1,Канал %1,%2,S,\"ул. Ленина; крыша\",1\r\n");
    QTest::newRow("gqrx") << QByteArray("# Tag name ; color\nОпознана ; #c0c0c0\n\n")
                          << QByteArray("%2; Канал %1; Narrow FM; 10000; Опознана\n");
  }
  void FiftyMegabytes() {
    QFETCH(QByteArray, head);
    QFETCH(QByteArray, row);
    const bool chirp = head.startsWith("Location");
    QByteArray bytes;
    qsizetype rows = 0;
    std::optional<ExchangeList> list;
    const auto prepare = [&](qint64 size) {
      bytes = head;
      rows = 0;
      while (bytes.size() < size) {
        // Taken before ++rows below: memory 1 is at 100000000 Hz and memory 2 at 100000025, which
        // CHIRP gets as 100.000025. Six decimals of a MHz hold a whole Hz.
        const qint64 hz = 100000000 + qint64(rows) * 25;
        const QByteArray frequency =
            chirp ? QByteArray::number(double(hz) / 1e6, 'f', 6) : QByteArray::number(hz);
        bytes += QByteArray(row).replace("%1", QByteArray::number(++rows)).replace("%2", frequency);
      }
    };
    const auto work = [&] { list = ExchangeFile::Parse(bytes, QStringLiteral("list.csv")); };
    VEXA_CHECK_GROWTH("list", 50'000'000, 16, prepare, work);
    QVERIFY(list.has_value());
    QVERIFY(list->problems.isEmpty());
    QCOMPARE(list->entries.size(), rows);
  }
};

VEXA_REGISTER_TEST(LongExchangeLineTest)
#include "long_exchange_line_test.moc"
