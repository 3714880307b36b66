#pragma once

#include "exchange/exchange_list.h"

#include <QString>
#include <QStringView>

// gqrx's bookmarks.csv: tag lines ("name; #colour") up to the first empty
// line, then one bookmark a line: "frequency in Hz; name; modulation;
// bandwidth; tags", the tags separated by commas. Fields are split at every
// ";" and trimmed, with no quoting.
//
// The catalogue's comment is the name. What gqrx cannot hold in a name is
// written with a backslash: "\n" and "\r" for line breaks, "\\" for a
// backslash, "\s", "\t" or "\uXXXX" for a blank, a tab or another space at
// either end (gqrx trims them). A semicolon becomes the full-width "；"
// (U+FF1B), which gqrx shows as one; a full-width one of the comment is
// written "\；". The flags are the tags "Опознана" and "Пропускать при
// сканировании"; lists written here always declare the first. A list in
// which it never occurs (gqrx's own) marks as known every bookmark that has
// a name, and its names are taken as they stand, backslashes and all.
// Modulation, bandwidth and other tags mean nothing to this receiver and are
// not read.
class GqrxBookmarks {
 public:
  static ExchangeList Parse(QStringView text, qsizetype total_lines,
                            const ExchangeProgress& progress = {});

  // The whole file in gqrx's own layout, lines ending in LF.
  static QString Format(const QList<ExchangeEntry>& entries);

  static QString EscapeName(const QString& comment);
  static QString UnescapeName(QStringView name);

  static const QString kKnownTag;
  static const QString kIgnoreTag;
};
