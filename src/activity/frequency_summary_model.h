#pragma once

#include "activity/hit_queries.h"

#include <QAbstractTableModel>

#include <cstdint>
#include <functional>
#include <vector>

struct HitRecord;

// The summary per frequency for a table view: hits, time on the air, first
// and last heard, and the catalogue's comment as it stands now. It is small
// (one row a frequency), so it is held and sorted here.
class FrequencySummaryModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum Column { kFrequency, kHits, kAirtime, kFirst, kLast, kComment, kColumnCount };
  // The catalogue's comment of a frequency.
  using CommentOf = std::function<QString(std::uint32_t hz)>;

  FrequencySummaryModel(CommentOf comment_of, QChar separator, QObject* parent = nullptr);

  // New rows, kept in the order last asked for.
  void SetRows(std::vector<FrequencySummary> rows);
  // A record just written, counted into its frequency's row.
  void AddRecord(const HitRecord& record);
  // The catalogue changed: the comments are looked up again.
  void RefreshComments();

  const FrequencySummary* Row(int row) const;
  // The row of a frequency, or -1.
  int RowOf(std::uint32_t hz) const;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;
  void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

 private:
  void Sort();
  // Sorts again, keeping the views' selection on the same frequencies.
  void Relayout();

  CommentOf comment_of_;
  QChar separator_;
  std::vector<FrequencySummary> rows_;
  std::vector<QString> comments_;  // beside rows_, looked up once
  int sort_column_ = kFrequency;
  Qt::SortOrder sort_order_ = Qt::AscendingOrder;
};
