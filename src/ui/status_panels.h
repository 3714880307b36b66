#pragma once

#include <QString>
#include <QWidget>

#include <array>

class ImageList;

// The main window's status bar: six panels of fixed width (the last one
// reaching to the right edge), each with a text; panels 0 to 4 are drawn by
// the owner-draw routine, panel 5 shows its text as it is. The hint follows
// the panel under the mouse.
class StatusPanels : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kPanelCount = 6;
  static constexpr std::array<int, kPanelCount> kWidths = {88, 88, 75, 25, 25, 50};
  static constexpr int kHeight = 26;

  StatusPanels(const ImageList& images, QWidget* parent);

  void SetPanelText(int panel, const QString& text);
  QString PanelText(int panel) const { return texts_[static_cast<size_t>(panel)]; }
  // The rectangle of a panel in the bar's coordinates.
  QRect PanelRect(int panel) const;

  // The hint of each panel; panel 4's depends on the mute state and is asked
  // for when the mouse is over it.
  void SetPanelHint(int panel, const QString& hint) { hints_[static_cast<size_t>(panel)] = hint; }
  // Sets the hint for the panel under x, as the mouse moving over it does.
  void MouseMoveAt(int x);

 signals:
  // Asked for before the hint of a panel is taken, so its owner can refresh it.
  void HintWanted(int panel);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  // Draws one owner-drawn panel (0..4) inside `rect`; the base draws its text.
  virtual void DrawPanel(QPainter& painter, int panel, const QRect& rect);

  const ImageList& images_;

 private:
  void UpdateAccessibleText();

  std::array<QString, kPanelCount> texts_;
  std::array<QString, kPanelCount> hints_;
};
