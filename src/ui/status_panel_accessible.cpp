/*
 * Answers the accessibility framework for one panel by asking the bar afresh each time, so no text
 * or position is stored here. Only a guarded pointer to the bar and the panel's index are kept.
 * Once the bar is destroyed the pointer reads null, isValid() turns false, and the texts,
 * rectangle, parent and window come back empty.
 */
#include "ui/status_panel_accessible.h"

#include "ui/status_panels.h"

StatusPanelAccessible::StatusPanelAccessible(StatusPanels* bar, int panel)
    : bar_(bar), panel_(panel) {}

bool StatusPanelAccessible::isValid() const {
  return !bar_.isNull();
}

// No QObject stands for a single panel, so window() has to go through the parent interface.
QObject* StatusPanelAccessible::object() const {
  return nullptr;
}

QWindow* StatusPanelAccessible::window() const {
  QAccessibleInterface* bar = parent();
  return bar != nullptr ? bar->window() : nullptr;
}

QAccessibleInterface* StatusPanelAccessible::childAt(int /*x*/, int /*y*/) const {
  return nullptr;
}

QAccessibleInterface* StatusPanelAccessible::parent() const {
  return bar_ ? QAccessible::queryAccessibleInterface(bar_.data()) : nullptr;
}

QAccessibleInterface* StatusPanelAccessible::child(int /*index*/) const {
  return nullptr;
}

int StatusPanelAccessible::childCount() const {
  return 0;
}

int StatusPanelAccessible::indexOfChild(const QAccessibleInterface* /*child*/) const {
  return -1;
}

QString StatusPanelAccessible::text(QAccessible::Text t) const {
  if (!bar_)
    return {};
  switch (t) {
    case QAccessible::Name:
      return bar_->PanelName(panel_);
    case QAccessible::Description:
      return bar_->PanelHint(panel_);
    default:
      return {};
  }
}

void StatusPanelAccessible::setText(QAccessible::Text /*t*/, const QString& /*text*/) {}

QRect StatusPanelAccessible::rect() const {
  if (!bar_)
    return {};
  // PanelRect() is in the bar's coordinates while the framework expects screen ones; only the
  // corner needs mapping.
  const QRect inner = bar_->PanelRect(panel_);
  return QRect(bar_->mapToGlobal(inner.topLeft()), inner.size());
}

QAccessible::Role StatusPanelAccessible::role() const {
  return QAccessible::StaticText;
}

QAccessible::State StatusPanelAccessible::state() const {
  QAccessible::State state;
  state.readOnly = true;
  if (!bar_ || !bar_->isVisible())
    state.invisible = true;
  return state;
}
