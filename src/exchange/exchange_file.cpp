/*
 * Turns the bytes of an outside memory list into an ExchangeList and back. Read loads the whole
 * file and hands it to Parse, which decodes it, picks a reader by the content, and turns a stop
 * into an empty result and a reader's failure into FileReadError. On the way out, Write passes the
 * bytes from Encode to SafeFile.
 */
#include "exchange/exchange_file.h"

#include "core/file_read_error.h"
#include "core/safe_file.h"
#include "core/text_encoding.h"
#include "exchange/chirp_csv.h"
#include "exchange/gqrx_bookmarks.h"

#include <QFile>

// LF, CR LF and a lone CR each end one line, and a last line without an ending counts too, so
// "a\r\nb" gives 2. GqrxBookmarks::Parse numbers its lines the same way, so its progress never
// passes this total.
qsizetype ExchangeFile::CountLines(QStringView text) {
  qsizetype lines = 0;
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = text.at(i);
    if (c == QLatin1Char('\n') ||
        (c == QLatin1Char('\r') && (i + 1 == n || text.at(i + 1) != QLatin1Char('\n'))))
      ++lines;
  }
  if (n > 0 && text.at(n - 1) != QLatin1Char('\n') && text.at(n - 1) != QLatin1Char('\r'))
    ++lines;
  return lines;
}

std::optional<ExchangeList> ExchangeFile::Read(const QString& path,
                                               const ExchangeProgress& progress) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw FileReadError(path, file.errorString());
  const QByteArray bytes = file.readAll();
  // readAll returns what it got even when it fails midway, so only the error state tells a cut-off
  // list from a full one.
  if (file.error() != QFileDevice::NoError)
    throw FileReadError(path, file.errorString());
  return Parse(bytes, path, progress);
}

std::optional<ExchangeList> ExchangeFile::Parse(const QByteArray& bytes, const QString& path,
                                                const ExchangeProgress& progress) {
  const QString text = TextEncoding::Decode(bytes).text;
  if (text.trimmed().isEmpty())
    throw FileReadError(path, QStringLiteral("файл пуст"));
  const qsizetype lines = CountLines(text);
  const ExchangeProgress none;
  const ExchangeProgress& told = lines > kProgressLines ? progress : none;
  ExchangeList list;
  // CHIRP goes first because its lists may be separated by semicolons too, and a semicolon is all
  // the gqrx branch looks for.
  if (ChirpCsv::Recognizes(text)) {
    list = ChirpCsv::Parse(text, lines, told);
  } else if (text.contains(QLatin1Char(';'))) {
    list = GqrxBookmarks::Parse(text, lines, told);
  } else {
    throw FileReadError(path, QStringLiteral("это не список CHIRP (CSV) и не закладки gqrx"));
  }
  if (list.cancelled)
    return std::nullopt;
  if (!list.failure.isEmpty())
    throw FileReadError(path, list.failure);
  return list;
}

QByteArray ExchangeFile::Encode(ExchangeFormat format, const QList<ExchangeEntry>& entries) {
  return (format == ExchangeFormat::kChirp ? ChirpCsv::Format(entries)
                                           : GqrxBookmarks::Format(entries))
      .toUtf8();
}

void ExchangeFile::Write(const QString& path, ExchangeFormat format,
                         const QList<ExchangeEntry>& entries, DiskIo& disk) {
  SafeFile::Write(path, Encode(format, entries), disk);
}

QString ExchangeFile::FormatName(ExchangeFormat format) {
  return format == ExchangeFormat::kChirp ? QStringLiteral("CHIRP (CSV)")
                                          : QStringLiteral("gqrx (bookmarks.csv)");
}
