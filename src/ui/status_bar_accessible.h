#pragma once

#include <QAccessibleWidget>

#include <array>

class StatusPanels;

// The status bar as screen readers see it: a status bar with one child for
// each of its six panels, which speaks the panel's state in words and gives
// the panel's hint as its description.
class StatusBarAccessible : public QAccessibleWidget {
 public:
  explicit StatusBarAccessible(StatusPanels* bar);
  ~StatusBarAccessible() override;

  // Makes the accessibility framework build this for every StatusPanels;
  // once is enough, further calls do nothing.
  static void Install();

  QAccessibleInterface* child(int index) const override;
  int childCount() const override;
  int indexOfChild(const QAccessibleInterface* child) const override;
  QAccessibleInterface* childAt(int x, int y) const override;

 private:
  StatusPanels* Bar() const;

  // The panels' interfaces, made when first asked for and registered with
  // the framework, which hands them out by these ids.
  mutable std::array<QAccessible::Id, 6> ids_{};
};
