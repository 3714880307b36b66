#pragma once

#include "activity/hit_record.h"
#include "activity/hit_sink.h"

#include <QObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

#include <cstdint>
#include <memory>

// The activity log's file: an SQLite database (Qt SQL's driver) in WAL mode,
// one transaction for every record, so that a crash loses at most the pause
// in progress. The schema carries its version (PRAGMA user_version) and is
// brought up to date when the file is opened for writing.
//
// The store never replaces, truncates or deletes its file: a file it cannot
// use is reported (Failure, ErrorText) and left as it is.
class ActivityStore : public QObject, public HitSink {
  Q_OBJECT

 public:
  static constexpr int kSchemaVersion = 2;

  enum class Failure {
    kNone,
    kLocked,       // another program holds the file
    kReadOnly,     // the file or its folder cannot be written
    kCorrupt,      // not a database, or a damaged one
    kNewerSchema,  // written by a later version of the program
    kFull,         // no room left on the disk
    kNoDriver,     // Qt's SQLite driver is not installed
    kOther,
  };

  enum class Mode {
    kWrite,      // for logging: WAL, the schema brought up to date, a write tried
    kRead,       // for looking only: nothing is written, not even the schema
    kProtected,  // kWrite on a file opened as SQLite opens a write-protected one
  };

  explicit ActivityStore(QString path, QObject* parent = nullptr);
  ~ActivityStore() override;
  ActivityStore(const ActivityStore&) = delete;
  ActivityStore& operator=(const ActivityStore&) = delete;

  const QString& Path() const { return path_; }
  static QString FileName() { return QStringLiteral("activity.sqlite"); }

  // Opens the file (closing what was open); false with Failure and ErrorText
  // set when it cannot be used as `mode` asks.
  bool Open(Mode mode);
  void Close();
  bool IsOpen() const { return open_; }
  bool Writable() const { return open_ && writable_; }
  // The connection for the log's queries; invalid while closed.
  QSqlDatabase Database() const;

  Failure LastFailure() const { return failure_; }
  // The database's own words for the last failure.
  const QString& ErrorText() const { return error_text_; }

  // HitSink: one transaction. A failure leaves the store open for reading
  // but refuses every later record until it is opened again.
  bool Append(HitRecord& record) override;
  // HitSink: folds the journal into the file once it holds this many pages
  // or more; true when it did.
  bool Tidy() override;
  static constexpr int kCheckpointPages = 1000;
  // Pages in the journal since the last time it was folded in.
  int JournalPages() const { return wal_pages_; }

  // Renames a file that cannot be used to "<name>.corrupt-<UTC time>", with
  // its journal files, so that a new log can start. Returns the new path, or
  // an empty text with `error` set.
  static QString MoveAside(const QString& path, std::int64_t now_ms, QString* error);

 signals:
  void RecordAdded(const HitRecord& record);
  // The connection is about to close: whoever holds it lets go.
  void AboutToClose();

 private:
  bool OpenConnection(Mode mode);
  bool Fail(const QString& what, const class QSqlError& error);
  bool Exec(const QString& sql);
  bool UpgradeSchema(int version);

  QString path_;
  QString connection_;
  bool open_ = false;
  bool writable_ = false;
  int wal_pages_ = 0;
  Failure failure_ = Failure::kNone;
  QString error_text_;
  std::unique_ptr<QSqlQuery> begin_;
  std::unique_ptr<QSqlQuery> insert_;
  std::unique_ptr<QSqlQuery> commit_;
  std::unique_ptr<QSqlQuery> rollback_;
};
