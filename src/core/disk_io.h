#pragma once

#include <sys/types.h>

#include <cstddef>

// The system calls through which the program reads and writes its files
// (settings, catalogue, scan lists). Each does what the call of the same name
// does and fails the same way: -1 with errno set. Tests put a disk in its
// place that fails where they want it to (a full disk after so many bytes, an
// input/output error, a refused open).
class DiskIo {
 public:
  virtual ~DiskIo() = default;

  virtual int Open(const char* path, int flags, mode_t mode);
  virtual ssize_t Read(int fd, void* buffer, size_t size);
  virtual ssize_t Write(int fd, const void* data, size_t size);
  // fsync: every byte written reaches the disk.
  virtual int Sync(int fd);
  virtual int Close(int fd);

  // The real calls.
  static DiskIo& System();
};
