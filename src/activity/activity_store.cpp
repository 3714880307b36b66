#include "activity/activity_store.h"

#include "activity/hit_record.h"
#include "activity/utc_text.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QVariant>

#include <sqlite3.h>

#include <atomic>
#include <vector>

namespace {

// Each store has a connection of its own: the window, the scan and the
// command line may hold the same file at the same time.
QString NewConnectionName() {
  static std::atomic<int> counter{0};
  return QStringLiteral("vexa-activity-%1").arg(++counter);
}

// vexa_contains(text, needle): the needle anywhere in the text, in any case
// (SQLite's own LIKE folds only the Latin letters, and the comments are
// mostly Cyrillic).
void Contains(sqlite3_context* context, int, sqlite3_value** values) {
  const auto* text = static_cast<const char16_t*>(sqlite3_value_text16(values[0]));
  const auto* needle = static_cast<const char16_t*>(sqlite3_value_text16(values[1]));
  if (needle == nullptr || *needle == 0) {
    sqlite3_result_int(context, 1);
    return;
  }
  if (text == nullptr) {
    sqlite3_result_int(context, 0);
    return;
  }
  const QStringView haystack(text, sqlite3_value_bytes16(values[0]) / 2);
  const QStringView wanted(needle, sqlite3_value_bytes16(values[1]) / 2);
  sqlite3_result_int(context, haystack.contains(wanted, Qt::CaseInsensitive) ? 1 : 0);
}

// SQLite's own handle of Qt's connection, or null.
sqlite3* Handle(const QSqlDatabase& db) {
  const QVariant handle = db.driver()->handle();
  if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
    return nullptr;
  return *static_cast<sqlite3* const*>(handle.constData());
}

bool RegisterFunctions(sqlite3* connection) {
  return sqlite3_create_function_v2(connection, "vexa_contains", 2,
                                    SQLITE_UTF16 | SQLITE_DETERMINISTIC, nullptr, &Contains,
                                    nullptr, nullptr, nullptr) == SQLITE_OK;
}

// A null text would be bound as NULL; the texts of a record are empty instead.
QString NotNull(const QString& text) {
  return text.isNull() ? QStringLiteral("") : text;
}

ActivityStore::Failure Classify(const QSqlError& error) {
  bool ok = false;
  const int code = error.nativeErrorCode().toInt(&ok) & 0xff;
  if (!ok)
    return ActivityStore::Failure::kOther;
  switch (code) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return ActivityStore::Failure::kLocked;
    case SQLITE_READONLY:
    case SQLITE_PERM:
      return ActivityStore::Failure::kReadOnly;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
      return ActivityStore::Failure::kCorrupt;
    case SQLITE_FULL:
      return ActivityStore::Failure::kFull;
    default:
      return ActivityStore::Failure::kOther;
  }
}

// A record counted into the summary of its frequency, in the triggers.
const QString kCountNew = QStringLiteral(
    " INSERT INTO frequency_totals VALUES (new.frequency_hz, 1,"
    " new.ended_ms - new.started_ms, new.started_ms, new.ended_ms)"
    " ON CONFLICT (frequency_hz) DO UPDATE SET hits = hits + 1,"
    " airtime_ms = airtime_ms + excluded.airtime_ms,"
    " first_ms = min(first_ms, excluded.first_ms),"
    " last_ms = max(last_ms, excluded.last_ms);");
// ...and taken out of it; a frequency without records leaves the summary.
const QString kUncountOld = QStringLiteral(
    " UPDATE frequency_totals SET hits = hits - 1,"
    " airtime_ms = airtime_ms - (old.ended_ms - old.started_ms),"
    " first_ms = coalesce((SELECT min(started_ms) FROM hits"
    " WHERE frequency_hz = old.frequency_hz), first_ms),"
    " last_ms = coalesce((SELECT max(ended_ms) FROM hits"
    " WHERE frequency_hz = old.frequency_hz), last_ms)"
    " WHERE frequency_hz = old.frequency_hz;"
    " DELETE FROM frequency_totals WHERE frequency_hz = old.frequency_hz AND hits <= 0;");

// The schema, step by step: step n brings a log of version n - 1 to version
// n, one statement after another.
std::vector<QStringList> UpgradeSteps() {
  return {
      {
          // 1: the records, found by frequency (with what a filtered summary
          // needs, so it reads the index alone) and by start time.
          QStringLiteral("CREATE TABLE hits ("
                         " id INTEGER PRIMARY KEY,"
                         " started_utc TEXT NOT NULL,"
                         " ended_utc TEXT NOT NULL,"
                         " frequency_hz INTEGER NOT NULL,"
                         " level INTEGER,"
                         " comment TEXT NOT NULL DEFAULT '',"
                         " outcome TEXT NOT NULL,"
                         " task TEXT NOT NULL DEFAULT '',"
                         " started_ms INTEGER NOT NULL,"
                         " ended_ms INTEGER NOT NULL)"),
          QStringLiteral(
              "CREATE INDEX hits_by_frequency ON hits (frequency_hz, started_ms, ended_ms)"),
          QStringLiteral("CREATE INDEX hits_by_start ON hits (started_ms)"),
          // The summary of the whole log, kept by triggers as records come
          // and go (also when they are deleted or changed with sqlite3): a
          // log of a million records is summed up without reading it.
          QStringLiteral("CREATE TABLE frequency_totals ("
                         " frequency_hz INTEGER PRIMARY KEY,"
                         " hits INTEGER NOT NULL,"
                         " airtime_ms INTEGER NOT NULL,"
                         " first_ms INTEGER NOT NULL,"
                         " last_ms INTEGER NOT NULL)"),
          QStringLiteral("CREATE TRIGGER hits_counted AFTER INSERT ON hits BEGIN") + kCountNew +
              QStringLiteral(" END"),
          QStringLiteral("CREATE TRIGGER hits_uncounted AFTER DELETE ON hits BEGIN") + kUncountOld +
              QStringLiteral(" END"),
          QStringLiteral("CREATE TRIGGER hits_recounted AFTER UPDATE OF frequency_hz,"
                         " started_ms, ended_ms ON hits BEGIN") +
              kUncountOld + kCountNew + QStringLiteral(" END"),
      },
      {
          // 2: the mark of a pause on a priority frequency; the records
          // before it were none.
          QStringLiteral("ALTER TABLE hits ADD COLUMN priority INTEGER NOT NULL DEFAULT 0"),
      },
  };
}

}  // namespace

ActivityStore::ActivityStore(QString path, QObject* parent)
    : QObject(parent), path_(std::move(path)), connection_(NewConnectionName()) {}

ActivityStore::~ActivityStore() {
  Close();
}

QSqlDatabase ActivityStore::Database() const {
  return open_ ? QSqlDatabase::database(connection_, false) : QSqlDatabase();
}

void ActivityStore::Close() {
  if (open_)
    emit AboutToClose();
  insert_.reset();
  begin_.reset();
  commit_.reset();
  rollback_.reset();
  if (QSqlDatabase::contains(connection_)) {
    {
      QSqlDatabase db = QSqlDatabase::database(connection_, false);
      db.close();
    }
    QSqlDatabase::removeDatabase(connection_);
  }
  open_ = false;
  writable_ = false;
}

bool ActivityStore::Fail(const QString& what, const QSqlError& error) {
  failure_ = Classify(error);
  // SQLite says only that it cannot open a file it may not write (or whose
  // folder it may not write its journal into).
  if (failure_ == Failure::kOther && QFileInfo::exists(path_) &&
      (!QFileInfo(path_).isWritable() ||
       !QFileInfo(QFileInfo(path_).absolutePath()).isWritable())) {
    failure_ = Failure::kReadOnly;
  }
  error_text_ = what;
  const QString detail = error.databaseText().isEmpty() ? error.text() : error.databaseText();
  if (!detail.isEmpty())
    error_text_ += QStringLiteral(": ") + detail;
  writable_ = false;
  return false;
}

bool ActivityStore::Exec(const QString& sql) {
  QSqlQuery query(Database());
  if (query.exec(sql))
    return true;
  return Fail(sql.section(QLatin1Char(' '), 0, 1), query.lastError());
}

bool ActivityStore::Open(Mode mode) {
  const bool opened = OpenConnection(mode);
  if (!opened)
    Close();
  return opened;
}

bool ActivityStore::OpenConnection(Mode mode) {
  Close();
  failure_ = Failure::kNone;
  error_text_.clear();
  if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE"))) {
    failure_ = Failure::kNoDriver;
    error_text_ = QStringLiteral("QSQLITE");
    return false;
  }
  const bool write = mode != Mode::kRead;
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection_);
    db.setDatabaseName(path_);
    // A record is written between two frequencies of a scan: a file held by
    // another program is reported at once instead of waited for.
    QString options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=0");
    if (mode != Mode::kWrite)
      options += QStringLiteral(";QSQLITE_OPEN_READONLY");
    db.setConnectOptions(options);
    if (!db.open())
      return Fail(QStringLiteral("open"), db.lastError());
    sqlite3* handle = Handle(db);
    if (handle == nullptr || !RegisterFunctions(handle)) {
      failure_ = Failure::kOther;
      error_text_ = QStringLiteral("vexa_contains");
      return false;
    }
    // SQLite opens a file it may not write for reading only, and says so
    // only here.
    if (write && sqlite3_db_readonly(handle, "main") == 1) {
      failure_ = Failure::kReadOnly;
      error_text_ = QStringLiteral("attempt to write a readonly database");
      return false;
    }
  }
  open_ = true;

  QSqlQuery version_query(Database());
  if (!version_query.exec(QStringLiteral("PRAGMA user_version")) || !version_query.next())
    return Fail(QStringLiteral("PRAGMA user_version"), version_query.lastError());
  const int version = version_query.value(0).toInt();
  version_query.finish();
  // A later version's log can be read (its changes only add), never written.
  if (write && version > kSchemaVersion) {
    failure_ = Failure::kNewerSchema;
    error_text_ = QString::number(version);
    return false;
  }
  if (!write) {
    QSqlQuery tables(Database());
    if (!tables.exec(QStringLiteral("SELECT 1 FROM sqlite_master WHERE name = 'hits'")))
      return Fail(QStringLiteral("sqlite_master"), tables.lastError());
    if (!tables.next()) {
      failure_ = Failure::kOther;
      error_text_ = QStringLiteral("в файле нет таблицы hits");
      return false;
    }
    return true;
  }

  // WAL: a record costs one append to the journal, readers (the window, an
  // export, sqlite3) never hold the scan up, and a crash keeps what was
  // committed. NORMAL syncs at checkpoints only: a power cut may lose the
  // last records, a crash of the program none.
  {
    QSqlQuery journal(Database());
    if (!journal.exec(QStringLiteral("PRAGMA journal_mode=WAL")) || !journal.next())
      return Fail(QStringLiteral("PRAGMA journal_mode"), journal.lastError());
    if (journal.value(0).toString().compare(QStringLiteral("wal"), Qt::CaseInsensitive) != 0) {
      failure_ = Failure::kReadOnly;
      error_text_ = QStringLiteral("journal_mode=") + journal.value(0).toString();
      return false;
    }
  }
  if (!Exec(QStringLiteral("PRAGMA synchronous=NORMAL")))
    return false;
  // The journal is folded into the file (a checkpoint: page writes and a
  // sync) by Tidy, when the scan waits anyway, never by a record's commit.
  wal_pages_ = 0;
  sqlite3_wal_hook(
      Handle(Database()),
      [](void* store, sqlite3*, const char*, int pages) {
        static_cast<ActivityStore*>(store)->wal_pages_ = pages;
        return SQLITE_OK;
      },
      this);
  // Taking the write lock shows at once whether records can be written.
  if (!Exec(QStringLiteral("BEGIN IMMEDIATE")))
    return false;
  if (version < kSchemaVersion && !UpgradeSchema(version)) {
    Exec(QStringLiteral("ROLLBACK"));
    return false;
  }
  if (!Exec(QStringLiteral("COMMIT"))) {
    Exec(QStringLiteral("ROLLBACK"));
    return false;
  }

  // Prepared once: a record costs three steps and no parsing. The
  // transaction is run by statements of its own, whose errors carry
  // SQLite's code (Qt's commit drops it).
  begin_ = std::make_unique<QSqlQuery>(Database());
  commit_ = std::make_unique<QSqlQuery>(Database());
  rollback_ = std::make_unique<QSqlQuery>(Database());
  insert_ = std::make_unique<QSqlQuery>(Database());
  if (!begin_->prepare(QStringLiteral("BEGIN")) || !commit_->prepare(QStringLiteral("COMMIT")) ||
      !rollback_->prepare(QStringLiteral("ROLLBACK")) ||
      !insert_->prepare(QStringLiteral(
          "INSERT INTO hits (started_utc, ended_utc, frequency_hz, level, comment, outcome,"
          " task, started_ms, ended_ms, priority) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"))) {
    return Fail(QStringLiteral("INSERT"), insert_->lastError());
  }
  writable_ = true;
  return true;
}

bool ActivityStore::UpgradeSchema(int version) {
  const std::vector<QStringList> steps = UpgradeSteps();
  if (steps.size() != static_cast<std::size_t>(kSchemaVersion))
    return false;
  for (int step = version; step < kSchemaVersion; ++step) {
    for (const QString& statement : steps[static_cast<std::size_t>(step)]) {
      if (!Exec(statement))
        return false;
    }
  }
  return Exec(QStringLiteral("PRAGMA user_version=%1").arg(kSchemaVersion));
}

bool ActivityStore::Append(HitRecord& record) {
  if (!Writable())
    return false;
  if (!begin_->exec())
    return Fail(QStringLiteral("BEGIN"), begin_->lastError());
  insert_->bindValue(0, utc_text::Format(record.started_ms));
  insert_->bindValue(1, utc_text::Format(record.ended_ms));
  insert_->bindValue(2, static_cast<qint64>(record.frequency_hz));
  insert_->bindValue(3, record.level ? QVariant(*record.level) : QVariant());
  insert_->bindValue(4, NotNull(record.comment));
  insert_->bindValue(5, NotNull(record.outcome));
  insert_->bindValue(6, NotNull(record.task));
  insert_->bindValue(7, static_cast<qint64>(record.started_ms));
  insert_->bindValue(8, static_cast<qint64>(record.ended_ms));
  insert_->bindValue(9, record.priority ? 1 : 0);
  if (!insert_->exec()) {
    const QSqlError error = insert_->lastError();
    rollback_->exec();
    return Fail(QStringLiteral("INSERT"), error);
  }
  const qint64 id = insert_->lastInsertId().toLongLong();
  insert_->finish();
  if (!commit_->exec()) {
    const QSqlError error = commit_->lastError();
    rollback_->exec();
    return Fail(QStringLiteral("COMMIT"), error);
  }
  record.id = id;
  emit RecordAdded(record);
  return true;
}

bool ActivityStore::Tidy() {
  if (!Writable() || wal_pages_ < kCheckpointPages)
    return false;
  QSqlQuery checkpoint(Database());
  // PASSIVE: readers (the window, an export) are not waited for; what they
  // still need stays in the journal for the next time.
  if (!checkpoint.exec(QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)")))
    return false;
  wal_pages_ = 0;
  return true;
}

QString ActivityStore::MoveAside(const QString& path, std::int64_t now_ms, QString* error) {
  const QString stamp =
      QDateTime::fromMSecsSinceEpoch(now_ms, Qt::UTC).toString(QStringLiteral("yyyyMMdd-HHmmss"));
  QString target = path + QStringLiteral(".corrupt-") + stamp;
  for (int n = 2; QFileInfo::exists(target) || QFileInfo::exists(target + QStringLiteral("-wal"));
       ++n) {
    target = path + QStringLiteral(".corrupt-%1-%2").arg(stamp).arg(n);
  }
  if (!QFile::rename(path, target)) {
    if (error != nullptr)
      *error = QFile(path).errorString();
    return {};
  }
  // The journal belongs to the file it was written for.
  for (const char* suffix : {"-wal", "-shm"}) {
    if (QFileInfo::exists(path + suffix))
      QFile::rename(path + suffix, target + suffix);
  }
  return target;
}
