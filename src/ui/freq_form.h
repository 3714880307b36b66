#pragma once

#include "scan/pause_countdown.h"

#include <QDialog>
#include <QTimer>

#include <cstdint>
#include <memory>
#include <optional>

class Catalogue;
class LockoutMenu;
class PortLines;
class ReceiverSettings;

namespace Ui {
class TFreqForm;
}

// The carrier-found dialog: the frequency the scan stopped on with its
// catalogue description, and the pause before the scan goes on, held while
// the carrier is present, the pause button is down or the description is
// being edited. Execute returns the result code the scan acts on. The dialog
// is not modal: the scan window is made inert while it is shown, and the
// main window's control page stays usable.
class TFreqForm : public QDialog, private PauseCountdown::Host {
  Q_OBJECT

 public:
  TFreqForm(QWidget* owner, Catalogue& catalogue, const ReceiverSettings& settings,
            PortLines& lines);
  ~TFreqForm() override;

  // Shows `hz` and counts the pause down; returns 0 (go on), 2 (stop), 10, 11
  // or 12 (one channel down, the same one, one up), plus 20 to skip the
  // frequency for the rest of the run. Throws ConversionError when the pause
  // field holds no number. The dialog stays shown.
  int Execute(std::uint32_t hz);
  // The last Execute returned because its countdown ran out, not because a
  // button was pressed.
  bool TimedOut() const { return code_ == 0; }
  // The end of the lockout (UTC milliseconds) the user chose for the
  // frequency of the last Execute, which then went on; else nothing.
  std::optional<std::int64_t> LockoutUntil() const { return lockout_until_; }
  // The lockout button's menu, for tests.
  LockoutMenu& Lockouts() const { return *lockout_menu_; }

  void Continue_BitBtnClick();
  void Stop_BitBtnClick();
  // A timed lockout chosen from the lockout button's menu: the scan goes on
  // as after "Продолжить".
  void LockOut(std::int64_t until_ms);
  // The three channel buttons; the code is the button's tag plus 11.
  void UpDown_SpeedButtonClick(int tag);
  void FComment_MemoEnter();
  void FComment_MemoExit();
  void FComment_MemoChange();
  // Known_CheckBox and Ignore_CheckBox.
  void CheckBoxClick();

  // Esc is its "Стоп": while stations keep the dialog up, it is the way to
  // end the scan from the keyboard. The window has no other way out.
  void reject() override { Stop_BitBtnClick(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  // PauseCountdown::Host
  bool Held() override;
  bool Answered() override { return code_ != 0; }
  void Sleep10Ms() override;
  void ShowCounter(std::uint32_t counter) override;
  void Pump(bool idle) override;

  void ShowFrequency(std::uint32_t hz);

  std::unique_ptr<Ui::TFreqForm> ui_;
  Catalogue& catalogue_;
  const ReceiverSettings& settings_;
  PortLines& lines_;
  int code_ = 0;
  std::optional<std::int64_t> lockout_until_;
  LockoutMenu* lockout_menu_ = nullptr;
  bool editing_ = false;
  bool filling_ = false;
  // Wakes the message pump while the countdown is held, so the carrier line
  // is looked at every 10 ms without spinning.
  QTimer wake_;
};
