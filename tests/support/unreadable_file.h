#pragma once

#include "support/faulty_disk.h"
#include "support/file_bytes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <sys/stat.h>

// The ways something can stand where a file is read and still not be
// readable, as rows of a data-driven test: what stands there ("file",
// "folder", "link" into a missing folder, "pipe"), the fault of the disk it
// is read through, that fault's error, and the words the user reads.
namespace unreadable_file {

inline void AddRows(bool with_pipe) {
  QTest::addColumn<QString>("kind");
  QTest::addColumn<FaultyDisk::Fault>("fault");
  QTest::addColumn<int>("error");
  QTest::addColumn<QString>("reason");
  using F = FaultyDisk::Fault;
  QTest::newRow("no read permission")
      << "file" << F::kOpenForReading << EACCES << "нет прав на чтение";
  QTest::newRow("input/output error") << "file" << F::kRead << EIO << "ошибка ввода-вывода";
  QTest::newRow("folder") << "folder" << F::kNone << 0 << "это папка, а не файл";
  QTest::newRow("link into a missing folder")
      << "link" << F::kNone << 0 << "ссылка указывает на несуществующий файл";
  if (with_pipe)
    QTest::newRow("pipe") << "pipe" << F::kNone << 0 << "это не обычный файл";
}

// Puts what `kind` names at `path` (a "file" holds `bytes`); false when it
// cannot.
inline bool Make(const QString& kind, const QString& path, const QByteArray& bytes) {
  if (kind == QLatin1String("file"))
    return !WriteFileBytes(path, bytes).isNull();
  if (kind == QLatin1String("folder"))
    return QDir().mkpath(path + QStringLiteral("/inside"));
  if (kind == QLatin1String("link"))
    return QFile::link(QFileInfo(path).absolutePath() + QStringLiteral("/gone/x.ini"), path);
  return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

}  // namespace unreadable_file
