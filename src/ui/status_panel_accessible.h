#pragma once

#include <QAccessibleInterface>
#include <QPointer>

class StatusPanels;

// One panel of the status bar for screen readers: its name is the panel's
// state in words, its description the panel's hint. It has no widget of its
// own; the bar's interface is its parent.
class StatusPanelAccessible : public QAccessibleInterface {
 public:
  StatusPanelAccessible(StatusPanels* bar, int panel);

  int Panel() const { return panel_; }
  const StatusPanels* Bar() const { return bar_; }

  bool isValid() const override;
  QObject* object() const override;
  QWindow* window() const override;
  QAccessibleInterface* childAt(int x, int y) const override;
  QAccessibleInterface* parent() const override;
  QAccessibleInterface* child(int index) const override;
  int childCount() const override;
  int indexOfChild(const QAccessibleInterface* child) const override;
  QString text(QAccessible::Text t) const override;
  void setText(QAccessible::Text t, const QString& text) override;
  QRect rect() const override;
  QAccessible::Role role() const override;
  QAccessible::State state() const override;

 private:
  QPointer<StatusPanels> bar_;
  int panel_;
};
