#pragma once

#include <QString>

#include <memory>

class QLockFile;

// Marks a settings folder as in use while the program runs there, so that
// the command-line catalogue commands know the channels file is held in
// memory by a running program (which rewrites it when it closes). The mark
// is a lock file the system clears if the program dies.
class InstanceLock {
 public:
  explicit InstanceLock(const QString& directory);
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  // Takes the mark; false only when a running program holds it (`pid` then
  // names that program's process when known). Where no mark can be made at
  // all (a read-only folder) it is true without one.
  bool TryLock(qint64* pid = nullptr);

 private:
  std::unique_ptr<QLockFile> lock_;
};
