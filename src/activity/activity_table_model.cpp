/*
 * Serves a table view from the log, holding a bounded set of pages rather than the whole list. The
 * row total comes from a count query, while records are fetched when data() asks Record(), which
 * turns the row into a page number for PageAt(). A page number has meaning for one filter, one
 * order and one set of rows, so each change to these empties the cache. That happens between Qt's
 * begin and end calls, so that the view drops or shifts its indexes in step.
 */
#include "activity/activity_table_model.h"

#include "activity/activity_texts.h"
#include "activity/hit_outcome.h"
#include "activity/utc_text.h"

#include <algorithm>
#include <limits>

ActivityTableModel::ActivityTableModel(QChar separator, QObject* parent)
    : QAbstractTableModel(parent), separator_(separator) {}

void ActivityTableModel::SetDatabase(const QSqlDatabase& db) {
  beginResetModel();
  if (db.isValid())
    queries_.emplace(db);
  else
    queries_.reset();
  Recount();
  endResetModel();
}

void ActivityTableModel::SetFilter(const HitFilter& filter) {
  beginResetModel();
  filter_ = filter;
  Recount();
  endResetModel();
}

// The order does not alter how many records match, so the pages are dropped without a new count.
// Asking for the current order returns before the reset, which would cost the view its selection
// and scroll position.
void ActivityTableModel::SetOrder(HitOrder order) {
  if (order == order_)
    return;
  beginResetModel();
  order_ = order;
  Forget();
  endResetModel();
}

void ActivityTableModel::Reload() {
  beginResetModel();
  Recount();
  endResetModel();
}

void ActivityTableModel::Recount() {
  Forget();
  error_.clear();
  count_ = 0;
  if (!queries_)
    return;
  count_ = queries_->Count(filter_);
  error_ = queries_->LastError();
}

// Both containers must be emptied together: PageAt() erases from recent_ the number of a page it
// found in pages_, and erasing a number that is not there would be undefined behaviour.
void ActivityTableModel::Forget() const {
  pages_.clear();
  recent_.clear();
}

void ActivityTableModel::AddRecord(const HitRecord& record) {
  if (!queries_ || !filter_.Matches(record))
    return;
  // Where it goes: the newest record heads the newest-first list and ends
  // the oldest-first one; in frequency order the log says.
  std::int64_t row = 0;
  if (order_ == HitOrder::kOldestFirst)
    row = count_;
  else if (order_ != HitOrder::kNewestFirst)
    row = queries_->RowsBefore(filter_, order_, record);
  // Qt requires an inserted row to lie between 0 and the current row count, so the position is
  // held to that range whatever the query returned.
  row = std::clamp<std::int64_t>(row, 0, count_);
  if (count_ >= std::numeric_limits<int>::max())
    return;
  beginInsertRows(QModelIndex(), static_cast<int>(row), static_cast<int>(row));
  ++count_;
  // The new row shifts those after it: inserted at row 0, the record at row 199 moves to row 200,
  // from page 0 to page 1. Cached pages would then repeat or skip records.
  Forget();
  endInsertRows();
}

// The pointer leads into the cache, so use it before another page is read or the cache is emptied.
// A hit moves the page to the back of recent_, which makes it the last to be dropped.
const std::vector<HitRecord>* ActivityTableModel::PageAt(int page) const {
  const auto found = pages_.find(page);
  if (found != pages_.end()) {
    recent_.erase(std::find(recent_.begin(), recent_.end(), page));
    recent_.push_back(page);
    return &found.value();
  }
  if (!queries_)
    return nullptr;
  std::vector<HitRecord> rows;
  const auto before = pages_.find(page - 1);
  const auto after = pages_.find(page + 1);
  // Only a full page before this one gives a record to continue from; a short one falls through.
  // Failing that, the first record of the page after it serves, read backwards. With neither, the
  // page is found by offset: page 3 starts at 3 * 200 = 600.
  if (before != pages_.end() && before->size() == kPageRows) {
    rows = queries_->PageAfter(filter_, order_, before->back(), kPageRows);
  } else if (after != pages_.end() && !after->empty()) {
    rows = queries_->PageBefore(filter_, order_, after->front(), kPageRows);
  } else {
    rows = queries_->Page(filter_, order_, std::int64_t(page) * kPageRows, kPageRows);
  }
  error_ = queries_->LastError();
  // A failed read is not cached, so the next request for the same row queries the log again.
  if (!error_.isEmpty())
    return nullptr;
  // Room is made after a successful read, so a failure costs no cached page. With 32 pages held,
  // the one at the front, unused the longest, goes.
  if (static_cast<int>(recent_.size()) >= kCachedPages) {
    pages_.remove(recent_.front());
    recent_.pop_front();
  }
  recent_.push_back(page);
  return &pages_.emplace(page, std::move(rows)).value();
}

const HitRecord* ActivityTableModel::Record(int row) const {
  if (row < 0 || row >= count_)
    return nullptr;
  // Row 450 is record 50 of page 2. The size check below covers a page that came back shorter than
  // the count promised.
  const std::vector<HitRecord>* page = PageAt(row / kPageRows);
  const auto at = static_cast<std::size_t>(row % kPageRows);
  return page != nullptr && at < page->size() ? &(*page)[at] : nullptr;
}

int ActivityTableModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid())
    return 0;
  return static_cast<int>(std::min<std::int64_t>(count_, std::numeric_limits<int>::max()));
}

int ActivityTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumnCount;
}

QVariant ActivityTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid())
    return {};
  // Alignment depends on the column alone and is answered before Record(), so asking for it never
  // reads the log.
  if (role == Qt::TextAlignmentRole) {
    const int column = index.column();
    if (column == kDuration || column == kFrequency || column == kLevel)
      return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
  }
  if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
    return {};
  const HitRecord* record = Record(index.row());
  if (record == nullptr)
    return {};
  switch (index.column()) {
    case kStarted:
      return role == Qt::ToolTipRole ? utc_text::Format(record->started_ms)
                                     : ActivityTexts::LocalTime(record->started_ms);
    case kEnded:
      return role == Qt::ToolTipRole
                 ? utc_text::Format(record->ended_ms)
                 : ActivityTexts::LocalEnd(record->started_ms, record->ended_ms);
    case kDuration:
      return ActivityTexts::Duration(record->DurationMs());
    case kFrequency:
      return ActivityTexts::Megahertz(record->frequency_hz, separator_);
    case kLevel:
      return record->level ? QString::number(*record->level) : QString();
    case kOutcome:
      return HitOutcome::Caption(record->outcome);
    case kComment:
      return record->comment;
    case kTask:
      // A priority frequency is looked at in the middle of a task.
      if (record->priority) {
        return role == Qt::ToolTipRole
                   ? QStringLiteral("Приоритетная частота; сканировалось задание %1")
                         .arg(record->task)
                   : QStringLiteral("Приоритет — %1").arg(record->task);
      }
      return record->task;
    default:
      return {};
  }
}

QVariant ActivityTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
    return QAbstractTableModel::headerData(section, orientation, role);
  // Both arrays follow the order of Column. A column added to the enum needs an entry at the same
  // place in each, or the later captions shift and the last becomes null.
  static const char* const kCaptions[kColumnCount] = {
      "Начало", "Конец", "Длит.", "Частота, МГц", "Уровень", "Итог", "Комментарий", "Задание"};
  static const char* const kHints[kColumnCount] = {
      "Начало паузы на несущей (местное время)",
      "Конец паузы (местное время)",
      "Длительность паузы",
      "Частота, на которой сканирование остановилось",
      "Наибольший уровень сигнала по S-метру за паузу (0-4)",
      "Чем закончилась пауза",
      "Комментарий к частоте в каталоге на момент записи",
      "Задание на сканирование"};
  if (section < 0 || section >= kColumnCount)
    return {};
  return QString::fromUtf8(role == Qt::ToolTipRole ? kHints[section] : kCaptions[section]);
}

// A column other than start or frequency leaves the order as it was.
void ActivityTableModel::sort(int column, Qt::SortOrder order) {
  const bool ascending = order == Qt::AscendingOrder;
  if (column == kStarted)
    SetOrder(ascending ? HitOrder::kOldestFirst : HitOrder::kNewestFirst);
  else if (column == kFrequency)
    SetOrder(ascending ? HitOrder::kFrequencyUp : HitOrder::kFrequencyDown);
}
