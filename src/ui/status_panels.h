#pragma once

#include "core/paint_pace.h"

#include <QRect>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>

class ImageList;
struct MainState;

// The main window's status bar: six panels of fixed width (the last one
// reaching to the right edge), each with a text; panels 0 to 4 are drawn by
// the owner-draw routine, panel 5 shows its text as it is. The hint follows
// the panel under the mouse. Changes reach the screen (and screen readers) at
// the display's pace: a scan changes the texts for every channel it tunes,
// far faster than anyone can read them; the latest always follows.
class StatusPanels : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kPanelCount = 6;
  static constexpr std::array<int, kPanelCount> kWidths = {88, 88, 75, 25, 25, 50};
  static constexpr int kHeight = 26;

  // `now_ms` is the clock of the display's pace; none: the machine's.
  StatusPanels(const ImageList& images, const MainState& state, QWidget* parent,
               std::function<std::int64_t()> now_ms = {});

  void SetPanelText(int panel, const QString& text);
  QString PanelText(int panel) const { return texts_[static_cast<size_t>(panel)]; }
  // The rectangle of a panel in the bar's coordinates.
  QRect PanelRect(int panel) const;

  // The status word the owner-drawn panels show (the bar's tag). Repaints
  // only when it changes.
  void SetStatusWord(int word);
  int StatusWord() const { return word_; }
  // How many times the bar has been painted (the repaint-on-change rule and
  // the pace are visible to tests this way).
  int PaintCount() const { return paint_count_; }

  // The hint of the panel under x, as the mouse moving over it sets it;
  // beyond the six panels the hint stays.
  void MouseMoveAt(int x);
  // A panel's hint now (the sound panel's follows the mute state).
  QString PanelHint(int panel) const;
  // A panel's state in words, for screen readers.
  QString PanelName(int panel) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  void DrawPanel(QPainter& painter, int panel, const QRect& rect);
  void DrawRightText(QPainter& painter, int panel, const QRect& rect);
  // Panels first..last changed within `area`: repainted and announced now,
  // or at the next frame when this one has been painted already.
  void Changed(int first, int last, const QRect& area);
  void ShowChanges();
  // Tells screen readers which panels now read differently.
  void AnnounceChanges(int first, int last);

  const ImageList& images_;
  const MainState& state_;
  std::array<QString, kPanelCount> texts_;
  int word_;
  int paint_count_ = 0;
  PaintPace pace_;
  QTimer pace_timer_;
  bool pending_ = false;
  int pending_first_ = 0;
  int pending_last_ = 0;
  QRect pending_area_;
};
