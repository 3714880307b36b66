#pragma once

#include <QColor>
#include <QLabel>

// A small coloured mark in the corner of the main window's tab bar: a
// picture and, for some marks, a short text (the number of remote clients).
// It is small enough that the tabs keep all their room; what it means is its
// hint and its accessible name.
class StatusMark : public QLabel {
  Q_OBJECT

 public:
  enum class Picture {
    kWave,  // the simulated receiver
    kLink,  // the remote-control server
  };

  StatusMark(Picture picture, QColor colour, QWidget* parent = nullptr);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  static constexpr int kHeight = 16;
  static constexpr int kPicture = 12;
  static constexpr int kPadding = 3;

  Picture picture_;
  QColor colour_;
};
