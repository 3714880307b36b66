/*
 * Draws an SVG picture as a vector over the area of the pixmap made at construction, so enlarging
 * the label does not enlarge the picture.
 */
#include "ui/picture_label.h"

#include "ui/svg_image.h"

#include <QPainter>

PictureLabel::PictureLabel(const QString& svg_file, int size, QWidget* parent)
    : QLabel(parent), renderer_(svg_file) {
  setPixmap(QPixmap::fromImage(svg_image::Render(svg_file, size)));
  resize(size, size);
}

void PictureLabel::paintEvent(QPaintEvent* /*event*/) {
  const QSize size = pixmap().deviceIndependentSize().toSize();
  QPainter painter(this);
  renderer_.render(&painter, QRectF(QPointF(0, 0), size));
}
