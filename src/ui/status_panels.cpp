#include "ui/status_panels.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

StatusPanels::StatusPanels(const ImageList& images, QWidget* parent)
    : QWidget(parent), images_(images) {
  setObjectName(QStringLiteral("StatusBar"));
  setFixedHeight(kHeight);
  setMouseTracking(true);
  setToolTip(QStringLiteral("-"));
  setAccessibleName(QStringLiteral("Строка состояния"));
}

QRect StatusPanels::PanelRect(int panel) const {
  int left = 0;
  for (int i = 0; i < panel; ++i)
    left += kWidths[static_cast<size_t>(i)];
  const int width = panel == kPanelCount - 1
                        ? std::max(kWidths[static_cast<size_t>(panel)], this->width() - left)
                        : kWidths[static_cast<size_t>(panel)];
  // The panel's inner area, inside its sunken frame.
  return QRect(left + 2, 2, width - 4, height() - 4);
}

void StatusPanels::SetPanelText(int panel, const QString& text) {
  if (panel < 0 || panel >= kPanelCount)
    return;
  auto& slot = texts_[static_cast<size_t>(panel)];
  if (slot == text)
    return;
  slot = text;
  UpdateAccessibleText();
  update(PanelRect(panel).adjusted(-2, -2, 2, 2));
}

void StatusPanels::MouseMoveAt(int x) {
  int right = 0;
  for (int i = 0; i < kPanelCount; ++i) {
    right += kWidths[static_cast<size_t>(i)];
    if (right > x) {
      emit HintWanted(i);
      setToolTip(hints_[static_cast<size_t>(i)]);
      return;
    }
  }
}

void StatusPanels::mouseMoveEvent(QMouseEvent* event) {
  MouseMoveAt(event->position().toPoint().x());
  QWidget::mouseMoveEvent(event);
}

void StatusPanels::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  for (int i = 0; i < kPanelCount; ++i) {
    const QRect inner = PanelRect(i);
    const QRect frame = inner.adjusted(-1, -1, 1, 1);
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawLine(frame.topLeft(), frame.topRight());
    painter.drawLine(frame.topLeft(), frame.bottomLeft());
    painter.setPen(palette().color(QPalette::Light));
    painter.drawLine(frame.bottomLeft(), frame.bottomRight());
    painter.drawLine(frame.topRight(), frame.bottomRight());
    painter.save();
    painter.setClipRect(inner);
    painter.setPen(palette().color(QPalette::WindowText));
    if (i == kPanelCount - 1) {
      painter.drawText(inner.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                       texts_[static_cast<size_t>(i)]);
    } else {
      DrawPanel(painter, i, inner);
    }
    painter.restore();
  }
}

void StatusPanels::DrawPanel(QPainter& painter, int panel, const QRect& rect) {
  const QString& text = texts_[static_cast<size_t>(panel)];
  if (text.isEmpty())
    return;
  const int width = painter.fontMetrics().horizontalAdvance(text);
  // Right-aligned with a 5-pixel margin; (x, top + 4) is the text's top left.
  painter.drawText(rect.left() + kWidths[static_cast<size_t>(panel)] - width - 5,
                   rect.top() + 4 + painter.fontMetrics().ascent(), text);
}

void StatusPanels::UpdateAccessibleText() {
  QStringList parts;
  for (const QString& text : texts_) {
    if (!text.trimmed().isEmpty())
      parts.append(text.trimmed());
  }
  setAccessibleDescription(parts.join(QStringLiteral("; ")));
}
