#pragma once

#include <QString>

#include <cstdint>

// What the status bar's panels say in words: the hint of each panel and, for
// screen readers, its state as a sentence (the lock state and frequency of
// each oscillator, the S-meter level, the squelch, the sound, the receive
// frequency).
class StatusPanelTexts {
 public:
  static constexpr int kPanelCount = 6;

  // The hint of a panel; the sound panel's depends on the mute state.
  static QString Hint(int panel, bool muted);
  // The state of a panel in words, from the status word, the mute state and
  // the panel's own text (the frequencies of panels 0, 1 and 5).
  static QString Spoken(int panel, std::int32_t word, bool muted, const QString& text);
};
