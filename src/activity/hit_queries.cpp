/*
 * Builds and runs the SQL that reads the activity log. Where turns a filter into conditions with
 * their bound values, OrderBy and AddKeyset add the order and the position in the list, and Run
 * prepares, binds and executes the statement. The page queries and Timeline share Select, whereas
 * ForEach hands rows to a callback one at a time instead of collecting them. Values are bound by
 * position, so conditions and values have to be appended in the same order throughout. Run sets
 * the shared error text on failure and clears it on success.
 */
#include "activity/hit_queries.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QVariant>

#include <algorithm>
#include <limits>

namespace {

// ReadRecord takes the fields by position, so a change of this order must be made there too.
// Columns appends the priority as the ninth field.
const QString kColumns =
    QStringLiteral("id, started_ms, ended_ms, frequency_hz, level, comment, outcome, task");

// Conditions joined by AND, with the values for their question marks in the same order. Without
// conditions Sql is empty, so the statement covers the whole table.
struct Clause {
  QStringList parts;
  QVariantList values;

  QString Sql() const {
    return parts.isEmpty() ? QString()
                           : QStringLiteral(" WHERE ") + parts.join(QStringLiteral(" AND "));
  }
};

Clause Where(const HitFilter& filter) {
  Clause clause;
  // An unset limit adds neither condition nor value. Frequencies are widened to 64 bits like the
  // times, so one lambda serves both.
  const auto bound = [&clause](const auto& value, const char* condition) {
    if (!value)
      return;
    clause.parts << QString::fromLatin1(condition);
    clause.values << QVariant::fromValue<qint64>(*value);
  };
  bound(filter.from_ms, "started_ms >= ?");
  bound(filter.to_ms, "started_ms <= ?");
  bound(filter.min_hz, "frequency_hz >= ?");
  bound(filter.max_hz, "frequency_hz <= ?");
  if (!filter.text.isEmpty()) {
    // The text is bound twice, once for each mark. vexa_contains is not standard SQL, so the
    // database connection has to provide it.
    clause.parts << QStringLiteral("(vexa_contains(comment, ?) OR vexa_contains(task, ?))");
    clause.values << filter.text << filter.text;
  }
  return clause;
}

bool Descending(HitOrder order) {
  return order == HitOrder::kNewestFirst || order == HitOrder::kFrequencyDown;
}

bool ByFrequency(HitOrder order) {
  return order == HitOrder::kFrequencyUp || order == HitOrder::kFrequencyDown;
}

// The columns an order sorts by, the last one the id that makes it total.
QStringList KeyColumns(HitOrder order) {
  if (ByFrequency(order)) {
    return {QStringLiteral("frequency_hz"), QStringLiteral("started_ms"),
            QStringLiteral("ended_ms"), QStringLiteral("id")};
  }
  return {QStringLiteral("started_ms"), QStringLiteral("id")};
}

// Must list the values in the order of KeyColumns, as AddKeyset pairs the two by position.
QVariantList KeyValues(HitOrder order, const HitRecord& record) {
  if (ByFrequency(order)) {
    return {QVariant::fromValue<qint64>(record.frequency_hz),
            QVariant::fromValue<qint64>(record.started_ms),
            QVariant::fromValue<qint64>(record.ended_ms), QVariant::fromValue<qint64>(record.id)};
  }
  return {QVariant::fromValue<qint64>(record.started_ms), QVariant::fromValue<qint64>(record.id)};
}

QString OrderBy(HitOrder order, bool reverse) {
  // All columns run in the same direction, the id included; that is what lets AddKeyset compare
  // the whole key with a single operator. `reverse` flips the direction for reading backwards.
  const bool descending = Descending(order) != reverse;
  QStringList parts;
  for (const QString& column : KeyColumns(order))
    parts << column + (descending ? QStringLiteral(" DESC") : QStringLiteral(" ASC"));
  return QStringLiteral(" ORDER BY ") + parts.join(QStringLiteral(", "));
}

// The rows that come after `record` (or before it, `after` false) in `order`,
// as a row-value comparison with a bound on the first column that the index
// can take.
void AddKeyset(Clause& clause, HitOrder order, const HitRecord& record, bool after) {
  const QStringList columns = KeyColumns(order);
  const QVariantList values = KeyValues(order, record);
  // For kNewestFirst, the rows after a record are the smaller ones: true != true gives false,
  // hence "<". The rows before it get ">", and the ascending orders work the other way round.
  const bool greater = Descending(order) != after;
  const QString op = greater ? QStringLiteral(">") : QStringLiteral("<");
  QStringList marks;
  for (qsizetype i = 0; i < columns.size(); ++i)
    marks << QStringLiteral("?");
  // For kNewestFirst and the rows after a record this adds "started_ms <= ?" and "(started_ms, id)
  // < (?, ?)". The first follows from the second and leaves the result unchanged, but it needs its
  // own copy of the first value. The comparison is strict, so the record itself is left out, while
  // others with the same start are told apart by id.
  clause.parts << QStringLiteral("%1 %2= ?").arg(columns.first(), op);
  clause.values << values.first();
  clause.parts << QStringLiteral("(%1) %2 (%3)")
                      .arg(columns.join(QStringLiteral(", ")), op,
                           marks.join(QStringLiteral(", ")));
  clause.values << values;
}

HitRecord ReadRecord(const QSqlQuery& query) {
  HitRecord record;
  record.id = query.value(0).toLongLong();
  record.started_ms = query.value(1).toLongLong();
  record.ended_ms = query.value(2).toLongLong();
  record.frequency_hz = static_cast<std::uint32_t>(query.value(3).toLongLong());
  // A NULL level stays unset, which is different from a reading of 0.
  const QVariant level = query.value(4);
  if (!level.isNull())
    record.level = level.toInt();
  record.comment = query.value(5).toString();
  record.outcome = query.value(6).toString();
  record.task = query.value(7).toString();
  record.priority = query.value(8).toInt() != 0;
  return record;
}

bool Run(QSqlQuery& query, const QString& sql, const QVariantList& values, QString* error) {
  // Has to be set before the query is executed. Callers step through the rows once with next, so
  // the driver need not keep those already read.
  query.setForwardOnly(true);
  if (!query.prepare(sql)) {
    *error = query.lastError().text();
    return false;
  }
  for (qsizetype i = 0; i < values.size(); ++i)
    query.bindValue(static_cast<int>(i), values[i]);
  if (!query.exec()) {
    *error = query.lastError().text();
    return false;
  }
  error->clear();
  return true;
}

// The offset of local time from UTC at `ms`, in ms. Records are counted by
// quarter hours (every time zone is a whole number of them off UTC), and a
// day's offset is looked up once unless it changes within that day.
class LocalOffset {
 public:
  std::int64_t At(std::int64_t ms) {
    // Rounds down for times before 1970 as well: -1 ms gives day -1, where plain division would
    // give day 0 and its offset.
    const std::int64_t day = ms >= 0 ? ms / kDay : (ms - kDay + 1) / kDay;
    // day_ starts at a value no time can yield, so the first call always does the lookup. The
    // cache pays off when times come in ascending order, as HoursOfDay asks for them.
    if (day != day_) {
      day_ = day;
      const int start = QDateTime::fromMSecsSinceEpoch(day * kDay).offsetFromUtc();
      const int end = QDateTime::fromMSecsSinceEpoch(day * kDay + kDay - 1).offsetFromUtc();
      // When the offsets at the two ends of the UTC day differ, the clocks change within it and
      // each time is looked up by itself.
      uniform_ = start == end;
      offset_ms_ = start * 1000LL;
    }
    return uniform_ ? offset_ms_ : QDateTime::fromMSecsSinceEpoch(ms).offsetFromUtc() * 1000LL;
  }

 private:
  static constexpr std::int64_t kDay = 86400000;
  std::int64_t day_ = std::numeric_limits<std::int64_t>::min();
  bool uniform_ = true;
  std::int64_t offset_ms_ = 0;
};

std::int64_t CountRows(const QSqlDatabase& db, const Clause& where, QString* error) {
  QSqlQuery query(db);
  if (!Run(query, QStringLiteral("SELECT COUNT(*) FROM hits") + where.Sql(), where.values, error) ||
      !query.next()) {
    return 0;
  }
  return query.value(0).toLongLong();
}

}  // namespace

const QString& HitQueries::Columns() const {
  // Worked out on first use and then kept, so the table's layout is examined once for this object.
  if (columns_.isEmpty()) {
    // A log from before the priority mark, opened only for reading, has no
    // such column: its records were none.
    const bool marked = db_.isValid() &&
                        db_.record(QStringLiteral("hits")).indexOf(QStringLiteral("priority")) >= 0;
    columns_ = kColumns + (marked ? QStringLiteral(", priority") : QStringLiteral(", 0"));
  }
  return columns_;
}

std::int64_t HitQueries::Count(const HitFilter& filter) const {
  return CountRows(db_, Where(filter), &error_);
}

std::vector<HitRecord> HitQueries::Select(const HitFilter& filter, HitOrder order,
                                          const QString& extra, const QVariantList& extra_values,
                                          bool reverse, const QString& tail) const {
  // The filter's conditions come first and `extra` after them, in the text as in the values.
  // `tail` follows the ORDER BY and carries the LIMIT.
  Clause where = Where(filter);
  if (!extra.isEmpty()) {
    where.parts << extra;
    where.values << extra_values;
  }
  std::vector<HitRecord> records;
  QSqlQuery query(db_);
  if (!Run(query,
           QStringLiteral("SELECT ") + Columns() + QStringLiteral(" FROM hits") + where.Sql() +
               OrderBy(order, reverse) + tail,
           where.values, &error_)) {
    return records;
  }
  while (query.next())
    records.push_back(ReadRecord(query));
  // A reversed query reads the rows nearest the limit's end first; turning them round restores the
  // order the caller asked for.
  if (reverse)
    std::reverse(records.begin(), records.end());
  return records;
}

std::vector<HitRecord> HitQueries::Page(const HitFilter& filter, HitOrder order,
                                        std::int64_t offset, int limit) const {
  return Select(filter, order, {}, {}, false,
                QStringLiteral(" LIMIT %1 OFFSET %2").arg(limit).arg(offset));
}

std::vector<HitRecord> HitQueries::PageAfter(const HitFilter& filter, HitOrder order,
                                             const HitRecord& last, int limit) const {
  Clause keyset;
  AddKeyset(keyset, order, last, true);
  return Select(filter, order, keyset.parts.join(QStringLiteral(" AND ")), keyset.values, false,
                QStringLiteral(" LIMIT %1").arg(limit));
}

std::vector<HitRecord> HitQueries::PageBefore(const HitFilter& filter, HitOrder order,
                                              const HitRecord& first, int limit) const {
  // Reads backwards from `first`, so that LIMIT keeps the rows directly before it. Reading
  // forwards would return the start of the list instead.
  Clause keyset;
  AddKeyset(keyset, order, first, false);
  return Select(filter, order, keyset.parts.join(QStringLiteral(" AND ")), keyset.values, true,
                QStringLiteral(" LIMIT %1").arg(limit));
}

std::int64_t HitQueries::RowsBefore(const HitFilter& filter, HitOrder order,
                                    const HitRecord& record) const {
  Clause where = Where(filter);
  // Counts the rows strictly before the record, which is its zero-based position whether or not it
  // is already in the log. Its id must be set, as it decides between equal starts.
  AddKeyset(where, order, record, false);
  return CountRows(db_, where, &error_);
}

std::vector<FrequencySummary> HitQueries::Summary(const HitFilter& filter) const {
  // Both statements give the same five columns in the same order, so one loop reads either.
  // Without conditions there are no values to bind.
  const Clause where = Where(filter);
  std::vector<FrequencySummary> rows;
  QSqlQuery query(db_);
  // The whole log is summed up as it is written; a part of it is summed now.
  const QString sql = where.parts.isEmpty()
                          ? QStringLiteral(
                                "SELECT frequency_hz, hits, airtime_ms, first_ms, last_ms"
                                " FROM frequency_totals ORDER BY frequency_hz")
                          : QStringLiteral(
                                "SELECT frequency_hz, COUNT(*), SUM(ended_ms - started_ms),"
                                " MIN(started_ms), MAX(ended_ms) FROM hits") +
                                where.Sql() +
                                QStringLiteral(" GROUP BY frequency_hz ORDER BY frequency_hz");
  if (!Run(query, sql, where.values, &error_))
    return rows;
  while (query.next()) {
    rows.push_back({static_cast<std::uint32_t>(query.value(0).toLongLong()),
                    query.value(1).toLongLong(), query.value(2).toLongLong(),
                    query.value(3).toLongLong(), query.value(4).toLongLong()});
  }
  return rows;
}

std::array<std::int64_t, 24> HitQueries::HoursOfDay(const HitFilter& filter) const {
  // Grouping by quarter hours lets the database do the counting, leaving one time zone lookup at
  // most for each group rather than for each record.
  constexpr std::int64_t kQuarter = 900000;
  std::array<std::int64_t, 24> hours{};
  const Clause where = Where(filter);
  QSqlQuery query(db_);
  if (!Run(query,
           QStringLiteral("SELECT started_ms / %1 AS quarter, COUNT(*) FROM hits").arg(kQuarter) +
               where.Sql() + QStringLiteral(" GROUP BY quarter ORDER BY quarter"),
           where.values, &error_)) {
    return hours;
  }
  LocalOffset offset;
  while (query.next()) {
    const std::int64_t ms = query.value(0).toLongLong() * kQuarter;
    const std::int64_t local = ms + offset.At(ms);
    // A group at 21:30 UTC on the first day is 77400000 ms; with an offset of +3 hours local is
    // 88200000, which is hour 24 and so counts as hour 0. Adding 24 before the second remainder
    // keeps the index within 0-23 for negative times.
    const std::int64_t hour = ((local / 3600000) % 24 + 24) % 24;
    hours[static_cast<std::size_t>(hour)] += query.value(1).toLongLong();
  }
  return hours;
}

std::vector<HitRecord> HitQueries::Timeline(const HitFilter& filter, std::uint32_t frequency_hz,
                                            int limit) const {
  // Reading in reverse makes LIMIT keep the latest records, and Select then puts them back oldest
  // first.
  return Select(filter, HitOrder::kOldestFirst, QStringLiteral("frequency_hz = ?"),
                {QVariant::fromValue<qint64>(frequency_hz)}, true,
                QStringLiteral(" LIMIT %1").arg(limit));
}

bool HitQueries::ForEach(const HitFilter& filter, HitOrder order,
                         const std::function<bool(const HitRecord&)>& visit) const {
  const Clause where = Where(filter);
  QSqlQuery query(db_);
  if (!Run(query,
           QStringLiteral("SELECT ") + Columns() + QStringLiteral(" FROM hits") + where.Sql() +
               OrderBy(order, false),
           where.values, &error_)) {
    return false;
  }
  while (query.next()) {
    // A stop by the visitor leaves the error text empty, since Run cleared it; that tells it apart
    // from a failed query.
    if (!visit(ReadRecord(query)))
      return false;
  }
  // next also returns false when reading fails midway, so the end of the rows alone does not prove
  // that all were visited.
  if (query.lastError().isValid()) {
    error_ = query.lastError().text();
    return false;
  }
  return true;
}
