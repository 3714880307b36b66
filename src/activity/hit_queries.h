#pragma once

#include "activity/hit_filter.h"
#include "activity/hit_record.h"

#include <QSqlDatabase>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

// The orders the records can be listed in; each follows an index of the log,
// so a page deep down the list costs no more than the first.
enum class HitOrder { kNewestFirst, kOldestFirst, kFrequencyUp, kFrequencyDown };

// One line of the summary per frequency.
struct FrequencySummary {
  std::uint32_t frequency_hz = 0;
  std::int64_t hits = 0;
  std::int64_t airtime_ms = 0;
  std::int64_t first_ms = 0;  // the first start
  std::int64_t last_ms = 0;   // the last end
  bool operator==(const FrequencySummary&) const = default;
};

// The questions the windows and the export ask of the log. Every value from
// outside (the filter's times, frequencies and text) is bound, never written
// into the statement. A query that fails returns nothing and leaves its
// reason in LastError.
class HitQueries {
 public:
  explicit HitQueries(const QSqlDatabase& db) : db_(db) {}

  std::int64_t Count(const HitFilter& filter) const;
  // The rows [offset, offset + limit) in `order`.
  std::vector<HitRecord> Page(const HitFilter& filter, HitOrder order, std::int64_t offset,
                              int limit) const;
  // The `limit` rows that follow `last` in `order`, or that precede `first`
  // (returned in `order`): the next page read from where the last one ended.
  std::vector<HitRecord> PageAfter(const HitFilter& filter, HitOrder order, const HitRecord& last,
                                   int limit) const;
  std::vector<HitRecord> PageBefore(const HitFilter& filter, HitOrder order, const HitRecord& first,
                                    int limit) const;
  // How many rows come before `record` in `order`: where a new record goes.
  std::int64_t RowsBefore(const HitFilter& filter, HitOrder order, const HitRecord& record) const;

  // Ascending frequency.
  std::vector<FrequencySummary> Summary(const HitFilter& filter) const;
  // Records by the hour of day (local time) of their start.
  std::array<std::int64_t, 24> HoursOfDay(const HitFilter& filter) const;
  // The records of one frequency, the latest `limit`, oldest first.
  std::vector<HitRecord> Timeline(const HitFilter& filter, std::uint32_t frequency_hz,
                                  int limit) const;
  // Every record in `order`; `visit` returns false to stop. False when the
  // query failed or was stopped.
  bool ForEach(const HitFilter& filter, HitOrder order,
               const std::function<bool(const HitRecord&)>& visit) const;

  const QString& LastError() const { return error_; }

 private:
  std::vector<HitRecord> Select(const HitFilter& filter, HitOrder order, const QString& extra,
                                const QVariantList& extra_values, bool reverse,
                                const QString& tail) const;
  // The columns of a record, as this log has them.
  const QString& Columns() const;

  QSqlDatabase db_;
  mutable QString error_;
  mutable QString columns_;
};
