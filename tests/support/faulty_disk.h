#pragma once

#include "core/disk_io.h"

#include <QMetaType>

#include <fcntl.h>

#include <algorithm>
#include <cerrno>

// A disk that fails where a test wants it to, on every machine: the seam the
// program's files are written and read through.
class FaultyDisk : public DiskIo {
 public:
  enum class Fault {
    kNone,
    kOpenForWriting,  // a new file cannot be made
    kWrite,           // writing fails once `room` bytes have landed
    kShortWrites,     // every write takes one byte and succeeds
    kSync,            // the bytes do not reach the disk
    kClose,           // the close reports a failed write (as NFS does)
    kOpenForReading,  // an existing file cannot be opened
    kRead,            // reading fails
  };

  FaultyDisk() = default;
  FaultyDisk(Fault fault, int error, long long room = 0) : fault(fault), error(error), room(room) {}

  Fault fault = Fault::kNone;
  int error = ENOSPC;
  long long room = 0;

  int Open(const char* path, int flags, mode_t mode) override {
    const bool writing = (flags & (O_WRONLY | O_RDWR)) != 0;
    if ((fault == Fault::kOpenForWriting && writing) ||
        (fault == Fault::kOpenForReading && !writing)) {
      errno = error;
      return -1;
    }
    return DiskIo::Open(path, flags, mode);
  }
  ssize_t Read(int fd, void* buffer, size_t size) override {
    if (fault == Fault::kRead) {
      errno = error;
      return -1;
    }
    return DiskIo::Read(fd, buffer, size);
  }
  ssize_t Write(int fd, const void* data, size_t size) override {
    if (fault == Fault::kShortWrites)
      return DiskIo::Write(fd, data, std::min<size_t>(size, 1));
    if (fault != Fault::kWrite)
      return DiskIo::Write(fd, data, size);
    if (room <= 0) {
      errno = error;
      return -1;
    }
    const ssize_t written = DiskIo::Write(fd, data, std::min(size, static_cast<size_t>(room)));
    if (written > 0)
      room -= written;
    return written;
  }
  int Sync(int fd) override {
    if (fault == Fault::kSync) {
      errno = error;
      return -1;
    }
    return DiskIo::Sync(fd);
  }
  int Close(int fd) override {
    const int result = DiskIo::Close(fd);
    if (fault == Fault::kClose) {
      errno = error;
      return -1;
    }
    return result;
  }
};

Q_DECLARE_METATYPE(FaultyDisk::Fault)
