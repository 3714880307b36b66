/*
 * Keeps the panels' texts and the status word, paints them, and limits how often changes are
 * shown. SetPanelText() and SetStatusWord() ignore a value equal to the current one and pass
 * others to Changed(), which merges them into one pending range and area. ShowChanges() then
 * announces and repaints that batch, at once or when pace_timer_ fires. Values replaced before
 * then are never painted. images_ and state_ are references, so both must outlive the bar.
 */
#include "ui/status_panels.h"

#include "core/main_state.h"
#include "tuning/status_panel_texts.h"
#include "tuning/status_word.h"
#include "ui/image_list.h"
#include "ui/status_bar_accessible.h"

#include <QAccessible>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QToolTip>

#include <algorithm>
#include <utility>

StatusPanels::StatusPanels(const ImageList& images, const MainState& state, QWidget* parent,
                           std::function<std::int64_t()> now_ms)
    : QWidget(parent),
      images_(images),
      state_(state),
      word_(StatusWord::kInitial),
      pace_(now_ms ? PaintPace(std::move(now_ms)) : PaintPace()) {
  pace_timer_.setSingleShot(true);
  connect(&pace_timer_, &QTimer::timeout, this, [this] {
    if (!pending_)
      return;
    // The pace is asked again on each timeout; if it still refuses, the timer is restarted and the
    // batch stays pending.
    if (pace_.TakeFrame())
      ShowChanges();
    else
      pace_timer_.start(pace_.MsToNextFrame());
  });
  setObjectName(QStringLiteral("StatusBar"));
  setFixedHeight(kHeight);
  // Without tracking, move events come only while a button is held, and the hint would not follow
  // the mouse.
  setMouseTracking(true);
  setToolTip(QStringLiteral("-"));
  // The factory has to be in place before anything asks for this bar's interface, since the
  // framework keeps the one it made first.
  StatusBarAccessible::Install();
  setAccessibleName(QStringLiteral("Строка состояния"));
}

// Panel 2 starts at 88 + 88 = 176, so in a bar 26 high its inner area is x 178, y 2, 71 by 22. The
// last panel starts at 301 and takes the rest of the bar, but at least 50 pixels.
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
  // Growing the inner area by 2 on each side gives back the whole panel, frame included.
  Changed(panel, panel, PanelRect(panel).adjusted(-2, -2, 2, 2));
}

void StatusPanels::Changed(int first, int last, const QRect& area) {
  if (pending_) {
    // The range has no gaps: changes to panels 1 and 4 in one batch announce 2 and 3 as well.
    pending_first_ = std::min(pending_first_, first);
    pending_last_ = std::max(pending_last_, last);
    pending_area_ = pending_area_.united(area);
  } else {
    pending_ = true;
    pending_first_ = first;
    pending_last_ = last;
    pending_area_ = area;
  }
  // A running timer will show this batch, so merging the change is enough.
  if (pace_timer_.isActive())
    return;
  if (pace_.TakeFrame())
    ShowChanges();
  else
    pace_timer_.start(pace_.MsToNextFrame());
}

void StatusPanels::ShowChanges() {
  pending_ = false;
  AnnounceChanges(pending_first_, pending_last_);
  // This only queues a paint event; paintEvent() draws whatever the texts and the word are by
  // then.
  update(pending_area_);
}

QString StatusPanels::PanelHint(int panel) const {
  return StatusPanelTexts::Hint(panel, state_.Muted);
}

QString StatusPanels::PanelName(int panel) const {
  return StatusPanelTexts::Spoken(panel, word_, state_.Muted, PanelText(panel));
}

void StatusPanels::MouseMoveAt(int x) {
  int right = 0;
  for (int i = 0; i < kPanelCount; ++i) {
    right += kWidths[static_cast<size_t>(i)];
    // The first panel whose right edge lies beyond x wins: x = 87 is panel 0, x = 88 is panel 1.
    // The fixed widths add up to 351, so from there on the hint stays as it was.
    if (right > x) {
      setToolTip(PanelHint(i));
      return;
    }
  }
}

void StatusPanels::SetStatusWord(int word) {
  if (word == word_)
    return;
  word_ = word;
  // The word feeds several panels and is not compared panel by panel, so the whole bar counts as
  // changed.
  Changed(0, kPanelCount - 1, rect());
}

void StatusPanels::mouseMoveEvent(QMouseEvent* event) {
  MouseMoveAt(event->position().toPoint().x());
  // A hint already on screen follows the mouse onto the next panel.
  if (QToolTip::isVisible() && QToolTip::text() != toolTip())
    QToolTip::showText(event->globalPosition().toPoint(), toolTip(), this);
  QWidget::mouseMoveEvent(event);
}

void StatusPanels::paintEvent(QPaintEvent* /*event*/) {
  ++paint_count_;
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
    // Saving and restoring keeps this panel's clip and pen, including the grey one DrawPanel() may
    // set, from reaching the next panel's frame. The clip cuts off a text too long for its panel.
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

void StatusPanels::DrawRightText(QPainter& painter, int panel, const QRect& rect) {
  const QString& text = texts_[static_cast<size_t>(panel)];
  // A 40-pixel text in panel 0 starts at 2 + 88 - 40 - 5 = 45. drawText() takes the baseline,
  // hence the added ascent.
  const int width = painter.fontMetrics().horizontalAdvance(text);
  // Right-aligned with a 5-pixel margin; (x, top + 4) is the text's top left.
  painter.drawText(rect.left() + kWidths[static_cast<size_t>(panel)] - width - 5,
                   rect.top() + 4 + painter.fontMetrics().ascent(), text);
}

void StatusPanels::DrawPanel(QPainter& painter, int panel, const QRect& rect) {
  const int l = rect.left();
  const int t = rect.top();
  // Panel 0 uses this as a picture index, with values above 2 drawn as 2; panel 2 shows its level
  // bars only when it is 0.
  const int selector_state = StatusWord::SelectorState(word_);
  switch (panel) {
    case 0:
      images_.Draw(painter, l, t, ImageList::kAntenna);
      images_.Draw(painter, l + 1, t + 6, ImageList::kChip);
      // 0 check mark, 1 warning triangle, 2 red disc
      images_.Draw(painter, l + 13, t + 3, std::min(selector_state, 2));
      DrawRightText(painter, panel, rect);
      break;
    case 1:
      images_.Draw(painter, l + 1, t + 3, ImageList::kChip);
      images_.Draw(painter, l + 13, t + 3,
                   StatusWord::SynthUnlocked(word_) ? ImageList::kWarning : ImageList::kCheck);
      DrawRightText(painter, panel, rect);
      break;
    case 2:
      if (!StatusWord::UseAdc(word_)) {
        painter.setPen(palette().color(QPalette::Disabled, QPalette::WindowText));
        painter.drawText(l + 26, t + 9 + painter.fontMetrics().ascent(),
                         QStringLiteral("(не исп.)"));
        images_.Draw(painter, l + 2, t + 3, ImageList::kAntenna, false);
        break;
      }
      images_.Draw(painter, l + 2, t + 3, ImageList::kAntenna, selector_state == 0);
      if (selector_state == 0) {
        // Both corners are inclusive, so the bars are 7 pixels wide, 9 apart and 4, 7, 10, 13 and
        // 16 high on a common bottom line. Level 0 lights one bar, level 2 three and level 4 all
        // five.
        for (int i = 0; i < 5; ++i) {
          const QColor colour =
              i <= StatusWord::AdcLevel(word_) ? QColor(0, 0, 128) : QColor(192, 192, 192);
          painter.fillRect(
              QRect(QPoint(l + 22 + 9 * i, t + 16 - 3 * i), QPoint(l + 28 + 9 * i, t + 19)),
              colour);
        }
      }
      break;
    case 3:
      images_.Draw(painter, l + 2, t + 3,
                   StatusWord::CarrierPresent(word_) ? ImageList::kCheck : ImageList::kCross);
      break;
    case 4:
      images_.Draw(painter, l + 2, t + 3,
                   state_.Muted ? ImageList::kSpeakerMuted : ImageList::kSpeaker);
      break;
    default:
      break;
  }
}

void StatusPanels::AnnounceChanges(int first, int last) {
  // With no accessibility client active, this avoids creating interfaces that nobody reads.
  if (!QAccessible::isActive())
    return;
  QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(this);
  for (int i = first; i <= last; ++i) {
    QAccessibleInterface* panel = bar != nullptr ? bar->child(i) : nullptr;
    if (panel == nullptr)
      continue;
    // The event carries only the fact of a change; a reader that then asks for the name gets the
    // current one through PanelName().
    QAccessibleEvent event(panel, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
  }
}
