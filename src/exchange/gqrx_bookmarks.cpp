/*
 * Reads and writes bookmark lists whose fields are split at semicolons with no quoting, so names
 * are escaped on the way out and unescaped on the way in. Parse works in two passes: the first
 * collects the bookmarks and notes whether the known tag occurs anywhere, and the second uses that
 * answer to set the known flags and to decide whether names hold escapes. Format declares the
 * known tag in every list it writes, which is what makes Parse undo the escapes of EscapeName.
 */
#include "exchange/gqrx_bookmarks.h"

#include <QList>

const QString GqrxBookmarks::kKnownTag = QStringLiteral("Опознана");
const QString GqrxBookmarks::kIgnoreTag = QStringLiteral("Пропускать при сканировании");

namespace {

const QChar kSemicolon = QLatin1Char(';');
const QChar kWideSemicolon = QChar(0xFF1B);
const QString kUntagged = QStringLiteral("Untagged");
// The receiver is FM only; gqrx's own narrow FM filter width.
const QString kModulation = QStringLiteral("Narrow FM");
constexpr int kBandwidth = 10000;

// True for an empty text as well, so callers that need a number test for emptiness themselves.
bool AllDigits(QStringView text) {
  for (const QChar c : text) {
    if (c < QLatin1Char('0') || c > QLatin1Char('9'))
      return false;
  }
  return true;
}

int HexValue(QChar c) {
  if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
    return c.unicode() - '0';
  if (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
    return c.unicode() - 'a' + 10;
  if (c >= QLatin1Char('A') && c <= QLatin1Char('F'))
    return c.unicode() - 'A' + 10;
  return -1;
}

// The tag is kept apart from entry.known because its absence means "unknown" only if the tag
// occurs somewhere in the file, which is settled after the last line.
struct Bookmark {
  ExchangeEntry entry;
  bool known_tag = false;
};

}  // namespace

// The result holds no plain semicolon, line break or outer space, so it survives the splitting and
// trimming in Parse. For example, " a;b" becomes "\sa；b".
QString GqrxBookmarks::EscapeName(const QString& comment) {
  QString out;
  out.reserve(comment.size() + 4);
  const qsizetype last = comment.size() - 1;
  for (qsizetype i = 0; i <= last; ++i) {
    const QChar c = comment.at(i);
    if (c == QLatin1Char('\\')) {
      out += QLatin1String("\\\\");
    } else if (c == QLatin1Char('\n')) {
      out += QLatin1String("\\n");
    } else if (c == QLatin1Char('\r')) {
      out += QLatin1String("\\r");
    } else if (c == kSemicolon) {
      out += kWideSemicolon;
    } else if (c == kWideSemicolon) {
      // The backslash marks a full-width semicolon that was in the comment itself; a bare one is
      // read back as an ordinary semicolon.
      out += QLatin1Char('\\');
      out += c;
    } else if ((i == 0 || i == last) && c.isSpace()) {
      // Only the first and last characters need this: once they are escaped, trimming stops at
      // them and the spaces further in are out of its reach.
      if (c == QLatin1Char(' '))
        out += QLatin1String("\\s");
      else if (c == QLatin1Char('\t'))
        out += QLatin1String("\\t");
      else
        out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
    } else {
      out += c;
    }
  }
  return out;
}

// Goes from left to right and consumes each escape whole, so the second backslash of "\\n" cannot
// start a line break: that text yields a backslash and an "n".
QString GqrxBookmarks::UnescapeName(QStringView name) {
  QString out;
  out.reserve(name.size());
  const qsizetype n = name.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = name.at(i);
    if (c == kWideSemicolon) {
      out += kSemicolon;
      continue;
    }
    // A backslash at the very end has nothing to escape and stays.
    if (c != QLatin1Char('\\') || i + 1 == n) {
      out += c;
      continue;
    }
    const QChar next = name.at(i + 1);
    const char16_t code = next.unicode();
    if (code == '\\' || code == 'n' || code == 'r' || code == 's' || code == 't' ||
        next == kWideSemicolon) {
      out += code == 'n'   ? QChar(u'\n')
             : code == 'r' ? QChar(u'\r')
             : code == 's' ? QChar(u' ')
             : code == 't' ? QChar(u'\t')
                           : next;
      ++i;
      continue;
    }
    // With the backslash at i, the four digits stand at i + 2 to i + 5, so i + 5 must still be
    // inside the name. The loop's own step then moves past the last digit.
    if (code == 'u' && i + 5 < n) {
      int value = 0;
      bool hex = true;
      for (qsizetype k = i + 2; k < i + 6; ++k) {
        const int digit = HexValue(name.at(k));
        hex = hex && digit >= 0;
        value = value * 16 + digit;
      }
      // A character that is no hex digit adds -1 to the value, which is then dropped; the
      // backslash is kept and the rest is read as plain text.
      if (hex) {
        out += QChar(static_cast<char16_t>(value));
        i += 5;
        continue;
      }
    }
    // Not an escape this program writes (a path, say): kept as it stands.
    out += c;
  }
  return out;
}

// Rows that cannot be read go to the problems with their line number and reading goes on; only a
// stop from the progress callback ends it early, and the entries are then left empty.
ExchangeList GqrxBookmarks::Parse(QStringView text, qsizetype total_lines,
                                  const ExchangeProgress& progress) {
  ExchangeList list;
  list.format = ExchangeFormat::kGqrx;
  QList<Bookmark> bookmarks;
  bool known_occurs = false;
  ProgressTicker ticker(progress, total_lines);
  const qsizetype n = text.size();
  qsizetype pos = 0;
  int line_number = 0;
  while (pos < n) {
    ++line_number;
    if (!ticker.Tick(line_number)) {
      list.cancelled = true;
      return list;
    }
    qsizetype end = pos;
    while (end < n && text.at(end) != QLatin1Char('\n') && text.at(end) != QLatin1Char('\r'))
      ++end;
    // Blank lines and those starting with "#" are skipped below but still numbered, so reported
    // lines match the file.
    const QStringView line = text.mid(pos, end - pos).trimmed();
    pos = end;
    if (pos < n) {
      const bool crlf =
          text.at(pos) == QLatin1Char('\r') && pos + 1 < n && text.at(pos + 1) == QLatin1Char('\n');
      pos += crlf ? 2 : 1;
    }

    if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
      continue;
    const QList<QStringView> fields = line.split(kSemicolon);
    const auto problem = [&](const QString& reason) {
      list.problems.append({line_number, reason});
    };
    const QStringView frequency = fields.front().trimmed();
    // Two fields with a number in front are a broken bookmark rather than a tag, and fall through
    // to the field count check. An empty first field goes the same way, since AllDigits accepts
    // it.
    if (fields.size() == 2 && !AllDigits(frequency)) {
      // A tag and its colour.
      known_occurs = known_occurs || frequency == kKnownTag;
      continue;
    }
    if (fields.size() < 5) {
      problem(QStringLiteral("ожидается пять полей через «;» (частота; имя; модуляция; полоса; "
                             "метки), а их %1")
                  .arg(fields.size()));
      continue;
    }
    // Fifteen digits stay below 10^15, so toLongLong cannot overflow.
    if (frequency.isEmpty() || frequency.size() > 15 || !AllDigits(frequency)) {
      problem(QStringLiteral("частота «%1» не является целым числом Гц").arg(frequency));
      continue;
    }
    Bookmark bookmark;
    bookmark.entry.line = line_number;
    bookmark.entry.hz = frequency.toLongLong();
    if (bookmark.entry.hz == 0) {
      problem(QStringLiteral("частота равна нулю"));
      continue;
    }
    // A name with semicolons of its own (written by some other program) is
    // everything between the frequency and the last three fields.
    const qsizetype first = line.indexOf(kSemicolon);
    // Steps back over three semicolons from the end. In "100;a;b;FM;10000;X" the cut lands on the
    // one before "FM", and the name is "a;b". Five fields mean at least four semicolons, so the
    // cut stays behind the first one.
    qsizetype cut = line.size();
    for (int k = 0; k < 3; ++k)
      cut = line.lastIndexOf(kSemicolon, cut - 1);
    const QStringView name = line.mid(first + 1, cut - first - 1).trimmed();
    bookmark.entry.comment = name.toString();
    for (const QStringView tag : fields.back().split(QLatin1Char(','))) {
      const QStringView trimmed = tag.trimmed();
      if (trimmed == kKnownTag)
        bookmark.known_tag = true;
      else if (trimmed == kIgnoreTag)
        bookmark.entry.ignore = 1;
    }
    known_occurs = known_occurs || bookmark.known_tag;
    bookmarks.append(std::move(bookmark));
  }
  list.entries.reserve(bookmarks.size());
  // Only lists this program wrote (they carry the known tag) hold escapes;
  // the names of others stand as they are.
  for (Bookmark& bookmark : bookmarks) {
    // Both the known flag and the unescaping depend on the whole file, because the tag may first
    // turn up on its last line.
    const bool known = known_occurs ? bookmark.known_tag : !bookmark.entry.comment.isEmpty();
    bookmark.entry.known = known ? 1 : 0;
    if (known_occurs)
      bookmark.entry.comment = UnescapeName(bookmark.entry.comment);
    list.entries.append(std::move(bookmark.entry));
  }
  return list;
}

// The padding only lines up the columns: leftJustified does not shorten a long name, and Parse
// trims the blanks off again.
QString GqrxBookmarks::Format(const QList<ExchangeEntry>& entries) {
  QString out;
  out.reserve(512 + entries.size() * 96);
  const auto tag_line = [&out](const QString& name, const char* colour) {
    out += name.leftJustified(20);
    out += QLatin1String("; ");
    out += QLatin1String(colour);
    out += QLatin1Char('\n');
  };
  tag_line(QStringLiteral("# Tag name"), " color");
  // Declared even when no entry is known; without this line such a list would read back with every
  // named entry marked as known and its escapes left in.
  tag_line(kKnownTag, "#00c000");
  tag_line(kIgnoreTag, "#ff0000");
  tag_line(kUntagged, "#c0c0c0");
  out += QLatin1Char('\n');
  out += QStringLiteral("# Frequency").leftJustified(12);
  out += QLatin1String("; ");
  out += QStringLiteral("Name").leftJustified(25);
  out += QLatin1String("; ");
  out += QStringLiteral("Modulation").leftJustified(20);
  out += QLatin1String("; ");
  out += QStringLiteral("Bandwidth").rightJustified(10);
  out += QLatin1String("; Tags\n");
  const QString middle = kModulation.leftJustified(20) + QLatin1String("; ") +
                         QString::number(kBandwidth).rightJustified(10) + QLatin1String("; ");
  for (const ExchangeEntry& entry : entries) {
    out += QString::number(entry.hz).rightJustified(12);
    out += QLatin1String("; ");
    out += EscapeName(entry.comment).leftJustified(25);
    out += QLatin1String("; ");
    out += middle;
    if (entry.known)
      out += kKnownTag;
    if (entry.known && entry.ignore)
      out += QLatin1Char(',');
    if (entry.ignore)
      out += kIgnoreTag;
    if (!entry.known && !entry.ignore)
      out += kUntagged;
    out += QLatin1Char('\n');
  }
  return out;
}
