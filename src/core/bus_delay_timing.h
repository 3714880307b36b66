#pragma once

#include <QChar>
#include <QString>

#include <cstdint>

class ReceiverSettings;

// How long one bus delay takes on this machine. The delay is a counted loop
// whose speed depends on the processor, so the setup page shows the user what
// the two delay settings amount to in time: the loop is timed once and the
// rounds that the settings give are scaled by it.
class BusDelayTiming {
 public:
  explicit BusDelayTiming(double ns_per_round) : ns_per_round_(ns_per_round) {}

  // Times `runs` runs of `rounds` rounds of the bus-delay loop and keeps the
  // fastest: a slower run was interrupted, not slower.
  static BusDelayTiming Measure(std::uint32_t rounds = 1u << 20, int runs = 5);

  double NsPerRound() const { return ns_per_round_; }
  // One BusDelay(1) under the current settings, in microseconds.
  double Microseconds(const ReceiverSettings& settings) const;
  // The same as the setup page shows it ("≈ 10,4 мкс").
  QString Text(const ReceiverSettings& settings, QChar separator) const;

 private:
  double ns_per_round_;
};
