/*
 * Keeps each lockout in two places: a vector sorted by frequency, which supplies the rows, and a
 * hash from frequency to end time, which answers lookups. Lock, LiftRow and Clear change both
 * together, and Lift and DropExpired go through LiftRow, so the two hold the same frequencies. End
 * times are absolute; data subtracts the time last given to SetNow, and a row whose time has run
 * out stays until it is removed.
 */
#include "scan/lockout_list.h"

#include "core/number_text.h"

#include <QDateTime>

#include <algorithm>

LockoutList::LockoutList(QChar separator, QObject* parent)
    : QAbstractListModel(parent), separator_(separator) {}

// Binary search for the first row at or above hz, or Count() when there is none. That is also
// where a new entry belongs, so callers compare the row's hz before taking it as a match.
int LockoutList::RowOf(std::uint32_t hz) const {
  const auto at = std::lower_bound(entries_.cbegin(), entries_.cend(), hz,
                                   [](const Entry& e, std::uint32_t f) { return e.hz < f; });
  return static_cast<int>(at - entries_.cbegin());
}

void LockoutList::Lock(std::uint32_t hz, std::int64_t until_ms) {
  const int row = RowOf(hz);
  until_[hz] = until_ms;
  if (row < Count() && entries_[static_cast<std::size_t>(row)].hz == hz) {
    entries_[static_cast<std::size_t>(row)].until_ms = until_ms;
    emit dataChanged(index(row), index(row));
    return;
  }
  beginInsertRows(QModelIndex(), row, row);
  entries_.insert(entries_.begin() + row, Entry{hz, until_ms});
  endInsertRows();
}

bool LockoutList::Lift(std::uint32_t hz) {
  const int row = RowOf(hz);
  if (row >= Count() || entries_[static_cast<std::size_t>(row)].hz != hz)
    return false;
  return LiftRow(row);
}

bool LockoutList::LiftRow(int row) {
  if (row < 0 || row >= Count())
    return false;
  beginRemoveRows(QModelIndex(), row, row);
  // The key is read from the row, so the hash entry has to go before the row does.
  until_.erase(entries_[static_cast<std::size_t>(row)].hz);
  entries_.erase(entries_.begin() + row);
  endRemoveRows();
  return true;
}

void LockoutList::Clear() {
  beginResetModel();
  entries_.clear();
  until_.clear();
  endResetModel();
}

std::optional<std::int64_t> LockoutList::Until(std::uint32_t hz) const {
  const auto it = until_.find(hz);
  if (it == until_.end())
    return std::nullopt;
  return it->second;
}

int LockoutList::DropExpired(std::int64_t now_ms) {
  int dropped = 0;
  // From the last row up: a removal shifts the rows behind it, not those still to be visited.
  for (int row = Count() - 1; row >= 0; --row) {
    if (entries_[static_cast<std::size_t>(row)].until_ms <= now_ms) {
      LiftRow(row);
      ++dropped;
    }
  }
  return dropped;
}

void LockoutList::SetNow(std::int64_t now_ms) {
  now_ms_ = now_ms;
  // Every row's text depends on now_ms_, so all are announced; an empty list has no first or last
  // row to name.
  if (!entries_.empty())
    emit dataChanged(index(0), index(Count() - 1));
}

QString LockoutList::RemainingText(std::int64_t ms) {
  // Rounds up: 59001 ms becomes 60 s and shows as "1 мин 00 с"; a time already past shows as "0
  // с".
  const std::int64_t seconds = std::max<std::int64_t>(0, (ms + 999) / 1000);
  if (seconds < 60)
    return QStringLiteral("%1 с").arg(seconds);
  if (seconds < 3600)
    return QStringLiteral("%1 мин %2 с")
        .arg(seconds / 60)
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
  if (seconds < 86400) {
    return QStringLiteral("%1 ч %2 мин")
        .arg(seconds / 3600)
        .arg(seconds % 3600 / 60, 2, 10, QLatin1Char('0'));
  }
  return QStringLiteral("%1 дн. %2 ч").arg(seconds / 86400).arg(seconds % 86400 / 3600);
}

QString LockoutList::LocalText(std::int64_t utc_ms) {
  return QDateTime::fromMSecsSinceEpoch(utc_ms).toLocalTime().toString(
      QStringLiteral("dd.MM.yyyy HH:mm"));
}

int LockoutList::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : Count();
}

QVariant LockoutList::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= Count())
    return {};
  const Entry& entry = At(index.row());
  const QString mhz = number_text::FormatReal(number_text::HzToMHz(entry.hz), separator_);
  switch (role) {
    case Qt::DisplayRole:
      return QStringLiteral("%1 — %2").arg(mhz, RemainingText(entry.until_ms - now_ms_));
    case Qt::AccessibleTextRole:
      return QStringLiteral("%1 МГц, осталось %2")
          .arg(mhz, RemainingText(entry.until_ms - now_ms_));
    case Qt::ToolTipRole:
      return QStringLiteral("%1 МГц пропускается до %2").arg(mhz, LocalText(entry.until_ms));
    default:
      return {};
  }
}
