#pragma once

#include <QDialog>

#include <memory>

class Notices;

namespace Ui {
class TInputForm;
}

// A small modal dialog that asks for one line of text. InputText returns the
// text; InputReal a real number, asking again until it is one within the
// bounds.
class TInputForm : public QDialog {
  Q_OBJECT

 public:
  explicit TInputForm(QWidget* owner);
  ~TInputForm() override;

  // True when the user confirmed; `value` then holds the text. `max_length` 0
  // means no limit.
  static bool InputText(QWidget* owner, const QString& caption, const QString& prompt,
                        QString& value, bool show_value, int max_length);
  // True when the user confirmed a valid number, which is then in `value`.
  // `low` = `high` = 0 means no bounds. Warnings go through `notices`.
  static bool InputReal(QWidget* owner, Notices& notices, const QString& caption,
                        const QString& prompt, double& value, bool show_value, double low,
                        double high, bool inclusive, QChar separator);

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::unique_ptr<Ui::TInputForm> ui_;
};
