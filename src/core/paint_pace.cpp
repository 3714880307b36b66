/*
 * Divides a millisecond clock into numbered frames and grants one paint in each. TakeFrame
 * remembers the last frame granted, and MsToNextFrame gives the wait until another can be.
 */
#include "core/paint_pace.h"

#include <chrono>
#include <utility>

namespace {

// Floor division: a clock may start below zero.
std::int64_t FrameAt(std::int64_t ms) {
  // Division truncates toward zero, so -1 would share frame 0 without the correction below.
  const std::int64_t frame = ms / PaintPace::kFrameMs;
  return ms % PaintPace::kFrameMs < 0 ? frame - 1 : frame;
}

}  // namespace

PaintPace::PaintPace()
    : PaintPace([] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
      }) {}

PaintPace::PaintPace(std::function<std::int64_t()> now_ms) : now_ms_(std::move(now_ms)) {}

bool PaintPace::TakeFrame() {
  const std::int64_t frame = FrameAt(now_ms_());
  if (frame == taken_)
    return false;
  taken_ = frame;
  return true;
}

int PaintPace::MsToNextFrame() const {
  const std::int64_t now = now_ms_();
  // At 40 ms frame 1 is running and ends at 66, so 26 remain.
  return static_cast<int>((FrameAt(now) + 1) * kFrameMs - now);
}
