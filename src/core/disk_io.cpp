/*
 * Passes each operation straight to the system call, so short reads and writes and interrupted
 * calls reach the caller as they are, without a retry.
 */
#include "core/disk_io.h"

#include <fcntl.h>
#include <unistd.h>

int DiskIo::Open(const char* path, int flags, mode_t mode) {
  return ::open(path, flags, mode);
}

ssize_t DiskIo::Read(int fd, void* buffer, size_t size) {
  return ::read(fd, buffer, size);
}

ssize_t DiskIo::Write(int fd, const void* data, size_t size) {
  return ::write(fd, data, size);
}

int DiskIo::Sync(int fd) {
  return ::fsync(fd);
}

int DiskIo::Close(int fd) {
  return ::close(fd);
}

DiskIo& DiskIo::System() {
  // Holds no state: every call goes straight to the system.
  static DiskIo system;
  // Created on the first call, then shared.
  return system;
}
