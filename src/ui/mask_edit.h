#pragma once

#include <QLineEdit>

// A masked numeric field in the manner of the Windows program's masked edits:
// its value is the typed characters without the mask's literals and without
// the empty places at the end; a field whose mask has required places cannot
// be left after a change until they are filled (a beep and the toolkit's
// error box, and the focus goes back); Esc abandons the changes. Leaving
// means the focus moving to another control of the window: the window losing
// activation (another window, a message box, a popup) is not leaving.
class MaskEdit : public QLineEdit {
  Q_OBJECT

 public:
  // `qt_mask` is a Qt input mask ("099,999,999; "); `blank` its blank character.
  MaskEdit(const QString& qt_mask, QWidget* parent = nullptr);
  // Without a mask yet: forms set it as a property.
  explicit MaskEdit(QWidget* parent = nullptr) : QLineEdit(parent) {}

  // The typed characters, literals removed, empty places shown as blanks and
  // those at the end dropped.
  QString Value() const;
  // One character for every input place, literals removed, an empty place
  // shown as a blank (those at the end too).
  QString Places() const;
  // The field has just refused to be left and is taking the focus back.
  bool Refusing() const { return refusing_; }
  // Puts a number's digits right-aligned into the places (leading empty
  // places stay blank).
  void SetDigits(const QString& digits);
  // Puts a value into the places from the left, as typing it would.
  void SetValue(const QString& value);

  // Whether a focus change of this reason moves the user to another control.
  static bool IsLeaving(Qt::FocusReason reason) {
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
  }

  static QString InvalidInputText() {
    return QStringLiteral("Invalid input value.  Use escape key to abandon changes");
  }

 signals:
  // The user left the field (and the field let them go).
  void Exited();

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QString saved_text_;
  bool refusing_ = false;
  bool has_focus_ = false;
};
