#pragma once

#include "core/text_encoding.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <utility>
#include <vector>

// A profile (ini) file with the reading and writing rules of the Windows
// profile functions, so that files carry over from the Windows program:
// sections and keys matched without regard to case, values stripped of blanks
// and one pair of enclosing quotes, the first of two equal sections or keys
// counting, a new key added at the end of its section and a new section at
// the end of the file. Lines the program does not understand are kept as they
// are. Unlike the Windows functions there is no limit on value or key-list
// length.
//
// Every write reaches the disk before it returns (the file is replaced
// atomically), unless it happens between BeginUpdate and EndUpdate, which
// write the file once. A write the file system refuses throws FileWriteError
// and leaves the old file whole.
class ProfileFile {
 public:
  explicit ProfileFile(QString path);

  const QString& Path() const { return path_; }

  QString ReadString(const QString& section, const QString& key, const QString& fallback);
  std::int32_t ReadInteger(const QString& section, const QString& key, std::int32_t fallback);
  bool ReadBool(const QString& section, const QString& key, bool fallback);
  // The key names of a section in file order; empty when there is no section.
  QStringList ReadSection(const QString& section);
  // Every key of a section in file order with the value ReadString gives for
  // it: the whole section in one pass.
  QList<std::pair<QString, QString>> ReadSectionEntries(const QString& section);
  bool KeyExists(const QString& section, const QString& key);

  void WriteString(const QString& section, const QString& key, const QString& value);
  void WriteInteger(const QString& section, const QString& key, std::int32_t value);
  void EraseSection(const QString& section);
  // Replaces the section whole, as EraseSection and then WriteString for each
  // entry in order would, but in one pass: the section goes to the end of
  // the file, a key that comes again (in any case) keeps its first value, and
  // no entries leave no section.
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

 private:
  struct Line {
    QString raw;
    QString key;  // empty for lines that are not keys
  };
  struct Section {
    QString header;  // the raw header line; empty for the lines before the first section
    QString name;
    std::vector<Line> lines;
    QHash<QString, int> keys;  // case-folded key -> first line with it
    int last_key_line = -1;
  };

  void EnsureLoaded();
  void Parse(const QString& text);
  void RebuildSectionIndex();
  Section* FindSection(const QString& name);
  const Line* FindLine(const QString& section, const QString& key);
  void Store();
  static QString Fold(const QString& s);

  QString path_;
  bool loaded_ = false;
  bool dirty_ = false;
  int batch_depth_ = 0;
  qint64 stamp_size_ = -1;
  QDateTime stamp_time_;
  TextEncoding::Kind encoding_ = TextEncoding::Kind::Utf8;
  bool bom_ = false;
  QString eol_ = QStringLiteral("\r\n");
  std::vector<Section> sections_;  // sections_[0] holds the lines before any header
  QHash<QString, int> section_index_;
  // The section asked for last, as asked (a catalogue asks for one section a
  // hundred thousand times in a row); -1 when none.
  QString last_section_name_;
  int last_section_ = -1;
};
