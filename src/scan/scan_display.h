#pragma once

#include <QString>

#include <cstdint>

// The scan window as the scan loop sees it: what it shows, the message pump,
// the control page it opens during a pause, and the carrier-found dialog.
class ScanDisplay {
 public:
  virtual ~ScanDisplay() = default;

  virtual void ShowPass(int pass) = 0;
  // The task's text, centred over the information lines.
  virtual void ShowTask(const QString& text) = 0;
  virtual void ShowSkipped(int count) = 0;
  virtual void ShowFrequency(std::uint32_t hz) = 0;
  // 0..1000 within the current range.
  virtual void ShowProgress(int position) = 0;
  // The time since the scan began.
  virtual void ShowElapsed(std::int64_t ms) = 0;
  // Puts on screen at once everything shown so far: the scan is about to
  // wait for the user or to end. A display that shows everything at once
  // needs nothing here.
  virtual void ShowNow() {}
  // Handles the window messages that are waiting, once.
  virtual void PumpMessages() = 0;
  // The main window's control page.
  virtual void SetControlPageEnabled(bool enabled) = 0;

  // A pause on a carrier: the dialog is created (and the scan window made
  // inert) by BeginPause, asked for its result code once for every frequency
  // it shows, and destroyed by EndPause. `priority`: the carrier was found
  // on a priority frequency.
  virtual void BeginPause(bool priority) = 0;
  virtual int PauseDialog(std::uint32_t hz) = 0;
  virtual void EndPause() = 0;
};
