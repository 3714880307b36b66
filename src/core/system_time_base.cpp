/*
 * Supplies a steady_clock count in nanoseconds, so CounterFrequency has to stay at 1000000000 for
 * differences to convert: 1500000 ticks make 1.5 ms.
 */
#include "core/system_time_base.h"

#include <QDateTime>

#include <chrono>
#include <thread>

std::int64_t SystemTimeBase::CounterFrequency() {
  return 1000000000;
}

std::int64_t SystemTimeBase::ReadCounter() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void SystemTimeBase::Sleep(int ms) {
  // Zero and negative waits return at once.
  if (ms > 0)
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

std::int64_t SystemTimeBase::UtcMs() {
  return QDateTime::currentMSecsSinceEpoch();
}
