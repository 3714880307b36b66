/*
 * Turns a panel number and the receiver's state into Russian phrases. Hint depends on the panel
 * and, for the sound, on the mute state; Spoken also decodes the packed status word and adds the
 * frequency found in the panel's own text. Neither keeps any state, so the caller must pass a word
 * and a text that belong together.
 */
#include "tuning/status_panel_texts.h"

#include "tuning/status_word.h"

#include <algorithm>

namespace {

// The text is trimmed before the test, so a blank panel yields the state alone, without a dangling
// comma and unit.
QString WithFrequency(const QString& what, const QString& text) {
  const QString khz = text.trimmed();
  return khz.isEmpty() ? what : what + QStringLiteral(", ") + khz + QStringLiteral(" кГц");
}

}  // namespace

QString StatusPanelTexts::Hint(int panel, bool muted) {
  switch (panel) {
    case 0:
      return QStringLiteral("Состояние и частота гетеродина селектора каналов");
    case 1:
      return QStringLiteral("Состояние и частота настройки синтезатора LC72131");
    case 2:
      return QStringLiteral("Индикатор уровня сигнала по данным с АЦП селектора");
    case 3:
      return QStringLiteral("Индикатор срабатывания ШП");
    case 4:
      return muted ? QStringLiteral("Звук отключен") : QStringLiteral("Звук включен");
    default:
      return QStringLiteral("Текущая частота настройки приемника");
  }
}

QString StatusPanelTexts::Spoken(int panel, std::int32_t word, bool muted, const QString& text) {
  // Panels 0 and 2 both depend on this state. The initial word 6 is binary 110: state 2, so the
  // selector is not answering, and bit 2 set, so the LC72131 is not locked.
  const int selector_state = StatusWord::SelectorState(word);
  switch (panel) {
    case 0: {
      const QString state = selector_state == 0   ? QStringLiteral("захват")
                            : selector_state == 1 ? QStringLiteral("нет захвата")
                                                  : QStringLiteral("не отвечает");
      return WithFrequency(QStringLiteral("Селектор: ") + state, text);
    }
    case 1:
      return WithFrequency(QStringLiteral("Синтезатор LC72131: ") +
                               (StatusWord::SynthUnlocked(word) ? QStringLiteral("нет захвата")
                                                                : QStringLiteral("захват")),
                           text);
    // The setting is tested before the selector, so an unused meter is reported as such even when
    // the selector is silent. Level 0 already counts as one bar, and levels 4 to 7 all give five.
    case 2:
      if (!StatusWord::UseAdc(word))
        return QStringLiteral("S-метр: не используется");
      // An answer without lock also counts as no data, not just a missing answer.
      if (selector_state != 0)
        return QStringLiteral("S-метр: нет данных от селектора");
      // As many of the five bars as are lit.
      return QStringLiteral("S-метр: %1 из 5").arg(std::min(StatusWord::AdcLevel(word), 4) + 1);
    case 3:
      return StatusWord::CarrierPresent(word) ? QStringLiteral("Шумоподавитель: есть несущая")
                                              : QStringLiteral("Шумоподавитель: нет несущей");
    case 4:
      return muted ? QStringLiteral("Звук отключен") : QStringLiteral("Звук включен");
    default: {
      // The panel shows " F (МГц): " and the frequency.
      const QString value = text.section(QLatin1Char(':'), 1).trimmed();
      // What follows the first colon is the value: " F (МГц): 145,5" gives "145,5". A text without
      // a colon gives an empty value and lands here too.
      if (value.isEmpty())
        return QStringLiteral("Частота приема не установлена");
      return QStringLiteral("Частота приема: ") + value + QStringLiteral(" МГц");
    }
  }
}
