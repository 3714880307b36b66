#include "scan/scan_list_file.h"

#include "core/file_read_error.h"
#include "core/file_write_error.h"

#include <QFile>
#include <QSaveFile>

QStringList ScanListFile::SplitLines(const QString& text) {
  QStringList lines;
  qsizetype begin = 0;
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = text.at(i);
    if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
      continue;
    lines.append(text.mid(begin, i - begin));
    if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
      ++i;
    begin = i + 1;
  }
  if (begin < n)
    lines.append(text.mid(begin));
  return lines;
}

ScanListFile::Contents ScanListFile::Read(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw FileReadError(path, file.errorString());
  const QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError)
    throw FileReadError(path, file.errorString());
  const TextEncoding::Decoded decoded = TextEncoding::Decode(bytes);
  return {SplitLines(decoded.text), decoded.kind};
}

void ScanListFile::Write(const QString& path, const QStringList& lines,
                         TextEncoding::Kind encoding) {
  QString text;
  for (const QString& line : lines) {
    text += line;
    text += QStringLiteral("\r\n");
  }
  const QByteArray bytes = TextEncoding::Encode(text, &encoding);
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly))
    throw FileWriteError(path, file.errorString());
  if (file.write(bytes) != bytes.size() || !file.commit())
    throw FileWriteError(path, file.errorString());
}
