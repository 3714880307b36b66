// Memory lists of other programs (CHIRP's CSV, gqrx's bookmarks): any list
// read as an import reads it, written back in its own format and read again
// gives the same memories, flags and comments, and writing those again gives
// the same bytes.

#include "exchange/exchange_file.h"
#include "core/file_read_error.h"
#include "fuzz_check.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <optional>

namespace {

// Gives one memory as text for failure messages: 145500000 Hz, known, not ignored, comment "Club"
// becomes "145500000 *- Club". The leading :: picks the overload from fuzz_check.h, which escapes
// unprintable characters.
QString Shown(const ExchangeEntry& e) {
  return QStringLiteral("%1 %2%3 ")
             .arg(e.hz)
             .arg(e.known ? QLatin1Char('*') : QLatin1Char('-'))
             .arg(e.ignore ? QLatin1Char('!') : QLatin1Char('-')) +
         ::Shown(e.comment);
}

// Turns a refused list into nullopt. Only FileReadError counts as a refusal; another exception
// escapes and ends the run as a finding. The name passed is constant, so results depend on the
// bytes alone.
std::optional<ExchangeList> Read(const QByteArray& bytes) {
  try {
    return ExchangeFile::Parse(bytes, QStringLiteral("list.csv"));
  } catch (const FileReadError&) {
    return std::nullopt;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const std::optional<ExchangeList> first = Read(bytes);
  // A refused input is no failure, but from here on a refusal of the rewritten bytes is.
  if (!first.has_value())
    return 0;

  const QByteArray written = ExchangeFile::Encode(first->format, first->entries);
  const QString shown_files = Shown(bytes) + QStringLiteral("\n-> ") + Shown(written);
  const std::optional<ExchangeList> second = Read(written);
  // FuzzRequire aborts on failure, so the later uses of second need no check of their own.
  FuzzRequire(second.has_value() && second->format == first->format,
              "a list written back reads as a list of its kind", shown_files);
  // The input itself may have had problems; the entries read despite them are the baseline.
  FuzzRequire(second->problems.isEmpty(), "a list written back reads without a problem",
              shown_files);
  // Must precede the loop, which indexes both lists by the first one's size.
  FuzzRequire(second->entries.size() == first->entries.size(),
              "every memory written back reads again", shown_files);
  // Memories are paired by position, so a changed order fails too.
  for (qsizetype i = 0; i < first->entries.size(); ++i) {
    const ExchangeEntry& a = first->entries[i];
    const ExchangeEntry& b = second->entries[i];
    FuzzRequire(
        a.hz == b.hz && a.known == b.known && a.ignore == b.ignore && a.comment == b.comment,
        "a memory written back reads with its frequency, flags and comment",
        Shown(a) + QStringLiteral("\n-> ") + Shown(b) + QStringLiteral("\n") + shown_files);
  }
  // Compared with the first rewrite, not the input, whose layout may differ.
  FuzzRequire(ExchangeFile::Encode(second->format, second->entries) == written,
              "a list written twice is the same file", shown_files);
  return 0;
}
