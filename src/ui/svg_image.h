#pragma once

#include <QImage>
#include <QString>

namespace svg_image {

// An SVG file drawn into a square transparent image `pixels` wide.
QImage Render(const QString& file, int pixels);

}  // namespace svg_image
