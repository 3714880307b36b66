/*
 * Tests a frequency, in Hz or in MHz, against the two limits and reports a violation in an error
 * notice. Both checks read the limits from the settings on each call, so a changed limit applies
 * at once. They return true for a refused value, the reverse of what a validity check usually
 * returns.
 */
#include "tuning/frequency_limits.h"

#include "core/notices.h"
#include "core/number_text.h"
#include "core/receiver_settings.h"

#include <cmath>

FrequencyLimits::FrequencyLimits(const ReceiverSettings& settings, Notices& notices,
                                 QChar separator)
    : settings_(settings), notices_(notices), separator_(separator) {}

bool FrequencyLimits::CheckFrequencyLimits(std::uint32_t hz) {
  // With the minimum above the maximum no value satisfies both halves, so every frequency is
  // refused.
  if (settings_.MinFrequency() <= hz && hz <= settings_.MaxFrequency())
    return false;
  ShowViolation(number_text::HzToMHz(hz));
  return true;
}

bool FrequencyLimits::CheckFrequencyLimitsMHz(double mhz) {
  const long double low = static_cast<long double>(settings_.MinFrequency()) * 1e-6L;
  const long double high = static_cast<long double>(settings_.MaxFrequency()) * 1e-6L;
  const long double value = mhz;
  // A NaN makes low > value false, so the negated comparison alone would let it pass.
  const bool inside = !std::isnan(mhz) && !(low > value) && high >= value;
  if (inside)
    return false;
  ShowViolation(mhz);
  return true;
}

void FrequencyLimits::ShowViolation(double mhz) {
  using number_text::FormatReal;
  using number_text::HzToMHz;
  const QString text =
      QStringLiteral("Внимание, введена недопустимая частота ") + FormatReal(mhz, separator_) +
      QStringLiteral(" МГц!\nДопустимы значения от ") +
      FormatReal(HzToMHz(settings_.MinFrequency()), separator_) + QStringLiteral(" до ") +
      FormatReal(HzToMHz(settings_.MaxFrequency()), separator_) +
      QStringLiteral(" Мгц.\n\nДанные пределы могут быть изменены на странице настроек программы.");
  notices_.ShowNotice(Notices::kError, text);
}
