#pragma once

#include "activity/hit_record.h"

#include <QString>

#include <cstdint>
#include <optional>

// Which records a view of the log shows: a span of start times, a range of
// frequencies (both ends included) and a text that the comment or the task
// contains, in any case. An empty part lets every record through.
struct HitFilter {
  std::optional<std::int64_t> from_ms;
  std::optional<std::int64_t> to_ms;
  std::optional<std::uint32_t> min_hz;
  std::optional<std::uint32_t> max_hz;
  QString text;

  // The same test the log's queries make, for a record that has just come in.
  bool Matches(const HitRecord& record) const {
    if (from_ms && record.started_ms < *from_ms)
      return false;
    if (to_ms && record.started_ms > *to_ms)
      return false;
    if (min_hz && record.frequency_hz < *min_hz)
      return false;
    if (max_hz && record.frequency_hz > *max_hz)
      return false;
    return text.isEmpty() || record.comment.contains(text, Qt::CaseInsensitive) ||
           record.task.contains(text, Qt::CaseInsensitive);
  }

  bool operator==(const HitFilter&) const = default;
};
