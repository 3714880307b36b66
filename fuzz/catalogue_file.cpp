// The channels file: any file loaded into the catalogue, saved, and loaded
// again. Every entry comes back with its flags and comment, lines that are
// no entry and other sections stay as they read, and a second save changes
// nothing.

#include "catalogue/catalogue_file.h"
#include "catalogue/catalogue.h"
#include "core/conversion_error.h"
#include "core/number_text.h"
#include "core/profile_file.h"
#include "core/text_encoding.h"
#include "fuzz_check.h"
#include "header_names.h"
#include "scratch_file.h"
#include "support/recording_notices.h"

#include <QList>
#include <QSet>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

namespace {

using Entries = QList<std::pair<QString, QString>>;

struct Entry {
  double mhz;
  int known;
  int ignore;
  QString comment;
};

// Loads the catalogue as the program does at start-up and, with `save`, saves
// it as at exit, in one session.
QList<Entry> Load(const QString& path, QChar separator, bool save) {
  ProfileFile file(path);
  RecordingNotices notices;
  CatalogueFile channels(file, notices, separator);
  Catalogue catalogue;
  channels.LoadCatalogue(catalogue);
  channels.SaveCatalogue(catalogue, save);
  QList<Entry> entries;
  for (qsizetype i = 0; i < catalogue.Size(); ++i) {
    const FreqInfo& e = *catalogue.At(i);
    entries.append({e.Frequency, e.Known, e.Ignore, e.Comment});
  }
  return entries;
}

QString KeyOf(double mhz, QChar separator) {
  return number_text::FormatReal(static_cast<double>(static_cast<long double>(mhz) * 1e6L),
                                 separator);
}

QString Shown(const Entry& e, QChar separator) {
  return KeyOf(e.mhz, separator) + QLatin1Char('=') + QString::number(e.known) +
         QString::number(e.ignore) + QLatin1Char(' ') + ::Shown(e.comment);
}

bool IsFrequency(const QString& key, QChar separator) {
  try {
    number_text::ParseDecimal(key, separator);
    return true;
  } catch (const ConversionError&) {
    return false;
  }
}

// The other sections as read, and the lines of [Channels] that are no entry.
struct Rest {
  QList<Entries> sections;
  Entries kept;
  bool operator==(const Rest&) const = default;
};

Rest ReadRest(const QString& path, const QStringList& sections, QChar separator) {
  ProfileFile file(path);
  Rest rest;
  for (const QString& section : sections)
    rest.sections.append(file.ReadSectionEntries(section));
  // A key that stands twice reads the first one's value wherever it stands:
  // the second is no line of its own.
  QSet<QString> seen;
  for (const auto& entry : file.ReadSectionEntries(CatalogueFile::kSection)) {
    const QString folded = entry.first.toCaseFolded();
    if (!IsFrequency(entry.first, separator) && !seen.contains(folded)) {
      seen.insert(folded);
      rest.kept.append(entry);
    }
  }
  return rest;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  // Either separator, so that both kinds of locale see every file.
  const QChar separator = size % 2 == 0 ? QLatin1Char(',') : QLatin1Char('.');
  const QString path = ScratchPath(QStringLiteral("channels.ini"));
  PutBytes(path, bytes);

  QStringList others = HeaderNames(TextEncoding::Decode(bytes).text);
  others.removeIf([](const QString& name) {
    return name.toCaseFolded() == CatalogueFile::kSection.toCaseFolded();
  });
  const Rest rest = ReadRest(path, others, separator);

  const QList<Entry> first = Load(path, separator, true);
  const QByteArray saved = GetBytes(path);
  const QString shown_files = Shown(bytes) + QStringLiteral("\n-> ") + Shown(saved);

  // Entries whose frequencies write as the same key share one line: the
  // first in list order keeps it. A frequency beyond any double once written
  // with 15 digits (near 1.8e308 Hz) reads back as a line that is no entry.
  QList<Entry> expected;
  QSet<QString> keys;
  QSet<QString> beyond;
  for (const Entry& e : first) {
    if (!IsFrequency(KeyOf(e.mhz, separator), separator)) {
      beyond.insert(KeyOf(e.mhz, separator).toCaseFolded());
      continue;
    }
    if (!keys.contains(KeyOf(e.mhz, separator))) {
      keys.insert(KeyOf(e.mhz, separator));
      expected.append(e);
    }
  }
  const QList<Entry> second = Load(path, separator, true);
  FuzzRequire(second.size() == expected.size(), "every entry saved loads again", shown_files);
  for (qsizetype i = 0; i < second.size(); ++i) {
    const Entry& a = expected[i];
    const Entry& b = second[i];
    FuzzRequire(KeyOf(a.mhz, separator) == KeyOf(b.mhz, separator) && a.known == b.known &&
                    a.ignore == b.ignore && a.comment == b.comment,
                "an entry saved loads with its frequency, flags and comment",
                Shown(a, separator) + QStringLiteral("\n-> ") + Shown(b, separator) +
                    QStringLiteral("\n") + shown_files);
  }
  Rest after = ReadRest(path, others, separator);
  after.kept.removeIf([&beyond](const std::pair<QString, QString>& line) {
    return beyond.contains(line.first.toCaseFolded());
  });
  FuzzRequire(after == rest, "other sections and lines that are no entry read as before",
              shown_files);

  // From the first save on, the file is stable: loading and saving again
  // writes the same bytes and gives the same entries, frequencies and all.
  FuzzRequire(GetBytes(path) == saved, "a second save writes the same file", shown_files);
  const QList<Entry> third = Load(path, separator, false);
  FuzzRequire(third.size() == second.size(), "a second save keeps every entry", shown_files);
  for (qsizetype i = 0; i < third.size(); ++i) {
    FuzzRequire(std::memcmp(&third[i].mhz, &second[i].mhz, sizeof(double)) == 0 &&
                    third[i].known == second[i].known && third[i].ignore == second[i].ignore &&
                    third[i].comment == second[i].comment,
                "a saved entry loads exactly", Shown(second[i], separator));
  }
  return 0;
}
