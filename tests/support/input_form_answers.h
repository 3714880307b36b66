#pragma once

#include "support/dialog_answerer.h"
#include "ui/input_form.h"

#include <QLineEdit>
#include <QTest>

// What a user does in the value input dialog, as answers for DialogAnswerer.
namespace input_form_answers {

using Answer = DialogAnswerer<TInputForm>::Action;

// Types `text` into the dialog's edit and presses Enter (the OK button).
inline Answer Type(const QString& text) {
  return [text](TInputForm* form) {
    auto* edit = form->findChild<QLineEdit*>(QStringLiteral("Edit"));
    edit->clear();
    // QTest types ASCII only; other characters go in as a paste would.
    for (const QChar c : text) {
      if (c.unicode() < 128) {
        QTest::keyClick(edit, c.toLatin1());
      } else {
        edit->insert(QString(c));
      }
    }
    QTest::keyClick(edit, Qt::Key_Return);
  };
}

// Presses Escape (the Cancel button).
inline Answer Escape() {
  return [](TInputForm* form) {
    QTest::keyClick(form->findChild<QLineEdit*>(QStringLiteral("Edit")), Qt::Key_Escape);
  };
}

}  // namespace input_form_answers
