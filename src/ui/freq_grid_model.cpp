/*
 * Serves the catalogue to the grid as four columns, reading the entry each time a cell is asked
 * for, so an edit shows as soon as the cells repaint. Only the row count is kept here, and
 * UpdateRowCount has to run after the catalogue grows or shrinks. Texts go out under the display
 * and accessibility roles, the marks and the current row under the model's own roles.
 */
#include "ui/freq_grid_model.h"

#include "catalogue/catalogue.h"
#include "core/number_text.h"
#include "core/receiver_settings.h"

FreqGridModel::FreqGridModel(const Catalogue& catalogue, const ReceiverSettings& settings,
                             QChar separator, QObject* parent)
    : QAbstractTableModel(parent),
      catalogue_(catalogue),
      settings_(settings),
      separator_(separator) {}

void FreqGridModel::UpdateRowCount() {
  const int rows = std::max<int>(1, static_cast<int>(catalogue_.Size()));
  // From 3 entries to 5, rows 3 to 4 are inserted; from 1 to 0 nothing changes, as the blank row
  // takes the place.
  if (rows > rows_) {
    beginInsertRows(QModelIndex(), rows_, rows - 1);
    rows_ = rows;
    endInsertRows();
  } else if (rows < rows_) {
    beginRemoveRows(QModelIndex(), rows, rows_ - 1);
    rows_ = rows;
    endRemoveRows();
  }
  // Rows come and go at the end, whichever entry changed, so the contents of the others may have
  // shifted.
  Repaint();
}

void FreqGridModel::Repaint() {
  emit dataChanged(index(0, 0), index(rows_ - 1, 3));
}

int FreqGridModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : rows_;
}

int FreqGridModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : 4;
}

Qt::ItemFlags FreqGridModel::flags(const QModelIndex& index) const {
  return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

bool FreqGridModel::IsCurrent(const FreqInfo& info) const {
  return number_text::NearestHz(info.Frequency) == settings_.CurrentFrequency();
}

QVariant FreqGridModel::data(const QModelIndex& index, int role) const {
  // The blank row of an empty catalogue ends here with a null value for every role, by which the
  // delegate knows it.
  if (!index.isValid() || index.row() >= catalogue_.Size())
    return QVariant();
  const FreqInfo& info = *catalogue_.At(index.row());
  switch (role) {
    case Qt::DisplayRole:
      if (index.column() == 0)
        return number_text::FormatReal(info.Frequency, separator_);
      if (index.column() == 3)
        return info.Comment;
      return QVariant();
    case Qt::AccessibleTextRole:
      // The marks in words, for screen readers.
      switch (index.column()) {
        case 0:
          return number_text::FormatReal(info.Frequency, separator_) + QStringLiteral(" МГц");
        case 1:
          return info.Known ? QStringLiteral("опознана") : QStringLiteral("не опознана");
        case 2:
          return info.Ignore ? QStringLiteral("пропускать при сканировании")
                             : QStringLiteral("не пропускать");
        default:
          return info.Comment;
      }
    case Qt::AccessibleDescriptionRole:
      // What the green of the current frequency's row says.
      return IsCurrent(info) ? QStringLiteral("текущая частота приемника") : QString();
    case kKnownRole:
      return info.Known != 0;
    case kIgnoreRole:
      return info.Ignore != 0;
    case kCurrentRole:
      return IsCurrent(info);
    default:
      return QVariant();
  }
}
