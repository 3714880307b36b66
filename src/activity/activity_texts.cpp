/*
 * Turns times, durations and frequencies into display text, with dates and times of day in the
 * computer's local zone.
 */
#include "activity/activity_texts.h"

#include "core/number_text.h"

#include <QDateTime>

#include <algorithm>

QString ActivityTexts::LocalTime(std::int64_t utc_ms) {
  return QDateTime::fromMSecsSinceEpoch(utc_ms).toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
}

QString ActivityTexts::LocalEnd(std::int64_t started_ms, std::int64_t ended_ms) {
  const QDateTime start = QDateTime::fromMSecsSinceEpoch(started_ms);
  const QDateTime end = QDateTime::fromMSecsSinceEpoch(ended_ms);
  // The dates compared are local ones, so a span crossing local midnight shows its full end date.
  if (start.date() == end.date())
    return end.toString(QStringLiteral("HH:mm:ss"));
  return LocalTime(ended_ms);
}

// Part seconds are dropped and negative lengths count as zero: 7999 ms gives "0:07", and 3723000
// ms is 3723 s, giving "1:02:03".
QString ActivityTexts::Duration(std::int64_t ms) {
  const std::int64_t seconds = std::max<std::int64_t>(ms, 0) / 1000;
  const std::int64_t hours = seconds / 3600;
  const QLatin1Char zero('0');
  if (hours > 0) {
    return QStringLiteral("%1:%2:%3")
        .arg(hours)
        .arg(seconds / 60 % 60, 2, 10, zero)
        .arg(seconds % 60, 2, 10, zero);
  }
  return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, zero);
}

QString ActivityTexts::Megahertz(std::uint32_t hz, QChar separator) {
  return number_text::FormatReal(number_text::HzToMHz(hz), separator);
}
