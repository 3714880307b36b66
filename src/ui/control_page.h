#pragma once

#include <QWidget>

#include <cstdint>

class Catalogue;
class FrequencyControl;
class MaskEdit;
class QCheckBox;
class QComboBox;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class ReceiverSettings;

// The page "Управление": the receive frequency in Hz, stepping it by a step in
// kHz, setting it, and the catalogue entry of the current frequency.
class ControlPage : public QWidget {
  Q_OBJECT

 public:
  ControlPage(ReceiverSettings& settings, FrequencyControl& control, Catalogue& catalogue,
              QWidget* parent = nullptr);

  // The shared click handler of the two step buttons and the set button; the
  // direction is the sender's tag (+1, -1, 0).
  void SetFreq_ButtonClick(int tag);
  // Reloads the comment area from the catalogue entry of the current frequency.
  void CommentCancel_ButtonClick();
  // Stores the comment area into that entry, making it when there is none.
  void CommentSave_ButtonClick();
  // The page becomes visible: the field shows the current frequency.
  void Control_TabSheetShow();

  // Shows a frequency in the field (a tenth digit place appears when needed).
  void ShowFrequency(std::uint32_t hz);
  // Types `hz` into the field and sets it as "Установить текущую частоту"
  // does: checked against the limits, tuned with force, the comment shown.
  void SetFrequency(std::uint32_t hz);

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Build();

  ReceiverSettings& settings_;
  FrequencyControl& control_;
  Catalogue& catalogue_;

  MaskEdit* freq_edit_ = nullptr;
  QToolButton* up_button_ = nullptr;
  QToolButton* down_button_ = nullptr;
  QComboBox* step_box_ = nullptr;
  QPushButton* set_button_ = nullptr;
  QPlainTextEdit* comment_memo_ = nullptr;
  QPushButton* save_button_ = nullptr;
  QPushButton* cancel_button_ = nullptr;
  QCheckBox* known_box_ = nullptr;
  QCheckBox* ignore_box_ = nullptr;

  static constexpr int kWheelNotch = 120;
  int wheel_rest_ = 0;
};
