#include "exchange/exchange_frequency.h"

#include "core/number_text.h"

#include <cmath>

namespace exchange_frequency {

namespace {
// 10^15 Hz: far above any radio, and well inside 64 bits and a double's
// exact integers, so that the conversions stay exact.
constexpr long double kHighest = 1e15L;
}  // namespace

double CatalogueMHz(qint64 hz) {
  return static_cast<double>(static_cast<long double>(hz) * 1e-6L);
}

bool NearestWholeHz(double mhz, qint64* hz) {
  const long double exact = static_cast<long double>(mhz) * 1e6L;
  if (!(exact >= 0.5L) || !(exact < kHighest))
    return false;
  *hz = static_cast<qint64>(std::floor(exact + 0.5L));
  return true;
}

QString MHzText(qint64 hz, QChar separator) {
  return number_text::FormatReal(CatalogueMHz(hz), separator);
}

}  // namespace exchange_frequency
