#pragma once

#include <QChar>
#include <QString>

#include <cstdint>
#include <optional>

class FrequencyLimits;
class Notices;
class ReceiverSettings;
class Tuner;

// Setting and stepping the receive frequency from the control page: the typed
// frequency is checked against the limits, moved by a step in kHz in the
// direction of the button (+1, -1, 0), checked again, and tuned with force.
class FrequencyControl {
 public:
  FrequencyControl(ReceiverSettings& settings, FrequencyLimits& limits, Tuner& tuner,
                   Notices& notices, QChar separator);

  // `typed` is the frequency field: one character for each of its digit
  // places, a blank for an empty one; only the first place may be empty.
  // `step_text` is the step box's text in kHz; `direction` the button's tag
  // (+1, -1, 0). Returns the frequency now set, or nothing when it was
  // refused (limits, or a plan the chips cannot take). A field with an empty
  // required place or beyond 32 bits, or a step that holds no number, throws
  // ConversionError and changes nothing.
  std::optional<std::uint32_t> SetFreq(const QString& typed, const QString& step_text,
                                       int direction);

 private:
  ReceiverSettings& settings_;
  FrequencyLimits& limits_;
  Tuner& tuner_;
  Notices& notices_;
  QChar separator_;
};
