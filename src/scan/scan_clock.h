#pragma once

#include <cstdint>

// The scan's time: the busy millisecond wait of the buses' time base, a
// running time for the display, a sleep that gives the processor away, and
// the time of day that timed lockouts run out by.
class ScanClock {
 public:
  virtual ~ScanClock() = default;
  // Returns when at least `ms` milliseconds have passed.
  virtual void WaitMs(std::int32_t ms) = 0;
  // Milliseconds on a monotonic clock.
  virtual std::int64_t NowMs() = 0;
  // Sleeps about `ms` milliseconds, yielding the processor.
  virtual void Idle(std::int32_t ms) = 0;
  // Milliseconds since 1970-01-01 00:00 UTC.
  virtual std::int64_t UtcNowMs() = 0;
};
