#pragma once

#include "activity/activity_store.h"

#include <QObject>
#include <QString>

class HitSink;
class Notices;
struct HitRecord;

// The program's activity log, activity.sqlite in the settings folder: opened
// for writing when a scan starts, for reading when the window shows it. What
// goes wrong is told to the user once, and the scan goes on without the log;
// the file is never replaced, and a damaged one is moved aside only when the
// user agrees.
class ActivityLog : public QObject {
  Q_OBJECT

 public:
  ActivityLog(const QString& directory, Notices& notices, QObject* parent = nullptr);

  ActivityStore& Store() { return store_; }
  const QString& Path() const { return store_.Path(); }

  // A scan is starting: the log to write its records to, or null when the
  // scan has to go without (the user has been told why).
  HitSink* BeginScan();
  // A record of the scan could not be written: the message line says why,
  // and the scan goes on without the log.
  void RecordFailed();
  // The window is opening: true when the log can at least be read. A failure
  // is not shown in a box here; FailureText says it for the window.
  bool OpenForViewing();

  // Why the log is not being written, for the user; empty while it is (or
  // before it was first opened).
  const QString& FailureText() const { return failure_text_; }

  // How the file is opened for writing: ActivityStore::Mode::kProtected
  // opens it as SQLite opens a write-protected file (tests).
  void SetWriteMode(ActivityStore::Mode mode) { write_mode_ = mode; }

 signals:
  // The connection was opened anew: views of the log query again.
  void Reopened();
  void RecordAdded(const HitRecord& record);

 private:
  // Opens for writing; a damaged file is offered to be moved aside. With
  // `tell`, other failures are shown in a box.
  bool OpenForWriting(bool tell);
  bool OpenForReading();
  bool OfferMoveAside();
  // The store's last failure in the user's words.
  QString Describe() const;

  Notices& notices_;
  ActivityStore store_;
  ActivityStore::Mode write_mode_ = ActivityStore::Mode::kWrite;
  // A damage was seen while the file was in use (a record refused as
  // corrupt): the next opening offers to move it aside.
  bool damaged_ = false;
  QString damage_text_;
  QString failure_text_;
};
