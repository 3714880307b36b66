/*
 * Edits four settings bytes as four rows of eight check boxes. The constructor creates the boxes,
 * fills them from the settings and chains the keyboard order; OK_ButtonClick gathers each row back
 * into a byte. Both go through the same row tables and the same index, bit + 8 * row. The settings
 * are held by reference, so they must outlive the form.
 */
#include "ui/ks_protocol_form.h"

#include "core/receiver_settings.h"
#include "ui_ks_protocol_form.h"

#include <QCheckBox>

namespace {

// What each bit of the control byte does; bit 7 is fixed and has none.
const char* const kControlHints[7] = {"WSB (только 148)",
                                      "Выбор шага сетки (д.б. 50 кГц)",
                                      "Выбор шага сетки (д.б. 50 кГц)",
                                      "Тестовый бит",
                                      "Тестовый бит",
                                      "Тестовый бит",
                                      "Charge Pump Current"};

// Indexed by Row, like the two tables below: the entries of all three must stay in the order of
// that enum.
constexpr Setting kRowSettings[4] = {Setting::KsCb, Setting::KsBsbLow, Setting::KsBsbMid,
                                     Setting::KsBsbHigh};
// The first offset is relative to the control byte's own group box, the other three to the box
// they share, where rows are 16 pixels apart.
constexpr int kBandRowTop[4] = {20, 18, 34, 50};
const char* const kRowNames[4] = {"Байт управления", "LOW", "MID", "HIGH"};

}  // namespace

TKS_Setup_Form::TKS_Setup_Form(ReceiverSettings& settings, QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::TKS_Setup_Form>()), settings_(settings) {
  ui_->setupUi(this);
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setFixedSize(264, 176);
  // The bytes are stored before accept() closes the dialog, so they are already updated when
  // exec() returns.
  connect(ui_->OK_Button, &QPushButton::clicked, this, [this] {
    OK_ButtonClick();
    accept();
  });
  connect(ui_->Cancel_Button, &QPushButton::clicked, this, &QDialog::reject);

  for (int bit = 0; bit < 8; ++bit) {
    for (int row = kControl; row <= kHigh; ++row) {
      QWidget* frame = row == kControl ? ui_->CB_GroupBox : ui_->BSB_GroupBox;
      auto* box = new QCheckBox(frame);
      box->setObjectName(QStringLiteral("Bit%1_%2_CheckBox").arg(row).arg(bit));
      // Bit 7 is leftmost, as in a written binary number: it gets x = 185 - 133 = 52, and bit 0
      // gets x = 185.
      box->setGeometry(185 - 19 * bit, kBandRowTop[row], 15, 15);
      // The shift binds tighter than the mask: for a byte of 5, bits 0 and 2 give 1 and the others
      // 0.
      box->setChecked((settings_.Byte(kRowSettings[row]) >> bit & 1) != 0);
      QString name = QString::fromUtf8(kRowNames[row]) + QStringLiteral(", бит %1").arg(bit);
      // The test on the bit also guards the hint table, which has seven entries.
      if (row == kControl && bit < 7) {
        box->setToolTip(QString::fromUtf8(kControlHints[bit]));
        name += QStringLiteral(": ") + box->toolTip();
      } else if (row == kControl) {
        // The driver sets it whatever the byte holds.
        box->setChecked(true);
        box->setEnabled(false);
      }
      box->setAccessibleName(name);
      Bit_CheckBoxes[bit + 8 * row] = box;
    }
  }
  // The keyboard walks each row as it is read, from bit 7 to bit 0.
  QWidget* previous = nullptr;
  // Needs every box to exist already, so it cannot be merged into the loop above.
  for (int row = kControl; row <= kHigh; ++row) {
    for (int bit = 7; bit >= 0; --bit) {
      if (previous != nullptr)
        setTabOrder(previous, BitCheckBox(row, bit));
      previous = BitCheckBox(row, bit);
    }
  }
  setTabOrder(previous, ui_->OK_Button);
  setTabOrder(ui_->OK_Button, ui_->Cancel_Button);
}

TKS_Setup_Form::~TKS_Setup_Form() = default;

void TKS_Setup_Form::OK_ButtonClick() {
  for (int row = kControl; row <= kHigh; ++row) {
    // The control row stops before bit 7, whose box is always checked: with all boxes checked it
    // stores 127, the other rows 255.
    const int bits = row == kControl ? 7 : 8;
    int value = 0;
    for (int bit = 0; bit < bits; ++bit) {
      if (BitCheckBox(row, bit)->isChecked())
        value |= 1 << bit;
    }
    settings_.SetByte(kRowSettings[row], value);
  }
}
