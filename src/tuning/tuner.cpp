/*
 * Splits a receive frequency into oscillator frequencies, asks the chips whether they can produce
 * them, and only then programs them. With a selector, the first oscillator takes the 50 kHz grid
 * point and the LC72131 absorbs the remainder; without one, the LC72131 is set alone. The current
 * frequency is then computed back from what the chips reached, and panel 5 shows that result.
 */
#include "tuning/tuner.h"

#include "bus/lc72131_driver.h"
#include "bus/selector_driver.h"
#include "core/notices.h"
#include "core/number_text.h"
#include "core/receiver_settings.h"

#include <cstdint>

Tuner::Tuner(ReceiverSettings& settings, SelectorDriver& selector, Lc72131Driver& synthesizer,
             Notices& notices, QChar separator)
    : settings_(settings),
      selector_(selector),
      synthesizer_(synthesizer),
      notices_(notices),
      separator_(separator) {}

void Tuner::Refuse(std::uint32_t hz, const QString& why) {
  notices_.ShowStatusMessage(QStringLiteral("Установка частоты ") +
                             number_text::FormatReal(number_text::HzToMHz(hz), separator_) +
                             QStringLiteral(" МГц невозможна: ") + why + QLatin1Char('!'));
}

bool Tuner::TuneReceiver(std::uint32_t hz, bool force) {
  // Both fields are read as they stand now; one without a number fails here.
  const std::int64_t if1 = static_cast<std::int64_t>(settings_.Number(Setting::RxIf1)) * 1000;
  const std::int64_t if2 = static_cast<std::int64_t>(settings_.Number(Setting::RxIf2)) * 1000;

  if (settings_.NoKS()) {
    // The sum is signed and 64 bits wide so that a negative IF2 or an overflow shows up in the
    // range test instead of wrapping.
    const std::int64_t lo = static_cast<std::int64_t>(hz) + if2;
    if (lo <= 0 || lo > UINT32_MAX) {
      Refuse(hz, QStringLiteral("частота синтезатора выходит за пределы счета"));
      return false;
    }
    const QString refusal = synthesizer_.Refusal(static_cast<std::uint32_t>(lo), force);
    if (!refusal.isEmpty()) {
      Refuse(hz, refusal);
      return false;
    }
    const std::uint32_t reached =
        synthesizer_.SetSynthesizerFrequency(static_cast<std::uint32_t>(lo), force);
    // Unsigned subtraction also works for a negative IF2: its cast wraps, and the subtraction
    // modulo 2^32 undoes that.
    settings_.SetCurrentFrequency(
        static_cast<std::uint32_t>(reached - static_cast<std::uint32_t>(if2)));
  } else {
    // For 145525000 Hz with IFs of 38000 and 10700 kHz, a is 183525000 and r is 25000. The
    // selector gets lo1 = 183500000 and the LC72131 gets lo2 = 27275000; lo1 - lo2 - IF2 is again
    // 145525000. Both must lose the same r, or the reception shifts.
    const std::int64_t a = static_cast<std::int64_t>(hz) + if1;
    const std::int64_t r = a % 50000;
    const std::int64_t lo2 = if1 - if2 - r;
    const std::int64_t lo1 = a - r;
    // The remainder of up to 49999 Hz is taken off as well, so an IF2 only slightly below IF1 can
    // still end here.
    if (lo2 <= 0) {
      Refuse(hz, QStringLiteral("частота второго гетеродина получается нулевой или отрицательной "
                                "(ПЧ2 должна быть меньше ПЧ1)"));
      return false;
    }
    if (lo1 > UINT32_MAX) {
      Refuse(hz, QStringLiteral("частота гетеродина селектора выходит за пределы счета"));
      return false;
    }
    // Neither chip is written unless both can take their part.
    QString refusal = synthesizer_.Refusal(static_cast<std::uint32_t>(lo2), force);
    // The selector is asked only if the LC72131 agrees, so the message gives the LC72131's reason
    // when both would refuse.
    if (refusal.isEmpty())
      refusal = selector_.Refusal(static_cast<std::uint32_t>(lo1), force);
    if (!refusal.isEmpty()) {
      Refuse(hz, refusal);
      return false;
    }
    const std::uint32_t reached2 =
        synthesizer_.SetSynthesizerFrequency(static_cast<std::uint32_t>(lo2), force);
    const std::uint32_t reached1 =
        selector_.SetSelectorOscillator(static_cast<std::uint32_t>(lo1), force);
    settings_.SetCurrentFrequency(reached1 - reached2 - static_cast<std::uint32_t>(if2));
  }
  // StatusPanelTexts::Spoken takes the frequency from after the first colon of this text, so the
  // label must keep exactly one colon, before the number.
  notices_.SetPanelText(5, QStringLiteral(" F (МГц): ") +
                               number_text::FormatReal(
                                   number_text::HzToMHz(settings_.CurrentFrequency()), separator_));
  return true;
}
