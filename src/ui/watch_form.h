#pragma once

#include <QWidget>

class QLabel;
class QListView;
class QPushButton;
class QSpinBox;
class QTimer;
class QToolButton;
class TForm1;

// The window "Приоритет и блокировки", opened from the scan page: the
// priority frequencies with the interval of the watch, and the timed
// lockouts with the time each has left. It is no part of the pages that a
// scan disables, so a lockout can be lifted, and the priority list changed,
// while a scan runs; the scan reads both as it goes.
class TWatchForm : public QWidget {
  Q_OBJECT

 public:
  explicit TWatchForm(TForm1& owner);

  // Asks for a frequency and appends it to the priority list.
  void PriorityAdd_BitBtnClick();
  // Removes the selected priority frequency.
  void PriorityDel_SpeedButtonClick();
  // Lifts the selected lockout.
  void LockoutLift_BitBtnClick();
  // The rows count the time left anew; the lockouts that have ended go.
  void Tick();

  int PrioritySelection() const;
  int LockoutSelection() const;

 protected:
  void showEvent(QShowEvent* event) override;
  // Esc closes the window, as it closes the activity log's.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void ShowLockoutState();

  TForm1& owner_;
  QListView* priority_view_ = nullptr;
  QListView* lockout_view_ = nullptr;
  QSpinBox* interval_ = nullptr;
  QToolButton* priority_del_ = nullptr;
  QPushButton* lift_ = nullptr;
  QLabel* lockouts_empty_ = nullptr;
  QTimer* tick_ = nullptr;
};
