#pragma once

#include "exchange/exchange_list.h"

#include <QChar>
#include <QList>
#include <QStringList>

struct FreqInfo;

// Catalogue entries as a list for another program. Radio lists hold whole
// Hz: a frequency with a fraction of a Hz goes out at its nearest whole Hz,
// and one that has no whole Hz above zero (0, negative) cannot go out at all;
// both are reported, nothing is dropped silently.
class CatalogueExport {
 public:
  struct Result {
    QList<ExchangeEntry> entries;
    QList<const FreqInfo*> rounded;
    QList<const FreqInfo*> skipped;
  };

  static Result Make(const QList<const FreqInfo*>& chosen);

  // What the user should know about the rounded and the left-out entries;
  // empty when every entry went out as it is.
  static QStringList Warnings(const Result& result, QChar separator, int limit);
};
