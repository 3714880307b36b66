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
  // The time of day: milliseconds since 1970-01-01 00:00 UTC.
  virtual std::int64_t UtcMs() = 0;
};

// The counter in milliseconds, or -1 on a machine without a counter.
inline std::int64_t CounterMs(TimeBase& time) {
  const std::int64_t frequency = time.CounterFrequency();
  if (frequency <= 0)
    return -1;
  const std::int64_t ticks = time.ReadCounter();
  // In two steps: ticks x 1000 overflows for a nanosecond counter.
  return ticks / frequency * 1000 + ticks % frequency * 1000 / frequency;
}
