#pragma once

#include "core/disk_io.h"

#include <QByteArray>
#include <QString>

#include <optional>

// Reads and writes whole files so that nothing the user has is lost.
//
// Reading tells a missing file (nothing stands there) from one that stands
// there but cannot be read, which must never be taken for an empty one.
//
// Writing puts the bytes into a new file beside the old one and lets it take
// the old one's place only after every byte has reached the disk: written,
// synced and closed without an error. On any error (a full disk, a quota, an
// input/output error, a refused folder) the new file is removed and the old
// one stays byte for byte.
class SafeFile {
 public:
  // Files beyond this size are not read (nobody's settings get there).
  static constexpr qint64 kMaxSize = qint64{1} << 30;

  // The bytes of the file at `path`, or nothing when no file stands there (a
  // missing folder included). Throws FileReadError when something stands
  // there that cannot be read: a file without read permission, a folder, a
  // link to a missing file, an input/output error.
  static std::optional<QByteArray> Read(const QString& path, DiskIo& disk = DiskIo::System());

  // Replaces the file at `path` by `bytes` as described above; throws
  // FileWriteError, which names `path` and says why in plain words. A link is
  // followed (the file it points to is replaced and the link stays), and a
  // replaced file keeps its permissions.
  static void Write(const QString& path, const QByteArray& bytes, DiskIo& disk = DiskIo::System());

  // An errno value in plain words.
  static QString ReadReason(int error);
  static QString WriteReason(int error);
};
