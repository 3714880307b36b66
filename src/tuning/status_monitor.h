#pragma once

#include <cstdint>

class PortLines;
class ReceiverSettings;
class SelectorDriver;
struct MainState;

// The 100 ms status poll: reads the selector (unless a scan has it, and only
// while monitoring is on or right after a write), the LC72131's DO line and
// the carrier detect, packs the status word and drives the mute line.
class StatusMonitor {
 public:
  StatusMonitor(const ReceiverSettings& settings, MainState& state, SelectorDriver& selector,
                PortLines& lines);

  // One timer tick. True when the status word changed (the panels repaint
  // only then).
  bool Timer1Timer();

  std::int32_t Word() const { return word_; }

 private:
  const ReceiverSettings& settings_;
  MainState& state_;
  SelectorDriver& selector_;
  PortLines& lines_;
  std::int32_t word_;
  bool second_tick_pending_ = false;
};
