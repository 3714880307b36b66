#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// Fixture files: exact bytes in, exact bytes out, so a test sees what the
// program really wrote (encoding, line ends, quotes).
inline QString WriteFileBytes(QString path, const QByteArray& bytes) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
    return QString();
  file.write(bytes);
  return path;
}

inline QByteArray ReadFileBytes(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return QByteArray();
  return file.readAll();
}
