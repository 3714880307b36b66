/*
 * Names the ways a pause can end, as stored keys and as Russian captions, and derives the kind
 * from the dialog's result code.
 */
#include "activity/hit_outcome.h"

#include "scan/scan_engine.h"

const HitOutcome::Kind HitOutcome::kAll[6] = {kContinued, kSkipped, kStopped,
                                              kTimedOut,  kRetuned, kLockedOut};

QString HitOutcome::Key(Kind kind) {
  switch (kind) {
    case kContinued:
      return QStringLiteral("continued");
    case kSkipped:
      return QStringLiteral("skipped");
    case kStopped:
      return QStringLiteral("stopped");
    case kTimedOut:
      return QStringLiteral("timeout");
    case kRetuned:
      return QStringLiteral("retuned");
    case kLockedOut:
      return QStringLiteral("lockedout");
  }
  return {};
}

QString HitOutcome::Caption(const QString& key) {
  if (key == Key(kContinued))
    return QStringLiteral("Продолжено");
  if (key == Key(kSkipped))
    return QStringLiteral("Пропущена до конца цикла");
  if (key == Key(kStopped))
    return QStringLiteral("Остановлено");
  if (key == Key(kTimedOut))
    return QStringLiteral("Пауза истекла");
  if (key == Key(kRetuned))
    return QStringLiteral("Перестройка");
  if (key == Key(kLockedOut))
    return QStringLiteral("Заблокирована");
  return key;
}

HitOutcome::Kind HitOutcome::FromDialog(int result_code, bool timed_out, bool locked_out) {
  // The skip mark is an offset added to the button's code, so it is taken off before the code is
  // compared. A result of kSkipThisRun + kStop thus gives kStopped, not kSkipped.
  const bool skip = result_code >= ScanEngine::kSkipThisRun;
  const int code = skip ? result_code - ScanEngine::kSkipThisRun : result_code;
  if (code == ScanEngine::kStop)
    return kStopped;
  if (locked_out)
    return kLockedOut;
  if (skip)
    return kSkipped;
  // Covers kStepDown and every code above it, so this test must follow the removal of the skip
  // offset, which would otherwise raise other codes into the range.
  if (code >= ScanEngine::kStepDown)
    return kRetuned;
  return timed_out ? kTimedOut : kContinued;
}
