#include "core/profile_file.h"

#include "core/file_write_error.h"
#include "core/number_text.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

bool IsBlank(QChar c) {
  return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

QString TrimBlanks(const QString& s) {
  qsizetype first = 0;
  qsizetype last = s.size();
  while (first < last && IsBlank(s.at(first)))
    ++first;
  while (last > first && IsBlank(s.at(last - 1)))
    --last;
  return s.mid(first, last - first);
}

// The value as the Windows functions return it: blanks removed and then one
// pair of matching enclosing quotes.
QString CleanValue(const QString& raw) {
  QString value = TrimBlanks(raw);
  if (value.size() >= 2) {
    const QChar first = value.front();
    if ((first == QLatin1Char('"') || first == QLatin1Char('\'')) && value.back() == first) {
      value = value.mid(1, value.size() - 2);
    }
  }
  return value;
}

// The value of a key line; a line without '=' is a key without a value.
QString ValueOf(const QString& raw) {
  const QString trimmed = TrimBlanks(raw);
  const qsizetype eq = trimmed.indexOf(QLatin1Char('='));
  return eq < 0 ? QString() : CleanValue(trimmed.mid(eq + 1));
}

}  // namespace

ProfileFile::ProfileFile(QString path) : path_(std::move(path)) {}

QString ProfileFile::Fold(const QString& s) {
  // Most names are ASCII without capitals (frequencies, for one): they fold
  // to themselves, without a copy.
  for (const QChar c : s) {
    const char16_t u = c.unicode();
    if (u >= 0x80 || (u >= u'A' && u <= u'Z'))
      return s.toCaseFolded();
  }
  return s;
}

void ProfileFile::EnsureLoaded() {
  if (batch_depth_ > 0 && loaded_)
    return;
  const QFileInfo info(path_);
  const qint64 size = info.exists() ? info.size() : -1;
  const QDateTime time = info.exists() ? info.lastModified() : QDateTime();
  if (loaded_ && !dirty_ && size == stamp_size_ && time == stamp_time_)
    return;
  if (loaded_ && dirty_)
    return;

  QByteArray bytes;
  QFile file(path_);
  if (file.open(QIODevice::ReadOnly))
    bytes = file.readAll();
  const TextEncoding::Decoded decoded = TextEncoding::Decode(bytes);
  encoding_ = bytes.isEmpty() ? TextEncoding::Kind::Utf8 : decoded.kind;
  bom_ = decoded.bom;
  // Keep the line ends the file already uses; a new file gets CR LF.
  const bool lf_only =
      !decoded.text.contains(QLatin1String("\r\n")) && decoded.text.contains(QLatin1Char('\n'));
  eol_ = lf_only ? QStringLiteral("\n") : QStringLiteral("\r\n");
  Parse(decoded.text);
  loaded_ = true;
  stamp_size_ = size;
  stamp_time_ = time;
}

void ProfileFile::Parse(const QString& text) {
  sections_.clear();
  sections_.emplace_back();
  if (!text.isEmpty()) {
    QStringList raw_lines = text.split(QLatin1Char('\n'));
    // A final line end adds no empty line.
    if (!raw_lines.isEmpty() && raw_lines.back().isEmpty())
      raw_lines.pop_back();
    for (QString& raw : raw_lines) {
      if (raw.endsWith(QLatin1Char('\r')))
        raw.chop(1);
      const QString trimmed = TrimBlanks(raw);
      if (trimmed.startsWith(QLatin1Char('['))) {
        const qsizetype close = trimmed.indexOf(QLatin1Char(']'));
        if (close > 0) {
          Section section;
          section.header = raw;
          section.name = TrimBlanks(trimmed.mid(1, close - 1));
          sections_.push_back(std::move(section));
          continue;
        }
        // A header without its bracket is kept as an ordinary line.
        sections_.back().lines.push_back({raw, QString()});
        continue;
      }
      Line line{raw, QString()};
      if (!trimmed.isEmpty() && !trimmed.startsWith(QLatin1Char(';'))) {
        const qsizetype eq = trimmed.indexOf(QLatin1Char('='));
        // A line without '=' is a key without a value, as the Windows
        // functions list it.
        line.key = TrimBlanks(eq < 0 ? trimmed : trimmed.left(eq));
      }
      Section& section = sections_.back();
      if (!line.key.isEmpty())
        section.last_key_line = static_cast<int>(section.lines.size());
      section.lines.push_back(std::move(line));
    }
  }
  // The first of two equal keys counts: rebuild each index from the front.
  for (Section& section : sections_) {
    section.keys.clear();
    section.keys.reserve(section.last_key_line + 1);
    for (int i = static_cast<int>(section.lines.size()) - 1; i >= 0; --i) {
      if (!section.lines[i].key.isEmpty())
        section.keys.insert(Fold(section.lines[i].key), i);
    }
  }
  RebuildSectionIndex();
}

void ProfileFile::RebuildSectionIndex() {
  last_section_name_.clear();
  last_section_ = -1;
  section_index_.clear();
  for (int i = static_cast<int>(sections_.size()) - 1; i >= 1; --i) {
    section_index_.insert(Fold(sections_[i].name), i);
  }
}

ProfileFile::Section* ProfileFile::FindSection(const QString& name) {
  if (last_section_ < 0 || name != last_section_name_) {
    const auto it = section_index_.constFind(Fold(TrimBlanks(name)));
    if (it == section_index_.constEnd())
      return nullptr;
    last_section_name_ = name;
    last_section_ = *it;
  }
  return &sections_[static_cast<size_t>(last_section_)];
}

const ProfileFile::Line* ProfileFile::FindLine(const QString& section, const QString& key) {
  EnsureLoaded();
  const Section* s = FindSection(section);
  if (s == nullptr)
    return nullptr;
  const auto it = s->keys.constFind(Fold(TrimBlanks(key)));
  return it == s->keys.constEnd() ? nullptr : &s->lines[*it];
}

QString ProfileFile::ReadString(const QString& section, const QString& key,
                                const QString& fallback) {
  const Line* line = FindLine(section, key);
  return line == nullptr ? fallback : ValueOf(line->raw);
}

std::int32_t ProfileFile::ReadInteger(const QString& section, const QString& key,
                                      std::int32_t fallback) {
  const Line* line = FindLine(section, key);
  std::int32_t value = 0;
  if (line == nullptr || !number_text::TryParseWholeNumber(ValueOf(line->raw), &value)) {
    return fallback;
  }
  return value;
}

bool ProfileFile::ReadBool(const QString& section, const QString& key, bool fallback) {
  return ReadInteger(section, key, fallback ? 1 : 0) != 0;
}

QList<std::pair<QString, QString>> ProfileFile::ReadSectionEntries(const QString& section) {
  EnsureLoaded();
  QList<std::pair<QString, QString>> entries;
  const Section* s = FindSection(section);
  if (s == nullptr)
    return entries;
  entries.reserve(static_cast<qsizetype>(s->lines.size()));
  for (const Line& line : s->lines) {
    if (!line.key.isEmpty())
      entries.append({line.key, QString()});
  }
  // A repeated key reads the value of its first line, as ReadString does;
  // with no key repeated, every line reads its own.
  const bool repeated = s->keys.size() != entries.size();
  qsizetype at = 0;
  for (const Line& line : s->lines) {
    if (line.key.isEmpty())
      continue;
    entries[at++].second = ValueOf(
        repeated ? s->lines[static_cast<size_t>(s->keys.value(Fold(line.key)))].raw : line.raw);
  }
  return entries;
}

QStringList ProfileFile::ReadSection(const QString& section) {
  EnsureLoaded();
  QStringList keys;
  const Section* s = FindSection(section);
  if (s == nullptr)
    return keys;
  keys.reserve(static_cast<qsizetype>(s->keys.size()));
  for (const Line& line : s->lines) {
    if (!line.key.isEmpty())
      keys.append(line.key);
  }
  return keys;
}

bool ProfileFile::KeyExists(const QString& section, const QString& key) {
  return FindLine(section, key) != nullptr;
}

void ProfileFile::WriteString(const QString& section, const QString& key, const QString& value) {
  EnsureLoaded();
  const QString clean_key = TrimBlanks(key);
  Section* s = FindSection(section);
  if (s == nullptr) {
    // A blank line between the last line of the file and the new header.
    Section& last = sections_.back();
    const bool file_empty = sections_.size() == 1 && last.lines.empty();
    const bool ends_blank = !last.lines.empty() && TrimBlanks(last.lines.back().raw).isEmpty();
    if (!file_empty && !ends_blank)
      last.lines.push_back({QString(), QString()});
    Section fresh;
    fresh.name = TrimBlanks(section);
    fresh.header = QLatin1Char('[') + fresh.name + QLatin1Char(']');
    sections_.push_back(std::move(fresh));
    RebuildSectionIndex();
    s = &sections_.back();
  }
  // One look into the index: a new key gets its place there at once.
  const qsizetype known = s->keys.size();
  int& index = s->keys[Fold(clean_key)];
  if (s->keys.size() == known) {
    Line& line = s->lines[static_cast<size_t>(index)];
    line.raw = line.key + QLatin1Char('=') + value;
  } else {
    // After the last key of the section, before any blank lines that end it;
    // no key line moves.
    const int at = s->last_key_line + 1;
    s->lines.insert(s->lines.begin() + at, {clean_key + QLatin1Char('=') + value, clean_key});
    index = at;
    s->last_key_line = at;
  }
  dirty_ = true;
  if (batch_depth_ == 0)
    Store();
}

void ProfileFile::WriteInteger(const QString& section, const QString& key, std::int32_t value) {
  WriteString(section, key, QString::number(value));
}

void ProfileFile::EraseSection(const QString& section) {
  EnsureLoaded();
  const QString folded = Fold(TrimBlanks(section));
  bool erased = false;
  for (size_t i = sections_.size(); i-- > 1;) {
    if (Fold(sections_[i].name) == folded) {
      sections_.erase(sections_.begin() + static_cast<std::ptrdiff_t>(i));
      erased = true;
    }
  }
  if (!erased)
    return;
  RebuildSectionIndex();
  dirty_ = true;
  if (batch_depth_ == 0)
    Store();
}

void ProfileFile::WriteSection(const QString& section,
                               const QList<std::pair<QString, QString>>& entries) {
  ++batch_depth_;
  try {
    EraseSection(section);
    if (!entries.isEmpty()) {
      // The first entry makes the section as WriteString makes a new one.
      WriteString(section, entries.front().first, entries.front().second);
      Section& s = *FindSection(section);
      s.lines.reserve(static_cast<size_t>(entries.size()));
      s.keys.reserve(entries.size());
      for (qsizetype i = 1; i < entries.size(); ++i) {
        const QString key = TrimBlanks(entries[i].first);
        const qsizetype known = s.keys.size();
        int& index = s.keys[Fold(key)];
        if (s.keys.size() == known)
          continue;
        index = static_cast<int>(s.lines.size());
        const QString& value = entries[i].second;
        QString raw;
        raw.reserve(key.size() + 1 + value.size());
        raw += key;
        raw += QLatin1Char('=');
        raw += value;
        s.lines.push_back({std::move(raw), key});
        s.last_key_line = index;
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

void ProfileFile::Store() {
  QString text;
  qsizetype length = 0;
  for (const Section& s : sections_) {
    length += s.header.size() + eol_.size();
    for (const Line& line : s.lines)
      length += line.raw.size() + eol_.size();
  }
  text.reserve(length);
  for (size_t i = 0; i < sections_.size(); ++i) {
    const Section& s = sections_[i];
    if (i > 0) {
      text += s.header;
      text += eol_;
    }
    for (const Line& line : s.lines) {
      text += line.raw;
      text += eol_;
    }
  }
  TextEncoding::Kind kind = encoding_;
  const QByteArray bytes = TextEncoding::Encode(text, &kind, bom_);

  // A read-only file is refused as Windows refuses it, also to root, and
  // whatever the directory allows.
  const QFileInfo info(path_);
  // (The "user" bits follow access(), which lets root write anything.)
  constexpr QFile::Permissions kAnyWrite =
      QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
  if (info.exists() && (!info.isWritable() || !(info.permissions() & kAnyWrite))) {
    throw FileWriteError(path_, QStringLiteral("файл доступен только для чтения"));
  }
  QSaveFile file(path_);
  if (!file.open(QIODevice::WriteOnly))
    throw FileWriteError(path_, file.errorString());
  if (file.write(bytes) != bytes.size()) {
    const QString reason = file.errorString();
    file.cancelWriting();
    throw FileWriteError(path_, reason);
  }
  if (!file.commit())
    throw FileWriteError(path_, file.errorString());
  encoding_ = kind;
  dirty_ = false;
  const QFileInfo written(path_);
  stamp_size_ = written.size();
  stamp_time_ = written.lastModified();
}
