/*
 * Lays out radio buttons in one row and exposes the choice as an index. The button group holds the
 * state, with each item's position as its id; setting_ marks changes made by SetItemIndex, so that
 * Changed is not emitted for them.
 */
#include "ui/radio_group.h"

#include <QButtonGroup>
#include <QRadioButton>

#include <algorithm>

RadioGroup::RadioGroup(const QString& row_name, const QStringList& items, int pitch,
                       QWidget* parent)
    : QWidget(parent), group_(new QButtonGroup(this)) {
  setAccessibleName(row_name);
  int x = 0;
  int width = 0;
  int height = 0;
  for (int i = 0; i < items.size(); ++i) {
    auto* button = new QRadioButton(items[i], this);
    button->setAccessibleName(row_name + QStringLiteral(": ") + items[i]);
    const QSize hint = button->sizeHint();
    button->setGeometry(x, 0, hint.width(), hint.height());
    // The width ends at the last button, without the pitch after it: with a pitch of 50 and
    // buttons 40 and 60 wide, they start at 0 and 50 and the width is 110.
    width = x + hint.width();
    x += std::max(pitch, hint.width());
    height = std::max(height, hint.height());
    group_->addButton(button, i);
  }
  resize(width, height);
  // A switch toggles two buttons, the old one off and the new one on; only the second is reported.
  connect(group_, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
    if (checked && !setting_)
      emit Changed(id);
  });
}

int RadioGroup::ItemIndex() const {
  return group_->checkedId();
}

int RadioGroup::Count() const {
  return static_cast<int>(group_->buttons().size());
}

QRadioButton* RadioGroup::Button(int index) const {
  return qobject_cast<QRadioButton*>(group_->button(index));
}

void RadioGroup::SetItemIndex(int index) {
  if (index == ItemIndex())
    return;
  setting_ = true;
  if (QAbstractButton* button = group_->button(index)) {
    button->setChecked(true);
  } else if (QAbstractButton* checked = group_->checkedButton()) {
    // An exclusive group refuses to uncheck its last button.
    group_->setExclusive(false);
    checked->setChecked(false);
    group_->setExclusive(true);
  }
  setting_ = false;
}
