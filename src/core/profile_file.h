#pragma once

#include "core/disk_io.h"
#include "core/text_encoding.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

// A profile (ini) file with the reading and writing rules of the Windows
// profile functions, so that files carry over from the Windows program:
// sections and keys matched without regard to case, values stripped of blanks
// and one pair of enclosing quotes, the first of two equal sections or keys
// counting, a new key added at the end of its section and a new section at
// the end of the file. Lines the program does not touch are written back byte
// for byte, line ends included, in the file's own encoding (UTF-8, code page
// 1251 or UTF-16, with the byte-order mark it had). Unlike the Windows
// functions there is no limit on value or key-list length. The memory a file
// takes stays within a small multiple of its size.
//
// Every write reaches the disk before it returns (the file is replaced
// atomically), unless it happens between BeginUpdate and EndUpdate, which
// write the file once. A write the file system refuses throws FileWriteError
// and leaves the old file whole.
//
// A file that stands there but cannot be read (no read permission, a folder,
// a link to a missing file, an input/output error) reads as empty and is
// never written over: ReadProblem says why it could not be read, changes stay
// in memory, and every write that would store them throws FileWriteError.
class ProfileFile {
 public:
  explicit ProfileFile(QString path, DiskIo& disk = DiskIo::System());

  const QString& Path() const { return path_; }

  QString ReadString(const QString& section, const QString& key, const QString& fallback);
  std::int32_t ReadInteger(const QString& section, const QString& key, std::int32_t fallback);
  bool ReadBool(const QString& section, const QString& key, bool fallback);
  // The key names of a section in file order; empty when there is no section.
  QStringList ReadSection(const QString& section);
  // Every key line of every section of that name, in file order, each with
  // its own value: as ReadString reads it, or with `raw` the text after "="
  // exactly as it stands. Lists kept in a section read whole this way even
  // where the file repeats the section or a key, so that rewriting the
  // section loses nothing.
  QList<std::pair<QString, QString>> ReadSectionEntries(const QString& section, bool raw = false);
  bool KeyExists(const QString& section, const QString& key);

  // Line breaks in the key or the value become blanks: a value is one line.
  // A carriage return that the reader cannot take for a line end (one inside
  // the text, not before a line feed nor at the end of the line) is kept, so
  // that a key or value read with one writes back as it stood.
  void WriteString(const QString& section, const QString& key, const QString& value);
  void WriteInteger(const QString& section, const QString& key, std::int32_t value);
  // Removes every section of that name with its lines.
  void EraseSection(const QString& section);
  // Replaces the section whole, as EraseSection and then WriteString for each
  // entry in order would, in one write of the file: the section goes to the
  // end of the file, a key that comes again (in any case) keeps its first
  // value, and no entries leave no section.
  void WriteSection(const QString& section, const QList<std::pair<QString, QString>>& entries);

  // Batches writes: the file is written once by the outermost EndUpdate, which
  // throws FileWriteError when it cannot be written.
  void BeginUpdate();
  void EndUpdate();
  // Drops the batch's changes (after a failed EndUpdate, for instance): the
  // next access reads the file again.
  void DiscardChanges();

  // The encoding the file will be written in.
  TextEncoding::Kind Encoding();
  // Why the file could not be read; empty when it was read or does not exist.
  QString ReadProblem();

  // A value as the Windows functions return it: blanks removed, then one pair
  // of matching enclosing quotes.
  static QString CleanValue(QStringView raw);

 private:
  // A line: where its text starts (in text_, or in added_ at ~begin when
  // negative) and the next line of its section (-1 at the end).
  struct Line {
    qint32 begin = 0;
    qint32 next = -1;
  };
  struct Section {
    qint32 header = -1;  // its header line; -1 for the lines before any header
    qint32 first = -1;   // its first and last line after the header
    qint32 last = -1;
    qint32 last_key = -1;  // its last key line
    qint32 keys = 0;       // its key lines; -1 once erased
  };
  // Ids (of sections, or of the key lines of one section) by their name in
  // any letter case, the first of equal names counting: open addressing, a
  // few bytes an id.
  struct Index {
    struct Cell {
      quint32 hash = 0;
      qint32 id = -1;  // -1: empty
    };
    std::vector<Cell> cells;
    qint32 count = 0;
  };

  void EnsureLoaded();
  void Parse(QString text);
  QStringView LineText(qint32 line) const;
  QStringView SectionName(qint32 section) const;
  bool Live(qint32 section) const { return sections_[section].keys >= 0; }
  qint32 FindSection(QStringView name) const;
  qint32 FindKey(qint32 section, QStringView key);
  // The section a write goes to, made at the end of the file when missing.
  qint32 SectionForWrite(const QString& section);
  // Writes `key` (one line, without outer blanks) with `value` into section
  // `s`: over line `found`, or as a new key line when it is -1.
  void PutKey(qint32 s, qint32 found, QStringView key, QStringView value);
  qint32 AddLine(const QString& text);
  void AppendLine(qint32 section, qint32 line);
  void RebuildSectionIndex();
  void Store();

  QString path_;
  DiskIo& disk_;
  bool loaded_ = false;
  bool dirty_ = false;
  int batch_depth_ = 0;
  qint64 stamp_size_ = -1;
  QDateTime stamp_time_;
  QString read_problem_;
  TextEncoding::Kind encoding_ = TextEncoding::Kind::Utf8;
  bool bom_ = false;
  QString eol_ = QStringLiteral("\r\n");

  QString text_;   // the file as read
  QString added_;  // lines made since, each followed by '\n'
  std::vector<Line> lines_;
  std::vector<Section> sections_;  // in file order; [0] holds the lines before any header
  Index section_index_;
  std::unordered_map<qint32, Index> key_indexes_;  // of sections with many keys
};
