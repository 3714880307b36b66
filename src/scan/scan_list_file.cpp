#include "scan/scan_list_file.h"

#include "core/file_read_error.h"
#include "core/safe_file.h"

#include <cerrno>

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

ScanListFile::Contents ScanListFile::Read(const QString& path, DiskIo& disk) {
  const std::optional<QByteArray> bytes = SafeFile::Read(path, disk);
  if (!bytes)
    throw FileReadError(path, SafeFile::ReadReason(ENOENT));
  const TextEncoding::Decoded decoded = TextEncoding::Decode(*bytes);
  return {SplitLines(decoded.text), decoded.kind};
}

void ScanListFile::Write(const QString& path, const QStringList& lines, TextEncoding::Kind encoding,
                         DiskIo& disk) {
  QString text;
  for (const QString& line : lines) {
    text += line;
    text += QStringLiteral("\r\n");
  }
  QByteArray bytes = TextEncoding::Encode(text, &encoding);
  // Code page 1251 text that begins with "юя" or "яю" and has an even length
  // would read as UTF-16 next time: the UTF-8 mark before it keeps it code
  // page 1251, as a file of the Windows program with that mark reads.
  if (encoding == TextEncoding::Kind::Cp1251 &&
      TextEncoding::Decode(bytes).kind != TextEncoding::Kind::Cp1251) {
    bytes = TextEncoding::Encode(text, &encoding, true);
  }
  SafeFile::Write(path, bytes, disk);
}
