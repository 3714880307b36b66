#include "core/text_encoding.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <array>

namespace {

// Code page 1251, bytes 0x80..0xFF. The one byte the code page leaves
// undefined (0x98) maps to U+0098 so that every byte survives a round trip.
constexpr std::array<char16_t, 128> kCp1251High = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039,
    0x040A, 0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408,
    0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB,
    0x0458, 0x0405, 0x0455, 0x0457, 0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423,
    0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437, 0x0438, 0x0439, 0x043A, 0x043B,
    0x043C, 0x043D, 0x043E, 0x043F, 0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

}  // namespace

bool TextEncoding::IsValidUtf8(const QByteArray& bytes) {
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString text = decoder.decode(bytes);
  return !decoder.hasError();
}

QString TextEncoding::DecodeCp1251(const QByteArray& bytes) {
  QString text;
  text.resize(bytes.size());
  QChar* out = text.data();
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    const auto b = static_cast<unsigned char>(bytes.at(i));
    out[i] = b < 0x80 ? QChar(b) : QChar(kCp1251High[b - 0x80]);
  }
  return text;
}

bool TextEncoding::EncodeCp1251(const QString& text, QByteArray* out) {
  static const std::array<unsigned char, 0x10000>* reverse = [] {
    auto* table = new std::array<unsigned char, 0x10000>{};
    for (int b = 0x80; b < 0x100; ++b)
      (*table)[kCp1251High[b - 0x80]] = static_cast<unsigned char>(b);
    return table;
  }();
  out->clear();
  out->reserve(text.size());
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    if (u < 0x80) {
      out->append(static_cast<char>(u));
      continue;
    }
    const unsigned char b = (*reverse)[u];
    if (b == 0)
      return false;
    out->append(static_cast<char>(b));
  }
  return true;
}

TextEncoding::Decoded TextEncoding::Decode(const QByteArray& bytes) {
  Decoded result;
  const bool bom = bytes.startsWith("\xEF\xBB\xBF");
  const QByteArray body = bom ? bytes.mid(3) : bytes;
  if (IsValidUtf8(body)) {
    result.kind = Kind::Utf8;
    result.bom = bom;
    result.text = QString::fromUtf8(body);
  } else {
    result.kind = Kind::Cp1251;
    result.text = DecodeCp1251(bytes);
  }
  return result;
}

QByteArray TextEncoding::Encode(const QString& text, Kind* kind, bool bom) {
  if (*kind == Kind::Cp1251) {
    QByteArray out;
    if (EncodeCp1251(text, &out))
      return out;
    *kind = Kind::Utf8;
  }
  QByteArray out = text.toUtf8();
  if (bom)
    out.prepend("\xEF\xBB\xBF");
  return out;
}
