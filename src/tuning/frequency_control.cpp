#include "tuning/frequency_control.h"

#include "core/conversion_error.h"
#include "core/notices.h"
#include "core/number_text.h"
#include "core/receiver_settings.h"
#include "tuning/frequency_limits.h"
#include "tuning/tuner.h"

namespace {

// The field's places as an unsigned frequency. Only the first place may be
// empty (a leading blank); every other one is required, so an entry typed
// only part of the way ("145,5  ,   ") is no number. Ten places when the field
// has grown a tenth one.
std::uint32_t ParseFrequencyField(const QString& places) {
  const qsizetype first = places.startsWith(QLatin1Char(' ')) ? 1 : 0;
  if (first == places.size())
    throw ConversionError::NotAnInteger(places);
  std::uint64_t value = 0;
  for (qsizetype i = first; i < places.size(); ++i) {
    const QChar c = places.at(i);
    if (c < QLatin1Char('0') || c > QLatin1Char('9'))
      throw ConversionError::NotAnInteger(places);
    value = value * 10 + static_cast<unsigned>(c.unicode() - u'0');
    if (value > UINT32_MAX)
      throw ConversionError::NotAnInteger(places);
  }
  return static_cast<std::uint32_t>(value);
}

}  // namespace

FrequencyControl::FrequencyControl(ReceiverSettings& settings, FrequencyLimits& limits,
                                   Tuner& tuner, Notices& notices, QChar separator)
    : settings_(settings),
      limits_(limits),
      tuner_(tuner),
      notices_(notices),
      separator_(separator) {}

std::optional<std::uint32_t> FrequencyControl::SetFreq(const QString& typed,
                                                       const QString& step_text, int direction) {
  const std::uint32_t frequency = ParseFrequencyField(typed);
  // The typed value is tested before any stepping.
  if (limits_.CheckFrequencyLimits(frequency))
    return std::nullopt;
  // Converted for all three buttons and for Enter alike.
  const double step_khz = number_text::ParseDecimal(step_text, separator_);
  const long double sum = static_cast<long double>(step_khz) * 1000.0L * direction +
                          static_cast<long double>(frequency);
  // A sum below zero wraps to above every limit.
  const std::uint32_t stepped = number_text::TruncateToLow32(sum);
  if (stepped < settings_.MinFrequency() || stepped > settings_.MaxFrequency()) {
    notices_.MessageBeep(Notices::kBeepAsterisk);
    notices_.ShowStatusMessage(
        QStringLiteral("Достигнут предел допустимой частоты, указанный в настройках программы!"));
    return std::nullopt;
  }
  notices_.ShowStatusMessage(QString());
  // The tuning sets the current frequency; a plan the chips cannot take
  // leaves it, and the field, as they were.
  if (!tuner_.TuneReceiver(stepped, true))
    return std::nullopt;
  return stepped;
}
