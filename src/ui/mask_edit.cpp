#include "ui/mask_edit.h"

#include "ui/vexa_application.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>

namespace {

bool IsPlaceChar(QChar c) {
  static const QString kPlaces = QStringLiteral("AaNnXx90Dd#HhBb");
  return kPlaces.contains(c);
}

// Qt's required places are the upper-case letters and '9'.
bool IsRequiredPlace(QChar c) {
  static const QString kRequired = QStringLiteral("ANX9DHB");
  return kRequired.contains(c);
}

// The places of a Qt mask, in order: the mask character for an input place,
// the literal itself (marked by IsLiteral) otherwise.
struct Place {
  QChar c;
  bool literal;
};

QList<Place> MaskPlaces(const QString& mask) {
  QList<Place> places;
  const QString body = mask.section(QLatin1Char(';'), 0, 0);
  for (qsizetype i = 0; i < body.size(); ++i) {
    const QChar c = body.at(i);
    if (c == QLatin1Char('\\') && i + 1 < body.size()) {
      places.append({body.at(++i), true});
    } else if (c == QLatin1Char('>') || c == QLatin1Char('<') || c == QLatin1Char('!') ||
               c == QLatin1Char('[') || c == QLatin1Char(']') || c == QLatin1Char('{') ||
               c == QLatin1Char('}')) {
      continue;
    } else {
      places.append({c, !IsPlaceChar(c)});
    }
  }
  return places;
}

QChar MaskBlank(const QString& mask) {
  const QString blank = mask.section(QLatin1Char(';'), 1, 1);
  return blank.isEmpty() ? QLatin1Char(' ') : blank.at(0);
}

}  // namespace

MaskEdit::MaskEdit(const QString& qt_mask, QWidget* parent) : QLineEdit(parent) {
  setInputMask(qt_mask);
}

QString MaskEdit::Value() const {
  QString value = Places();
  while (value.endsWith(QLatin1Char(' ')))
    value.chop(1);
  return value;
}

QString MaskEdit::Places() const {
  const QList<Place> places = MaskPlaces(inputMask());
  const QChar blank = MaskBlank(inputMask());
  const QString shown = displayText();
  QString value;
  for (qsizetype i = 0; i < shown.size() && i < places.size(); ++i) {
    if (places[i].literal)
      continue;
    const QChar c = shown.at(i);
    value.append(c == blank ? QLatin1Char(' ') : c);
  }
  return value;
}

void MaskEdit::SetDigits(const QString& digits) {
  const QList<Place> places = MaskPlaces(inputMask());
  const QChar blank = MaskBlank(inputMask());
  // Right-aligned: the places before the digits stay blank where they are
  // optional and take zeros where they are required.
  QString shown;
  qsizetype next = digits.size() - 1;
  for (qsizetype i = places.size() - 1; i >= 0; --i) {
    const Place& place = places[i];
    if (place.literal) {
      shown.prepend(place.c);
    } else if (next >= 0) {
      shown.prepend(digits.at(next--));
    } else {
      shown.prepend(IsRequiredPlace(place.c) ? QLatin1Char('0') : blank);
    }
  }
  setText(shown);
  saved_text_ = text();
  setModified(false);
}

void MaskEdit::SetValue(const QString& value) {
  setText(value);
  saved_text_ = text();
  setModified(false);
}

void MaskEdit::focusInEvent(QFocusEvent* event) {
  if (!refusing_)
    saved_text_ = text();
  has_focus_ = true;
  QLineEdit::focusInEvent(event);
}

void MaskEdit::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  // A focus taken away before it was ever given (a handler put it back
  // where it came from) is no leaving either.
  const bool had_focus = has_focus_;
  has_focus_ = false;
  if (refusing_ || !IsLeaving(event->reason()) || !had_focus)
    return;
  if (!isModified() || hasAcceptableInput()) {
    emit Exited();
    return;
  }
  // Refused by the field itself: back into it, with the toolkit's message.
  refusing_ = true;
  QApplication::beep();
  QTimer::singleShot(0, this, [this] {
    setFocus(Qt::OtherFocusReason);
    if (auto* app = qobject_cast<VexaApplication*>(QCoreApplication::instance())) {
      app->ReportError(InvalidInputText());
    }
    refusing_ = false;
  });
}

void MaskEdit::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && isModified()) {
    setText(saved_text_);
    setModified(false);
    event->accept();
    return;
  }
  QLineEdit::keyPressEvent(event);
}
