/*
 * Renders the SVG pictures into pixmaps, normal and greyed, and keeps one set for each pixel ratio
 * met. Draw takes the ratio from the painter, and For finds that set or builds it on first use.
 * Const methods fill the cache without a lock, so use it from the GUI thread, where pixmaps
 * belong.
 */
#include "ui/image_list.h"

#include "ui/svg_image.h"

#include <QImage>
#include <QPainter>

#include <cmath>

namespace {

// The order must follow the Index enum, whose values index this table.
const char* const kFiles[ImageList::kCount] = {
    ":/icons/0_check.svg",   ":/icons/1_warning.svg",       ":/icons/2_error.svg",
    ":/icons/3_chip.svg",    ":/icons/4_antenna.svg",       ":/icons/5_cross.svg",
    ":/icons/6_speaker.svg", ":/icons/7_speaker_muted.svg", ":/icons/8_info.svg",
};

QImage Grey(const QImage& source) {
  QImage image = source.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      const int grey = qGray(line[x]);
      // Maps 0..255 to 128..255, so black turns mid-grey; opaque alpha 255 falls to 170.
      const int light = 128 + grey / 2;
      line[x] = qRgba(light, light, light, qAlpha(line[x]) * 2 / 3);
    }
  }
  return image;
}

int RatioKey(qreal ratio) {
  // 1.25 becomes 125; anything below 1 shares the set for 100.
  return std::max(100, static_cast<int>(std::lround(ratio * 100)));
}

}  // namespace

ImageList::ImageList() {
  For(1.0);
}

QString ImageList::File(int index) {
  return QString::fromLatin1(kFiles[index]);
}

const ImageList::Set& ImageList::For(qreal ratio) const {
  const int key = RatioKey(ratio);
  auto found = sets_.find(key);
  if (found != sets_.end())
    return found->second;
  const qreal exact = key / 100.0;
  // Ratio 1.25 gives 20 pixels; 1.1 gives 17.6, rounded up to 18.
  const int pixels = static_cast<int>(std::ceil(kSize * exact));
  Set set;
  for (int i = 0; i < kCount; ++i) {
    QImage image = svg_image::Render(File(i), pixels);
    QImage grey = Grey(image);
    image.setDevicePixelRatio(exact);
    grey.setDevicePixelRatio(exact);
    set.normal[static_cast<size_t>(i)] = QPixmap::fromImage(image);
    set.greyed[static_cast<size_t>(i)] = QPixmap::fromImage(grey);
  }
  // References into a std::map stay valid when further sets are added.
  return sets_.emplace(key, std::move(set)).first->second;
}

QPixmap ImageList::Pixmap(int index, qreal ratio) const {
  return For(ratio).normal[static_cast<size_t>(index)];
}

QPixmap ImageList::Greyed(int index, qreal ratio) const {
  return For(ratio).greyed[static_cast<size_t>(index)];
}

void ImageList::Draw(QPainter& painter, int x, int y, int index, bool enabled) const {
  if (index < 0 || index >= kCount)
    return;
  // The painter's scale to real pixels: the screen's ratio, or that of the
  // image a window is rendered into.
  const QTransform to_device = painter.deviceTransform();
  // The length of the transformed x axis, so a rotation does not alter the ratio.
  const qreal ratio = std::hypot(to_device.m11(), to_device.m12());
  painter.drawPixmap(x, y, enabled ? Pixmap(index, ratio) : Greyed(index, ratio));
}
