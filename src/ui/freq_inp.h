#pragma once

#include <QDialog>

#include <memory>

class FrequencyLimits;
class Notices;

namespace Ui {
class TFreqInputForm;
}

// Asks for one frequency or a frequency range with its step. It is shown
// without being modal to the event loop: its entry points pump messages until
// OK has accepted the numbers or the user cancelled. The rest of the program
// is blocked meanwhile by the dialog's modality.
class TFreqInputForm : public QDialog {
  Q_OBJECT

 public:
  TFreqInputForm(QWidget* owner, FrequencyLimits& limits, Notices& notices, QChar separator);
  ~TFreqInputForm() override;

  // For a scan task. Returns the cancelled flag; after OK, a, b, c are the
  // lower and upper frequency (MHz) and the step (kHz) of a range, or the
  // frequency, 0 and 0 in frequency mode.
  bool InputRange(double& a, double& b, double& c);
  // For the ignore list: a frequency only. Returns the cancelled flag.
  bool InputFrequency(double& frequency);

  void RadioButtonClick();
  void OK_BitBtnClick();
  void Cancel_BitBtnClick();
  // Esc: the same as the cancel button.
  void reject() override { Cancel_BitBtnClick(); }

 private:
  void WaitUntilDone();

  std::unique_ptr<Ui::TFreqInputForm> ui_;
  FrequencyLimits& limits_;
  Notices& notices_;
  QChar separator_;
  bool done_ = false;
  bool cancelled_ = false;
};
