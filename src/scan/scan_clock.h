#pragma once

#include <cstdint>

// The scan's time: the busy millisecond wait of the buses' time base, a
// running time for the display, and a sleep that gives the processor away.
class ScanClock {
 public:
  virtual ~ScanClock() = default;
  // Returns when at least `ms` milliseconds have passed.
  virtual void WaitMs(std::int32_t ms) = 0;
  // Milliseconds on a monotonic clock.
  virtual std::int64_t NowMs() = 0;
  // Sleeps about `ms` milliseconds, yielding the processor.
  virtual void Idle(std::int32_t ms) = 0;
};
