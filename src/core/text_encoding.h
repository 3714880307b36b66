#pragma once

#include <QByteArray>
#include <QString>

// The encodings of the program's text files. Files from the Windows program are
// in the Cyrillic code page 1251; files written here are UTF-8. A file is read
// as UTF-8 when it is valid UTF-8, else as CP1251, and written back in the
// encoding it was read in.
class TextEncoding {
 public:
  enum class Kind { Utf8, Cp1251 };

  struct Decoded {
    QString text;
    Kind kind = Kind::Utf8;
    bool bom = false;  // a UTF-8 byte-order mark stood at the start
  };

  static Decoded Decode(const QByteArray& bytes);

  // Encodes `text`; a character that CP1251 cannot hold makes the whole text
  // UTF-8 instead (nothing is lost), and `kind` then says so.
  static QByteArray Encode(const QString& text, Kind* kind, bool bom = false);

  static QString DecodeCp1251(const QByteArray& bytes);
  // False when some character has no CP1251 byte.
  static bool EncodeCp1251(const QString& text, QByteArray* out);
  static bool IsValidUtf8(const QByteArray& bytes);
};
