#pragma once

#include "activity/hit_filter.h"
#include "activity/hit_queries.h"
#include "activity/hit_record.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QSqlDatabase>

#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

// The records of the log for a table view, read a page at a time as the
// view asks for rows: a million records scroll without being loaded. A page
// next to one already read is read from where that one ends, so scrolling
// costs the same deep down the list as at its top.
class ActivityTableModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum Column {
    kStarted,
    kEnded,
    kDuration,
    kFrequency,
    kLevel,
    kOutcome,
    kComment,
    kTask,
    kColumnCount
  };
  static constexpr int kPageRows = 200;
  static constexpr int kCachedPages = 32;

  explicit ActivityTableModel(QChar separator, QObject* parent = nullptr);

  // The log to read; an invalid connection shows nothing.
  void SetDatabase(const QSqlDatabase& db);
  void SetFilter(const HitFilter& filter);
  const HitFilter& Filter() const { return filter_; }
  void SetOrder(HitOrder order);
  HitOrder Order() const { return order_; }
  // Counts again and forgets the pages read.
  void Reload();
  // A record just written: it appears in its place when the filter takes it.
  void AddRecord(const HitRecord& record);

  // The record of a row, read when needed; null outside the rows or when
  // the log cannot be read.
  const HitRecord* Record(int row) const;
  std::int64_t Count() const { return count_; }
  // How many pages are held now.
  int CachedPages() const { return static_cast<int>(pages_.size()); }
  // Why the last read failed; empty when it did not.
  const QString& LastError() const { return error_; }

  // Start and frequency can be sorted (the log has indexes for them).
  static bool Sortable(int column) { return column == kStarted || column == kFrequency; }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;
  void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

 private:
  const std::vector<HitRecord>* PageAt(int page) const;
  void Forget() const;
  void Recount();

  QChar separator_;
  std::optional<HitQueries> queries_;
  HitFilter filter_;
  HitOrder order_ = HitOrder::kNewestFirst;
  std::int64_t count_ = 0;
  mutable QHash<int, std::vector<HitRecord>> pages_;
  mutable std::deque<int> recent_;  // pages by last use, the latest at the back
  mutable QString error_;
};
