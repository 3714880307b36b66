#include "ui/freq_grid_delegate.h"

#include "core/colour_contrast.h"
#include "ui/freq_grid_model.h"
#include "ui/image_list.h"

#include <QPainter>

namespace {

colour_contrast::Rgb ToRgb(const QColor& colour) {
  return {colour.red(), colour.green(), colour.blue()};
}

QColor ToColour(colour_contrast::Rgb rgb) {
  return {rgb.red, rgb.green, rgb.blue};
}

}  // namespace

void FreqGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
  const bool selected = option.state & QStyle::State_Selected;
  const QRect cell = option.rect;
  const bool blank = index.data(Qt::AccessibleTextRole).isNull();  // an empty catalogue's row
  const bool current = !blank && index.data(FreqGridModel::kCurrentRole).toBool();

  // The cell's default background, the highlight when selected, and the text
  // in the window's colours; the current frequency's row in green, lime when
  // selected. The green has to stay legible on every palette: the highlight
  // behind the lime is deepened, and the green on a dark base lightened, as
  // far as the contrast of text needs.
  QBrush background = option.palette.brush(selected ? QPalette::Highlight : QPalette::Base);
  QColor colour = option.palette.color(selected ? QPalette::Base : QPalette::Text);
  if (current && selected) {
    colour = QColor(0, 255, 0);
    background = ToColour(colour_contrast::Readable(ToRgb(background.color()), ToRgb(colour)));
  } else if (current) {
    colour = ToColour(colour_contrast::Readable({0, 128, 0}, ToRgb(background.color())));
  }
  painter->fillRect(cell, background);
  if (blank)
    return;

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
