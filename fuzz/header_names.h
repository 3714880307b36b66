#pragma once

#include <QString>
#include <QStringList>

// The section names the header lines of a settings or channels file give, as
// a user reading the file would see them: what the reader is then asked for.
inline QStringList HeaderNames(const QString& text) {
  QStringList names;
  for (const QString& line : text.split(QLatin1Char('\n'))) {
    const QString trimmed = line.trimmed();
    const qsizetype close = trimmed.indexOf(QLatin1Char(']'));
    if (trimmed.startsWith(QLatin1Char('[')) && close > 0)
      names.append(trimmed.mid(1, close - 1).trimmed());
  }
  return names;
}
