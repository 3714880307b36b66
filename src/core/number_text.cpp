/*
 * Converts between number texts and values: decimals, whole numbers and frequencies. ParseDecimal
 * trims the text and unifies its separators, ConvertDecimal rounds to double, and
 * ConvertDecimalExtended beneath them checks the grammar before strtold sees the text; a refusal
 * on that path is a ConversionError. In the other direction FormatGeneral lays out the digits that
 * std::to_chars produces. The frequency conversions work in long double and round or cut only at
 * the end.
 */
#include "core/number_text.h"

#include "core/conversion_error.h"

#include <QLocale>

#include <locale.h>
#include <cerrno>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace number_text {

namespace {

bool IsDigit(QChar c) {
  return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// strtold in the "C" locale, whatever LC_NUMERIC the application runs under.
long double StrToLdC(const char* text, char** end) {
  // Made once and kept for the life of the process, so a conversion does not pay for a new locale.
  static locale_t c_locale = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr));
  return strtold_l(text, end, c_locale);
}

}  // namespace

QChar SystemSeparator() {
  const QString point = QLocale::system().decimalPoint();
  return point.isEmpty() ? QLatin1Char('.') : point.at(0);
}

long double ConvertDecimalExtended(const QString& text, QChar separator) {
  // Validate by hand (the grammar is narrower than strtold's), building a
  // plain ASCII copy with '.' as the separator for the conversion.
  QByteArray ascii;
  ascii.reserve(text.size());
  qsizetype i = 0;
  const qsizetype n = text.size();
  while (i < n && text.at(i) == QLatin1Char(' '))
    ++i;
  if (i < n && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-'))) {
    ascii.append(static_cast<char>(text.at(i).unicode()));
    ++i;
  }
  int digits = 0;
  bool seen_separator = false;
  // A second separator ends this loop like any foreign character; the check for leftover text
  // further down then refuses it.
  while (i < n) {
    const QChar c = text.at(i);
    if (IsDigit(c)) {
      ascii.append(static_cast<char>(c.unicode()));
      ++digits;
    } else if (c == separator && !seen_separator) {
      ascii.append('.');
      seen_separator = true;
    } else {
      break;
    }
    ++i;
  }
  // Digits count on either side of the separator, so "5," and ",5" pass while a lone sign or
  // separator does not.
  if (digits == 0)
    throw ConversionError::NotAReal(text);
  if (i < n && (text.at(i) == QLatin1Char('e') || text.at(i) == QLatin1Char('E'))) {
    ascii.append('e');
    ++i;
    if (i < n && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-'))) {
      ascii.append(static_cast<char>(text.at(i).unicode()));
      ++i;
    }
    int exponent_digits = 0;
    while (i < n && IsDigit(text.at(i))) {
      ascii.append(static_cast<char>(text.at(i).unicode()));
      ++exponent_digits;
      ++i;
    }
    if (exponent_digits == 0)
      throw ConversionError::NotAReal(text);
  }
  while (i < n && text.at(i) == QLatin1Char(' '))
    ++i;
  if (i != n)
    throw ConversionError::NotAReal(text);

  // strtold sets errno only on a range error and never clears it, so an old value would be
  // mistaken for one.
  errno = 0;
  char* end = nullptr;
  const long double value = StrToLdC(ascii.constData(), &end);
  // Underflow reports ERANGE too; its tiny or zero result is accepted, and only overflow is
  // refused.
  if (std::isinf(value) || (errno == ERANGE && value != 0.0L && std::fabs(value) > 1.0L)) {
    throw ConversionError::NotAReal(text);
  }
  return value;
}

double ConvertDecimal(const QString& text, QChar separator) {
  const long double value = ConvertDecimalExtended(text, separator);
  // Values beyond the double range (but inside the extended one) become
  // infinities when rounded; they are no number the program can use.
  const double rounded = static_cast<double>(value);
  // "1E400" fits the extended range but not a double, so it is refused here.
  if (std::isinf(rounded))
    throw ConversionError::NotAReal(text);
  return rounded;
}

double ParseDecimal(const QString& text, QChar separator) {
  qsizetype first = 0;
  qsizetype last = text.size();
  while (first < last && text.at(first).unicode() <= 32)
    ++first;
  while (last > first && text.at(last - 1).unicode() <= 32)
    --last;
  // Plain whole numbers of up to 18 digits (the keys of a channels file) are
  // exact in extended precision: read them without the general conversion.
  if (last > first && last - first <= 18) {
    // 18 digits stay below 10^18, well inside 64 bits, so the sum cannot overflow. A sign, a
    // separator or a blank inside the text stops the loop early and leads to the general
    // conversion.
    std::uint64_t whole = 0;
    qsizetype i = first;
    while (i < last && IsDigit(text.at(i)))
      whole = whole * 10 + (text.at(i++).unicode() - u'0');
    if (i == last)
      return static_cast<double>(static_cast<long double>(whole));
  }
  QString work = text.mid(first, last - first);
  // Either mark is accepted whatever the locale. Both become the same character, so "1.234,5" ends
  // up with two separators and is refused: there is no digit grouping.
  for (QChar& c : work) {
    if (c == QLatin1Char(',') || c == QLatin1Char('.'))
      c = separator;
  }
  try {
    return ConvertDecimal(work, separator);
  } catch (const ConversionError&) {
    // Thrown anew so that the message quotes the caller's text, not the trimmed copy with its
    // separators replaced.
    throw ConversionError::NotAReal(text);
  }
}

QString FormatGeneral(double x, int precision, QChar separator) {
  if (std::isnan(x))
    return QStringLiteral("NAN");
  if (std::isinf(x))
    return x > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
  // Catches negative zero as well, which would otherwise be written with a sign.
  if (x == 0.0)
    return QStringLiteral("0");
  if (precision < 1)
    precision = 1;
  // 17 significant digits identify every double; the limit also keeps the text far below the 64
  // bytes of the buffer.
  if (precision > 17)
    precision = 17;

  char buffer[64];
  // Rounding happens here, before the form is chosen, so a carry is already in the exponent:
  // 9.9996 with 4 digits becomes 1.000e+01 and is written as 10.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, x,
                                    std::chars_format::scientific, precision - 1);
  const std::string_view sci(buffer, static_cast<size_t>(result.ptr - buffer));
  // sci looks like "-1.2345e+02".
  const bool negative = sci.front() == '-';
  const size_t e_pos = sci.find('e');
  std::string digits;
  for (size_t k = negative ? 1 : 0; k < e_pos; ++k) {
    if (sci[k] != '.')
      digits.push_back(sci[k]);
  }
  int exponent = 0;
  // std::from_chars takes a minus sign but no plus, so the plus is stepped over.
  std::from_chars(sci.data() + e_pos + (sci[e_pos + 1] == '+' ? 2 : 1), sci.data() + sci.size(),
                  exponent);
  while (digits.size() > 1 && digits.back() == '0')
    digits.pop_back();

  QString out;
  if (negative)
    out.append(QLatin1Char('-'));
  // With 3 digits, 1234 has exponent 3 and becomes 1.23E3 (with '.' as separator); 0.00001 has
  // exponent -5 and is still written out, while 0.000001 becomes 1E-6.
  if (exponent < -5 || exponent >= precision) {
    out.append(QLatin1Char(digits[0]));
    if (digits.size() > 1) {
      out.append(separator);
      out.append(QLatin1String(digits.data() + 1, static_cast<qsizetype>(digits.size() - 1)));
    }
    out.append(QLatin1Char('E'));
    if (exponent < 0)
      out.append(QLatin1Char('-'));
    out.append(QString::number(std::abs(exponent)));
    return out;
  }
  if (exponent >= 0) {
    const size_t int_digits = static_cast<size_t>(exponent) + 1;
    // The stripped zeros may belong to the integer part and are put back: 1200 leaves the digits
    // "12" and needs 4 places, so two zeros follow.
    if (digits.size() <= int_digits) {
      out.append(QLatin1String(digits.data(), static_cast<qsizetype>(digits.size())));
      out.append(QString(static_cast<qsizetype>(int_digits - digits.size()), QLatin1Char('0')));
    } else {
      out.append(QLatin1String(digits.data(), static_cast<qsizetype>(int_digits)));
      out.append(separator);
      out.append(QLatin1String(digits.data() + int_digits,
                               static_cast<qsizetype>(digits.size() - int_digits)));
    }
  } else {
    // The exponent gives the zeros after the separator: 0.00123 has exponent -3, hence two zeros
    // before "123".
    out.append(QLatin1Char('0'));
    out.append(separator);
    out.append(QString(-exponent - 1, QLatin1Char('0')));
    out.append(QLatin1String(digits.data(), static_cast<qsizetype>(digits.size())));
  }
  return out;
}

QString FormatReal(double x, QChar separator) {
  return FormatGeneral(x, 15, separator);
}

double HzToMHz(std::uint32_t hz) {
  const long double product = static_cast<long double>(hz) * 1e-6L;
  return static_cast<double>(product);
}

std::uint32_t TruncateToLow32(long double value) {
  // NaN fails both range comparisons below and would reach the cast, which is undefined for it.
  if (std::isnan(value))
    return 0;
  constexpr long double kMax = 9223372036854775807.0L;
  constexpr long double kMin = -9223372036854775808.0L;
  std::int64_t whole;
  // Casting a value outside the 64-bit range is undefined, so both ends are cut off first. Their
  // low halves differ: the upper limit yields 0xFFFFFFFF, the lower one 0.
  if (value >= kMax) {
    whole = std::numeric_limits<std::int64_t>::max();
  } else if (value <= kMin) {
    whole = std::numeric_limits<std::int64_t>::min();
  } else {
    whole = static_cast<std::int64_t>(value);  // truncates toward zero
  }
  // Negative values wrap: -1.5 truncates to -1 and gives 0xFFFFFFFF.
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(whole));
}

std::uint32_t NearestHz(double mhz) {
  // The added half turns truncation into rounding to the nearest Hz for values from zero up: 145.5
  // gives 145500000.5 and then 145500000.
  return TruncateToLow32(static_cast<long double>(mhz) * 1000000.0L + 0.5L);
}

// Writes `*value` only on success, so a caller's default survives a refused text.
bool TryParseWholeNumber(const QString& text, std::int32_t* value) {
  qsizetype i = 0;
  const qsizetype n = text.size();
  while (i < n && text.at(i) == QLatin1Char(' '))
    ++i;
  bool negative = false;
  if (i < n && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-'))) {
    negative = text.at(i) == QLatin1Char('-');
    ++i;
  }
  bool hex = false;
  if (i < n && text.at(i) == QLatin1Char('$')) {
    hex = true;
    ++i;
  } else if (i + 1 < n && text.at(i) == QLatin1Char('0') &&
             (text.at(i + 1) == QLatin1Char('x') || text.at(i + 1) == QLatin1Char('X'))) {
    hex = true;
    i += 2;
  }
  // Refuses an empty text, a lone sign and a prefix without digits.
  if (i == n)
    return false;
  std::uint64_t magnitude = 0;
  for (; i < n; ++i) {
    const char16_t c = text.at(i).unicode();
    int digit;
    if (c >= u'0' && c <= u'9') {
      digit = c - u'0';
    } else if (hex && c >= u'a' && c <= u'f') {
      digit = c - u'a' + 10;
    } else if (hex && c >= u'A' && c <= u'F') {
      digit = c - u'A' + 10;
    } else {
      return false;
    }
    magnitude = magnitude * (hex ? 16 : 10) + static_cast<std::uint64_t>(digit);
    // Checked after each digit, so the 64-bit magnitude cannot wrap however long the text is;
    // leading zeros do no harm.
    if (magnitude > 0xFFFFFFFFull)
      return false;
  }
  std::int64_t signed_value;
  if (hex) {
    // Eight hex digits cover the whole 32-bit pattern: $FFFFFFFF is -1.
    signed_value = static_cast<std::int32_t>(static_cast<std::uint32_t>(magnitude));
    // Negated in 64 bits: -$80000000 becomes +2147483648, which the range check below refuses
    // instead of overflowing.
    if (negative)
      signed_value = -signed_value;
  } else {
    signed_value =
        negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
  }
  // The limits are not symmetric: -2147483648 passes, 2147483648 does not.
  if (signed_value < std::numeric_limits<std::int32_t>::min() ||
      signed_value > std::numeric_limits<std::int32_t>::max()) {
    return false;
  }
  *value = static_cast<std::int32_t>(signed_value);
  return true;
}

std::int32_t ParseWholeNumber(const QString& text) {
  std::int32_t value = 0;
  if (!TryParseWholeNumber(text, &value))
    throw ConversionError::NotAnInteger(text);
  return value;
}

}  // namespace number_text
