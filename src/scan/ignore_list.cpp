/*
 * Keeps a sorted list of texts for Qt views, with a count per text that Insert and Remove update
 * together with the rows.
 */
#include "scan/ignore_list.h"

#include <algorithm>

IgnoreList::IgnoreList(QObject* parent) : QAbstractListModel(parent) {}

int IgnoreList::CompareTexts(const QString& a, const QString& b) {
  return QString::compare(a, b, Qt::CaseInsensitive);
}

int IgnoreList::Insert(const QString& text) {
  // upper_bound puts a text after those equal to it but for case: "BETA" added to "Alpha", "beta"
  // gets row 2.
  const auto at =
      std::upper_bound(texts_.cbegin(), texts_.cend(), text,
                       [](const QString& x, const QString& y) { return CompareTexts(x, y) < 0; });
  const int row = static_cast<int>(at - texts_.cbegin());
  beginInsertRows(QModelIndex(), row, row);
  texts_.insert(row, text);
  ++counts_[text];
  endInsertRows();
  return row;
}

bool IgnoreList::Remove(int row) {
  if (row < 0 || row >= Count())
    return false;
  beginRemoveRows(QModelIndex(), row, row);
  const QString text = texts_.takeAt(row);
  // Insert counted each text it added, so the entry exists; it goes when the last copy does.
  const auto it = counts_.find(text);
  if (--it.value() == 0)
    counts_.erase(it);
  endRemoveRows();
  return true;
}

void IgnoreList::Clear() {
  beginResetModel();
  texts_.clear();
  counts_.clear();
  endResetModel();
}

int IgnoreList::rowCount(const QModelIndex& parent) const {
  // A flat list: rows have no children.
  return parent.isValid() ? 0 : Count();
}

QVariant IgnoreList::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= Count())
    return {};
  if (role == Qt::DisplayRole || role == Qt::EditRole || role == Qt::AccessibleTextRole)
    return texts_.at(index.row());
  return {};
}
