#pragma once

#include <QChar>
#include <QString>

#include <cstdint>

// Number texts shared by every part of the program. The decimal separator is
// always passed in (the system locale's in the program, either in tests), and
// the extended-precision steps use long double: the 64-bit-mantissa x87 format
// on x86-64 Linux.
namespace number_text {

// The decimal separator of the system locale.
QChar SystemSeparator();

// Trims characters 0..32, turns every ',' and '.' into `separator`, then
// converts as ConvertDecimal does. Throws ConversionError.
double ParseDecimal(const QString& text, QChar separator);

// The conversion itself: optional blanks, optional sign, digits with at most
// one `separator` (at least one digit), an optional exponent, optional blanks,
// nothing else. Formed in extended precision, rounded to double. Throws
// ConversionError on anything else or beyond the extended range.
double ConvertDecimal(const QString& text, QChar separator);
long double ConvertDecimalExtended(const QString& text, QChar separator);

// The general decimal form with `precision` significant digits, trailing zeros
// and a trailing separator dropped; exponent form below 0.00001 or with more
// integer digits than `precision`.
QString FormatGeneral(double x, int precision, QChar separator);

// FormatGeneral with 15 digits: how the program writes every real number.
QString FormatReal(double x, QChar separator);

// Hz to MHz: the product with the extended value nearest to 1e-6, rounded to
// double. Every Hz value looked up in the catalogue goes through here.
double HzToMHz(std::uint32_t hz);

// MHz back to whole Hz: mhz * 1e6 + 0.5 in extended precision, truncated toward
// zero to a 64-bit integer whose low 32 bits are the result.
std::uint32_t NearestHz(double mhz);

// Low 32 bits of an extended value truncated toward zero to 64 bits (values
// beyond the 64-bit range saturate before the cut).
std::uint32_t TruncateToLow32(long double value);

// A whole decimal number as the numeric fields hold it: optional leading
// blanks, an optional sign, decimal digits (or hexadecimal after '$' or "0x"),
// nothing after, within the signed 32-bit range. Throws ConversionError.
std::int32_t ParseWholeNumber(const QString& text);

// The same, without throwing.
bool TryParseWholeNumber(const QString& text, std::int32_t* value);

}  // namespace number_text
