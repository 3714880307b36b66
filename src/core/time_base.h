#pragma once

#include <cstdint>

// The machine's high-resolution counter and its sleep, behind an interface so
// that tests and the simulated receiver can run on a clock of their own.
class TimeBase {
 public:
  virtual ~TimeBase() = default;
  // Counter ticks per second; 0 when the machine has no such counter.
  virtual std::int64_t CounterFrequency() = 0;
  virtual std::int64_t ReadCounter() = 0;
  // The operating system's sleep.
  virtual void Sleep(int ms) = 0;
};
