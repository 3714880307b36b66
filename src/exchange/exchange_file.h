#pragma once

#include "core/disk_io.h"

#include "exchange/exchange_list.h"

#include <QByteArray>
#include <QString>

#include <optional>

// Files of outside memory lists: which kind a file is, its encoding, and
// writing one whole.
class ExchangeFile {
 public:
  // Larger files report their progress while they are read.
  static constexpr qsizetype kProgressLines = 10000;

  // Reads a CHIRP CSV or a gqrx bookmarks file, in UTF-8 (with or without a
  // byte-order mark) or, when it is not valid UTF-8, code page 1251.
  // `progress` is called only for files of more than kProgressLines lines.
  // Empty when `progress` asked to stop. Throws FileReadError when the file
  // cannot be read or is neither kind of list.
  static std::optional<ExchangeList> Read(const QString& path,
                                          const ExchangeProgress& progress = {});
  // The same for the file's bytes; `path` names the file in the error.
  static std::optional<ExchangeList> Parse(const QByteArray& bytes, const QString& path,
                                           const ExchangeProgress& progress = {});

  // The list in UTF-8 without a byte-order mark (neither program expects
  // one).
  static QByteArray Encode(ExchangeFormat format, const QList<ExchangeEntry>& entries);
  // Replaces the file once every byte is on the disk; throws FileWriteError,
  // which says why (a full disk, for one), leaving an old file whole.
  static void Write(const QString& path, ExchangeFormat format, const QList<ExchangeEntry>& entries,
                    DiskIo& disk = DiskIo::System());

  // "CHIRP (CSV)" or "gqrx (bookmarks.csv)".
  static QString FormatName(ExchangeFormat format);

  static qsizetype CountLines(QStringView text);
};
