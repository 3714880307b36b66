#pragma once

#include <cstdint>
#include <functional>
#include <limits>

// The pace of the display. A window that changes faster than anyone can read
// it (a scan tunes thousands of channels a second) paints at most once a
// frame, with what is latest. Frames are counted on a clock in milliseconds,
// so the windows paced on the same clock paint in the same frame.
class PaintPace {
 public:
  // About 30 paints a second.
  static constexpr std::int64_t kFrameMs = 33;

  // On the machine's monotonic clock.
  PaintPace();
  explicit PaintPace(std::function<std::int64_t()> now_ms);

  // True at most once a frame: the first call in a frame takes it.
  bool TakeFrame();
  // Milliseconds until the next frame begins, at least 1.
  int MsToNextFrame() const;

 private:
  std::function<std::int64_t()> now_ms_;
  std::int64_t taken_ = std::numeric_limits<std::int64_t>::min();
};
