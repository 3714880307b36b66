/*
 * Shows notices, questions and file choosers as modal Qt dialogs over one parent widget. Each call
 * blocks until the user answers and returns the answer directly; no state is kept between calls.
 */
#include "ui/qt_notices.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

void QtNotices::MessageBeep(int /*type*/) {
  // The desktop has one bell; the sound types of the Windows program all ring it.
  QApplication::beep();
}

void QtNotices::ShowNotice(int kind, const QString& text) {
  static constexpr int kBeeps[] = {kBeepDefault, kBeepExclamation, kBeepHand, kBeepAsterisk};
  // Has to come before the table lookup: a kind outside 0 to 3 would index past the four entries,
  // so it is treated as kind 0.
  if (kind < 0 || kind > 3)
    kind = 0;
  // The beep comes first because exec() below does not return until the box is closed.
  MessageBeep(kBeeps[kind]);
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QString title = QStringLiteral("Vexa");
  switch (kind) {
    case kWarning:
      icon = QMessageBox::Warning;
      title = QStringLiteral("Предупреждение");
      break;
    case kError:
      icon = QMessageBox::Critical;
      title = QStringLiteral("Ошибка");
      break;
    case kInformation:
      icon = QMessageBox::Information;
      title = QStringLiteral("Информация");
      break;
    default:
      break;
  }
  QMessageBox box(icon, title, text, QMessageBox::Ok, parent_);
  box.exec();
}

bool QtNotices::Confirm(const QString& text) {
  QMessageBox box(QMessageBox::Question, QStringLiteral("Подтверждение"), text,
                  QMessageBox::Yes | QMessageBox::No, parent_);
  // Anything but Yes counts as a refusal, including closing the box with Esc.
  return box.exec() == QMessageBox::Yes;
}

QString QtNotices::AskOpenFileName(const QString& title, const QString& directory,
                                   const QString& filter) {
  return QFileDialog::getOpenFileName(parent_, title, directory, filter);
}

QString QtNotices::AskSaveFileName(const QString& title, const QString& directory,
                                   const QString& filter, const QString& default_suffix) {
  QFileDialog dialog(parent_, title, directory, filter);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix(default_suffix);
  // Leaves the dialog's own question about replacing an existing file switched on.
  dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
  // A cancel is reported as an empty string, which callers must check before using the name.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
    return QString();
  return dialog.selectedFiles().constFirst();
}
