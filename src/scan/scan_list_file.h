#pragma once

#include "core/text_encoding.h"

#include <QString>
#include <QStringList>

// A scan list file (".lst", ".txt"): one entry text per line, no check marks
// and no header.
class ScanListFile {
 public:
  struct Contents {
    QStringList lines;
    TextEncoding::Kind encoding = TextEncoding::Kind::Utf8;
  };

  // Lines end at CR, LF or CR LF; a final line end adds no empty line. The
  // file is UTF-8 when it is valid UTF-8 (a byte-order mark is dropped), else
  // code page 1251. Throws FileReadError when the file cannot be read.
  static Contents Read(const QString& path);

  // Every line followed by CR LF, in `encoding` (UTF-8 when some character
  // has no CP1251 byte). The file is replaced atomically; throws
  // FileWriteError when it cannot be written, leaving the old file whole.
  static void Write(const QString& path, const QStringList& lines, TextEncoding::Kind encoding);

  static QStringList SplitLines(const QString& text);
};
