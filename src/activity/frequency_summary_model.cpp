/*
 * Holds one row per frequency for a table view and keeps the rows sorted by the column last asked
 * for. SetRows replaces the rows inside a model reset, while AddRecord counts a single record into
 * them and then goes through Relayout. Both paths end in Sort, which reorders rows_ and comments_
 * together, so that the same position in both vectors means the same frequency. Relayout wraps
 * Sort in the layout signals and moves the views' persistent indexes by frequency, since row
 * numbers change.
 */
#include "activity/frequency_summary_model.h"

#include "activity/activity_texts.h"
#include "activity/hit_record.h"

#include <algorithm>
#include <numeric>
#include <tuple>

FrequencySummaryModel::FrequencySummaryModel(CommentOf comment_of, QChar separator, QObject* parent)
    : QAbstractTableModel(parent), comment_of_(std::move(comment_of)), separator_(separator) {}

void FrequencySummaryModel::SetRows(std::vector<FrequencySummary> rows) {
  beginResetModel();
  rows_ = std::move(rows);
  // A reset makes the views drop their indexes, so the plain Sort is enough here and nothing has
  // to be carried over as in Relayout.
  Sort();
  endResetModel();
}

void FrequencySummaryModel::AddRecord(const HitRecord& record) {
  const int row = RowOf(record.frequency_hz);
  if (row < 0) {
    // The new row goes in at the end, where beginInsertRows announces it, and Relayout then moves
    // it to its sorted place. Both vectors must grow before endInsertRows, because views may call
    // data from then on.
    const int last = rowCount();
    beginInsertRows(QModelIndex(), last, last);
    rows_.push_back(
        {record.frequency_hz, 1, record.DurationMs(), record.started_ms, record.ended_ms});
    comments_.push_back(comment_of_ ? comment_of_(record.frequency_hz) : QString());
    endInsertRows();
  } else {
    FrequencySummary& summary = rows_[static_cast<std::size_t>(row)];
    ++summary.hits;
    summary.airtime_ms += record.DurationMs();
    // Records need not arrive in time order: the start can only move earlier and the end only
    // later.
    summary.first_ms = std::min(summary.first_ms, record.started_ms);
    summary.last_ms = std::max(summary.last_ms, record.ended_ms);
    emit dataChanged(index(row, 0), index(row, kColumnCount - 1));
  }
  // Any count may move the row.
  Relayout();
}

void FrequencySummaryModel::RefreshComments() {
  for (std::size_t i = 0; i < rows_.size(); ++i)
    comments_[i] = comment_of_ ? comment_of_(rows_[i].frequency_hz) : QString();
  // With no rows the last index would be row -1, so nothing is signalled.
  if (!rows_.empty())
    emit dataChanged(index(0, kComment), index(rowCount() - 1, kComment));
}

// Looks the comments up afresh, sorts a list of row numbers and then rebuilds both vectors from
// it. It sends no signals, so callers must bracket it with a reset or a layout change.
void FrequencySummaryModel::Sort() {
  std::vector<QString> comments(rows_.size());
  for (std::size_t i = 0; i < rows_.size(); ++i)
    comments[i] = comment_of_ ? comment_of_(rows_[i].frequency_hz) : QString();
  std::vector<std::size_t> order(rows_.size());
  std::iota(order.begin(), order.end(), 0);
  // Equal values fall back to the frequency, which makes the order definite: with 5 hits each, 100
  // MHz comes before 200 MHz when ascending.
  const auto less = [&](std::size_t a, std::size_t b) {
    const FrequencySummary& x = rows_[a];
    const FrequencySummary& y = rows_[b];
    switch (sort_column_) {
      case kHits:
        return std::tie(x.hits, x.frequency_hz) < std::tie(y.hits, y.frequency_hz);
      case kAirtime:
        return std::tie(x.airtime_ms, x.frequency_hz) < std::tie(y.airtime_ms, y.frequency_hz);
      case kFirst:
        return std::tie(x.first_ms, x.frequency_hz) < std::tie(y.first_ms, y.frequency_hz);
      case kLast:
        return std::tie(x.last_ms, x.frequency_hz) < std::tie(y.last_ms, y.frequency_hz);
      case kComment: {
        const int c = QString::localeAwareCompare(comments[a], comments[b]);
        return c != 0 ? c < 0 : x.frequency_hz < y.frequency_hz;
      }
      default:
        return x.frequency_hz < y.frequency_hz;
    }
  };
  // Descending order swaps the arguments rather than negating the result, since a negated "less"
  // would be true for equal elements and break the sort's strict ordering. The frequency tie-break
  // is reversed along with it.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return sort_order_ == Qt::AscendingOrder ? less(a, b) : less(b, a);
  });
  std::vector<FrequencySummary> rows;
  rows.reserve(rows_.size());
  comments_.clear();
  for (std::size_t i : order) {
    rows.push_back(rows_[i]);
    comments_.push_back(comments[i]);
  }
  rows_ = std::move(rows);
}

const FrequencySummary* FrequencySummaryModel::Row(int row) const {
  return row >= 0 && row < rowCount() ? &rows_[static_cast<std::size_t>(row)] : nullptr;
}

int FrequencySummaryModel::RowOf(std::uint32_t hz) const {
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    if (rows_[i].frequency_hz == hz)
      return static_cast<int>(i);
  }
  return -1;
}

int FrequencySummaryModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int FrequencySummaryModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumnCount;
}

QVariant FrequencySummaryModel::data(const QModelIndex& index, int role) const {
  // An invalid index has row -1, for which Row gives null.
  const FrequencySummary* row = Row(index.row());
  if (row == nullptr)
    return {};
  if (role == Qt::TextAlignmentRole) {
    if (index.column() == kComment || index.column() == kFirst || index.column() == kLast)
      return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
  }
  if (role != Qt::DisplayRole)
    return {};
  switch (index.column()) {
    case kFrequency:
      return ActivityTexts::Megahertz(row->frequency_hz, separator_);
    case kHits:
      return QString::number(row->hits);
    case kAirtime:
      return ActivityTexts::Duration(row->airtime_ms);
    case kFirst:
      return ActivityTexts::LocalTime(row->first_ms);
    case kLast:
      return ActivityTexts::LocalTime(row->last_ms);
    case kComment:
      return comments_[static_cast<std::size_t>(index.row())];
    default:
      return {};
  }
}

QVariant FrequencySummaryModel::headerData(int section, Qt::Orientation orientation,
                                           int role) const {
  if (orientation != Qt::Horizontal || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
    return QAbstractTableModel::headerData(section, orientation, role);
  static const char* const kCaptions[kColumnCount] = {
      "Частота, МГц", "Приемов", "В эфире", "Впервые", "Последний раз", "Комментарий"};
  static const char* const kHints[kColumnCount] = {
      "Частота",
      "Сколько раз сканирование останавливалось на частоте",
      "Общая длительность пауз на частоте",
      "Начало первой паузы (местное время)",
      "Конец последней паузы (местное время)",
      "Комментарий к частоте в каталоге"};
  if (section < 0 || section >= kColumnCount)
    return {};
  return QString::fromUtf8(role == Qt::ToolTipRole ? kHints[section] : kCaptions[section]);
}

void FrequencySummaryModel::sort(int column, Qt::SortOrder order) {
  sort_column_ = column;
  sort_order_ = order;
  Relayout();
}

void FrequencySummaryModel::Relayout() {
  emit layoutAboutToBeChanged();
  // Read after layoutAboutToBeChanged, as views may create persistent indexes in answer to that
  // signal.
  const QModelIndexList before = persistentIndexList();
  // The frequency identifies a row across the sort. The keys must be taken before Sort, while the
  // old row numbers still fit rows_.
  std::vector<std::uint32_t> keys;
  for (const QModelIndex& index : before)
    keys.push_back(rows_[static_cast<std::size_t>(index.row())].frequency_hz);
  Sort();
  QModelIndexList after;
  // Sort neither adds nor removes rows, so RowOf finds every key again; the column stays as it
  // was.
  for (qsizetype i = 0; i < before.size(); ++i)
    after << index(RowOf(keys[static_cast<std::size_t>(i)]), before[i].column());
  changePersistentIndexList(before, after);
  emit layoutChanged();
}
