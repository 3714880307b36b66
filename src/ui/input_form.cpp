/*
 * Asks for one line of text in a modal dialog and, on top of that, for a real number. InputText
 * builds a form on the stack for each question, runs it and copies the text out only on
 * confirmation. InputReal calls InputText in a loop and passes the text to RealInput::Evaluate
 * until it is accepted or the user cancels.
 */
#include "ui/input_form.h"

#include "core/notices.h"
#include "core/number_text.h"
#include "core/real_input.h"
#include "ui_input_form.h"

#include <QTimer>

#include <limits>

TInputForm::TInputForm(QWidget* owner) : QDialog(owner), ui_(std::make_unique<Ui::TInputForm>()) {
  ui_->setupUi(this);
  setObjectName(QStringLiteral("InputForm"));
  // Only the close box in the title bar.
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  // Buttons in a dialog are auto-default, so the focused one would become the button that Enter
  // presses. With this off, moving the focus does not change the default button.
  ui_->Cancel_BitBtn->setAutoDefault(false);
  ui_->OK_BitBtn->setAutoDefault(false);
  ui_->Edit->installEventFilter(this);
  connect(ui_->OK_BitBtn, &QPushButton::clicked, this, &QDialog::accept);
  connect(ui_->Cancel_BitBtn, &QPushButton::clicked, this, &QDialog::reject);
}

TInputForm::~TInputForm() = default;

void TInputForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The edit has the focus, its text not selected.
  ui_->Edit->setFocus(Qt::OtherFocusReason);
}

bool TInputForm::eventFilter(QObject* watched, QEvent* event) {
  // Entering the edit never selects its text.
  if (watched == ui_->Edit && event->type() == QEvent::FocusIn) {
    // The filter runs before the edit handles the event, and the edit may select its text while
    // handling it. The zero timer puts the deselection after that; with the edit as context, the
    // call is dropped if the edit is destroyed first.
    QTimer::singleShot(0, ui_->Edit, [edit = ui_->Edit] {
      edit->deselect();
      edit->end(false);
    });
  }
  return QDialog::eventFilter(watched, event);
}

bool TInputForm::InputText(QWidget* owner, const QString& caption, const QString& prompt,
                           QString& value, bool show_value, int max_length) {
  TInputForm form(owner);
  form.setWindowTitle(caption);
  form.ui_->Label->setText(prompt);
  form.ui_->Edit->setAccessibleName(prompt);
  // The edit's own limit (32767) would cut a longer comment; 0 means none.
  // Set before the text, which the limit in force cuts.
  form.ui_->Edit->setMaxLength(max_length > 0 ? max_length : std::numeric_limits<int>::max());
  form.ui_->Edit->setText(show_value ? value : QString());
  if (owner != nullptr) {
    const QWidget* window = owner->window();
    form.move(window->geometry().center() - form.rect().center());
  }
  const int result = form.exec();
  const QString text = form.ui_->Edit->text();
  // On a cancel `value` keeps what the caller had in it.
  if (result == QDialog::Rejected)
    return false;
  value = text;
  return true;
}

bool TInputForm::InputReal(QWidget* owner, Notices& notices, const QString& caption,
                           const QString& prompt, double& value, bool show_value, double low,
                           double high, bool inclusive, QChar separator) {
  QString text = number_text::FormatReal(value, separator);
  for (;;) {
    if (!InputText(owner, caption, prompt, text, show_value, 0))
      return false;
    const RealInput::Result result = RealInput::Evaluate(text, low, high, inclusive, separator);
    // The next round starts from the evaluator's version of the text, though it is displayed only
    // when `show_value` is set; otherwise each round opens with an empty edit.
    text = result.retyped;
    if (result.accepted) {
      value = result.value;
      return true;
    }
    notices.ShowNotice(Notices::kWarning, result.warning);
  }
}
