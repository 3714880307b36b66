#pragma once

#include <QChar>
#include <QList>
#include <QString>

#include <utility>

class Catalogue;
class Notices;
class ProfileFile;

// The catalogue's section [Channels] of the channels file: one line per entry,
// the frequency in Hz as the key and the flags and comment as the value, in the
// form the Windows program reads and writes:
//   145500000=*! comment    ("*" known, "!" skipped by the scan, else blanks)
//
// A value that the profile reader would otherwise change (an unflagged comment
// that starts with "*" or "!" or stands in quotes, trailing blanks) is written
// in one pair of double quotes, which every profile reader removes. A comment
// holding line breaks is written on one line with "\" in place of the third
// (blank) character and "\n", "\r" and "\\" escapes in the comment:
//   145500000=*!\first line\nsecond line
// The Windows program reads the flags of such a line and shows its comment as
// one line as it stands. Every line it writes has a blank in that place, and
// the place is taken in the line as it stands in the file, before the reader
// strips blanks and quotes, so every line of the Windows program reads here as
// it reads there, backslashes and all.
//
// Every section [Channels] of the file loads, in file order, and the save
// writes their entries into one. Lines whose key is no frequency are not
// loaded; they are reported once and written back as they stood by the next
// save.
class CatalogueFile {
 public:
  CatalogueFile(ProfileFile& file, Notices& notices, QChar separator);

  // Replaces the catalogue's entries by the section's, in file order.
  void LoadCatalogue(Catalogue& catalogue);
  // When `save` (the state of "Сохранить при выходе из программы") is set,
  // rewrites the section from the catalogue in list order, in one write of the
  // file; otherwise the file is not touched. Throws FileWriteError.
  void SaveCatalogue(const Catalogue& catalogue, bool save);

  static const QString kSection;

 private:
  ProfileFile& file_;
  Notices& notices_;
  QChar separator_;
  QList<std::pair<QString, QString>> kept_;  // lines that were not loaded, as they stood
};
