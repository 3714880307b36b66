#pragma once

#include "core/time_base.h"

#include <vector>

// A clock that moves only when it is read or slept on: every counter read
// advances it by `tick` microseconds, so waits end after a known number of
// reads and tests run without real delays.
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

  std::int64_t frequency = 1000000;
  std::int64_t tick = 1;
  std::int64_t now_us = 0;
  std::int64_t reads = 0;
  std::vector<int> sleeps;
};
