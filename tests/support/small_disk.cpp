/*
 * Mounts a size-limited tmpfs over a folder, fills it on request through one file and detaches it
 * when the object goes. The constructor ends with either the mounted flag set or a reason stored,
 * and the destructor unmounts only in the first case.
 */
#include "support/small_disk.h"

#include <QByteArray>
#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

SmallDisk::SmallDisk(const QString& folder, int kib) : folder_(folder) {
  if (::geteuid() != 0) {
    why_ = QStringLiteral("mounting a small tmpfs needs root");
    return;
  }
  const QByteArray options = "size=" + QByteArray::number(kib) + "k";
  if (::mount("tmpfs", QFile::encodeName(folder_).constData(), "tmpfs", 0, options.constData()) !=
      0) {
    why_ = QStringLiteral("mounting a small tmpfs failed: %1")
               .arg(QString::fromLocal8Bit(std::strerror(errno)));
    return;
  }
  mounted_ = true;
}

SmallDisk::~SmallDisk() {
  // MNT_DETACH takes the mount out of the tree even while files on it are still open.
  if (mounted_)
    ::umount2(QFile::encodeName(folder_).constData(), MNT_DETACH);
}

bool SmallDisk::Fill() {
  const QByteArray path = QFile::encodeName(folder_ + QStringLiteral("/.filler"));
  // Appending makes a second call continue after the bytes already there instead of overwriting
  // them.
  const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0)
    return false;
  // At most 65536 of these blocks are written, 256 MiB in all, so a disk larger than that gives
  // false.
  const QByteArray block(4096, '\0');
  bool full = false;
  // A few blocks more than the disk can hold at most.
  for (int i = 0; i < (1 << 16) && !full; ++i) {
    qsizetype size = block.size();
    // A write can be short when less than a block is left, so the remainder is tried again until
    // it fails; only ENOSPC counts as full.
    while (size > 0) {
      const ssize_t written = ::write(fd, block.constData(), static_cast<size_t>(size));
      if (written < 0) {
        full = errno == ENOSPC;
        break;
      }
      size -= written;
    }
    if (size > 0 && !full)
      break;
  }
  ::close(fd);
  return full;
}
