#pragma once

#include <QStringList>
#include <QWidget>

class QButtonGroup;
class QRadioButton;

// A set of mutually exclusive choices in one row, in the manner of the
// Windows program's radio groups: its value is the index of the selected
// item, -1 when none is. Each button is known to a screen reader by the
// row's name and its caption ("SCL: D3").
class RadioGroup : public QWidget {
  Q_OBJECT
  Q_PROPERTY(int itemIndex READ ItemIndex WRITE SetItemIndex NOTIFY Changed)

 public:
  // Each item starts `pitch` pixels after the one before it (or right after
  // it when its caption needs more; a button's size leaves a margin after
  // its caption).
  RadioGroup(const QString& row_name, const QStringList& items, int pitch,
             QWidget* parent = nullptr);

  int ItemIndex() const;
  // -1 (or any index outside the items) clears the selection.
  void SetItemIndex(int index);
  int Count() const;
  QRadioButton* Button(int index) const;

 signals:
  // The user selected another item.
  void Changed(int index);

 private:
  QButtonGroup* group_;
  bool setting_ = false;
};
