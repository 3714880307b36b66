#pragma once

#include "scan/scan_display.h"

#include <QDialog>

#include <cstdint>
#include <memory>

class PacedScanDisplay;
class PauseRecorder;
class ScanEngine;
class ScanHardware;
class ScanSkipData;
class TForm1;
class TFreqForm;

namespace Ui {
class TScanForm;
}

// The scan window: created by the main window for one scan, given its tasks
// with AddItem, run by Execute, destroyed afterwards. It shows the frequency,
// the position within the range, the task, the pass, the running time and
// the skipped frequencies, and its button stops the scan. Nothing else
// closes it. The scan reaches it through a PacedScanDisplay, so it changes at
// the display's pace however fast the scan runs.
class TScanForm : public QDialog, public ScanDisplay {
  Q_OBJECT

 public:
  TScanForm(TForm1& owner, ScanSkipData& skip);
  ~TScanForm() override;

  void AddItem(std::uint32_t start, std::uint32_t stop, std::uint32_t step);
  // Shows the window and scans until the scan is stopped.
  void Execute();
  void ScanStop_BitBtnClick();
  // Ends the scan from outside the window (the main window closing): a pause
  // on a carrier is ended as by the dialog's "Стоп".
  void RequestStop();

  ScanEngine& Engine() { return *engine_; }
  // The carrier-found dialog while the scan pauses, else null.
  TFreqForm* FreqForm() const { return freq_form_; }

  // Esc: the stop button.
  void reject() override;

  // ScanDisplay
  void ShowPass(int pass) override;
  void ShowTask(const QString& text) override;
  void ShowSkipped(int count) override;
  void ShowFrequency(std::uint32_t hz) override;
  void ShowProgress(int position) override;
  void ShowElapsed(std::int64_t ms) override;
  void PumpMessages() override;
  void SetControlPageEnabled(bool enabled) override;
  void BeginPause(bool priority) override;
  int PauseDialog(std::uint32_t hz) override;
  void EndPause() override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void SampleLevel();

  std::unique_ptr<Ui::TScanForm> ui_;
  TForm1& owner_;
  std::unique_ptr<ScanHardware> hardware_;
  std::unique_ptr<PacedScanDisplay> paced_;
  std::unique_ptr<ScanEngine> engine_;
  TFreqForm* freq_form_ = nullptr;
  QString time_format_;
  // The pauses of this scan for the activity log; null when the log is not
  // being written.
  std::unique_ptr<PauseRecorder> recorder_;
  QString task_text_;
  // The selector's status was read for the frequency the pause begins on.
  bool status_fresh_ = false;
  // The pause is on a priority frequency.
  bool priority_pause_ = false;
};
