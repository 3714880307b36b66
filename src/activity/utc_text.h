#pragma once

#include <QString>

#include <cstdint>
#include <optional>

// Instants of the activity log as text: ISO 8601 in UTC with milliseconds and
// a trailing Z ("2024-05-01T12:34:56.789Z"), the form the log's text columns
// and its CSV export hold.
namespace utc_text {

// Milliseconds since 1970-01-01 00:00 UTC, years 0000 to 9999.
QString Format(std::int64_t ms);

// The exact form Format writes; nothing for anything else.
std::optional<std::int64_t> Parse(const QString& text);

}  // namespace utc_text
