/*
 * Holds the priority frequencies in a plain vector in order of entry and offers them as list rows.
 * Add refuses a duplicate, so a frequency has at most one row and RemoveFrequency can stop at the
 * first match. The scan copies the vector at each look, but reads the interval once when a run
 * starts.
 */
#include "scan/priority_list.h"

#include "core/number_text.h"

#include <algorithm>

PriorityList::PriorityList(QChar separator, QObject* parent)
    : QAbstractListModel(parent), separator_(separator) {}

QString PriorityList::Text(int row) const {
  return number_text::FormatReal(number_text::HzToMHz(Frequency(row)), separator_);
}

bool PriorityList::Contains(std::uint32_t hz) const {
  return std::find(hz_.cbegin(), hz_.cend(), hz) != hz_.cend();
}

bool PriorityList::Add(std::uint32_t hz) {
  if (Contains(hz))
    return false;
  // The new row's number is the count before the insertion, so this must precede push_back.
  beginInsertRows(QModelIndex(), Count(), Count());
  hz_.push_back(hz);
  endInsertRows();
  return true;
}

bool PriorityList::Remove(int row) {
  if (row < 0 || row >= Count())
    return false;
  beginRemoveRows(QModelIndex(), row, row);
  hz_.erase(hz_.begin() + row);
  endRemoveRows();
  return true;
}

bool PriorityList::RemoveFrequency(std::uint32_t hz) {
  const auto at = std::find(hz_.cbegin(), hz_.cend(), hz);
  return at != hz_.cend() && Remove(static_cast<int>(at - hz_.cbegin()));
}

void PriorityList::Clear() {
  beginResetModel();
  hz_.clear();
  endResetModel();
}

int PriorityList::ClampInterval(int seconds) {
  return std::clamp(seconds, 0, kMaxInterval);
}

void PriorityList::SetInterval(int seconds) {
  const int clamped = ClampInterval(seconds);
  // Compared after clamping: with 10 set, a request for 15 changes nothing and emits no signal.
  if (clamped == interval_)
    return;
  interval_ = clamped;
  emit IntervalChanged(interval_);
}

int PriorityList::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : Count();
}

QVariant PriorityList::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= Count())
    return {};
  if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
    return Text(index.row());
  return {};
}
