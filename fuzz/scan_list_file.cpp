// The scan list file: any file read, its lines written back in the encoding
// it was read in, and read again.

#include "scan/scan_list_file.h"
#include "core/text_encoding.h"
#include "fuzz_check.h"
#include "scratch_file.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const QString path = ScratchPath(QStringLiteral("list.lst"));
  PutBytes(path, bytes);
  const ScanListFile::Contents read = ScanListFile::Read(path);
  for (const QString& line : read.lines) {
    FuzzRequire(!line.contains(QLatin1Char('\r')) && !line.contains(QLatin1Char('\n')),
                "a line holds no line end", Shown(bytes));
  }

  ScanListFile::Write(path, read.lines, read.encoding);
  const QByteArray written = GetBytes(path);
  const ScanListFile::Contents again = ScanListFile::Read(path);
  FuzzRequire(again.encoding == read.encoding, "a list is written in the encoding it was read in",
              Shown(bytes));
  FuzzRequire(again.lines == read.lines, "a list written back reads the same lines",
              Shown(bytes) + QStringLiteral(" -> ") + Shown(written));

  // A file in the form the program writes (every line ended by CR LF, no
  // byte-order mark, UTF-16 with its mark included) is written back byte for
  // byte.
  const bool utf16 =
      read.encoding == TextEncoding::Kind::Utf16Le || read.encoding == TextEncoding::Kind::Utf16Be;
  const bool own_form =
      !utf16 && !bytes.startsWith("\xEF\xBB\xBF") && (bytes.isEmpty() || bytes.endsWith("\r\n")) &&
      bytes.count('\r') == bytes.count("\r\n") && bytes.count('\n') == bytes.count("\r\n");
  FuzzRequire(!own_form || written == bytes, "a list in the program's own form is kept unchanged",
              Shown(bytes) + QStringLiteral(" -> ") + Shown(written));

  ScanListFile::Write(path, again.lines, again.encoding);
  FuzzRequire(GetBytes(path) == written, "a list written twice is the same file", Shown(bytes));
  return 0;
}
