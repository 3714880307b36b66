#include "catalogue/catalogue_file.h"

#include "catalogue/catalogue.h"
#include "core/conversion_error.h"
#include "core/notices.h"
#include "core/number_text.h"
#include "core/profile_file.h"

#include <cstdint>

const QString CatalogueFile::kSection = QStringLiteral("Channels");

namespace {

struct Parsed {
  std::uint8_t known = 0;
  std::uint8_t ignore = 0;
  QString comment;
  bool operator==(const Parsed&) const = default;
};

bool HasLineBreak(const QString& text) {
  return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
}

// A comment with line breaks has "\" where every line of the Windows program
// has its third character, a blank: flag, flag, blank, comment. The line is
// taken as it stands in the file, before any reader strips its blanks, so
// that no line of the Windows program can look like it.
bool IsEscaped(QStringView line) {
  return line.size() >= 3 && line.at(2) == QLatin1Char('\\') &&
         (line.at(0) == QLatin1Char('*') || line.at(0) == QLatin1Char(' ')) &&
         (line.at(1) == QLatin1Char('!') || line.at(1) == QLatin1Char(' '));
}

QString Escape(const QString& comment) {
  QString out;
  out.reserve(comment.size() + 8);
  for (const QChar c : comment) {
    if (c == QLatin1Char('\\'))
      out += QLatin1String("\\\\");
    else if (c == QLatin1Char('\n'))
      out += QLatin1String("\\n");
    else if (c == QLatin1Char('\r'))
      out += QLatin1String("\\r");
    else
      out += c;
  }
  return out;
}

QString Unescape(QStringView body) {
  QString out;
  out.reserve(body.size());
  for (qsizetype i = 0; i < body.size(); ++i) {
    const QChar c = body.at(i);
    if (c != QLatin1Char('\\') || i + 1 == body.size()) {
      out += c;
      continue;
    }
    const QChar next = body.at(i + 1);
    if (next == QLatin1Char('n')) {
      out += QLatin1Char('\n');
    } else if (next == QLatin1Char('r')) {
      out += QLatin1Char('\r');
    } else if (next == QLatin1Char('\\')) {
      out += QLatin1Char('\\');
    } else {
      // Not an escape this program writes: kept as it stands.
      out += c;
      out += next;
    }
    ++i;
  }
  return out;
}

// A value as read by the profile reader, with the catalogue's rules: the
// flags may stand in either order, each looked for twice, then the leading
// blanks go.
Parsed ParseValue(const QString& value) {
  Parsed parsed;
  qsizetype at = 0;
  for (int pass = 0; pass < 2 && at < value.size(); ++pass) {
    if (value.at(at) == QLatin1Char('*')) {
      parsed.known = 1;
      ++at;
    } else if (value.at(at) == QLatin1Char('!')) {
      parsed.ignore = 1;
      ++at;
    }
  }
  while (at < value.size() && value.at(at) == QLatin1Char(' '))
    ++at;
  parsed.comment = value.mid(at);
  return parsed;
}

// An entry from the text after "=" as it stands in the file.
Parsed ParseLine(const QString& line) {
  if (!IsEscaped(line))
    return ParseValue(ProfileFile::CleanValue(line));
  Parsed parsed;
  parsed.known = line.at(0) == QLatin1Char('*') ? 1 : 0;
  parsed.ignore = line.at(1) == QLatin1Char('!') ? 1 : 0;
  parsed.comment = Unescape(QStringView(line).mid(3));
  return parsed;
}

// The plain line of the Windows program when the reader gives the comment
// back from it; else the same in quotes, which every profile reader removes,
// first without the leading blanks (the flags are then still found), then
// with them. A comment no such line can carry (one with line breaks, or with
// leading blanks, which every reader drops) takes the escaped form, which the
// Windows program reads as one line.
QString FormatValue(const FreqInfo& entry) {
  QString value;
  value.reserve(entry.Comment.size() + 5);
  value += entry.Known ? QLatin1Char('*') : QLatin1Char(' ');
  value += entry.Ignore ? QLatin1Char('!') : QLatin1Char(' ');
  const qsizetype flags = value.size();
  if (!HasLineBreak(entry.Comment)) {
    value += QLatin1Char(' ');
    value += entry.Comment;
    const Parsed wanted{entry.Known ? std::uint8_t{1} : std::uint8_t{0},
                        entry.Ignore ? std::uint8_t{1} : std::uint8_t{0}, entry.Comment};
    if (ParseLine(value) == wanted)
      return value;
    qsizetype lead = 0;
    while (lead < value.size() && value.at(lead) == QLatin1Char(' '))
      ++lead;
    for (const QString& quoted : {QLatin1Char('"') + value.mid(lead) + QLatin1Char('"'),
                                  QLatin1Char('"') + value + QLatin1Char('"')}) {
      if (ParseLine(quoted) == wanted)
        return quoted;
    }
    value.truncate(flags);
  }
  value += QLatin1Char('\\');
  value += Escape(entry.Comment);
  return value;
}

}  // namespace

CatalogueFile::CatalogueFile(ProfileFile& file, Notices& notices, QChar separator)
    : file_(file), notices_(notices), separator_(separator) {}

void CatalogueFile::LoadCatalogue(Catalogue& catalogue) {
  catalogue.Clear();
  kept_.clear();
  // Every section of that name, in file order: a second one written by hand
  // or by another program loads too, and the save keeps its entries.
  const QList<std::pair<QString, QString>> lines = file_.ReadSectionEntries(kSection, true);
  catalogue.Reserve(lines.size());
  for (const auto& [key, value] : lines) {
    double hz = 0;
    try {
      hz = number_text::ParseDecimal(key, separator_);
    } catch (const ConversionError&) {
      kept_.append({key, value});
      continue;
    }
    Parsed parsed = ParseLine(value);
    catalogue.Append(static_cast<double>(static_cast<long double>(hz) * 1e-6L), parsed.known,
                     parsed.ignore, std::move(parsed.comment));
  }
  if (!kept_.isEmpty()) {
    notices_.ShowNotice(
        Notices::kWarning,
        QStringLiteral("В файле каталога «%1» есть строки, ключ которых не является частотой "
                       "(всего: %2, первая: «%3»). Они не загружены и останутся в файле "
                       "без изменений.")
            .arg(file_.Path())
            .arg(kept_.size())
            .arg(kept_.front().first));
  }
}

void CatalogueFile::SaveCatalogue(const Catalogue& catalogue, bool save) {
  if (!save)
    return;
  QList<std::pair<QString, QString>> entries;
  entries.reserve(catalogue.Size() + kept_.size());
  // Entries whose keys are the same text share one line: the first in list
  // order, the one every lookup finds, keeps it (and a line that was not
  // loaded comes back only when no entry took its key).
  for (qsizetype i = 0; i < catalogue.Size(); ++i) {
    const FreqInfo& entry = *catalogue.At(i);
    entries.append(
        {number_text::FormatReal(
             static_cast<double>(static_cast<long double>(entry.Frequency) * 1e6L), separator_),
         FormatValue(entry)});
  }
  // Lines that were not loaded go back as they stood.
  entries += kept_;
  file_.WriteSection(kSection, entries);
}
