#pragma once

#include <QPixmap>

#include <array>

class QPainter;

// The main window's nine 16 x 16 pictures, shared by the status bar, the
// message line and the frequency grid.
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

  ImageList();

  const QPixmap& Pixmap(int index) const { return normal_[static_cast<size_t>(index)]; }
  // The disabled look: grey and faded.
  const QPixmap& Greyed(int index) const { return greyed_[static_cast<size_t>(index)]; }
  void Draw(QPainter& painter, int x, int y, int index, bool enabled = true) const;

 private:
  std::array<QPixmap, kCount> normal_;
  std::array<QPixmap, kCount> greyed_;
};
