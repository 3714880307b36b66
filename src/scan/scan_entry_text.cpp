/*
 * Formats frequencies and steps as decimal text for scan task lines. RangeText sends its three
 * numbers through PlainGeneral, which falls back to Fixed when the general form has an exponent.
 */
#include "scan/scan_entry_text.h"

#include "core/number_text.h"

#include <charconv>
#include <cmath>

namespace scan_entry_text {

namespace {

// Fixed notation with `decimals` places, trailing zeros and a trailing
// separator dropped.
QString Fixed(double x, int decimals, QChar separator) {
  char buffer[512];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::fixed, decimals);
  QString text = QString::fromLatin1(buffer, result.ptr - buffer);
  const qsizetype point = text.indexOf(QLatin1Char('.'));
  // Zeros are trimmed only after a decimal point: in "10000" they are digits of the number and
  // must stay.
  if (point >= 0) {
    while (text.endsWith(QLatin1Char('0')))
      text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
      text.chop(1);
    else
      text[point] = separator;
  }
  return text;
}

}  // namespace

QString PlainGeneral(double x, int precision, QChar separator) {
  QString general = number_text::FormatGeneral(x, precision, separator);
  const qsizetype e = general.indexOf(QLatin1Char('E'));
  if (!std::isfinite(x) || e < 0)
    return general;
  const int exponent = general.mid(e + 1).toInt();
  if (exponent >= 0)
    return Fixed(x, 0, separator);
  // The negative exponent adds the places taken by leading zeros: 0.00001234 with precision 4 has
  // exponent -5, so 4 - 1 + 5 = 8 decimals keep all four digits.
  return Fixed(x, precision - 1 - exponent, separator);
}

QString RangeText(double start_mhz, double stop_mhz, double step_khz, QChar separator) {
  const QString dash = QStringLiteral(" - ");
  return PlainGeneral(start_mhz, 9, separator) + dash + PlainGeneral(stop_mhz, 9, separator) +
         dash + PlainGeneral(step_khz, 4, separator);
}

QString FrequencyText(double mhz, QChar separator) {
  return number_text::FormatReal(mhz, separator);
}

}  // namespace scan_entry_text
