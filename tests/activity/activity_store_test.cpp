#include "activity/activity_store.h"
#include "activity/hit_queries.h"
#include "activity/utc_text.h"
#include "activity_fixture.h"
#include "support/file_bytes.h"
#include "support/test_registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

#include <sys/wait.h>
#include <unistd.h>
#include <csignal>

// The log's file: its schema as users query it with sqlite3, records that
// come back as they went in, a crash that loses nothing committed, and files
// that cannot be used reported and left as they are.
class ActivityStoreTest : public QObject {
  Q_OBJECT

  QTemporaryDir dir_;
  QString Path() const { return dir_.filePath(ActivityStore::FileName()); }

  static std::int64_t Rows(const QString& path) {
    OtherConnection other(path);
    return other.Value(QStringLiteral("SELECT COUNT(*) FROM hits")).toLongLong();
  }

  // Bytes that are not an SQLite database at all.
  static QByteArray Garbage() {
    QByteArray bytes("Журнал? Нет, это не база данных.\n");
    while (bytes.size() < 8192)
      bytes += bytes;
    return bytes;
  }

 private slots:
  void init() {
    QDir(dir_.path()).removeRecursively();
    QDir().mkpath(dir_.path());
  }

  void SchemaOfANewLog() {
    ActivityStore store(Path());
    QVERIFY2(store.Open(ActivityStore::Mode::kWrite), qPrintable(store.ErrorText()));
    QVERIFY(store.Writable());
    OtherConnection other(Path());
    QCOMPARE(other.Value(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
    QCOMPARE(other.Value(QStringLiteral("PRAGMA user_version")).toInt(),
             ActivityStore::kSchemaVersion);
    const QSqlRecord columns = other.Db().record(QStringLiteral("hits"));
    for (const char* name : {"id", "started_utc", "ended_utc", "frequency_hz", "level", "comment",
                             "outcome", "task", "started_ms", "ended_ms", "priority"}) {
      QVERIFY2(columns.indexOf(QString::fromLatin1(name)) >= 0, name);
    }
    // Found by frequency and by start time without reading the table.
    QSqlQuery plan(other.Db());
    QVERIFY(plan.exec(QStringLiteral(
        "EXPLAIN QUERY PLAN SELECT frequency_hz, COUNT(*), MIN(started_ms), MAX(ended_ms) "
        "FROM hits GROUP BY frequency_hz")));
    QVERIFY(plan.next());
    QVERIFY2(plan.value(3).toString().contains(QStringLiteral("COVERING INDEX hits_by_frequency")),
             qPrintable(plan.value(3).toString()));
    QVERIFY(plan.exec(
        QStringLiteral("EXPLAIN QUERY PLAN SELECT id FROM hits WHERE started_ms BETWEEN 1 AND 2")));
    QVERIFY(plan.next());
    QVERIFY2(plan.value(3).toString().contains(QStringLiteral("hits_by_start")),
             qPrintable(plan.value(3).toString()));

    // Opened again: the schema is already there and stays as it is.
    store.Close();
    QVERIFY(store.Open(ActivityStore::Mode::kWrite));
    QSqlQuery names(other.Db());
    QVERIFY(names.exec(QStringLiteral("SELECT name FROM sqlite_master ORDER BY name")));
    QStringList schema;
    while (names.next())
      schema << names.value(0).toString();
    QCOMPARE(schema, (QStringList{"frequency_totals", "hits", "hits_by_frequency", "hits_by_start",
                                  "hits_counted", "hits_recounted", "hits_uncounted"}));
  }

  // What goes in comes back, and the text columns hold what sqlite3 users
  // read: ISO times in UTC with milliseconds, an empty level as NULL.
  void RecordsComeBack() {
    ActivityStore store(Path());
    QVERIFY(store.Open(ActivityStore::Mode::kWrite));
    QSignalSpy added(&store, &ActivityStore::RecordAdded);
    std::vector<HitRecord> records;
    for (int i = 0; i < 12; ++i) {
      HitRecord record = SampleRecord(i);
      QVERIFY2(store.Append(record), qPrintable(store.ErrorText()));
      QVERIFY(record.id > 0);
      records.push_back(record);
    }
    QCOMPARE(added.count(), 12);
    QCOMPARE(added.last().first().value<HitRecord>(), records.back());

    const HitQueries queries(store.Database());
    QCOMPARE(queries.Page(HitFilter{}, HitOrder::kOldestFirst, 0, 100), records);

    OtherConnection other(Path());
    QSqlQuery raw(other.Db());
    QVERIFY(raw.exec(QStringLiteral(
        "SELECT started_utc, ended_utc, frequency_hz, level, typeof(frequency_hz) FROM hits "
        "ORDER BY id")));
    for (const HitRecord& record : records) {
      QVERIFY(raw.next());
      QCOMPARE(raw.value(0).toString(), utc_text::Format(record.started_ms));
      QCOMPARE(raw.value(1).toString(), utc_text::Format(record.ended_ms));
      QCOMPARE(raw.value(2).toLongLong(), qint64(record.frequency_hz));
      QCOMPARE(raw.value(3).isNull(), !record.level.has_value());
      QCOMPARE(raw.value(4).toString(), QStringLiteral("integer"));
    }
    QCOMPARE(records[1].comment, QStringLiteral("Канал 1, \"позывной\"\r\nвторая строка"));
  }

  // A record's commit never folds the journal into the file (that is a
  // sync, too slow between two frequencies); Tidy does, once it has grown.
  void JournalFoldedOnlyWhenTidied() {
    ActivityStore store(Path());
    QVERIFY(store.Open(ActivityStore::Mode::kWrite));
    QVERIFY(!store.Tidy());
    const QString wal = Path() + QStringLiteral("-wal");
    qint64 last_size = 0;
    int appended = 0;
    while (store.JournalPages() < ActivityStore::kCheckpointPages) {
      HitRecord record = SampleRecord(appended++);
      QVERIFY(store.Append(record));
      // Only ever growing: nothing was folded in along the way.
      QVERIFY(QFileInfo(wal).size() >= last_size);
      last_size = QFileInfo(wal).size();
      QVERIFY(appended < 5000);
    }
    QVERIFY(last_size >= qint64(ActivityStore::kCheckpointPages) * 4096);
    const qint64 file_before = QFileInfo(Path()).size();
    QVERIFY(store.Tidy());
    QCOMPARE(store.JournalPages(), 0);
    QVERIFY(QFileInfo(Path()).size() > file_before);
    QVERIFY(!store.Tidy());
    // Later commits reuse the journal from its start.
    HitRecord record = SampleRecord(appended++);
    QVERIFY(store.Append(record));
    QVERIFY(store.JournalPages() < 20);
    QCOMPARE(Rows(Path()), std::int64_t(appended));
  }

  // Killed in the middle of writing: every record whose Append returned is
  // in the file, at most the one being written besides, and the file is
  // whole.
  void SigkillLosesNothingCommitted() {
    int pipe_fds[2];
    QCOMPARE(pipe(pipe_fds), 0);
    const pid_t child = fork();
    QVERIFY(child >= 0);
    if (child == 0) {
      close(pipe_fds[0]);
      ActivityStore store(Path());
      if (!store.Open(ActivityStore::Mode::kWrite))
        _exit(3);
      for (int i = 0;; ++i) {
        HitRecord record = SampleRecord(i);
        if (!store.Append(record))
          _exit(4);
        const char mark = 'c';
        if (write(pipe_fds[1], &mark, 1) != 1)
          _exit(5);
      }
    }
    close(pipe_fds[1]);
    int committed = 0;
    char mark = 0;
    while (committed < 300 && read(pipe_fds[0], &mark, 1) == 1)
      ++committed;
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    while (read(pipe_fds[0], &mark, 1) == 1)
      ++committed;
    close(pipe_fds[0]);
    QVERIFY(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    QCOMPARE(committed >= 300, true);

    OtherConnection other(Path());
    QCOMPARE(other.Value(QStringLiteral("PRAGMA integrity_check")).toString(),
             QStringLiteral("ok"));
    const std::int64_t rows = other.Value(QStringLiteral("SELECT COUNT(*) FROM hits")).toLongLong();
    QVERIFY2(rows == committed || rows == committed + 1,
             qPrintable(QStringLiteral("%1 rows, %2 committed").arg(rows).arg(committed)));
  }

  // Another program holds the write lock: reported at once as locked, both
  // when the log is opened and when a record is due; nothing is lost.
  void Locked() {
    {
      ActivityStore store(Path());
      QVERIFY(store.Open(ActivityStore::Mode::kWrite));
      HitRecord record = SampleRecord(1);
      QVERIFY(store.Append(record));
    }
    OtherConnection other(Path());
    QVERIFY(other.Exec(QStringLiteral("BEGIN EXCLUSIVE")));
    ActivityStore store(Path());
    QVERIFY(!store.Open(ActivityStore::Mode::kWrite));
    QCOMPARE(store.LastFailure(), ActivityStore::Failure::kLocked);
    QVERIFY(!store.IsOpen());
    QVERIFY(other.Exec(QStringLiteral("COMMIT")));

    QVERIFY(store.Open(ActivityStore::Mode::kWrite));
    QVERIFY(other.Exec(QStringLiteral("BEGIN IMMEDIATE")));
    HitRecord record = SampleRecord(2);
    QVERIFY(!store.Append(record));
    QCOMPARE(store.LastFailure(), ActivityStore::Failure::kLocked);
    QVERIFY(other.Exec(QStringLiteral("COMMIT")));
    // Refused until opened again, even once the lock is gone; still readable.
    QVERIFY(!store.Writable());
    QVERIFY(!store.Append(record));
    QCOMPARE(HitQueries(store.Database()).Count(HitFilter{}), std::int64_t(1));
    QVERIFY(store.Open(ActivityStore::Mode::kWrite));
    QVERIFY(store.Append(record));
    QCOMPARE(Rows(Path()), std::int64_t(2));
  }

  // Write-protected: the file opened as SQLite opens one (the seam), and a
  // real read-only file system where root can mount one.
  void ReadOnly() {
    {
      ActivityStore store(Path());
      QVERIFY(store.Open(ActivityStore::Mode::kWrite));
      HitRecord record = SampleRecord(1);
      QVERIFY(store.Append(record));
    }
    const QByteArray before = ReadFileBytes(Path());
    ActivityStore store(Path());
    QVERIFY(!store.Open(ActivityStore::Mode::kProtected));
    QCOMPARE(store.LastFailure(), ActivityStore::Failure::kReadOnly);
    QCOMPARE(ReadFileBytes(Path()), before);
    // What is there can still be read.
    QVERIFY(store.Open(ActivityStore::Mode::kRead));
    QCOMPARE(HitQueries(store.Database()).Count(HitFilter{}), std::int64_t(1));
    store.Close();

    TmpfsMount disk(1024);
    if (!disk.Mounted())
      QSKIP("a read-only file system needs root to mount a tmpfs");
    const QString path = QDir(disk.Path()).filePath(ActivityStore::FileName());
    QVERIFY(QFile::copy(Path(), path));
    QVERIFY(disk.MakeReadOnly());
    ActivityStore mounted(path);
    QVERIFY(!mounted.Open(ActivityStore::Mode::kWrite));
    QCOMPARE(mounted.LastFailure(), ActivityStore::Failure::kReadOnly);
    QCOMPARE(ReadFileBytes(path), before);
  }

  // A file that is not a database: reported as damaged, never touched.
  void NotADatabase() {
    QVERIFY(!WriteFileBytes(Path(), Garbage()).isEmpty());
    for (ActivityStore::Mode mode : {ActivityStore::Mode::kWrite, ActivityStore::Mode::kRead}) {
      ActivityStore store(Path());
      QVERIFY(!store.Open(mode));
      QCOMPARE(store.LastFailure(), ActivityStore::Failure::kCorrupt);
    }
    QCOMPARE(ReadFileBytes(Path()), Garbage());
    QVERIFY(!QFileInfo::exists(Path() + QStringLiteral("-wal")));
  }

  // A log whose table pages are damaged opens (its first page is whole) but
  // refuses the next record as damaged, without writing over anything.
  void DamagedPages() {
    {
      ActivityStore store(Path());
      QVERIFY(store.Open(ActivityStore::Mode::kWrite));
      for (int i = 0; i < 200; ++i) {
        HitRecord record = SampleRecord(i);
        QVERIFY(store.Append(record));
      }
    }
    const QByteArray bytes = DamageRecordsTable(Path(), '\xA5');
    QVERIFY(!bytes.isEmpty());

    ActivityStore store(Path());
    QVERIFY(store.Open(ActivityStore::Mode::kWrite));
    HitRecord record = SampleRecord(300);
    QVERIFY(!store.Append(record));
    QCOMPARE(store.LastFailure(), ActivityStore::Failure::kCorrupt);
    store.Close();
    QCOMPARE(ReadFileBytes(Path()), bytes);
  }

  // A log of the first version (before the priority mark) is read as it is
  // while it cannot be written, and brought up to date, records kept and
  // marked as not priority, when it can.
  void UpgradeFromTheFirstVersion() {
    std::vector<HitRecord> records;
    {
      ActivityStore store(Path());
      QVERIFY(store.Open(ActivityStore::Mode::kWrite));
      for (int i = 0; i < 6; ++i) {
        HitRecord record = SampleRecord(i);
        QVERIFY(store.Append(record));
        record.priority = false;
        records.push_back(record);
      }
    }
    {
      // The file as the first version wrote it.
      OtherConnection other(Path());
      QVERIFY(other.Exec(QStringLiteral("ALTER TABLE hits DROP COLUMN priority")));
      QVERIFY(other.Exec(QStringLiteral("PRAGMA user_version=1")));
    }
    {
      ActivityStore reader(Path());
      QVERIFY(reader.Open(ActivityStore::Mode::kRead));
      const HitQueries queries(reader.Database());
      QCOMPARE(queries.Page(HitFilter{}, HitOrder::kOldestFirst, 0, 100), records);
      QVERIFY2(queries.LastError().isEmpty(), qPrintable(queries.LastError()));
    }
    OtherConnection other(Path());
    QCOMPARE(other.Value(QStringLiteral("PRAGMA user_version")).toInt(), 1);

    ActivityStore store(Path());
    QVERIFY2(store.Open(ActivityStore::Mode::kWrite), qPrintable(store.ErrorText()));
    QCOMPARE(other.Value(QStringLiteral("PRAGMA user_version")).toInt(), 2);
    HitRecord marked = SampleRecord(7);
    marked.priority = true;
    QVERIFY(store.Append(marked));
    records.push_back(marked);
    QCOMPARE(HitQueries(store.Database()).Page(HitFilter{}, HitOrder::kOldestFirst, 0, 100),
             records);
    QCOMPARE(other.Value(QStringLiteral("SELECT group_concat(priority, '') FROM hits")).toString(),
             QStringLiteral("0000001"));
    QCOMPARE(other.Value(QStringLiteral("SELECT SUM(hits) FROM frequency_totals")).toInt(), 7);
  }

  // A log of a later version is read but never written to.
  void NewerSchema() {
    {
      ActivityStore store(Path());
      QVERIFY(store.Open(ActivityStore::Mode::kWrite));
      HitRecord record = SampleRecord(1);
      QVERIFY(store.Append(record));
    }
    {
      OtherConnection other(Path());
      QVERIFY(other.Exec(QStringLiteral("PRAGMA user_version=7")));
    }
    const QByteArray before = ReadFileBytes(Path());
    ActivityStore store(Path());
    QVERIFY(!store.Open(ActivityStore::Mode::kWrite));
    QCOMPARE(store.LastFailure(), ActivityStore::Failure::kNewerSchema);
    QCOMPARE(store.ErrorText(), QStringLiteral("7"));
    QCOMPARE(ReadFileBytes(Path()), before);
    QVERIFY(store.Open(ActivityStore::Mode::kRead));
    QCOMPARE(HitQueries(store.Database()).Count(HitFilter{}), std::int64_t(1));
  }

  // A disk that fills up: the record that does not fit is refused as such,
  // and every record before it is still there, the file whole.
  void DiskFull() {
    TmpfsMount disk(192);
    if (!disk.Mounted())
      QSKIP("a full file system needs root to mount a small tmpfs");
    const QString path = QDir(disk.Path()).filePath(ActivityStore::FileName());
    ActivityStore store(path);
    QVERIFY(store.Open(ActivityStore::Mode::kWrite));
    int stored = 0;
    for (int i = 0; i < 10000; ++i) {
      HitRecord record = SampleRecord(i);
      record.comment = QString(600, QChar(u'Ж'));
      if (!store.Append(record))
        break;
      ++stored;
    }
    QVERIFY(stored > 0 && stored < 10000);
    QVERIFY2(store.LastFailure() == ActivityStore::Failure::kFull, qPrintable(store.ErrorText()));
    store.Close();
    OtherConnection other(path);
    QCOMPARE(other.Value(QStringLiteral("PRAGMA quick_check")).toString(), QStringLiteral("ok"));
    QCOMPARE(other.Value(QStringLiteral("SELECT COUNT(*) FROM hits")).toInt(), stored);
  }

  void MoveAside() {
    QVERIFY(!WriteFileBytes(Path(), Garbage()).isEmpty());
    QVERIFY(!WriteFileBytes(Path() + QStringLiteral("-wal"), "journal").isEmpty());
    QString error;
    const std::int64_t when = 1714564800000;  // 2024-05-01 12:00:00 UTC
    const QString moved = ActivityStore::MoveAside(Path(), when, &error);
    QCOMPARE(moved, Path() + QStringLiteral(".corrupt-20240501-120000"));
    QCOMPARE(ReadFileBytes(moved), Garbage());
    QCOMPARE(ReadFileBytes(moved + QStringLiteral("-wal")), QByteArray("journal"));
    QVERIFY(!QFileInfo::exists(Path()));
    QVERIFY(!QFileInfo::exists(Path() + QStringLiteral("-wal")));
    // A second damaged file in the same second does not replace the first.
    QVERIFY(!WriteFileBytes(Path(), "second").isEmpty());
    const QString again = ActivityStore::MoveAside(Path(), when, &error);
    QVERIFY(again != moved && !again.isEmpty());
    QCOMPARE(ReadFileBytes(moved), Garbage());
    QCOMPARE(ReadFileBytes(again), QByteArray("second"));
  }
};

VEXA_REGISTER_TEST(ActivityStoreTest)
#include "activity_store_test.moc"
