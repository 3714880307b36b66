/*
 * Runs a dialog as a blocking call: an entry point shows it, pumps events until done_ is set, then
 * parses the edit fields into the caller's numbers. OK sets done_ only if the range check accepts
 * the fields, so refused input keeps the wait going. Cancel and Esc set cancelled_ as well, and
 * that flag is what the caller gets back.
 */
#include "ui/freq_inp.h"

#include "core/number_text.h"
#include "scan/range_input_check.h"
#include "ui_freq_inp.h"

#include <QCoreApplication>

TFreqInputForm::TFreqInputForm(QWidget* owner, FrequencyLimits& limits, Notices& notices,
                               QChar separator)
    : QDialog(owner),
      ui_(std::make_unique<Ui::TFreqInputForm>()),
      limits_(limits),
      notices_(notices),
      separator_(separator) {
  ui_->setupUi(this);
  // No buttons in the title bar; above the other windows.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint);
  setFixedSize(size());
  setWindowModality(Qt::ApplicationModal);
  // Push buttons in a dialog are auto-default unless told otherwise, so Enter in an edit field
  // could press one.
  ui_->OK_BitBtn->setAutoDefault(false);
  ui_->Cancel_BitBtn->setAutoDefault(false);
  connect(ui_->F_RadioButton, &QRadioButton::clicked, this, &TFreqInputForm::RadioButtonClick);
  connect(ui_->B_RadioButton, &QRadioButton::clicked, this, &TFreqInputForm::RadioButtonClick);
  connect(ui_->OK_BitBtn, &QPushButton::clicked, this, &TFreqInputForm::OK_BitBtnClick);
  connect(ui_->Cancel_BitBtn, &QPushButton::clicked, this, &TFreqInputForm::Cancel_BitBtnClick);
}

TFreqInputForm::~TFreqInputForm() = default;

void TFreqInputForm::RadioButtonClick() {
  const bool range = ui_->B_RadioButton->isChecked();
  if (range) {
    setWindowTitle(QStringLiteral("Ввод диапазона частот"));
    ui_->Fmax_Label->setText(QStringLiteral("Fmax:"));
  } else {
    setWindowTitle(QStringLiteral("Ввод частоты"));
    ui_->Fmax_Label->setText(QStringLiteral("Частота:"));
  }
  const QList<QWidget*> range_only = {ui_->Fmin_Label,     ui_->FminUnit_Label, ui_->Step_Label,
                                      ui_->StepUnit_Label, ui_->Edit1,          ui_->Edit3};
  for (QWidget* widget : range_only) {
    widget->setVisible(range);
  }
}

void TFreqInputForm::OK_BitBtnClick() {
  done_ = false;
  cancelled_ = false;
  done_ =
      RangeInputCheck::Check(ui_->B_RadioButton->isChecked(), ui_->Edit1->text(),
                             ui_->Edit2->text(), ui_->Edit3->text(), limits_, notices_, separator_);
}

void TFreqInputForm::Cancel_BitBtnClick() {
  done_ = true;
  cancelled_ = true;
}

void TFreqInputForm::WaitUntilDone() {
  // Centres the dialog on the owner's top-level window. For a window of 800 x 600 at (100, 100)
  // and a dialog of 300 x 200 this is (499, 399) - (149, 99) = (350, 300).
  if (QWidget* window = parentWidget() ? parentWidget()->window() : nullptr) {
    move(window->geometry().center() - rect().center());
  }
  show();
  // Sleeps until an event arrives; the button handlers run inside this call and set done_.
  while (!done_)
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

bool TFreqInputForm::InputRange(double& a, double& b, double& c) {
  ui_->Edit1->setFocus(Qt::OtherFocusReason);
  WaitUntilDone();
  // After a cancel the caller's variables keep their values.
  if (!cancelled_) {
    if (ui_->B_RadioButton->isChecked()) {
      a = number_text::ParseDecimal(ui_->Edit1->text(), separator_);
      b = number_text::ParseDecimal(ui_->Edit2->text(), separator_);
      c = number_text::ParseDecimal(ui_->Edit3->text(), separator_);
    } else {
      // Edit2 serves both modes: the upper limit of a range, or the single frequency.
      a = number_text::ParseDecimal(ui_->Edit2->text(), separator_);
      b = 0;
      c = 0;
    }
  }
  return cancelled_;
}

bool TFreqInputForm::InputFrequency(double& frequency) {
  ui_->B_RadioButton->setChecked(false);
  ui_->B_RadioButton->setEnabled(false);
  ui_->F_RadioButton->setChecked(true);
  ui_->F_RadioButton->setEnabled(false);
  // setChecked does not emit clicked, so the title, the label and the range-only fields are
  // switched by hand.
  RadioButtonClick();
  ui_->Edit2->setFocus(Qt::OtherFocusReason);
  WaitUntilDone();
  if (!cancelled_)
    frequency = number_text::ParseDecimal(ui_->Edit2->text(), separator_);
  return cancelled_;
}
