#pragma once

#include <QDialog>

#include <array>
#include <memory>

class QCheckBox;
class ReceiverSettings;

namespace Ui {
class TKS_Setup_Form;
}

// "Настройка протокола": the channel selector's control byte and its three
// band-switch bytes, bit by bit. Built from the bytes at every opening;
// "Принять" writes the rows back, "Отмена" and Esc leave the bytes as they
// were. Nothing is sent to the selector here: the next programming uses them.
class TKS_Setup_Form : public QDialog {
  Q_OBJECT

 public:
  // Rows of Bit_CheckBoxes: element b + 8 * row is bit b of that row's byte.
  enum Row { kControl = 0, kLow = 1, kMid = 2, kHigh = 3 };

  explicit TKS_Setup_Form(ReceiverSettings& settings, QWidget* parent = nullptr);
  ~TKS_Setup_Form() override;

  // Writes the rows into the four bytes. Bit 7 of the control byte stays
  // clear: the selector driver always sends it set.
  void OK_ButtonClick();

  QCheckBox* BitCheckBox(int row, int bit) const { return Bit_CheckBoxes[bit + 8 * row]; }

 private:
  std::unique_ptr<Ui::TKS_Setup_Form> ui_;
  ReceiverSettings& settings_;
  std::array<QCheckBox*, 32> Bit_CheckBoxes{};
};
