// Number parsing and formatting: any text through the decimal and whole-number
// readers, and what they read written back and read again.

#include "core/number_text.h"
#include "core/conversion_error.h"
#include "fuzz_check.h"

#include <QString>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>

namespace {

using number_text::ConvertDecimal;
using number_text::FormatGeneral;
using number_text::FormatReal;
using number_text::ParseDecimal;

std::optional<double> TryParse(const QString& text, QChar separator) {
  try {
    return ParseDecimal(text, separator);
  } catch (const ConversionError&) {
    return std::nullopt;
  }
}

std::optional<double> TryConvert(const QString& text, QChar separator) {
  try {
    return ConvertDecimal(text, separator);
  } catch (const ConversionError&) {
    return std::nullopt;
  }
}

// Fewer digits may round the largest doubles up beyond the double range:
// such a text is still a number, one too large to use.
bool BeyondDoubles(const QString& text, QChar separator) {
  try {
    return std::fabs(number_text::ConvertDecimalExtended(text, separator)) >
           std::numeric_limits<double>::max();
  } catch (const ConversionError&) {
    return false;
  }
}

// Equal to the bit; zero is zero whatever its sign, which no text keeps.
bool Same(double a, double b) {
  return std::memcmp(&a, &b, sizeof a) == 0 || (a == 0 && b == 0);
}

// What the program writes reads back: exactly with 17 digits, and with the 15
// it writes files with, to a number that it writes the same way again (a
// subnormal number has fewer digits than that to give).
void CheckWritten(double x, QChar separator) {
  if (!std::isfinite(x))
    return;
  const QString exact = FormatGeneral(x, 17, separator);
  const std::optional<double> back = TryConvert(exact, separator);
  FuzzRequire(back && Same(*back, x), "17 digits read back exactly", exact);
  const QString real = FormatReal(x, separator);
  const std::optional<double> again = TryParse(real, separator);
  FuzzRequire(again.has_value() || BeyondDoubles(real, separator), "a written number reads back",
              real);
  FuzzRequire(!again || std::fpclassify(x) == FP_SUBNORMAL || FormatReal(*again, separator) == real,
              "a written number is written the same again",
              real + QStringLiteral(" -> ") + (again ? FormatReal(*again, separator) : QString()));
  for (int precision = 1; precision <= 17; ++precision) {
    const QString text = FormatGeneral(x, precision, separator);
    FuzzRequire(TryConvert(text, separator).has_value() || BeyondDoubles(text, separator),
                "every precision reads back", text);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0)
    return 0;
  const QChar separator = (data[0] & 1) != 0 ? QLatin1Char(',') : QLatin1Char('.');
  const QString text =
      QString::fromUtf8(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));

  // Decimal texts: either separator reads the same, and what the strict
  // conversion takes the lenient reader takes too.
  const std::optional<double> parsed = TryParse(text, separator);
  const std::optional<double> other =
      TryParse(text, separator == QLatin1Char(',') ? QLatin1Char('.') : QLatin1Char(','));
  FuzzRequire(parsed.has_value() == other.has_value() && (!parsed || Same(*parsed, *other)),
              "',' and '.' read alike", Shown(text));
  const std::optional<double> converted = TryConvert(text, separator);
  FuzzRequire(!converted || (parsed && Same(*converted, *parsed)),
              "the strict conversion agrees with the reader", Shown(text));
  if (parsed)
    CheckWritten(*parsed, separator);

  // Whole numbers: the throwing and the quiet form agree, and the value
  // written in decimal reads back.
  std::int32_t whole = 0;
  const bool ok = number_text::TryParseWholeNumber(text, &whole);
  bool threw = false;
  try {
    FuzzRequire(number_text::ParseWholeNumber(text) == whole, "both whole-number readers agree",
                Shown(text));
  } catch (const ConversionError&) {
    threw = true;
  }
  FuzzRequire(ok != threw, "the whole-number reader throws exactly when it fails", Shown(text));
  if (ok) {
    std::int32_t back = 0;
    FuzzRequire(number_text::TryParseWholeNumber(QString::number(whole), &back) && back == whole,
                "a whole number reads back", Shown(text));
  }

  // Raw values: any double written and read back, any Hz through MHz and back.
  if (size >= 9) {
    double raw = 0;
    std::memcpy(&raw, data + 1, sizeof raw);
    CheckWritten(raw, separator);
    number_text::NearestHz(raw);
  }
  if (size >= 5) {
    std::uint32_t hz = 0;
    std::memcpy(&hz, data + 1, sizeof hz);
    FuzzRequire(number_text::NearestHz(number_text::HzToMHz(hz)) == hz, "Hz -> MHz -> Hz",
                QString::number(hz));
  }
  return 0;
}
