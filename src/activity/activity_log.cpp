/*
 * Decides how the activity store is opened for a scan or for viewing, and puts its failures into
 * words for the user. Both uses go through OpenForWriting first and fall back to OpenForReading.
 * The damaged_ flag links the calls: a corrupt opening or a corrupt record sets it, it bars reuse
 * and reading of the file, and only a successful move aside clears it. Reopened is emitted as the
 * connection changes so that views can query again.
 */
#include "activity/activity_log.h"

#include "core/notices.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

ActivityLog::ActivityLog(const QString& directory, Notices& notices, QObject* parent)
    : QObject(parent),
      notices_(notices),
      store_(QDir(directory).filePath(ActivityStore::FileName())) {
  connect(&store_, &ActivityStore::RecordAdded, this, &ActivityLog::RecordAdded);
}

QString ActivityLog::Describe() const {
  using F = ActivityStore::Failure;
  QString what;
  switch (store_.LastFailure()) {
    case F::kNone:
      return {};
    case F::kLocked:
      what = QStringLiteral("Журнал активности занят другой программой.");
      break;
    case F::kReadOnly:
      what = QStringLiteral("Журнал активности недоступен для записи.");
      break;
    case F::kCorrupt:
      what = QStringLiteral("Файл журнала активности поврежден.");
      break;
    case F::kNewerSchema:
      what = QStringLiteral(
                 "Журнал активности записан более новой версией программы "
                 "(версия журнала %1, эта программа знает версию %2).")
                 .arg(store_.ErrorText())
                 .arg(ActivityStore::kSchemaVersion);
      // Returns early because ErrorText holds just the version number here, already placed in the
      // sentence; the common ending would repeat it in brackets.
      return what + QLatin1Char('\n') + QDir::toNativeSeparators(Path());
    case F::kFull:
      what = QStringLiteral("Не хватает места на диске для журнала активности.");
      break;
    case F::kNoDriver:
      return QStringLiteral(
          "Журнал активности не ведется: нет драйвера SQLite для Qt "
          "(пакет libqt6sql6-sqlite).");
    case F::kOther:
      what = QStringLiteral("Не удалось открыть журнал активности.");
      break;
  }
  return what + QLatin1Char('\n') + QDir::toNativeSeparators(Path()) + QStringLiteral("\n(") +
         store_.ErrorText() + QLatin1Char(')');
}

bool ActivityLog::OfferMoveAside() {
  // Uses the saved text because the damage may have been met at a record of an earlier scan.
  const bool agreed = notices_.Confirm(
      damage_text_ +
      QStringLiteral("\n\nПереименовать поврежденный файл и начать новый журнал?\n"
                     "При ответе «Нет» файл останется как есть, а сканирование пойдет "
                     "без записи в журнал."));
  if (!agreed)
    return false;
  store_.Close();
  emit Reopened();
  QString error;
  const QString moved =
      ActivityStore::MoveAside(Path(), QDateTime::currentMSecsSinceEpoch(), &error);
  if (moved.isEmpty()) {
    notices_.ShowNotice(Notices::kError,
                        QStringLiteral("Не удалось переименовать файл журнала активности:\n%1\n"
                                       "(%2)\nСканирование пойдет без записи в журнал.")
                            .arg(QDir::toNativeSeparators(Path()), error));
    return false;
  }
  // Cleared only after the rename, so a refusal or a failed rename brings the question back at the
  // next opening for writing.
  damaged_ = false;
  notices_.ShowStatusMessage(QStringLiteral("Поврежденный журнал активности сохранен как %1")
                                 .arg(QFileInfo(moved).fileName()));
  return true;
}

bool ActivityLog::OpenForWriting(bool tell) {
  bool opened = store_.Open(write_mode_);
  emit Reopened();
  if (!opened && store_.LastFailure() == ActivityStore::Failure::kCorrupt) {
    damaged_ = true;
    // Saved now, since the next Open resets the store's failure.
    damage_text_ = Describe();
  }
  if (damaged_) {
    // Damaged at the opening, or a record was refused as damaged before.
    store_.Close();
    if (!OfferMoveAside()) {
      // No further box is shown: the user has just answered the question or been told that the
      // rename failed.
      failure_text_ = damage_text_;
      return false;
    }
    // The damaged file has left this path, so this second attempt starts a new log.
    opened = store_.Open(write_mode_);
    emit Reopened();
  }
  failure_text_ = opened ? QString() : Describe();
  if (!opened && tell) {
    notices_.ShowNotice(Notices::kWarning,
                        failure_text_ + QStringLiteral("\n\nСканирование пойдет без "
                                                       "записи в журнал."));
  }
  return opened;
}

HitSink* ActivityLog::BeginScan() {
  // A connection opened only for reading, or one that a failed record made unwritable, does not
  // pass and is opened again.
  if (store_.Writable() && !damaged_)
    return &store_;
  if (OpenForWriting(true))
    return &store_;
  // The scan gets no sink either way; this only lets the existing records be viewed.
  OpenForReading();
  return nullptr;
}

// Must run before the store is opened again, because Describe reads its last failure. The
// connection is not closed here, so the records can still be read.
void ActivityLog::RecordFailed() {
  failure_text_ = Describe();
  if (store_.LastFailure() == ActivityStore::Failure::kCorrupt) {
    damaged_ = true;
    damage_text_ = failure_text_;
  }
  QString text = failure_text_;
  text.replace(QLatin1Char('\n'), QLatin1Char(' '));
  notices_.ShowStatusMessage(text +
                             QStringLiteral(" Сканирование продолжается без записи в журнал."));
}

bool ActivityLog::OpenForViewing() {
  if (store_.IsOpen())
    return true;
  // With false, an ordinary failure shows no box, but a damaged file still raises the question of
  // moving it aside.
  return OpenForWriting(false) || OpenForReading();
}

// Leaves failure_text_ alone, so even when reading succeeds the reason why nothing is being
// written stays available.
bool ActivityLog::OpenForReading() {
  // What is in a file that cannot be written can still be looked at; a
  // damaged one is left alone.
  if (damaged_ || !QFileInfo::exists(Path()) || !store_.Open(ActivityStore::Mode::kRead)) {
    return false;
  }
  emit Reopened();
  return true;
}
