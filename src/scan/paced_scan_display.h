#pragma once

#include "core/paint_pace.h"
#include "scan/scan_display.h"

#include <QString>

#include <cstdint>
#include <functional>

// The scan window at the display's pace. The scan tells it about every
// frequency; the window is changed at most once a frame, at the scan's message
// pump, with the latest of everything, and at once whenever the scan asks
// (ShowNow: a pause, a lock failure, the end of the run), so the frequency in
// hand is on screen whenever the scan stops moving. The pump itself, and so
// the stop button, Esc and every other input, stays once per frequency.
class PacedScanDisplay final : public ScanDisplay {
 public:
  // `now_ms` is the scan's own clock.
  PacedScanDisplay(ScanDisplay& window, std::function<std::int64_t()> now_ms);

  void ShowPass(int pass) override;
  void ShowTask(const QString& text) override;
  void ShowSkipped(int count) override;
  void ShowFrequency(std::uint32_t hz) override;
  void ShowProgress(int position) override;
  void ShowElapsed(std::int64_t ms) override;
  void ShowNow() override;
  void PumpMessages() override;
  void SetControlPageEnabled(bool enabled) override;
  void BeginPause(bool priority) override;
  int PauseDialog(std::uint32_t hz) override;
  void EndPause() override;

 private:
  enum Part : unsigned {
    kPass = 1u << 0,
    kTask = 1u << 1,
    kSkipped = 1u << 2,
    kFrequency = 1u << 3,
    kProgress = 1u << 4,
    kElapsed = 1u << 5,
  };

  ScanDisplay& window_;
  PaintPace pace_;
  unsigned pending_ = 0;
  int pass_ = 0;
  QString task_;
  int skipped_ = 0;
  std::uint32_t hz_ = 0;
  int progress_ = 0;
  std::int64_t elapsed_ms_ = 0;
};
