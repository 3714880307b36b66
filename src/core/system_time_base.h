#pragma once

#include "core/time_base.h"

// The real clock: the monotonic clock in nanoseconds, and a real sleep.
class SystemTimeBase final : public TimeBase {
 public:
  std::int64_t CounterFrequency() override;
  std::int64_t ReadCounter() override;
  void Sleep(int ms) override;
};
