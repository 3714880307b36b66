#pragma once

#include "catalogue/catalogue.h"
#include "exchange/exchange_list.h"

#include <QStringList>

// Entries and catalogues as comparable texts, so that a failing comparison
// shows what differs.
namespace exchange_fixtures {

// Line breaks and tabs made visible.
inline QString Visible(QString text) {
  text.replace(QLatin1Char('\r'), QLatin1String("<CR>"));
  text.replace(QLatin1Char('\n'), QLatin1String("<LF>"));
  text.replace(QLatin1Char('\t'), QLatin1String("<TAB>"));
  return text;
}

// "145500000 *! comment": the frequency in Hz, the flags, the comment.
inline QString Row(qint64 hz, int known, int ignore, const QString& comment) {
  return QStringLiteral("%1 %2%3 %4")
      .arg(hz)
      .arg(known ? QLatin1Char('*') : QLatin1Char('-'))
      .arg(ignore ? QLatin1Char('!') : QLatin1Char('-'))
      .arg(Visible(comment));
}

inline QStringList Rows(const QList<ExchangeEntry>& entries) {
  QStringList rows;
  for (const ExchangeEntry& e : entries)
    rows.append(Row(e.hz, e.known, e.ignore, e.comment));
  return rows;
}

inline QStringList Lines(const QList<ExchangeEntry>& entries) {
  QStringList lines;
  for (const ExchangeEntry& e : entries)
    lines.append(QString::number(e.line));
  return lines;
}

inline QStringList Problems(const QList<LineProblem>& problems) {
  QStringList lines;
  for (const LineProblem& p : problems)
    lines.append(QStringLiteral("%1: %2").arg(p.line).arg(p.reason));
  return lines;
}

// A catalogue entry with its frequency as the exact bits of its double.
inline QString Entry(const FreqInfo& info) {
  return QStringLiteral("%1 %2%3 %4")
      .arg(info.Frequency, 0, 'g', 17)
      .arg(info.Known ? QLatin1Char('*') : QLatin1Char('-'))
      .arg(info.Ignore ? QLatin1Char('!') : QLatin1Char('-'))
      .arg(Visible(info.Comment));
}

inline QStringList Entries(const Catalogue& catalogue) {
  QStringList rows;
  for (qsizetype i = 0; i < catalogue.Size(); ++i)
    rows.append(Entry(*catalogue.At(i)));
  return rows;
}

// Comments that test what each format can carry: Cyrillic, the separators
// and quotes of both formats, line breaks of every kind, backslashes, and
// blanks where readers trim them.
inline QStringList HardComments() {
  return {
      QString(),
      QStringLiteral("ретранслятор R1, Москва"),
      QStringLiteral("кавычки \"двойные\" и 'одинарные'"),
      QStringLiteral("точка с запятой; и еще;"),
      QStringLiteral("запятые, запятые,,"),
      QStringLiteral("первая строка\nвторая строка\nтретья"),
      QStringLiteral("строки Windows\r\nвторая"),
      QStringLiteral("\nначинается с переноса"),
      QStringLiteral("кончается переносом\n"),
      QStringLiteral("только\rвозврат каретки"),
      QStringLiteral("C:\\путь\\n не перенос \\s \\\\"),
      QStringLiteral("  пробелы по краям  "),
      QStringLiteral("\tтабуляция\t"),
      QStringLiteral("\u00a0неразрывный пробел\u00a0"),
      QStringLiteral("полноширинная ；точка с запятой"),
      QStringLiteral("# решетка, \"кавычка; смешано\"\n, и ;\\"),
      QStringLiteral(" "),
      QStringLiteral(";"),
      QStringLiteral("\""),
  };
}

}  // namespace exchange_fixtures
