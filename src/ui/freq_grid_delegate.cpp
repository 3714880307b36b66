#include "ui/freq_grid_delegate.h"

#include "ui/freq_grid_model.h"
#include "ui/image_list.h"

#include <QApplication>
#include <QPainter>

void FreqGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
  const bool selected = option.state & QStyle::State_Selected;
  const QRect cell = option.rect;
  // The cell's default background, the highlight when selected.
  painter->fillRect(cell, selected ? option.palette.brush(QPalette::Highlight)
                                   : option.palette.brush(QPalette::Base));
  if (index.data(Qt::AccessibleTextRole).isNull())
    return;  // the blank row of an empty catalogue

  QColor colour;
  if (index.data(FreqGridModel::kCurrentRole).toBool()) {
    colour = selected ? QColor(0, 255, 0) : QColor(0, 128, 0);
  } else {
    colour = selected ? option.palette.color(QPalette::Base) : option.palette.color(QPalette::Text);
  }
  painter->save();
  painter->setClipRect(cell);
  painter->setFont(option.font);
  painter->setPen(colour);
  switch (index.column()) {
    case 1:
      if (index.data(FreqGridModel::kKnownRole).toBool()) {
        images_.Draw(*painter, cell.left() - 1, cell.top(), ImageList::kCheck);
      }
      break;
    case 2:
      if (index.data(FreqGridModel::kIgnoreRole).toBool()) {
        images_.Draw(*painter, cell.left() + 1, cell.top(), ImageList::kCross);
      }
      break;
    default: {
      const QFontMetrics metrics(option.font);
      painter->drawText(cell.left() + 1, cell.top() + 2 + metrics.ascent(),
                        index.data(Qt::DisplayRole).toString());
      break;
    }
  }
  painter->restore();
}
