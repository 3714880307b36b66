#pragma once

#include "exchange/exchange_list.h"

#include <QChar>
#include <QList>
#include <QStringList>

#include <cstdint>

class Catalogue;

// What importing a list would do to the catalogue: each memory is new, equal
// to the catalogue's entry of its frequency, or in conflict with it (other
// flags or comment). A frequency the list holds twice counts once, at its
// first line; the later lines are reported with the lines that could not be
// read. Frequencies outside the receive limits are imported like any other
// and reported.
class ImportPlan {
 public:
  enum class Kind { kNew, kEqual, kConflict };

  struct Item {
    ExchangeEntry entry;
    Kind kind = Kind::kNew;
    double mhz = 0;  // the catalogue frequency
    bool outside = false;
  };

  // `separator` is the decimal separator of the frequencies in the reports.
  ImportPlan(const Catalogue& catalogue, ExchangeList list, std::uint32_t min_hz,
             std::uint32_t max_hz, QChar separator);

  ExchangeFormat Format() const { return format_; }
  const QList<Item>& Items() const { return items_; }
  qsizetype Count(Kind kind) const;
  qsizetype OutsideCount() const { return outside_; }
  // Lines not read and repeated frequencies, in line order.
  const QList<LineProblem>& Problems() const { return problems_; }

  struct Result {
    qsizetype added = 0;
    qsizetype replaced = 0;
  };
  // Adds the new entries and, when `replace` is set, gives the conflicting
  // entries the list's flags and comment; nothing else of the catalogue
  // changes. The catalogue is looked at anew, so an entry made meanwhile is
  // treated as a conflict. The catalogue is sorted when entries were added.
  Result Apply(Catalogue& catalogue, bool replace) const;

  // The counts in a few lines, as the user reads them.
  QStringList Summary(QChar separator) const;
  // Conflicts (catalogue against list), frequencies outside the limits and
  // unread lines, each under its heading; at most `limit` lines a part, the
  // rest counted.
  QStringList Details(const Catalogue& catalogue, QChar separator, int limit) const;

 private:
  ExchangeFormat format_;
  QList<Item> items_;
  QList<LineProblem> problems_;
  qsizetype counts_[3] = {0, 0, 0};
  qsizetype outside_ = 0;
  std::uint32_t min_hz_;
  std::uint32_t max_hz_;
};
