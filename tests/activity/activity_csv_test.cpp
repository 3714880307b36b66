/*
 * Exports a small activity log to CSV and checks the result against the same records kept in
 * memory. initTestCase fills the log and records_ side by side, and the later tests only read
 * them, so they do not depend on each other's order. The field rules are tested alone first, then
 * whole files are read back through FromRow and through sqlite3, and last come the exports that
 * must not succeed. The log and the exported files live in one temporary folder.
 */
#include "activity/activity_csv.h"
#include "activity/activity_store.h"
#include "activity/hit_queries.h"
#include "activity/utc_text.h"
#include "activity_fixture.h"
#include "support/file_bytes.h"
#include "support/test_registry.h"

#include <QBuffer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// The export as CSV: quoting by RFC 4180, the records read back from the
// file as they are in the log (by a strict reader here and by sqlite3's own
// CSV import), a cancelled or failed export that leaves the target alone.
class ActivityCsvTest : public QObject {
  Q_OBJECT

  QTemporaryDir dir_;
  // Declared after dir_ and so destroyed before it: the database is closed by the time its folder
  // is removed.
  std::unique_ptr<ActivityStore> store_;
  // What the log should hold, in the order of appending.
  std::vector<HitRecord> records_;

  QString LogPath() const { return dir_.filePath(ActivityStore::FileName()); }

  // The record a row of the export stands for.
  static std::optional<HitRecord> FromRow(const QStringList& row) {
    // Refuses a row without exactly eight cells or with a priority other than 0 or 1, so a badly
    // split line fails here and is not half read.
    if (row.size() != 8 || (row[7] != QStringLiteral("0") && row[7] != QStringLiteral("1")))
      return std::nullopt;
    HitRecord r;
    const auto started = utc_text::Parse(row[0]);
    const auto ended = utc_text::Parse(row[1]);
    bool ok = false;
    r.frequency_hz = row[2].toUInt(&ok);
    if (!started || !ended || !ok)
      return std::nullopt;
    r.started_ms = *started;
    r.ended_ms = *ended;
    // An empty cell means that the hit has no level, which is not the same as level 0, so the
    // member stays unset.
    if (!row[3].isEmpty())
      r.level = row[3].toInt();
    r.outcome = row[4];
    r.comment = row[5];
    r.task = row[6];
    r.priority = row[7] == QStringLiteral("1");
    return r;
  }

  // The export has no id column, so ids are zeroed before comparing. The vector is taken by value,
  // which leaves the caller's records as they were.
  static std::vector<HitRecord> WithoutIds(std::vector<HitRecord> records) {
    for (HitRecord& r : records)
      r.id = 0;
    return records;
  }

 private slots:
  void initTestCase() {
    store_ = std::make_unique<ActivityStore>(LogPath());
    QVERIFY(store_->Open(ActivityStore::Mode::kWrite));
    for (int i = 0; i < 25; ++i) {
      HitRecord r = SampleRecord(i);
      // Records 7 and 8 each get a text with a single special character, so both reasons for
      // quoting appear in the whole-file tests too.
      if (i == 7)
        r.task = QStringLiteral("145,5");  // a comma alone
      if (i == 8)
        r.comment = QStringLiteral("\"");  // a quote alone
      QVERIFY(store_->Append(r));
      // Reached only when Append succeeded, as QVERIFY leaves the function on failure; the two
      // sets stay equal.
      records_.push_back(r);
    }
  }

  void Field_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("field");
    QTest::newRow("empty") << "" << QByteArray();
    QTest::newRow("plain") << "timeout" << QByteArray("timeout");
    QTest::newRow("Cyrillic, UTF-8") << "Ж" << QByteArray("\xD0\x96");
    QTest::newRow("comma") << "145,5" << QByteArray("\"145,5\"");
    // The text has 5 characters; its two quotes are doubled, making 7, and the enclosing pair
    // makes 9.
    QTest::newRow("quote") << "a \"b\"" << QByteArray("\"a \"\"b\"\"\"");
    QTest::newRow("line feed") << "a\nb" << QByteArray("\"a\nb\"");
    QTest::newRow("carriage return") << "a\rb" << QByteArray("\"a\rb\"");
    // Blanks at the ends are neither trimmed nor a reason for quoting.
    QTest::newRow("blanks stay") << " a " << QByteArray(" a ");
  }
  void Field() {
    QFETCH(QString, text);
    QFETCH(QByteArray, field);
    QCOMPARE(ActivityCsv::Field(text), field);
  }

  void ReadBack_data() {
    QTest::addColumn<HitFilter>("filter");
    QTest::newRow("everything") << HitFilter{};
    QTest::newRow("filtered") << HitFilter{{}, {}, 145025000u, 145100000u, QStringLiteral("КАНАЛ")};
    // Covers an export without records: the file still needs its header row, and progress must
    // still end with a report, here 0 of 0.
    QTest::newRow("nothing") << HitFilter{{}, {}, 1u, 1u, {}};
  }
  void ReadBack() {
    QFETCH(HitFilter, filter);
    const QString path = dir_.filePath(QStringLiteral("export.csv"));
    std::vector<std::pair<std::int64_t, std::int64_t>> progress;
    const ActivityCsv::Result result = ActivityCsv::Export(
        HitQueries(store_->Database()), filter, path, [&](std::int64_t done, std::int64_t total) {
          progress.emplace_back(done, total);
          // True lets the export go on; CancelledOrFailed returns false to stop it.
          return true;
        });
    QVERIFY2(result.ok, qPrintable(result.error));
    std::vector<HitRecord> expected;
    for (const HitRecord& r : records_) {
      // The expected rows are picked by Matches in memory, while the export selects through
      // HitQueries, so this also checks that the two read a filter alike.
      if (filter.Matches(r))
        expected.push_back(r);
    }
    QCOMPARE(result.rows, std::int64_t(expected.size()));
    QVERIFY(!progress.empty());
    QCOMPARE(progress.back(), std::make_pair(result.rows, result.rows));

    const QByteArray bytes = ReadFileBytes(path);
    // A byte order mark would become part of the first column name for readers that do not strip
    // it.
    QVERIFY(!bytes.startsWith("\xEF\xBB\xBF"));
    const auto rows = ReadCsv(bytes);
    QVERIFY(rows.has_value());
    // One more than the records, for the header: 25 records give 26 rows.
    QCOMPARE(rows->size(), qsizetype(expected.size() + 1));
    QCOMPARE(rows->first(), (QStringList{"started_utc", "ended_utc", "frequency_hz", "level",
                                         "outcome", "comment", "task", "priority"}));
    std::vector<HitRecord> read;
    for (qsizetype i = 1; i < rows->size(); ++i) {
      const auto record = FromRow(rows->at(i));
      QVERIFY2(record.has_value(), qPrintable(rows->at(i).join(QLatin1Char('|'))));
      read.push_back(*record);
    }
    // Compares whole vectors, so the order of the rows counts as well as their values.
    QCOMPARE(read, WithoutIds(expected));
  }

  // sqlite3's own CSV import reads the file into the same rows as the log.
  void ReadBySqlite3() {
    const QString sqlite3 = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (sqlite3.isEmpty())
      QSKIP("sqlite3 is not installed (./dev installs it)");
    const QString csv = dir_.filePath(QStringLiteral("peer.csv"));
    QVERIFY(ActivityCsv::Export(HitQueries(store_->Database()), {}, csv, {}).ok);
    const QString copy = dir_.filePath(QStringLiteral("peer.sqlite"));
    {
      ActivityStore reader(LogPath());
      QVERIFY(reader.Open(ActivityStore::Mode::kRead));
      // The import adds a table, so it works on a copy and the log of the other tests stays
      // unchanged.
      QVERIFY(QSqlQuery(reader.Database()).exec(QStringLiteral("VACUUM INTO '%1'").arg(copy)));
    }
    // The import makes every column text, and SQLite does not hold the number 5 equal to the text
    // '5', so numbers are cast. A missing level is NULL in the log but an empty cell in the file,
    // hence the COALESCE.
    const QString columns = QStringLiteral(
        "started_utc, ended_utc, CAST(frequency_hz AS TEXT), COALESCE(CAST(level AS TEXT), ''),"
        " outcome, comment, task, CAST(priority AS TEXT)");
    QProcess process;
    // Prints three numbers: the rows imported, the log rows absent from the file, and the file
    // rows absent from the log. EXCEPT ignores repeats, so only the count would show a row written
    // twice. The one arg call fills both places of %1.
    process.start(sqlite3, {copy, QStringLiteral(".import --csv %1 imported").arg(csv),
                            QStringLiteral("SELECT (SELECT COUNT(*) FROM imported) || ' ' ||"
                                           " (SELECT COUNT(*) FROM (SELECT %1 FROM hits EXCEPT"
                                           " SELECT * FROM imported)) || ' ' ||"
                                           " (SELECT COUNT(*) FROM (SELECT * FROM imported EXCEPT"
                                           " SELECT %1 FROM hits))")
                                .arg(columns)});
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.readAllStandardError(), QByteArray());
    // For the 25 records this is "25 0 0".
    QCOMPARE(process.readAllStandardOutput().trimmed(),
             QByteArray::number(qsizetype(records_.size())) + " 0 0");
  }

  void CancelledOrFailed() {
    const QString path = dir_.filePath(QStringLiteral("kept.csv"));
    QVERIFY(!WriteFileBytes(path, "old contents\r\n").isEmpty());
    // Continues while done is 0 and stops at the first report above it, so the cancellation comes
    // once rows have been counted.
    const ActivityCsv::Result cancelled =
        ActivityCsv::Export(HitQueries(store_->Database()), {}, path,
                            [](std::int64_t done, std::int64_t) { return done == 0; });
    QVERIFY(!cancelled.ok);
    QVERIFY(cancelled.cancelled);
    QCOMPARE(ReadFileBytes(path), QByteArray("old contents\r\n"));

    const ActivityCsv::Result no_folder = ActivityCsv::Export(
        HitQueries(store_->Database()), {}, dir_.filePath(QStringLiteral("missing/x.csv")), {});
    // A failure differs from a cancellation: cancelled stays false and the error text says why.
    QVERIFY(!no_folder.ok);
    QVERIFY(!no_folder.cancelled);
    QVERIFY(!no_folder.error.isEmpty());

    // A log that cannot be read: nothing written, the reason given.
    const ActivityCsv::Result closed =
        ActivityCsv::Export(HitQueries(QSqlDatabase()), {}, path, {});
    QVERIFY(!closed.ok);
    QVERIFY(!closed.error.isEmpty());
    // The same target as in the cancelled export, so its old bytes must have outlived both
    // attempts.
    QCOMPARE(ReadFileBytes(path), QByteArray("old contents\r\n"));
  }
};

// The class uses Q_OBJECT inside a .cpp, so moc's output has to be included after it in this same
// file, or its meta-object would be undefined at link time.
VEXA_REGISTER_TEST(ActivityCsvTest)
#include "activity_csv_test.moc"
