/*
 * Keeps the timed lockouts and the priority watch in the settings file. A lockout is stored with
 * its frequency in Hz as the key and its end as a UTC text; a priority line has its row number as
 * the key and the frequency's MHz text as the value. The parsers return nullopt for bad text, so
 * Restore passes over a damaged line and carries on with the rest.
 */
#include "scan/scan_watch_store.h"

#include "core/conversion_error.h"
#include "core/number_text.h"
#include "core/profile_file.h"
#include "scan/lockout_list.h"
#include "scan/priority_list.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSet>

namespace {

const QString kLockoutSection = QStringLiteral("Lockouts");
const QString kPrioritySection = QStringLiteral("Priority");
const QString kReceiverSection = QStringLiteral("Receiver");
const QString kIntervalKey = QStringLiteral("PriorityInterval");

std::optional<std::uint32_t> ParseHzKey(const QString& key) {
  static const QRegularExpression digits(QStringLiteral("^[0-9]{1,10}$"));
  const QString text = key.trimmed();
  if (!digits.match(text).hasMatch())
    return std::nullopt;
  // Ten digits fit in 64 bits but can exceed 32, so the range is checked before narrowing:
  // 4294967295 passes, 4294967296 does not.
  const qulonglong hz = text.toULongLong();
  if (hz == 0 || hz > 0xFFFFFFFFull)
    return std::nullopt;
  return static_cast<std::uint32_t>(hz);
}

}  // namespace

QString ScanWatchStore::FormatUtc(std::int64_t ms) {
  const QDateTime utc = QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
  // Milliseconds are written when there are some, so no precision is lost: 1500 gives
  // "1970-01-01T00:00:01.500Z", 2000 ends in "00:00:02Z".
  return utc.toString(ms % 1000 == 0 ? Qt::ISODate : Qt::ISODateWithMs);
}

std::optional<std::int64_t> ScanWatchStore::ParseUtc(const QString& text) {
  const QString trimmed = text.trimmed();
  // A date alone is no instant.
  if (!trimmed.contains(QLatin1Char('T')))
    return std::nullopt;
  QDateTime instant = QDateTime::fromString(trimmed, Qt::ISODateWithMs);
  if (!instant.isValid())
    return std::nullopt;
  // Qt reads a text without a zone as local time. Taking the same date and clock time as UTC makes
  // the result independent of the computer's time zone.
  if (instant.timeSpec() == Qt::LocalTime)
    instant = QDateTime(instant.date(), instant.time(), Qt::UTC);
  return instant.toMSecsSinceEpoch();
}

std::optional<std::uint32_t> ScanWatchStore::ParseMegahertz(const QString& text, QChar separator) {
  double mhz = 0;
  try {
    mhz = number_text::ParseDecimal(text, separator);
  } catch (const ConversionError&) {
    return std::nullopt;
  }
  // The negated comparison also refuses NaN. The upper bound is the largest 32-bit Hz value, so
  // the rounding below cannot overflow.
  if (!(mhz > 0) || mhz > 4294.967295)
    return std::nullopt;
  const std::uint32_t hz = number_text::NearestHz(mhz);
  // A positive value under half a hertz, such as 0.0000004 MHz, rounds to zero.
  if (hz == 0)
    return std::nullopt;
  return hz;
}

void ScanWatchStore::Restore(ProfileFile& file, LockoutList& lockouts, PriorityList& priority,
                             std::int64_t now_ms, QChar separator) {
  // As with any key of the file, the first line of a frequency counts.
  QSet<std::uint32_t> seen;
  for (const auto& [key, value] : file.ReadSectionEntries(kLockoutSection)) {
    const std::optional<std::uint32_t> hz = ParseHzKey(key);
    if (!hz || seen.contains(*hz))
      continue;
    // Recorded before the value is examined, so an expired or unreadable first line still shadows
    // later ones. Keys compare as numbers: "0145500000" repeats "145500000".
    seen.insert(*hz);
    const std::optional<std::int64_t> until = ParseUtc(value);
    if (until && *until > now_ms)
      lockouts.Lock(*hz, *until);
  }
  for (const auto& [key, value] : file.ReadSectionEntries(kPrioritySection)) {
    if (const std::optional<std::uint32_t> hz = ParseMegahertz(value, separator))
      priority.Add(*hz);
  }
  priority.SetInterval(
      file.ReadInteger(kReceiverSection, kIntervalKey, PriorityList::kDefaultInterval));
}

void ScanWatchStore::Save(ProfileFile& file, const LockoutList& lockouts,
                          const PriorityList& priority, std::int64_t now_ms) {
  QList<std::pair<QString, QString>> entries;
  for (const LockoutList::Entry& entry : lockouts.Entries()) {
    // The same strict comparison as in Restore: a lockout ending exactly now is already over.
    if (entry.until_ms > now_ms)
      entries.append({QString::number(entry.hz), FormatUtc(entry.until_ms)});
  }
  file.WriteSection(kLockoutSection, entries);
  // The list is reused, so the lockouts must be cleared out before the priority rows go in.
  entries.clear();
  for (int row = 0; row < priority.Count(); ++row)
    entries.append({QString::number(row), priority.Text(row)});
  file.WriteSection(kPrioritySection, entries);
  file.WriteInteger(kReceiverSection, kIntervalKey, priority.Interval());
}
