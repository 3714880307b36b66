#pragma once

#include "core/time_base.h"

// The real clock: the monotonic clock in nanoseconds, a real sleep and the
// system's time of day.
class SystemTimeBase final : public TimeBase {
 public:
  std::int64_t CounterFrequency() override;
  std::int64_t ReadCounter() override;
  void Sleep(int ms) override;
  std::int64_t UtcMs() override;
};
