#pragma once

#include <QPixmap>

#include <array>
#include <map>

class QPainter;

// The main window's nine 16 x 16 pictures, shared by the status bar, the
// message line and the frequency grid. They are drawn from their SVG files at
// the resolution they are shown at, so they stay sharp on HiDPI screens.
class ImageList {
 public:
  enum Index {
    kCheck = 0,
    kWarning = 1,
    kError = 2,
    kChip = 3,
    kAntenna = 4,
    kCross = 5,
    kSpeaker = 6,
    kSpeakerMuted = 7,
    kInfo = 8,
    kCount = 9
  };

  static constexpr int kSize = 16;

  ImageList();

  // The picture for a device pixel ratio: kSize x kSize device-independent
  // pixels, kSize x `ratio` real ones.
  QPixmap Pixmap(int index, qreal ratio = 1.0) const;
  // The disabled look: grey and faded.
  QPixmap Greyed(int index, qreal ratio = 1.0) const;
  // Draws at (x, y) at the resolution the painter paints at.
  void Draw(QPainter& painter, int x, int y, int index, bool enabled = true) const;

  // The SVG file of a picture.
  static QString File(int index);

 private:
  struct Set {
    std::array<QPixmap, kCount> normal;
    std::array<QPixmap, kCount> greyed;
  };
  const Set& For(qreal ratio) const;

  // One set per ratio met, by ratio in hundredths; few screens, few sets.
  mutable std::map<int, Set> sets_;
};
