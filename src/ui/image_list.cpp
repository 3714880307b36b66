#include "ui/image_list.h"

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

namespace {

const char* const kFiles[ImageList::kCount] = {
    ":/icons/0_check.svg",   ":/icons/1_warning.svg",       ":/icons/2_error.svg",
    ":/icons/3_chip.svg",    ":/icons/4_antenna.svg",       ":/icons/5_cross.svg",
    ":/icons/6_speaker.svg", ":/icons/7_speaker_muted.svg", ":/icons/8_info.svg",
};

QImage Render(const char* file) {
  QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QSvgRenderer renderer(QString::fromLatin1(file));
  QPainter painter(&image);
  renderer.render(&painter, QRectF(0, 0, 16, 16));
  return image;
}

QImage Grey(const QImage& source) {
  QImage image = source.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      const int grey = qGray(line[x]);
      const int light = 128 + grey / 2;
      line[x] = qRgba(light, light, light, qAlpha(line[x]) * 2 / 3);
    }
  }
  return image;
}

}  // namespace

ImageList::ImageList() {
  for (int i = 0; i < kCount; ++i) {
    const QImage image = Render(kFiles[i]);
    normal_[static_cast<size_t>(i)] = QPixmap::fromImage(image);
    greyed_[static_cast<size_t>(i)] = QPixmap::fromImage(Grey(image));
  }
}

void ImageList::Draw(QPainter& painter, int x, int y, int index, bool enabled) const {
  if (index < 0 || index >= kCount)
    return;
  painter.drawPixmap(x, y, enabled ? Pixmap(index) : Greyed(index));
}
