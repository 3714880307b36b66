#include "core/conversion_error.h"
#include "core/receiver_settings.h"
#include "scan/scan_entry_parser.h"
#include "scan/scan_item.h"
#include "scan/scan_list_file.h"
#include "support/growth_check.h"
#include "support/recording_notices.h"
#include "support/test_registry.h"
#include "tuning/frequency_limits.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// A single line of 10 MB in a scan list file and in the scan task list: time
// linear in its size, memory a small multiple of it.
class LongScanLineTest : public QObject {
  Q_OBJECT

  QTemporaryDir dir_;

 private slots:
  void init() { VEXA_SKIP_UNLESS_GROWTH_MEASURABLE(); }

  void ListFile() {
    const QString path = dir_.filePath(QStringLiteral("list.lst"));
    qint64 size = 0;
    ScanListFile::Contents contents;
    const auto prepare = [&](qint64 bytes) {
      size = bytes;
      QFile file(path);
      QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
      file.write(QByteArray(bytes, '5'));
    };
    const auto work = [&] { contents = ScanListFile::Read(path); };
    VEXA_CHECK_GROWTH("scan list file", 10'000'000, 6, prepare, work);
    QCOMPARE(contents.lines.size(), 1);
    QCOMPARE(contents.lines[0].size(), size);
  }

  // Megabytes of separators between the numbers of a range, and one number of
  // megabytes of digits (a fraction: within the limits).
  void EntryParser_data() {
    QTest::addColumn<QString>("head");
    QTest::addColumn<QChar>("fill");
    QTest::addColumn<QString>("tail");
    QTest::addColumn<int>("result");
    QTest::newRow("separators") << QStringLiteral("145,5") << QChar(' ')
                                << QStringLiteral("146,5 - 25") << ScanEntryParser::kRange;
    QTest::newRow("long fraction")
        << QStringLiteral("145,5") << QChar('0') << QString() << ScanEntryParser::kSingle;
  }
  void EntryParser() {
    QFETCH(QString, head);
    QFETCH(QChar, fill);
    QFETCH(QString, tail);
    QFETCH(int, result);
    ReceiverSettings settings;
    RecordingNotices notices;
    FrequencyLimits limits(settings, notices, QLatin1Char(','));
    ScanEntryParser parser(limits, notices, QLatin1Char(','));
    QString text;
    int parsed = -1;
    ScanItem item;
    const auto prepare = [&](qint64 size) {
      text = head + QString(size - head.size() - tail.size(), fill) + tail;
    };
    const auto work = [&] { parsed = parser.ParseScanEntry(text, item); };
    VEXA_CHECK_GROWTH("scan entry", 10'000'000, 10, prepare, work);
    QCOMPARE(parsed, result);
    QCOMPARE(item.start, 145500000u);
  }
};

VEXA_REGISTER_TEST(LongScanLineTest)
#include "long_scan_line_test.moc"
