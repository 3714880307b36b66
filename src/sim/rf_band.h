#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

// The stations on the air around the simulated receiver, read from a text
// file with one station a line:
//   frequency in Hz, converter level 0-4, optionally ON_MS/OFF_MS
// for a station that is on for ON_MS and then off for OFF_MS, over and over,
// counted from the simulator's start. '#' starts a comment. A line that does
// not read is skipped and reported.
class RfBand {
 public:
  struct Station {
    std::int64_t hz = 0;
    int level = 0;
    std::int64_t on_ms = 0;  // 0: always on
    std::int64_t off_ms = 0;
    int line = 0;  // where it stands in its file

    bool OnAir(std::int64_t now_ms) const;
  };

  // The text of a band file; `source` names it in the messages.
  static RfBand FromText(const QString& text, const QString& source);
  // A band file, or the built-in band when `path` is empty.
  static RfBand Load(const QString& path);
  static RfBand BuiltIn();

  const std::vector<Station>& Stations() const { return stations_; }
  // What was wrong with the file: one message for each line skipped, or one
  // for a file that cannot be read.
  const QStringList& Errors() const { return errors_; }

  // The strongest station on the air within +-bandwidth/2 of `received_hz`;
  // of two equally strong ones the nearer.
  std::optional<Station> StationAt(std::int64_t received_hz, std::int64_t bandwidth_hz,
                                   std::int64_t now_ms) const;

 private:
  std::vector<Station> stations_;
  QStringList errors_;
};
