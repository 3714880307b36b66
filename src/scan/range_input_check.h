#pragma once

#include <QChar>
#include <QString>

class FrequencyLimits;
class Notices;

// The checks of the frequency/range dialog's OK button, in their order: the
// numbers must be numbers, the step at least 1 kHz, the frequencies inside the
// receive limits, and a range at least one step wide. The first that fails
// shows its error and the dialog stays open.
class RangeInputCheck {
 public:
  // `lower`, `upper`, `step` are the texts of the three fields; in frequency
  // mode only `upper` (the frequency) is read. True when the input is good.
  static bool Check(bool range_mode, const QString& lower, const QString& upper,
                    const QString& step, FrequencyLimits& limits, Notices& notices,
                    QChar separator);
};
