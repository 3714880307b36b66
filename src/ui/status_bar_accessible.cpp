/*
 * Presents the status bar to assistive technology as a parent object with one child per panel.
 * Install registers a factory with Qt, which then builds the bar's interface on request. Panel
 * interfaces are created when first asked for, and their ids are kept in ids_ until the destructor
 * deletes them.
 */
#include "ui/status_bar_accessible.h"

#include "ui/status_panel_accessible.h"
#include "ui/status_panels.h"

static_assert(StatusPanels::kPanelCount == 6);

namespace {

QAccessibleInterface* MakeStatusBarAccessible(const QString& key, QObject* object) {
  // Returning null for other class names lets Qt go on to its other factories.
  if (key != QLatin1String("StatusPanels"))
    return nullptr;
  auto* bar = qobject_cast<StatusPanels*>(object);
  return bar != nullptr ? new StatusBarAccessible(bar) : nullptr;
}

}  // namespace

StatusBarAccessible::StatusBarAccessible(StatusPanels* bar)
    : QAccessibleWidget(bar, QAccessible::StatusBar) {}

StatusBarAccessible::~StatusBarAccessible() {
  for (const QAccessible::Id id : ids_) {
    if (id != 0)
      QAccessible::deleteAccessibleInterface(id);
  }
}

void StatusBarAccessible::Install() {
  // The static initialiser runs once, so repeated calls do not register the factory again.
  static const bool installed = [] {
    QAccessible::installFactory(&MakeStatusBarAccessible);
    return true;
  }();
  Q_UNUSED(installed);
}

StatusPanels* StatusBarAccessible::Bar() const {
  return static_cast<StatusPanels*>(widget());
}

QAccessibleInterface* StatusBarAccessible::child(int index) const {
  if (index < 0 || index >= childCount())
    return nullptr;
  // A reference, so the new id is remembered; 0 marks a panel not yet created.
  QAccessible::Id& id = ids_[static_cast<size_t>(index)];
  if (id == 0)
    id = QAccessible::registerAccessibleInterface(new StatusPanelAccessible(Bar(), index));
  return QAccessible::accessibleInterface(id);
}

int StatusBarAccessible::childCount() const {
  return static_cast<int>(ids_.size());
}

int StatusBarAccessible::indexOfChild(const QAccessibleInterface* child) const {
  const auto* panel = dynamic_cast<const StatusPanelAccessible*>(child);
  return panel != nullptr && panel->Bar() == Bar() ? panel->Panel() : -1;
}

QAccessibleInterface* StatusBarAccessible::childAt(int x, int y) const {
  const QPoint local = Bar()->mapFromGlobal(QPoint(x, y));
  for (int i = 0; i < childCount(); ++i) {
    // Panels are widened by 2 pixels per side; where they overlap, the lower index wins.
    if (Bar()->PanelRect(i).adjusted(-2, -2, 2, 2).contains(local))
      return child(i);
  }
  return nullptr;
}
