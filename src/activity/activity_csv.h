#pragma once

#include "activity/hit_filter.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>

class HitQueries;
class QIODevice;
struct HitRecord;

// The records as CSV (RFC 4180): UTF-8, CR LF line ends, a header row, fields
// quoted when they hold a comma, a quote or a line break, times in ISO 8601
// UTC with milliseconds, the outcome as its key, an empty level when the
// S-meter was not in use.
class ActivityCsv {
 public:
  struct Result {
    bool ok = false;
    bool cancelled = false;
    std::int64_t rows = 0;
    QString error;  // what failed, for the user
  };
  // Told how far the export has come (rows written, rows in all); returns
  // false to cancel.
  using Progress = std::function<bool(std::int64_t done, std::int64_t total)>;

  static QByteArray Header();
  static QByteArray Line(const HitRecord& record);
  static QByteArray Field(const QString& text);

  // The records of `filter`, oldest first, into `device`.
  static Result Write(const HitQueries& queries, const HitFilter& filter, QIODevice& device,
                      const Progress& progress);
  // The same into the file at `path`, which is replaced only once the whole
  // export has been written (a cancelled or failed export leaves it as it was).
  static Result Export(const HitQueries& queries, const HitFilter& filter, const QString& path,
                       const Progress& progress);
};
