#pragma once

#include <QChar>
#include <QString>

#include <cstdint>

// How the activity window writes times, lengths and frequencies.
class ActivityTexts {
 public:
  // Local date and time, to the second: "01.05.2024 15:34:56".
  static QString LocalTime(std::int64_t utc_ms);
  // The end of a span: the time of day alone when it ends on the day it
  // began ("15:35:02"), else as LocalTime.
  static QString LocalEnd(std::int64_t started_ms, std::int64_t ended_ms);
  // A length of time: "0:07", "12:30", "1:02:03".
  static QString Duration(std::int64_t ms);
  // The frequency in MHz as the program writes it: "145,5".
  static QString Megahertz(std::uint32_t hz, QChar separator);
};
