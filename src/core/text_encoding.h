#pragma once

#include <QByteArray>
#include <QString>

// The encodings of the program's text files. Files from the Windows program are
// in the Cyrillic code page 1251, or in UTF-16 with its byte-order mark (the
// Windows profile functions read and write both); files written here are
// UTF-8. A file with a UTF-16 mark is UTF-16; any other is read as UTF-8 when
// it is valid UTF-8 (after an optional UTF-8 mark), else as CP1251. A file is
// written back in the encoding it was read in, with the mark it had.
class TextEncoding {
 public:
  enum class Kind { Utf8, Cp1251, Utf16Le, Utf16Be };

  struct Decoded {
    QString text;
    Kind kind = Kind::Utf8;
    // A byte-order mark stood at the start: the UTF-16 one, or the UTF-8 one
    // (also before a CP1251 body). It is not part of the text.
    bool bom = false;
  };

  // Every byte survives: Encode of what Decode gives yields the same bytes.
  static Decoded Decode(const QByteArray& bytes);

  // Encodes `text`, after the byte-order mark of `kind` when `bom` is set
  // (UTF-16 always has its mark; CP1251 takes the UTF-8 one), and before
  // any text whose bytes would begin as that mark does, so that Decode gives
  // the text back whole. A character
  // CP1251 cannot hold makes the whole text UTF-8 instead (nothing is lost),
  // and `kind` then says so.
  static QByteArray Encode(const QString& text, Kind* kind, bool bom = false);

  static QString DecodeCp1251(QByteArrayView bytes);
  // False when some character has no CP1251 byte.
  static bool EncodeCp1251(const QString& text, QByteArray* out);
  static bool IsValidUtf8(const QByteArray& bytes);
};
