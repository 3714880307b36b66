#pragma once

#include <QChar>

#include <cstdint>

class Notices;
class ReceiverSettings;

// The receive limits that every frequency the user enters is checked
// against; both limits are inclusive.
class FrequencyLimits {
 public:
  FrequencyLimits(const ReceiverSettings& settings, Notices& notices, QChar separator);

  // True when `hz` lies outside the limits; the error notice has then been shown.
  bool CheckFrequencyLimits(std::uint32_t hz);
  // The same for a frequency in MHz, compared with the limits' extended
  // products without tolerance; a value that is not a number is outside.
  bool CheckFrequencyLimitsMHz(double mhz);

 private:
  void ShowViolation(double mhz);

  const ReceiverSettings& settings_;
  Notices& notices_;
  QChar separator_;
};
