/*
 * Converts between a count of milliseconds and fixed-width UTC text with plain integer arithmetic.
 * Format splits the count into a day number and a time of day, turns the day into a date and
 * writes each field into a 24-character string. Parse goes the other way: it checks the
 * separators, then the digits and ranges, and only then computes, so text that names no real date
 * gives nullopt.
 */
#include "activity/utc_text.h"

namespace {

constexpr std::int64_t kMsPerDay = 86400000;

// Days since 1970-01-01 of a date in the proleptic Gregorian calendar, and
// back (H. Hinnant's algorithms): the log writes one text for every record,
// and an export writes two for every row, so the date library's general
// conversions are avoided.
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  // The year is counted from March, so a leap day falls at its end and January and February belong
  // to the year before. 2024-05-01 gives era 5, yoe 24, doy 61 and doe 8827, hence day 19844.
  y -= m <= 2 ? 1 : 0;
  // Division truncates toward zero, so a negative year is shifted first to round down: year -1
  // falls in era -1, not 0.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void CivilFromDays(std::int64_t z, std::int64_t* year, unsigned* month, unsigned* day) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<unsigned>(z - era * 146097);
  // The correction terms take out the leap days, so the last day of a leap year stays in it: day
  // 1460 gives 1459 / 365 = 3, not 4.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  *day = doy - (153 * mp + 2) / 5 + 1;
  *month = mp < 10 ? mp + 3 : mp - 9;
  *year = static_cast<std::int64_t>(yoe) + era * 400 + (*month <= 2 ? 1 : 0);
}

// Fills the field from the right with leading zeros and moves `out` past it. The value must not be
// negative; digits beyond the width are dropped.
void Put(char16_t*& out, std::int64_t value, int digits) {
  for (int i = digits - 1; i >= 0; --i) {
    out[i] = static_cast<char16_t>(u'0' + value % 10);
    value /= 10;
  }
  out += digits;
}

// The digits of text[pos, pos + count), or -1.
int Digits(const QString& text, int pos, int count) {
  int value = 0;
  for (int i = pos; i < pos + count; ++i) {
    const char16_t c = text.at(i).unicode();
    if (c < u'0' || c > u'9')
      return -1;
    value = value * 10 + (c - u'0');
  }
  return value;
}

bool LeapYear(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

}  // namespace

namespace utc_text {

QString Format(std::int64_t ms) {
  std::int64_t days = ms / kMsPerDay;
  std::int64_t rest = ms % kMsPerDay;
  // -1 ms gives day 0 and rest -1, corrected to day -1 and 86399999: 1969-12-31T23:59:59.999Z.
  if (rest < 0) {
    rest += kMsPerDay;
    --days;
  }
  std::int64_t year = 0;
  unsigned month = 0;
  unsigned day = 0;
  CivilFromDays(days, &year, &month, &day);
  QString text(24, Qt::Uninitialized);
  auto* out = reinterpret_cast<char16_t*>(text.data());
  Put(out, year, 4);
  *out++ = u'-';
  Put(out, month, 2);
  *out++ = u'-';
  Put(out, day, 2);
  *out++ = u'T';
  Put(out, rest / 3600000, 2);
  *out++ = u':';
  Put(out, rest / 60000 % 60, 2);
  *out++ = u':';
  Put(out, rest / 1000 % 60, 2);
  *out++ = u'.';
  Put(out, rest % 1000, 3);
  *out = u'Z';
  return text;
}

std::optional<std::int64_t> Parse(const QString& text) {
  // yyyy-MM-ddTHH:mm:ss.zzzZ
  if (text.size() != 24 || text.at(4) != u'-' || text.at(7) != u'-' || text.at(10) != u'T' ||
      text.at(13) != u':' || text.at(16) != u':' || text.at(19) != u'.' || text.at(23) != u'Z') {
    return std::nullopt;
  }
  const int year = Digits(text, 0, 4);
  const int month = Digits(text, 5, 2);
  const int day = Digits(text, 8, 2);
  const int hour = Digits(text, 11, 2);
  const int minute = Digits(text, 14, 2);
  const int second = Digits(text, 17, 2);
  const int milli = Digits(text, 20, 3);
  static constexpr int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // A field with a non-digit arrives as -1 and fails its range here. The month has to pass before
  // it indexes kMonthDays.
  if (year < 0 || month < 1 || month > 12 || day < 1 || hour < 0 || hour > 23 || minute < 0 ||
      minute > 59 || second < 0 || second > 59 || milli < 0) {
    return std::nullopt;
  }
  const int month_days = kMonthDays[month - 1] + (month == 2 && LeapYear(year) ? 1 : 0);
  if (day > month_days)
    return std::nullopt;
  const std::int64_t days =
      DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
  return days * kMsPerDay + hour * 3600000LL + minute * 60000LL + second * 1000LL + milli;
}

}  // namespace utc_text
