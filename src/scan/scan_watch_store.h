#pragma once

#include <QChar>
#include <QString>

#include <cstdint>
#include <optional>

class LockoutList;
class PriorityList;
class ProfileFile;

// The timed lockouts and the priority watch in the settings file:
//   [Lockouts]  145525000=2026-12-15T12:00:00Z   the frequency in Hz = the end, UTC
//   [Priority]  0=145,5                          MHz texts, in the list's order
//   [Receiver]  PriorityInterval=2               seconds, 0 = off
class ScanWatchStore {
 public:
  // Start-up. Lockouts that have ended by `now_ms`, and lines that do not
  // read, are dropped; priority texts are read with either separator, in the
  // file's order of keys (their numbers mean nothing), a repeated frequency
  // once; an interval outside 0-10 takes the nearer end, a missing one or
  // one without a number the default.
  static void Restore(ProfileFile& file, LockoutList& lockouts, PriorityList& priority,
                      std::int64_t now_ms, QChar separator);

  // Shut-down: both sections are written whole (the lockouts that have not
  // ended by `now_ms`, in order of frequency; the priority list from key 0),
  // and the interval. Write errors of the file propagate (FileWriteError).
  static void Save(ProfileFile& file, const LockoutList& lockouts, const PriorityList& priority,
                   std::int64_t now_ms);

  // An instant as the section holds it: "2026-12-15T12:00:00Z", with
  // milliseconds only when it has them.
  static QString FormatUtc(std::int64_t ms);
  // ISO 8601 date and time: "Z", an offset ("+03:00") or none (taken as UTC).
  static std::optional<std::int64_t> ParseUtc(const QString& text);
  // A frequency in MHz as the scan lists write it, to whole Hz; nothing for
  // a text that is not a number or a frequency outside 1 Hz … 4294,967295 MHz.
  static std::optional<std::uint32_t> ParseMegahertz(const QString& text, QChar separator);
};
