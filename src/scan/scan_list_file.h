#pragma once

#include "core/disk_io.h"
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
  // file is UTF-16 after its byte-order mark, UTF-8 when it is valid UTF-8 (a
  // byte-order mark is dropped), else code page 1251. Throws FileReadError
  // when the file is missing or cannot be read.
  static Contents Read(const QString& path, DiskIo& disk = DiskIo::System());

  // Every line followed by CR LF, in `encoding` (UTF-8 when some character
  // has no CP1251 byte; CP1251 after the UTF-8 mark when its bytes would
  // otherwise read as UTF-16). The file is replaced only once every byte is on the
  // disk; throws FileWriteError when it cannot be written (a full disk, for
  // one), leaving the old file byte for byte.
  static void Write(const QString& path, const QStringList& lines, TextEncoding::Kind encoding,
                    DiskIo& disk = DiskIo::System());

  static QStringList SplitLines(const QString& text);
};
