/*
 * Collects what the scan wants shown and passes it to the real window later. Each of the value
 * setters stores its value and sets a bit in pending_, so a newer value replaces one not yet
 * shown; ShowNow passes on the marked parts and clears the bits. PumpMessages calls it when a
 * frame is due, while the control page and pause calls go straight through without flushing, so
 * ShowNow has to come before them.
 */
#include "scan/paced_scan_display.h"

#include <utility>

PacedScanDisplay::PacedScanDisplay(ScanDisplay& window, std::function<std::int64_t()> now_ms)
    : window_(window), pace_(std::move(now_ms)) {}

void PacedScanDisplay::ShowPass(int pass) {
  pass_ = pass;
  pending_ |= kPass;
}

void PacedScanDisplay::ShowTask(const QString& text) {
  task_ = text;
  pending_ |= kTask;
}

void PacedScanDisplay::ShowSkipped(int count) {
  skipped_ = count;
  pending_ |= kSkipped;
}

void PacedScanDisplay::ShowFrequency(std::uint32_t hz) {
  hz_ = hz;
  pending_ |= kFrequency;
}

void PacedScanDisplay::ShowProgress(int position) {
  progress_ = position;
  pending_ |= kProgress;
}

void PacedScanDisplay::ShowElapsed(std::int64_t ms) {
  elapsed_ms_ = ms;
  pending_ |= kElapsed;
}

void PacedScanDisplay::ShowNow() {
  // In the order the scan gives them.
  if ((pending_ & kPass) != 0)
    window_.ShowPass(pass_);
  if ((pending_ & kTask) != 0)
    window_.ShowTask(task_);
  if ((pending_ & kSkipped) != 0)
    window_.ShowSkipped(skipped_);
  if ((pending_ & kFrequency) != 0)
    window_.ShowFrequency(hz_);
  if ((pending_ & kProgress) != 0)
    window_.ShowProgress(progress_);
  if ((pending_ & kElapsed) != 0)
    window_.ShowElapsed(elapsed_ms_);
  pending_ = 0;
  window_.ShowNow();
}

void PacedScanDisplay::PumpMessages() {
  // TakeFrame is asked only when something waits; if it refuses, the bits stay set for a later
  // pump.
  if (pending_ != 0 && pace_.TakeFrame())
    ShowNow();
  window_.PumpMessages();
}

void PacedScanDisplay::SetControlPageEnabled(bool enabled) {
  window_.SetControlPageEnabled(enabled);
}

void PacedScanDisplay::BeginPause(bool priority) {
  window_.BeginPause(priority);
}

int PacedScanDisplay::PauseDialog(std::uint32_t hz) {
  return window_.PauseDialog(hz);
}

void PacedScanDisplay::EndPause() {
  window_.EndPause();
}
