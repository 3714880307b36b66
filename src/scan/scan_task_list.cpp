/*
 * Keeps the scan lines in one vector and reports each change to the attached views through Qt's
 * model notifications. Every edit of the vector sits between its begin and end call, which views
 * need to keep their rows and selection right. The move, remove and check mark methods ignore rows
 * outside the list. CheckLines runs the parser over the lines and removes the bad ones through the
 * same Remove.
 */
#include "scan/scan_task_list.h"

#include "core/notices.h"
#include "scan/scan_entry_parser.h"

#include <utility>

ScanTaskList::ScanTaskList(QObject* parent) : QAbstractListModel(parent) {}

QStringList ScanTaskList::Texts() const {
  QStringList texts;
  texts.reserve(Count());
  for (const Line& line : lines_)
    texts.append(line.text);
  return texts;
}

void ScanTaskList::SetChecked(int row, bool checked) {
  // An unchanged mark emits nothing, so a handler that sets the same value again cannot start a
  // loop of signals.
  if (!Valid(row) || lines_[static_cast<size_t>(row)].checked == checked)
    return;
  lines_[static_cast<size_t>(row)].checked = checked;
  const QModelIndex at = index(row);
  emit dataChanged(at, at, {Qt::CheckStateRole});
  // Emitted after the new mark is stored, so a directly connected slot already reads it. Append
  // and Replace set marks without this signal.
  emit CheckMarkChanged(row);
}

int ScanTaskList::Append(const QString& text, bool checked) {
  const int row = Count();
  beginInsertRows(QModelIndex(), row, row);
  lines_.push_back({text, checked});
  endInsertRows();
  return row;
}

// Exchanges row `upper` with the one below, which must exist; MoveUp and MoveDown check that
// first.
void ScanTaskList::Swap(int upper) {
  // Moving the upper line below the lower one: the destination is given as
  // the row before which it lands, counted before the move.
  beginMoveRows(QModelIndex(), upper, upper, QModelIndex(), upper + 2);
  // For upper = 1, rows 1 and 2 change places and the announced destination is 3; destination 2
  // would mean no move, which Qt refuses.
  std::swap(lines_[static_cast<size_t>(upper)], lines_[static_cast<size_t>(upper) + 1]);
  endMoveRows();
}

bool ScanTaskList::MoveUp(int row) {
  if (!Valid(row) || row == 0)
    return false;
  Swap(row - 1);
  return true;
}

bool ScanTaskList::MoveDown(int row) {
  if (!Valid(row) || row == Count() - 1)
    return false;
  Swap(row);
  return true;
}

bool ScanTaskList::Remove(int row) {
  if (!Valid(row))
    return false;
  beginRemoveRows(QModelIndex(), row, row);
  lines_.erase(lines_.begin() + row);
  endRemoveRows();
  return true;
}

void ScanTaskList::Clear() {
  beginResetModel();
  lines_.clear();
  // The emptied list no longer belongs to a file, so the encoding returns to the default.
  file_encoding_ = TextEncoding::Kind::Utf8;
  endResetModel();
}

void ScanTaskList::Replace(const QStringList& texts, TextEncoding::Kind encoding) {
  beginResetModel();
  lines_.clear();
  lines_.reserve(static_cast<size_t>(texts.size()));
  for (const QString& text : texts)
    lines_.push_back({text, false});
  file_encoding_ = encoding;
  endResetModel();
}

ScanTaskList::CheckResult ScanTaskList::CheckLines(ScanEntryParser& parser, Notices& notices) {
  CheckResult result;
  int row = 0;
  // Count() is read again on each turn because Remove shortens the list.
  while (row < Count()) {
    ScanItem item;
    const int kind = parser.ParseScanEntry(Text(row), item);
    if (kind == ScanEntryParser::kBadLine) {
      notices.ShowNotice(
          Notices::kError,
          QStringLiteral("В списке найдена строка с некорректными данными.\nОна будет удалена."));
      Remove(row);
      continue;  // the next line has taken this row
    }
    // Unchecked lines are parsed and may be deleted too, but do not count towards CanScan.
    if (IsChecked(row)) {
      if (kind == ScanEntryParser::kRange)
        ++result.checked_ranges;
      else
        ++result.checked_singles;
    }
    ++row;
  }
  return result;
}

int ScanTaskList::rowCount(const QModelIndex& parent) const {
  // A flat list has children only under the invalid root index.
  return parent.isValid() ? 0 : Count();
}

QVariant ScanTaskList::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || !Valid(index.row()))
    return {};
  const Line& line = lines_[static_cast<size_t>(index.row())];
  switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
    case Qt::AccessibleTextRole:
      return line.text;
    case Qt::CheckStateRole:
      return line.checked ? Qt::Checked : Qt::Unchecked;
    default:
      return {};
  }
}

bool ScanTaskList::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::CheckStateRole || !index.isValid() || !Valid(index.row()))
    return false;
  // Only the full Checked state sets the mark; a partial one clears it.
  SetChecked(index.row(), value.toInt() == Qt::Checked);
  return true;
}

Qt::ItemFlags ScanTaskList::flags(const QModelIndex& index) const {
  if (!index.isValid())
    return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable |
         Qt::ItemNeverHasChildren;
}
