/*
 * Reads and writes memory lists in CHIRP's CSV form, with one more column for the known flag.
 * Parse lets Recognizes find the delimiter, has CsvReader cut the text into records, looks the
 * columns up by the header's names and turns each row into an entry or a reported problem. Format
 * goes the other way, with commas and a fixed order of columns. SplitComment and JoinComment are a
 * pair: a catalogue comment is spread over Name and Comment on writing and must come back the same
 * on reading.
 */
#include "exchange/chirp_csv.h"

#include <QHash>
#include <QStringList>

// Without this column Parse has to infer the flag from the name.
const QString ChirpCsv::kKnownColumn = QStringLiteral("Known");

namespace {

// CHIRP's columns in its own order; the known flag's column follows them.
const char* const kColumns[] = {"Location", "Name",      "Frequency", "Duplex",   "Offset",
                                "Tone",     "rToneFreq", "cToneFreq", "DtcsCode", "DtcsPolarity",
                                "Mode",     "TStep",     "Skip",      "Comment",  "URCALL",
                                "RPT1CALL", "RPT2CALL",  "DVCODE"};

// One row of the file; a quoted field may run over several lines.
struct Record {
  // Holds at least one field once Next has returned, so an empty line is one empty field. A row of
  // bare commas has several and is not blank.
  QStringList fields;
  int line = 0;  // the line it starts on
  // The text ended inside quotes; the last field then holds all that followed the opening quote.
  bool unterminated = false;

  bool Blank() const { return fields.size() == 1 && fields.front().isEmpty(); }
};

// Rows as Python's csv module reads them: fields split at commas, a field
// that opens with a quote runs to the closing quote (two quotes stand for
// one) and may hold commas and line breaks, and anything after the closing
// quote up to the next comma belongs to the field too.
class CsvReader {
 public:
  CsvReader(QStringView text, QChar delimiter) : text_(text), delimiter_(delimiter) {}

  bool AtEnd() const { return pos_ >= text_.size(); }
  int Line() const { return line_; }

  // Reads one record and leaves pos_ at the start of the next. Each pass of the outer loop takes
  // one field: a quoted part if there is one, then plain text up to a delimiter or line end. Thus
  // "ab"cd gives abcd, and a delimiter at the very end of the text still yields a last empty
  // field.
  Record Next() {
    Record record;
    record.line = line_;
    const qsizetype n = text_.size();
    while (true) {
      QString field;
      // A quote opens a quoted part only as the field's first character; further on it is ordinary
      // text.
      if (pos_ < n && text_.at(pos_) == QLatin1Char('"')) {
        ++pos_;
        bool closed = false;
        while (pos_ < n) {
          const QChar c = text_.at(pos_);
          if (c == QLatin1Char('"')) {
            // A doubled quote stands for one: "a""b" gives a"b. It must be tested before the quote
            // is taken as the closing one.
            if (pos_ + 1 < n && text_.at(pos_ + 1) == QLatin1Char('"')) {
              field += c;
              pos_ += 2;
              continue;
            }
            ++pos_;
            closed = true;
            break;
          }
          field += c;
          ++pos_;
          // pos_ is already past c, so this looks at the following character. A CR before an LF is
          // not counted, since the LF will be; CR LF inside quotes thus counts as one line.
          if (c == QLatin1Char('\n') ||
              (c == QLatin1Char('\r') && (pos_ == n || text_.at(pos_) != QLatin1Char('\n'))))
            ++line_;
        }
        // The whole rest of the text has been consumed, so AtEnd is now true and the caller's loop
        // ends after this record.
        if (!closed) {
          record.unterminated = true;
          record.fields.append(field);
          return record;
        }
      }
      const qsizetype start = pos_;
      while (pos_ < n) {
        const QChar c = text_.at(pos_);
        if (c == delimiter_ || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
          break;
        ++pos_;
      }
      field += text_.mid(start, pos_ - start);
      record.fields.append(field);
      if (pos_ >= n)
        return record;
      if (text_.at(pos_) == delimiter_) {
        ++pos_;
        continue;
      }
      // CR LF, a lone CR and a lone LF each end one row.
      if (text_.at(pos_) == QLatin1Char('\r') && pos_ + 1 < n &&
          text_.at(pos_ + 1) == QLatin1Char('\n'))
        ++pos_;
      ++pos_;
      ++line_;
      return record;
    }
  }

 private:
  QStringView text_;
  QChar delimiter_;
  qsizetype pos_ = 0;
  int line_ = 1;
};

// True for an empty text, so callers check for emptiness where it matters. Signs, spaces and
// digits of other scripts fail.
bool AllDigits(QStringView text) {
  for (const QChar c : text) {
    if (c < QLatin1Char('0') || c > QLatin1Char('9'))
      return false;
  }
  return true;
}

// Quotes a field only if it holds a comma, a quote or a line break, and doubles the quotes inside:
// a"b is written as "a""b". Without this CsvReader would split the field or end it early. A
// semicolon needs no quotes, as Format separates by commas.
void AppendField(QString& out, const QString& field) {
  bool quote = false;
  for (const QChar c : field) {
    if (c == QLatin1Char(',') || c == QLatin1Char('"') || c == QLatin1Char('\r') ||
        c == QLatin1Char('\n')) {
      quote = true;
      break;
    }
  }
  if (!quote) {
    out += field;
    return;
  }
  out += QLatin1Char('"');
  for (const QChar c : field) {
    if (c == QLatin1Char('"'))
      out += c;
    out += c;
  }
  out += QLatin1Char('"');
}

}  // namespace

// Accepts a text whose first word, after leading white space, is Location, quoted or not, followed
// by a comma or a semicolon. That character is the delimiter; it is stored only on success, and
// the pointer may be null.
bool ChirpCsv::Recognizes(QStringView text, QChar* delimiter) {
  qsizetype start = 0;
  while (start < text.size() && text.at(start).isSpace())
    ++start;
  QStringView rest = text.mid(start);
  if (rest.startsWith(QLatin1String("\"Location\"")))
    rest = rest.mid(10);
  else if (rest.startsWith(QLatin1String("Location")))
    rest = rest.mid(8);
  else
    return false;
  while (!rest.isEmpty() && rest.front() == QLatin1Char(' '))
    rest = rest.mid(1);
  if (rest.isEmpty() || (rest.front() != QLatin1Char(',') && rest.front() != QLatin1Char(';')))
    return false;
  if (delimiter != nullptr)
    *delimiter = rest.front();
  return true;
}

// Computes in integers, so no decimal fraction is rounded. On failure hz is left untouched.
bool ChirpCsv::ParseFrequency(QStringView text, qint64* hz) {
  QStringView t = text.trimmed();
  if (t.endsWith(QLatin1String(" kHz"))) {
    const QStringView khz = t.chopped(4).trimmed();
    // Whole kHz only, as a point is not a digit: "25 kHz" gives 25000. Twelve digits times 1000
    // still fit 64 bits.
    if (khz.isEmpty() || khz.size() > 12 || !AllDigits(khz))
      return false;
    *hz = khz.toLongLong() * 1000;
    return true;
  }
  if (t.endsWith(QLatin1String(" MHz")))
    t = t.chopped(4).trimmed();
  const qsizetype point = t.indexOf(QLatin1Char('.'));
  const QStringView whole = point < 0 ? t : t.left(point);
  const QStringView fraction = point < 0 ? QStringView() : t.mid(point + 1);
  // One side of the point may be empty, as in "145." or ".5", but not both.
  if (whole.isEmpty() && fraction.isEmpty())
    return false;
  // The limits keep the product within 64 bits and refuse fractions finer than 1 Hz instead of
  // cutting them.
  if (whole.size() > 9 || fraction.size() > 6 || !AllDigits(whole) || !AllDigits(fraction))
    return false;
  qint64 value = whole.isEmpty() ? 0 : whole.toLongLong() * 1000000;
  if (!fraction.isEmpty()) {
    qint64 part = fraction.toLongLong();
    // Pads the fraction to six places: for "145.5" the 5 becomes 500000, and the result is
    // 145500000.
    for (qsizetype i = fraction.size(); i < 6; ++i)
      part *= 10;
    value += part;
  }
  *hz = value;
  return true;
}

// The remainder is padded with zeros on the left, else 7005 Hz would read 0.7005 and not 0.007005.
// Expects hz not to be negative.
QString ChirpCsv::FormatFrequency(qint64 hz) {
  return QString::number(hz / 1000000) + QLatin1Char('.') +
         QString::number(hz % 1000000).rightJustified(6, QLatin1Char('0'));
}

// A comment of one line becomes the name; of several, the first line does: "A\nB" gives A and B.
std::pair<QString, QString> ChirpCsv::SplitComment(const QString& comment) {
  const qsizetype lf = comment.indexOf(QLatin1Char('\n'));
  if (lf < 0 && !comment.contains(QLatin1Char('\r')))
    return {comment, QString()};
  // A break at the very start or end would be lost, since JoinComment adds one only between two
  // non-empty parts. Such a text goes whole into the comment, as does one with a CR in its first
  // line.
  if (lf > 0 && lf + 1 < comment.size()) {
    const QString name = comment.left(lf);
    if (!name.contains(QLatin1Char('\r')))
      return {name, comment.mid(lf + 1)};
  }
  return {QString(), comment};
}

QString ChirpCsv::JoinComment(const QString& name, const QString& comment) {
  if (comment.isEmpty())
    return name;
  if (name.isEmpty())
    return comment;
  return name + QLatin1Char('\n') + comment;
}

ExchangeList ChirpCsv::Parse(QStringView text, qsizetype total_lines,
                             const ExchangeProgress& progress) {
  ExchangeList list;
  list.format = ExchangeFormat::kChirp;
  QChar delimiter = QLatin1Char(',');
  // The result is not needed: if the text is not recognized, the comma stays.
  Recognizes(text, &delimiter);
  CsvReader reader(text, delimiter);
  Record header;
  while (!reader.AtEnd()) {
    header = reader.Next();
    if (!header.Blank())
      break;
  }
  // The first of two equal names counts.
  QHash<QString, int> columns;
  // Runs backwards so that a lower index overwrites a higher one. Columns the header lacks are
  // looked up as -1 below.
  for (int i = static_cast<int>(header.fields.size()) - 1; i >= 0; --i)
    columns[header.fields.at(i).trimmed()] = i;
  const int frequency = columns.value(QStringLiteral("Frequency"), -1);
  if (frequency < 0) {
    list.failure = QStringLiteral("в заголовке списка CHIRP нет столбца Frequency");
    return list;
  }
  const int name = columns.value(QStringLiteral("Name"), -1);
  const int comment = columns.value(QStringLiteral("Comment"), -1);
  const int skip = columns.value(QStringLiteral("Skip"), -1);
  const int known = columns.value(kKnownColumn, -1);

  ProgressTicker ticker(progress, total_lines);
  while (!reader.AtEnd()) {
    // On cancelling, the entries read so far are returned with the flag set.
    if (!ticker.Tick(reader.Line())) {
      list.cancelled = true;
      return list;
    }
    const Record record = reader.Next();
    if (record.Blank())
      continue;
    const auto problem = [&](const QString& reason) {
      list.problems.append({record.line, reason});
    };
    if (record.unterminated) {
      problem(QStringLiteral("кавычка не закрыта до конца файла"));
      continue;
    }
    // An absent column or a row too short for it reads as empty, so optional columns may be
    // missing.
    const auto field = [&](int column) {
      return column >= 0 && column < record.fields.size() ? record.fields.at(column) : QString();
    };
    // Told apart from an empty frequency, because a short row often means a misplaced delimiter or
    // quote; hence both field counts.
    if (frequency >= record.fields.size()) {
      problem(QStringLiteral("в строке нет столбца Frequency (полей: %1, в заголовке: %2)")
                  .arg(record.fields.size())
                  .arg(header.fields.size()));
      continue;
    }
    const QString frequency_text = field(frequency).trimmed();
    ExchangeEntry entry;
    entry.line = record.line;
    if (frequency_text.isEmpty()) {
      problem(QStringLiteral("нет частоты"));
      continue;
    }
    if (!ParseFrequency(frequency_text, &entry.hz)) {
      problem(QStringLiteral("частота «%1» не читается: ожидаются МГц с точкой и не больше "
                             "шести знаков после нее")
                  .arg(frequency_text));
      continue;
    }
    if (entry.hz == 0) {
      problem(QStringLiteral("частота равна нулю"));
      continue;
    }
    const QString skip_text = field(skip).trimmed();
    if (skip_text.compare(QLatin1String("S"), Qt::CaseInsensitive) == 0) {
      // S sets the ignore flag; P is accepted but does not set it.
      entry.ignore = 1;
    } else if (!skip_text.isEmpty() &&
               skip_text.compare(QLatin1String("P"), Qt::CaseInsensitive) != 0) {
      problem(QStringLiteral("в столбце Skip «%1»: ожидается S, P или пусто").arg(skip_text));
      continue;
    }
    const QString name_text = field(name);
    if (known >= 0) {
      const QString known_text = field(known).trimmed();
      if (known_text == QLatin1String("1")) {
        entry.known = 1;
      } else if (!known_text.isEmpty() && known_text != QLatin1String("0")) {
        problem(QStringLiteral("в столбце Known «%1»: ожидается 1, 0 или пусто").arg(known_text));
        continue;
      }
    } else {
      // In a list without the Known column, a memory that has a name counts as known.
      entry.known = name_text.isEmpty() ? 0 : 1;
    }
    entry.comment = JoinComment(name_text, field(comment));
    list.entries.append(std::move(entry));
  }
  return list;
}

QString ChirpCsv::Format(const QList<ExchangeEntry>& entries) {
  static const QString kRowEnd = QStringLiteral("\r\n");
  // No tone, no shift: what CHIRP itself writes for a plain simplex memory.
  // The tone columns cannot be empty, CHIRP refuses such rows; with no tone
  // mode they mean nothing.
  static const QString kMiddle = QStringLiteral(",,,88.5,88.5,023,NN,FM,5.00,");
  QString out;
  out.reserve(64 + entries.size() * 96);
  for (const char* column : kColumns) {
    out += QLatin1String(column);
    out += QLatin1Char(',');
  }
  out += kKnownColumn;
  out += kRowEnd;
  int location = 0;
  for (const ExchangeEntry& entry : entries) {
    const auto [name, comment] = SplitComment(entry.comment);
    // Locations are numbered from 1.
    out += QString::number(++location);
    out += QLatin1Char(',');
    AppendField(out, name);
    out += QLatin1Char(',');
    out += FormatFrequency(entry.hz);
    out += QLatin1Char(',');
    // Fills the nine columns from Duplex to TStep and ends with the comma before Skip; it must
    // change together with kColumns.
    out += kMiddle;
    if (entry.ignore)
      out += QLatin1Char('S');
    out += QLatin1Char(',');
    AppendField(out, comment);
    // Ends Comment and leaves URCALL, RPT1CALL, RPT2CALL and DVCODE empty, so that the next value
    // falls under Known.
    out += QLatin1String(",,,,,");
    out += entry.known ? QLatin1Char('1') : QLatin1Char('0');
    out += kRowEnd;
  }
  return out;
}
