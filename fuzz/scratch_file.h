#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

// A folder for the files one input is written to and read back from: in
// memory where the system has /dev/shm, so that the atomic replacement of a
// file (which syncs it) costs no disk write.
inline QString ScratchPath(const QString& name) {
  static QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists()
                               ? QStringLiteral("/dev/shm/vexa-fuzz-XXXXXX")
                               : QDir::tempPath() + QStringLiteral("/vexa-fuzz-XXXXXX"));
  return dir.filePath(name);
}

inline void PutBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
    qFatal("cannot write the scratch file %s", qPrintable(path));
}

inline QByteArray GetBytes(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    qFatal("cannot read the scratch file %s", qPrintable(path));
  return file.readAll();
}
