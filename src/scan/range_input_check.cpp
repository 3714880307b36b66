/*
 * Parses the dialog's texts, then tests step, limits and width in turn, returning at the first
 * failure. In frequency mode the lower and step texts are not parsed, and their tests are skipped.
 */
#include "scan/range_input_check.h"

#include "core/conversion_error.h"
#include "core/notices.h"
#include "core/number_text.h"
#include "tuning/frequency_limits.h"

bool RangeInputCheck::Check(bool range_mode, const QString& lower, const QString& upper,
                            const QString& step, FrequencyLimits& limits, Notices& notices,
                            QChar separator) {
  double f = 0;
  double f_min = 0;
  double step_khz = 0;
  try {
    f = number_text::ParseDecimal(upper, separator);
    if (range_mode) {
      f_min = number_text::ParseDecimal(lower, separator);
      step_khz = number_text::ParseDecimal(step, separator);
    }
  } catch (const ConversionError&) {
    notices.ShowNotice(Notices::kError, QStringLiteral("Введены недопустимые числовые значения!\n"
                                                       "Проверьть правильность ввода."));
    return false;
  }
  if (range_mode) {
    // Written as a negation so that a NaN step is refused too.
    if (!(step_khz >= 1)) {
      notices.ShowNotice(Notices::kError,
                         QStringLiteral("Ошибка!\nЗначение шага не может быть меньше 1 кГц."));
      return false;
    }
    // True from the limits object means the frequency is refused; no notice is shown from here.
    if (limits.CheckFrequencyLimitsMHz(f_min))
      return false;
  }
  if (limits.CheckFrequencyLimitsMHz(f))
    return false;
  // Equal is accepted: a range exactly one step wide gives two frequencies.
  if (range_mode && step_khz * 0.001 > f - f_min) {
    notices.ShowNotice(Notices::kError,
                       QStringLiteral("Неверно указаны минимальная и максимальная частоты!\n"
                                      "Их разность не может быть меньше шага сканирования."));
    return false;
  }
  return true;
}
