#pragma once

#include <QLabel>
#include <QSvgRenderer>

// A picture from an SVG file, drawn as a vector at whatever resolution the
// label is painted at, so it stays sharp on HiDPI screens. It holds a pixmap
// too, so that screen readers and layouts know it as a picture.
class PictureLabel : public QLabel {
  Q_OBJECT

 public:
  PictureLabel(const QString& svg_file, int size, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QSvgRenderer renderer_;
};
