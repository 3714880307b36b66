#pragma once

#include <cstdint>

class Notices;
class PortAccess;
class ReceiverSettings;
class TimeBase;

// Single printer-port lines in connector levels (1 = high at the connector),
// with the port's own inversions absorbed, and the two time bases of the
// buses. Each line operation rereads its register and changes one bit, so the
// owners of the other lines on the same register are not disturbed. Line
// choices are the item indexes of the setup page's line groups; -1 names no
// line.
class PortLines {
 public:
  PortLines(PortAccess& port, const ReceiverSettings& settings, TimeBase& time, Notices& notices);

  // Data line D0..D7.
  void SetDataLine(int choice, int level);
  // Control line 0..3: Strobe, Auto LF, Init, Select In.
  void SetControlLine(int choice, int level);
  // Status line 0..4: BUSY, ACK, PE, SLCT, ERROR. 0 or 1.
  int ReadStatusLine(int choice);
  // The LC72131's DO output (low while unlocked).
  int ReadDoLine();
  // The receiver's carrier detect (high with a carrier).
  int ReadCdLine();

  // Returns when at least `ms` milliseconds have passed, spinning on the
  // high-resolution counter. The first call checks the counter.
  void WaitMs(std::int32_t ms);
  // A processor-bound delay of units x multiplier x (position + 1) rounds, the
  // two factors read from the settings at every call. Returns the rounds done.
  std::uint32_t BusDelay(std::uint32_t units);

  // The rounds BusDelay(units) counts under the current settings.
  static std::uint32_t DelayRounds(const ReceiverSettings& settings, std::uint32_t units);
  // The delay loop itself: counts from 0 up to `count`, doing nothing else.
  static std::uint32_t CountRounds(std::uint32_t count);

  PortAccess& Port() { return port_; }
  TimeBase& Time() { return time_; }
  // How many bus delays have run, for measurements.
  std::uint64_t BusDelayCount() const { return bus_delays_; }

 private:
  PortAccess& port_;
  const ReceiverSettings& settings_;
  TimeBase& time_;
  Notices& notices_;
  bool first_wait_ = true;
  std::int64_t counter_frequency_ = 0;
  std::uint64_t bus_delays_ = 0;
};
