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

namespace {

const QByteArray kUtf8Mark("\xEF\xBB\xBF");
const QByteArray kUtf16LeMark("\xFF\xFE");
const QByteArray kUtf16BeMark("\xFE\xFF");

// Every 16-bit unit as it stands, unpaired surrogates included, so that every
// byte pair comes back.
QString DecodeUtf16(QByteArrayView body, bool big_endian) {
  QString text(body.size() / 2, Qt::Uninitialized);
  QChar* out = text.data();
  const auto* in = reinterpret_cast<const unsigned char*>(body.data());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const unsigned first = in[2 * i];
    const unsigned second = in[2 * i + 1];
    out[i] =
        QChar(static_cast<char16_t>(big_endian ? (first << 8) | second : (second << 8) | first));
  }
  return text;
}

QByteArray EncodeUtf16(const QString& text, bool big_endian) {
  QByteArray bytes = big_endian ? kUtf16BeMark : kUtf16LeMark;
  const qsizetype mark = bytes.size();
  bytes.resize(mark + 2 * text.size());
  char* out = bytes.data() + mark;
  for (const QChar c : text) {
    const auto high = static_cast<char>(c.unicode() >> 8);
    const auto low = static_cast<char>(c.unicode() & 0xFF);
    *out++ = big_endian ? high : low;
    *out++ = big_endian ? low : high;
  }
  return bytes;
}

// The text of valid UTF-8, a byte-order mark inside it kept as a character;
// nothing when the bytes are not valid UTF-8.
bool DecodeUtf8(QByteArrayView bytes, QString* text) {
  QStringDecoder decoder(QStringDecoder::Utf8,
                         QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
  *text = decoder.decode(bytes);
  return !decoder.hasError();
}

}  // namespace

bool TextEncoding::IsValidUtf8(const QByteArray& bytes) {
  QString text;
  return DecodeUtf8(bytes, &text);
}

QString TextEncoding::DecodeCp1251(QByteArrayView bytes) {
  QString text(bytes.size(), Qt::Uninitialized);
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
  // A UTF-16 file has its mark and whole 16-bit units.
  const bool le = bytes.startsWith(kUtf16LeMark);
  if ((le || bytes.startsWith(kUtf16BeMark)) && bytes.size() % 2 == 0) {
    result.kind = le ? Kind::Utf16Le : Kind::Utf16Be;
    result.bom = true;
    result.text = DecodeUtf16(QByteArrayView(bytes).sliced(2), !le);
    return result;
  }
  result.bom = bytes.startsWith(kUtf8Mark);
  const QByteArrayView body = QByteArrayView(bytes).sliced(result.bom ? kUtf8Mark.size() : 0);
  if (DecodeUtf8(body, &result.text)) {
    result.kind = Kind::Utf8;
  } else {
    result.kind = Kind::Cp1251;
    result.text = DecodeCp1251(body);
  }
  return result;
}

// Text whose bytes begin as the UTF-8 mark does (a mark that stood twice, or
// its three characters in code page 1251) gets a mark of its own, or the next
// read would take those bytes for the mark and drop them.
QByteArray TextEncoding::Encode(const QString& text, Kind* kind, bool bom) {
  switch (*kind) {
    case Kind::Utf16Le:
    case Kind::Utf16Be:
      return EncodeUtf16(text, *kind == Kind::Utf16Be);
    case Kind::Cp1251: {
      QByteArray out;
      if (EncodeCp1251(text, &out))
        return bom || out.startsWith(kUtf8Mark) ? kUtf8Mark + out : out;
      *kind = Kind::Utf8;
      break;
    }
    case Kind::Utf8:
      break;
  }
  QByteArray out = text.toUtf8();
  if (bom || out.startsWith(kUtf8Mark))
    out.prepend(kUtf8Mark);
  return out;
}
