/*
 * Makes every comma and dot in the text the given separator, converts the result and then tests it
 * against the bounds. A failed conversion and a value out of bounds each return early with their
 * own warning and accepted still false; retyped is filled before either can happen.
 */
#include "core/real_input.h"

#include "core/conversion_error.h"
#include "core/number_text.h"

RealInput::Result RealInput::Evaluate(const QString& text, double low, double high, bool inclusive,
                                      QChar separator) {
  Result result;
  result.retyped = text;
  for (QChar& c : result.retyped) {
    if (c == QLatin1Char(',') || c == QLatin1Char('.'))
      c = separator;
  }
  double value = 0;
  try {
    // Not trimmed here: the conversion itself allows blanks around the number.
    value = number_text::ConvertDecimal(result.retyped, separator);
  } catch (const ConversionError&) {
    result.warning = QStringLiteral("Необходимо ввести вещественное число!");
    return result;
  }
  // Only two zeros switch the check off. With 0 and 5 the bounds hold, and when inclusive is false
  // 0 and 5 themselves are refused.
  const bool bounded = !(low == 0 && high == 0);
  const bool inside =
      !bounded || (inclusive ? low <= value && value <= high : low < value && value < high);
  if (!inside) {
    result.warning = QStringLiteral("Число должно находиться между ") +
                     number_text::FormatReal(low, separator) + QStringLiteral(" и ") +
                     number_text::FormatReal(high, separator) + QStringLiteral("\n(") +
                     (inclusive ? QStringLiteral("включая") : QStringLiteral("исключая")) +
                     QStringLiteral(" границы)");
    return result;
  }
  result.accepted = true;
  result.value = value;
  return result;
}
