/*
 * Paints a rounded coloured badge holding a white line picture and, when the label has a text,
 * that text after it. The base QLabel only stores the text and the bold font; the drawing is done
 * entirely here. sizeHint() and paintEvent() lay out the same row from the same constants, so a
 * change to one has to be matched in the other.
 */
#include "ui/status_mark.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>

StatusMark::StatusMark(Picture picture, QColor colour, QWidget* parent)
    : QLabel(parent), picture_(picture), colour_(colour) {
  QFont bold = font();
  bold.setBold(true);
  setFont(bold);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// Without a text the mark is 3 + 12 + 3 = 18 pixels wide; a text adds its own width and 3 more.
QSize StatusMark::sizeHint() const {
  int width = kPadding + kPicture + kPadding;
  if (!text().isEmpty())
    width += fontMetrics().horizontalAdvance(text()) + kPadding;
  return QSize(width, kHeight);
}

void StatusMark::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF badge = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  painter.setPen(Qt::NoPen);
  painter.setBrush(isEnabled() ? colour_ : palette().color(QPalette::Disabled, QPalette::Window));
  painter.drawRoundedRect(badge, 3, 3);

  const QRectF picture(kPadding, (height() - kPicture) / 2.0, kPicture, kPicture);
  QPen pen(Qt::white, 1.6);
  pen.setCapStyle(Qt::RoundCap);
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  QPainterPath path;
  if (picture_ == Picture::kWave) {
    // Two periods of a sine: the simulated signal.
    for (int i = 0; i <= 24; ++i) {
      const double x = picture.left() + picture.width() * i / 24.0;
      // The sine is subtracted because y grows downwards; its swing is 0.35 * 12 = 4.2 pixels each
      // way, inside the picture.
      const double y = picture.center().y() -
                       picture.height() * 0.35 * std::sin(i / 24.0 * 4 * std::numbers::pi);
      if (i == 0)
        path.moveTo(x, y);
      else
        path.lineTo(x, y);
    }
  } else {
    // Two arrows, one each way: a link to another program.
    const double top = picture.top() + picture.height() * 0.3;
    const double bottom = picture.top() + picture.height() * 0.7;
    path.moveTo(picture.left(), top);
    path.lineTo(picture.right(), top);
    path.moveTo(picture.right() - 3, top - 3);
    path.lineTo(picture.right(), top);
    path.lineTo(picture.right() - 3, top + 3);
    path.moveTo(picture.right(), bottom);
    path.lineTo(picture.left(), bottom);
    path.moveTo(picture.left() + 3, bottom - 3);
    path.lineTo(picture.left(), bottom);
    path.lineTo(picture.left() + 3, bottom + 3);
  }
  painter.drawPath(path);

  if (!text().isEmpty()) {
    painter.setPen(Qt::white);
    // The text starts at x = 3 + 12 + 3 = 18, where sizeHint() made room for it.
    painter.drawText(QRectF(picture.right() + kPadding, 0, width(), height()),
                     Qt::AlignLeft | Qt::AlignVCenter, text());
  }
}
