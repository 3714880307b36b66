// Renders the program's icon into a PNG of a fixed size for the desktop's
// icon theme, with the same SVG renderer the program draws its pictures with:
//   vexa_icon_render SVG SIZE PNG
#include "ui/svg_image.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QString>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: vexa_icon_render SVG SIZE PNG\n");
    return 2;
  }
  const QString svg = QString::fromLocal8Bit(argv[1]);
  bool size_ok = false;
  const int size = QString::fromLocal8Bit(argv[2]).toInt(&size_ok);
  const QString png = QString::fromLocal8Bit(argv[3]);
  if (!size_ok || size <= 0 || !QFileInfo(svg).isFile()) {
    std::fprintf(stderr, "vexa_icon_render: no SVG file %s or no size %s\n", argv[1], argv[2]);
    return 2;
  }
  const QImage image = svg_image::Render(svg, size);
  if (!QDir().mkpath(QFileInfo(png).absolutePath()) || !image.save(png, "PNG")) {
    std::fprintf(stderr, "vexa_icon_render: cannot write %s\n", argv[3]);
    return 1;
  }
  return 0;
}
