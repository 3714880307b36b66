/*
 * Draws an SVG file into a square image of the size asked for.
 */
#include "ui/svg_image.h"

#include <QPainter>
#include <QSvgRenderer>

namespace svg_image {

QImage Render(const QString& file, int pixels) {
  QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
  // A new QImage has undefined pixels, and a drawing need not cover them.
  image.fill(Qt::transparent);
  QSvgRenderer renderer(file);
  QPainter painter(&image);
  renderer.render(&painter, QRectF(0, 0, pixels, pixels));
  return image;
}

}  // namespace svg_image
