#pragma once

#include "exchange/exchange_list.h"

#include <QString>
#include <QStringView>

#include <utility>

// CHIRP's generic CSV: a header row naming the columns (Location, Name,
// Frequency, Duplex, Offset, Tone, ..., Mode, TStep, Skip, Comment, ...), then
// one memory a row, fields in double quotes where they hold a comma, a quote
// or a line break.
//
// The catalogue's comment travels in Name and Comment: its first line is the
// Name and the rest the Comment; a comment that cannot be split so that it
// comes back whole (an empty first line or nothing after the break) goes
// whole into Comment. Reading joins a non-empty Name and Comment with a line
// break. Skip "S" is the catalogue's ignore flag. The known flag has a column
// of its own, Known (1 or 0), after CHIRP's columns; CHIRP reads past it. A
// list without that column (CHIRP's own) marks as known every memory that has
// a Name. Tones, offsets and modes mean nothing to a receive-only FM receiver:
// they are not read, and are written as "none".
class ChirpCsv {
 public:
  // The text opens with CHIRP's header (its first column is Location). The
  // columns are separated by commas, or by semicolons where a spreadsheet
  // saved the list so; `delimiter` is told which.
  static bool Recognizes(QStringView text, QChar* delimiter = nullptr);

  // Every memory of the list, with the rows that could not be read.
  // `total_lines` is what `progress` is told the whole is.
  static ExchangeList Parse(QStringView text, qsizetype total_lines,
                            const ExchangeProgress& progress = {});

  // The whole list, header first, rows ending in CR LF as CHIRP writes them;
  // Locations are numbered from 1 in list order.
  static QString Format(const QList<ExchangeEntry>& entries);

  // The comment as Name and Comment, and back.
  static std::pair<QString, QString> SplitComment(const QString& comment);
  static QString JoinComment(const QString& name, const QString& comment);

  // CHIRP's frequency: MHz with at most six decimals (a point), optionally
  // followed by " MHz", or whole kHz followed by " kHz".
  static bool ParseFrequency(QStringView text, qint64* hz);
  static QString FormatFrequency(qint64 hz);

  static const QString kKnownColumn;
};
