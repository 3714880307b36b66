#pragma once

#include <QList>
#include <QString>

#include <cstdint>
#include <functional>

// A memory list of another radio program, in the catalogue's terms.

enum class ExchangeFormat {
  kChirp,  // CHIRP's generic CSV
  kGqrx,   // gqrx's bookmarks.csv
};

// One memory: a whole-Hz frequency, the catalogue's flags and its comment.
struct ExchangeEntry {
  qint64 hz = 0;
  std::uint8_t known = 0;
  std::uint8_t ignore = 0;
  QString comment;
  int line = 0;  // the line of the file it starts on, from 1
};

// A line of a list that could not be read, and why.
struct LineProblem {
  int line = 0;
  QString reason;
};

struct ExchangeList {
  ExchangeFormat format = ExchangeFormat::kChirp;
  QList<ExchangeEntry> entries;
  QList<LineProblem> problems;
  // Set when the whole file is no list of its kind (no entry is then used).
  QString failure;
  // The progress callback asked to stop; nothing is to be used.
  bool cancelled = false;
};

// Told how far reading has come (lines done of all lines); false stops it.
using ExchangeProgress = std::function<bool(qsizetype done, qsizetype total)>;

// Calls an ExchangeProgress every so many lines, not on every one.
class ProgressTicker {
 public:
  ProgressTicker(const ExchangeProgress& progress, qsizetype total)
      : progress_(progress), total_(total) {}

  // False when the reader is to stop.
  bool Tick(qsizetype line) {
    if (!progress_ || line < next_)
      return true;
    next_ = line + kEvery;
    return progress_(line, total_);
  }

 private:
  static constexpr qsizetype kEvery = 1000;
  const ExchangeProgress& progress_;
  qsizetype total_;
  qsizetype next_ = kEvery;
};
