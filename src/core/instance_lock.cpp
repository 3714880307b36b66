#include "core/instance_lock.h"

#include <QLockFile>

InstanceLock::InstanceLock(const QString& directory)
    : lock_(std::make_unique<QLockFile>(directory + QStringLiteral("/vexa.lock"))) {
  // Only a dead holder makes the mark stale, however long a program runs.
  lock_->setStaleLockTime(0);
}

InstanceLock::~InstanceLock() = default;

bool InstanceLock::TryLock(qint64* pid) {
  if (lock_->tryLock(0))
    return true;
  // A folder where no mark can be made (read-only) has no program marked.
  if (lock_->error() != QLockFile::LockFailedError)
    return true;
  if (pid != nullptr) {
    QString host;
    QString application;
    if (!lock_->getLockInfo(pid, &host, &application))
      *pid = 0;
  }
  return false;
}
