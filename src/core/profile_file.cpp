#include "core/profile_file.h"

#include "core/file_read_error.h"
#include "core/file_write_error.h"
#include "core/number_text.h"
#include "core/safe_file.h"

#include <QFileInfo>

#include <optional>

namespace {

// Sections with more keys than this find them through an index.
constexpr qint32 kSmallSection = 16;

// A comment line that keeps a file in code page 1251 recognisable as such
// (its Cyrillic letters are no valid UTF-8) when nothing else in it is.
const QString kCp1251Mark = QStringLiteral("; кодировка: windows-1251");

bool IsBlank(QChar c) {
  return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

QStringView TrimBlanks(QStringView s) {
  qsizetype first = 0;
  qsizetype last = s.size();
  while (first < last && IsBlank(s.at(first)))
    ++first;
  while (last > first && IsBlank(s.at(last - 1)))
    --last;
  return s.mid(first, last - first);
}

bool SameName(QStringView a, QStringView b) {
  return a.compare(b, Qt::CaseInsensitive) == 0;
}

// A hash of the name as SameName compares it: over its case-folded letters.
quint32 FoldHash(QStringView name) {
  quint32 hash = 2166136261u;
  for (qsizetype i = 0; i < name.size(); ++i) {
    char32_t c = name.at(i).unicode();
    if (QChar::isHighSurrogate(c) && i + 1 < name.size() && name.at(i + 1).isLowSurrogate()) {
      c = QChar::surrogateToUcs4(static_cast<char16_t>(c), name.at(i + 1).unicode());
      ++i;
    }
    if (c < 0x80)
      c = c >= 'A' && c <= 'Z' ? c + 32 : c;
    else
      c = QChar::toCaseFolded(c);
    hash = (hash ^ static_cast<quint32>(c)) * 16777619u;
  }
  hash ^= hash >> 15;
  hash *= 0x2c1b3c6du;
  hash ^= hash >> 12;
  return hash;
}

// The key of a line; empty for a line that is no key (blank, a comment, a
// header, or nothing before its "="). A line without "=" is a key without a
// value, as the Windows functions list it.
QStringView KeyOf(QStringView line) {
  const QStringView trimmed = TrimBlanks(line);
  if (trimmed.isEmpty() || trimmed.front() == QLatin1Char(';') ||
      trimmed.front() == QLatin1Char('[')) {
    return {};
  }
  const qsizetype eq = trimmed.indexOf(QLatin1Char('='));
  return TrimBlanks(eq < 0 ? trimmed : trimmed.left(eq));
}

// The name of a header line; nothing for other lines (a header without its
// bracket is an ordinary line).
std::optional<QStringView> HeaderName(QStringView line) {
  const QStringView trimmed = TrimBlanks(line);
  if (!trimmed.startsWith(QLatin1Char('[')))
    return std::nullopt;
  const qsizetype close = trimmed.indexOf(QLatin1Char(']'));
  if (close <= 0)
    return std::nullopt;
  return TrimBlanks(trimmed.mid(1, close - 1));
}

QStringView RawValueOf(QStringView line) {
  const qsizetype eq = line.indexOf(QLatin1Char('='));
  return eq < 0 ? QStringView() : line.mid(eq + 1);
}

// Ends the last line of `text`, which has no line end yet; a carriage return
// that stands at its end already is part of the line end.
void EndLine(QString& text, const QString& eol) {
  text += text.endsWith(QLatin1Char('\r')) ? QStringLiteral("\n") : eol;
}

// A carriage return the reader would take for part of a line end: one before
// a line feed, or with `ends_line` one that ends the text (a value in a file
// whose line end is a line feed alone). Any other stands inside its line, as
// in the file it came from, and is kept.
bool EndsLine(QStringView text, qsizetype at, bool ends_line) {
  return at + 1 == text.size() ? ends_line : text.at(at + 1) == QLatin1Char('\n');
}

// Makes a value, key or name written to the file stay on its line: line feeds,
// and the carriage returns that would end it, become blanks.
void MakeOneLine(QChar* text, qsizetype size, bool ends_line) {
  const QStringView view(text, size);
  for (qsizetype i = 0; i < size; ++i) {
    if (text[i] == QLatin1Char('\r') && EndsLine(view, i, ends_line))
      text[i] = QLatin1Char(' ');
  }
  for (qsizetype i = 0; i < size; ++i) {
    if (text[i] == QLatin1Char('\n'))
      text[i] = QLatin1Char(' ');
  }
}

QString OneLine(QStringView text) {
  QString line = text.toString();
  MakeOneLine(line.data(), line.size(), false);
  return line;
}

QString ValueOf(QStringView line) {
  return ProfileFile::CleanValue(RawValueOf(TrimBlanks(line)));
}

// Index operations; `name_of` gives the name of an id. Each cell keeps the
// hash of its name, so that a probe rarely needs the name itself.
template <typename IndexT, typename NameOf>
qint32 IndexFind(const IndexT& index, QStringView name, const NameOf& name_of) {
  if (index.cells.empty())
    return -1;
  const quint32 hash = FoldHash(name);
  const size_t mask = index.cells.size() - 1;
  for (size_t at = hash & mask;; at = (at + 1) & mask) {
    const auto& cell = index.cells[at];
    if (cell.id < 0)
      return -1;
    if (cell.hash == hash && SameName(name_of(cell.id), name))
      return cell.id;
  }
}

// Adds `id` unless its name is there already: the first of equal names counts.
template <typename IndexT, typename NameOf>
void IndexInsert(IndexT& index, qint32 id, const NameOf& name_of) {
  if (static_cast<size_t>(index.count + 1) * 2 > index.cells.size()) {
    auto old = std::move(index.cells);
    index.cells.assign(std::max<size_t>(16, old.size() * 2), {});
    const size_t mask = index.cells.size() - 1;
    for (const auto& kept : old) {
      if (kept.id < 0)
        continue;
      size_t at = kept.hash & mask;
      while (index.cells[at].id >= 0)
        at = (at + 1) & mask;
      index.cells[at] = kept;
    }
  }
  const QStringView name = name_of(id);
  const quint32 hash = FoldHash(name);
  const size_t mask = index.cells.size() - 1;
  size_t at = hash & mask;
  for (; index.cells[at].id >= 0; at = (at + 1) & mask) {
    const auto& cell = index.cells[at];
    if (cell.hash == hash && SameName(name_of(cell.id), name))
      return;
  }
  index.cells[at] = {hash, id};
  ++index.count;
}

}  // namespace

ProfileFile::ProfileFile(QString path, DiskIo& disk) : path_(std::move(path)), disk_(disk) {}

QString ProfileFile::CleanValue(QStringView raw) {
  QStringView value = TrimBlanks(raw);
  if (value.size() >= 2) {
    const QChar first = value.front();
    if ((first == QLatin1Char('"') || first == QLatin1Char('\'')) && value.back() == first)
      value = value.mid(1, value.size() - 2);
  }
  return value.toString();
}

void ProfileFile::EnsureLoaded() {
  // A file that could not be read keeps what this run made of it.
  if (loaded_ && (batch_depth_ > 0 || dirty_ || !read_problem_.isEmpty()))
    return;
  const QFileInfo info(path_);
  const qint64 size = info.exists() ? info.size() : -1;
  const QDateTime time = info.exists() ? info.lastModified() : QDateTime();
  if (loaded_ && size == stamp_size_ && time == stamp_time_)
    return;

  TextEncoding::Decoded decoded;
  try {
    const std::optional<QByteArray> bytes = SafeFile::Read(path_, disk_);
    if (bytes && !bytes->isEmpty())
      decoded = TextEncoding::Decode(*bytes);
  } catch (const FileReadError& error) {
    read_problem_ = error.Reason();
    if (!loaded_)
      Parse(QString());
    loaded_ = true;
    return;
  }
  encoding_ = decoded.kind;
  bom_ = decoded.bom;
  // Keep the line ends the file already uses; a new file gets CR LF.
  // A carriage return that ends the file is ended as CR LF by the first
  // write, so the file uses CR LF from then on.
  const bool lf_only = !decoded.text.contains(QLatin1String("\r\n")) &&
                       !decoded.text.endsWith(QLatin1Char('\r')) &&
                       decoded.text.contains(QLatin1Char('\n'));
  eol_ = lf_only ? QStringLiteral("\n") : QStringLiteral("\r\n");
  Parse(std::move(decoded.text));
  loaded_ = true;
  stamp_size_ = size;
  stamp_time_ = time;
}

void ProfileFile::Parse(QString text) {
  text_ = std::move(text);
  added_.clear();
  lines_.clear();
  sections_.clear();
  key_indexes_.clear();
  const QStringView all(text_);

  // Counted first, so that the tables take no more memory than they need.
  qsizetype line_count = 0;
  qsizetype header_count = 0;
  for (qsizetype pos = 0; pos < all.size();) {
    qsizetype end = all.indexOf(QLatin1Char('\n'), pos);
    if (end < 0)
      end = all.size();
    ++line_count;
    if (TrimBlanks(all.mid(pos, end - pos)).startsWith(QLatin1Char('[')))
      ++header_count;
    pos = end + 1;
  }
  lines_.reserve(static_cast<size_t>(line_count));
  sections_.reserve(static_cast<size_t>(header_count) + 1);

  sections_.emplace_back();
  for (qsizetype pos = 0; pos < all.size();) {
    qsizetype end = all.indexOf(QLatin1Char('\n'), pos);
    if (end < 0)
      end = all.size();
    const auto id = static_cast<qint32>(lines_.size());
    lines_.push_back({static_cast<qint32>(pos), -1});
    if (HeaderName(LineText(id))) {
      Section section;
      section.header = id;
      sections_.push_back(section);
    } else {
      AppendLine(static_cast<qint32>(sections_.size()) - 1, id);
    }
    pos = end + 1;
  }
  RebuildSectionIndex();
}

QStringView ProfileFile::LineText(qint32 line) const {
  const qint32 begin = lines_[line].begin;
  const QString& text = begin >= 0 ? text_ : added_;
  const qsizetype from = begin >= 0 ? begin : ~begin;
  qsizetype end = text.indexOf(QLatin1Char('\n'), from);
  if (end < 0)
    end = text.size();
  QStringView view = QStringView(text).mid(from, end - from);
  if (view.endsWith(QLatin1Char('\r')))
    view.chop(1);
  return view;
}

QStringView ProfileFile::SectionName(qint32 section) const {
  return HeaderName(LineText(sections_[section].header)).value_or(QStringView());
}

qint32 ProfileFile::FindSection(QStringView name) const {
  return IndexFind(section_index_, TrimBlanks(name), [this](qint32 id) { return SectionName(id); });
}

qint32 ProfileFile::FindKey(qint32 section, QStringView key) {
  const Section& s = sections_[section];
  const auto key_of = [this](qint32 id) { return KeyOf(LineText(id)); };
  if (s.keys > kSmallSection) {
    Index& index = key_indexes_[section];
    if (index.cells.empty()) {
      for (qint32 line = s.first; line >= 0; line = lines_[line].next) {
        if (!key_of(line).isEmpty())
          IndexInsert(index, line, key_of);
      }
    }
    return IndexFind(index, key, key_of);
  }
  for (qint32 line = s.first; line >= 0; line = lines_[line].next) {
    if (SameName(key_of(line), key))
      return line;
  }
  return -1;
}

qint32 ProfileFile::AddLine(const QString& text) {
  const auto begin = ~static_cast<qint32>(added_.size());
  added_ += text;
  added_ += QLatin1Char('\n');
  lines_.push_back({begin, -1});
  return static_cast<qint32>(lines_.size()) - 1;
}

void ProfileFile::AppendLine(qint32 section, qint32 line) {
  Section& s = sections_[section];
  if (s.last >= 0)
    lines_[s.last].next = line;
  else
    s.first = line;
  s.last = line;
  if (!KeyOf(LineText(line)).isEmpty()) {
    ++s.keys;
    s.last_key = line;
  }
}

void ProfileFile::RebuildSectionIndex() {
  qint32 live = 0;
  for (qint32 i = 1; i < static_cast<qint32>(sections_.size()); ++i)
    live += Live(i) ? 1 : 0;
  size_t size = 16;
  while (size < static_cast<size_t>(live) * 2)
    size *= 2;
  section_index_.cells.assign(size, {});
  section_index_.count = 0;
  const auto name_of = [this](qint32 id) { return SectionName(id); };
  for (qint32 i = 1; i < static_cast<qint32>(sections_.size()); ++i) {
    if (Live(i))
      IndexInsert(section_index_, i, name_of);
  }
}

QString ProfileFile::ReadString(const QString& section, const QString& key,
                                const QString& fallback) {
  EnsureLoaded();
  const qint32 s = FindSection(section);
  const qint32 line = s < 0 ? -1 : FindKey(s, TrimBlanks(key));
  return line < 0 ? fallback : ValueOf(LineText(line));
}

std::int32_t ProfileFile::ReadInteger(const QString& section, const QString& key,
                                      std::int32_t fallback) {
  EnsureLoaded();
  const qint32 s = FindSection(section);
  const qint32 line = s < 0 ? -1 : FindKey(s, TrimBlanks(key));
  std::int32_t value = 0;
  if (line < 0 || !number_text::TryParseWholeNumber(ValueOf(LineText(line)), &value))
    return fallback;
  return value;
}

bool ProfileFile::ReadBool(const QString& section, const QString& key, bool fallback) {
  return ReadInteger(section, key, fallback ? 1 : 0) != 0;
}

QList<std::pair<QString, QString>> ProfileFile::ReadSectionEntries(const QString& section,
                                                                   bool raw) {
  EnsureLoaded();
  QList<std::pair<QString, QString>> entries;
  const qint32 first = FindSection(section);
  if (first < 0)
    return entries;
  const QStringView wanted = TrimBlanks(section);
  for (qint32 i = first; i < static_cast<qint32>(sections_.size()); ++i) {
    if (!Live(i) || !SameName(SectionName(i), wanted))
      continue;
    entries.reserve(entries.size() + sections_[i].keys);
    for (qint32 line = sections_[i].first; line >= 0; line = lines_[line].next) {
      const QStringView text = LineText(line);
      const QStringView key = KeyOf(text);
      if (key.isEmpty())
        continue;
      entries.append({key.toString(), raw ? RawValueOf(text).toString() : ValueOf(text)});
    }
  }
  return entries;
}

QStringList ProfileFile::ReadSection(const QString& section) {
  EnsureLoaded();
  QStringList keys;
  const qint32 s = FindSection(section);
  if (s < 0)
    return keys;
  keys.reserve(sections_[s].keys);
  for (qint32 line = sections_[s].first; line >= 0; line = lines_[line].next) {
    const QStringView key = KeyOf(LineText(line));
    if (!key.isEmpty())
      keys.append(key.toString());
  }
  return keys;
}

bool ProfileFile::KeyExists(const QString& section, const QString& key) {
  EnsureLoaded();
  const qint32 s = FindSection(section);
  return s >= 0 && FindKey(s, TrimBlanks(key)) >= 0;
}

void ProfileFile::WriteString(const QString& section, const QString& key,
                              const QString& raw_value) {
  EnsureLoaded();
  const QString one_line_key = OneLine(key);
  const QStringView clean_key = TrimBlanks(one_line_key);
  const qint32 s = SectionForWrite(section);
  PutKey(s, FindKey(s, clean_key), clean_key, raw_value);
  dirty_ = true;
  if (batch_depth_ == 0)
    Store();
}

qint32 ProfileFile::SectionForWrite(const QString& section) {
  const qint32 found = FindSection(section);
  if (found >= 0)
    return found;
  // A blank line between the last line of the file and the new header.
  qint32 last = static_cast<qint32>(sections_.size()) - 1;
  while (last > 0 && !Live(last))
    --last;
  const Section& tail = sections_[last];
  const bool file_empty = last == 0 && tail.first < 0;
  const bool ends_blank = tail.last >= 0 && TrimBlanks(LineText(tail.last)).isEmpty();
  if (!file_empty && !ends_blank)
    AppendLine(last, AddLine(QString()));
  Section fresh;
  fresh.header =
      AddLine(QLatin1Char('[') + TrimBlanks(OneLine(section)).toString() + QLatin1Char(']'));
  sections_.push_back(fresh);
  const auto made = static_cast<qint32>(sections_.size()) - 1;
  IndexInsert(section_index_, made, [this](qint32 id) { return SectionName(id); });
  return made;
}

void ProfileFile::PutKey(qint32 s, qint32 found, QStringView key, QStringView value) {
  // The line goes straight into added_, its line breaks made blanks.
  const auto put_value = [this, value] {
    const qsizetype from = added_.size();
    added_ += value;
    // A carriage return at the end of the value stays where the file ends its
    // lines with CR LF: the reader takes only the one before the line feed
    // for the line end.
    const bool crlf = eol_ == QLatin1String("\r\n");
    MakeOneLine(added_.data() + from, added_.size() - from, !crlf);
    if (added_.size() > from && added_.endsWith(QLatin1Char('\r')))
      added_ += QLatin1Char('\r');
    added_ += QLatin1Char('\n');
  };
  if (found >= 0) {
    // In place; the key keeps its spelling.
    const QString spelling = KeyOf(LineText(found)).toString();
    lines_[found].begin = ~static_cast<qint32>(added_.size());
    added_ += spelling;
    added_ += QLatin1Char('=');
    put_value();
    return;
  }
  // After the last key of the section, before any blank lines that end it;
  // no key line moves.
  lines_.push_back({~static_cast<qint32>(added_.size()), -1});
  const auto line = static_cast<qint32>(lines_.size()) - 1;
  added_ += key;
  added_ += QLatin1Char('=');
  put_value();
  Section& target = sections_[s];
  if (target.last_key >= 0) {
    lines_[line].next = lines_[target.last_key].next;
    lines_[target.last_key].next = line;
    if (target.last == target.last_key)
      target.last = line;
  } else {
    lines_[line].next = target.first;
    target.first = line;
    if (target.last < 0)
      target.last = line;
  }
  target.last_key = line;
  ++target.keys;
  const auto index = key_indexes_.find(s);
  if (index != key_indexes_.end() && !index->second.cells.empty())
    IndexInsert(index->second, line, [this](qint32 id) { return KeyOf(LineText(id)); });
}

void ProfileFile::WriteInteger(const QString& section, const QString& key, std::int32_t value) {
  WriteString(section, key, QString::number(value));
}

void ProfileFile::EraseSection(const QString& section) {
  EnsureLoaded();
  const qint32 first = FindSection(section);
  if (first < 0)
    return;
  const QStringView wanted = TrimBlanks(section);
  for (qint32 i = first; i < static_cast<qint32>(sections_.size()); ++i) {
    if (Live(i) && SameName(SectionName(i), wanted)) {
      Section erased;
      erased.header = sections_[i].header;
      erased.keys = -1;
      sections_[i] = erased;
      key_indexes_.erase(i);
    }
  }
  RebuildSectionIndex();
  dirty_ = true;
  if (batch_depth_ == 0)
    Store();
}

void ProfileFile::WriteSection(const QString& section,
                               const QList<std::pair<QString, QString>>& entries) {
  BeginUpdate();
  try {
    EraseSection(section);
    if (!entries.isEmpty()) {
      const qint32 s = SectionForWrite(section);
      QString one_line_key;
      for (const auto& [key, value] : entries) {
        QStringView clean_key = TrimBlanks(key);
        // Only a carriage return before a line feed ends a key's line.
        if (clean_key.contains(QLatin1Char('\n'))) {
          one_line_key = OneLine(key);
          clean_key = TrimBlanks(one_line_key);
        }
        // A key that comes again keeps its first value.
        if (FindKey(s, clean_key) < 0)
          PutKey(s, -1, clean_key, value);
      }
      dirty_ = true;
    }
  } catch (...) {
    --batch_depth_;
    throw;
  }
  EndUpdate();
}

void ProfileFile::BeginUpdate() {
  EnsureLoaded();
  ++batch_depth_;
}

void ProfileFile::EndUpdate() {
  if (batch_depth_ == 0)
    return;
  if (--batch_depth_ == 0 && dirty_)
    Store();
}

void ProfileFile::DiscardChanges() {
  batch_depth_ = 0;
  dirty_ = false;
  loaded_ = false;
}

TextEncoding::Kind ProfileFile::Encoding() {
  EnsureLoaded();
  return encoding_;
}

QString ProfileFile::ReadProblem() {
  EnsureLoaded();
  return read_problem_;
}

void ProfileFile::Store() {
  if (!read_problem_.isEmpty()) {
    throw FileWriteError(path_, QStringLiteral("его не удалось прочитать при запуске программы "
                                               "(%1), а файл, содержимое которого ей неизвестно, "
                                               "программа не заменяет")
                                    .arg(read_problem_));
  }
  // Untouched lines as they stand, line ends included; new and changed lines
  // with the file's line end.
  QString text;
  text.reserve(text_.size() + added_.size() + 2 * eol_.size());
  bool open_line = false;  // the last line put out has no line end yet
  const auto put = [&](qint32 id) {
    if (open_line) {
      EndLine(text, eol_);
      open_line = false;
    }
    const qint32 begin = lines_[id].begin;
    if (begin < 0) {
      text += LineText(id);
      text += eol_;
      return;
    }
    const qsizetype end = text_.indexOf(QLatin1Char('\n'), begin);
    open_line = end < 0;
    text += QStringView(text_).mid(begin, open_line ? -1 : end + 1 - begin);
  };
  for (qint32 i = 0; i < static_cast<qint32>(sections_.size()); ++i) {
    if (!Live(i))
      continue;
    if (i > 0)
      put(sections_[i].header);
    for (qint32 line = sections_[i].first; line >= 0; line = lines_[line].next)
      put(line);
  }

  TextEncoding::Kind kind = encoding_;
  QByteArray bytes = TextEncoding::Encode(text, &kind, bom_);
  // Code page 1251 text can happen to read as another encoding next time
  // (valid UTF-8 once a write took its last other byte away, or UTF-16 when it
  // begins with "яю" and its length turns even), and the values the user
  // never touched would change. A comment line at the end keeps it code page
  // 1251.
  for (int pad = 0; kind == TextEncoding::Kind::Cp1251 &&
                    TextEncoding::Decode(bytes).kind != TextEncoding::Kind::Cp1251 && pad < 2;
       ++pad) {
    if (pad == 0) {
      if (!text.isEmpty() && !text.endsWith(QLatin1Char('\n')))
        EndLine(text, eol_);
      text += kCp1251Mark + eol_;
    } else {
      text.insert(text.size() - eol_.size(), QLatin1Char(' '));
    }
    bytes = TextEncoding::Encode(text, &kind, bom_);
  }

  // A read-only file is refused as Windows refuses it, also to root, and
  // whatever the directory allows.
  const QFileInfo info(path_);
  // (The "user" bits follow access(), which lets root write anything.)
  constexpr QFile::Permissions kAnyWrite =
      QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
  if (info.exists() && (!info.isWritable() || !(info.permissions() & kAnyWrite)))
    throw FileWriteError(path_, QStringLiteral("файл доступен только для чтения"));
  SafeFile::Write(path_, bytes, disk_);

  encoding_ = kind;
  dirty_ = false;
  // What is in memory now is what a fresh read of the file would give.
  Parse(std::move(text));
  const QFileInfo written(path_);
  stamp_size_ = written.size();
  stamp_time_ = written.lastModified();
}
