// Text decoding and encoding: any bytes read as the program reads its files
// and written back in the encoding they were read in come back unchanged.

#include "core/text_encoding.h"
#include "fuzz_check.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const TextEncoding::Decoded decoded = TextEncoding::Decode(bytes);
  TextEncoding::Kind kind = decoded.kind;
  const QByteArray written = TextEncoding::Encode(decoded.text, &kind, decoded.bom);
  FuzzRequire(kind == decoded.kind, "text read is written in the encoding it was read in",
              Shown(bytes));
  FuzzRequire(written == bytes, "bytes read and written back are unchanged",
              Shown(bytes) + QStringLiteral(" -> ") + Shown(written));

  // Code page 1251 holds every byte.
  QByteArray cp1251;
  FuzzRequire(
      TextEncoding::EncodeCp1251(TextEncoding::DecodeCp1251(bytes), &cp1251) && cp1251 == bytes,
      "every byte survives code page 1251", Shown(bytes));
  return 0;
}
