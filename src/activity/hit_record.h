#pragma once

#include <QMetaType>
#include <QString>

#include <cstdint>
#include <optional>

// One record of the activity log: a pause of the scan on a carrier, from the
// moment the carrier-found dialog showed the frequency until it returned.
struct HitRecord {
  std::int64_t id = 0;          // the row's id in the log; 0 before it is stored
  std::int64_t started_ms = 0;  // milliseconds since 1970-01-01 00:00 UTC
  std::int64_t ended_ms = 0;
  std::uint32_t frequency_hz = 0;
  // The highest S-meter reading of the pause, 0-4; none when the S-meter was
  // not in use.
  std::optional<int> level;
  QString comment;        // the catalogue's comment of the frequency when the pause ended
  QString outcome;        // how the pause ended: a key of HitOutcome
  QString task;           // the scan task's text, as the scan window showed it
  bool priority = false;  // the carrier was found on a priority frequency

  std::int64_t DurationMs() const { return ended_ms - started_ms; }
  bool operator==(const HitRecord&) const = default;
};

Q_DECLARE_METATYPE(HitRecord)
