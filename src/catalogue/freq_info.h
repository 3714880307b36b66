#pragma once

#include <QString>

#include <cstdint>
#include <utility>

// One catalogue entry. The frequency is the entry's identity and is fixed for
// its whole life, so the catalogue's lookup index can rely on it; the flags
// and the comment are edited in place by the pages that hold the entry.
struct FreqInfo {
  explicit FreqInfo(double frequency, std::uint8_t known = 0, std::uint8_t ignore = 0,
                    QString comment = QString())
      : Frequency(frequency), Known(known), Ignore(ignore), Comment(std::move(comment)) {}

  const double Frequency;  // MHz
  std::uint8_t Known;      // 1: the signal on it has been identified
  std::uint8_t Ignore;     // 1: the scan skips it
  QString Comment;
};
