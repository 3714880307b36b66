#pragma once

#include "core/time_base.h"

#include <vector>

// A clock that moves only when it is read or slept on: every counter read
// advances it by `tick` microseconds, so waits end after a known number of
// reads and tests run without real delays. Its time of day starts at
// `utc_start_ms` and moves with it.
class FakeTimeBase : public TimeBase {
 public:
  std::int64_t CounterFrequency() override { return frequency; }
  std::int64_t ReadCounter() override {
    ++reads;
    now_us += tick;
    return now_us * frequency / 1000000;
  }
  void Sleep(int ms) override {
    sleeps.push_back(ms);
    if (ms > 0)
      now_us += static_cast<std::int64_t>(ms) * 1000;
  }
  std::int64_t UtcMs() override { return utc_start_ms + now_us / 1000; }

  std::int64_t frequency = 1000000;
  std::int64_t tick = 1;
  std::int64_t now_us = 0;
  std::int64_t reads = 0;
  std::vector<int> sleeps;
  // 2026-12-15T12:00:00Z.
  std::int64_t utc_start_ms = 1797336000000;
};
