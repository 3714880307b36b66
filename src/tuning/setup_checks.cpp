/*
 * Validates setup fields as the user leaves them and returns false to keep the user there. The two
 * IF checks judge a value already in the settings and put the stored one back if it fails. The
 * limit check works the other way round: it parses the text first and writes the setting only once
 * the value has passed.
 */
#include "tuning/setup_checks.h"

#include "core/conversion_error.h"
#include "core/notices.h"
#include "core/number_text.h"
#include "core/profile_file.h"

#include <cmath>
#include <cstdlib>

SetupChecks::SetupChecks(ReceiverSettings& settings, ProfileFile& settings_file, Notices& notices,
                         QChar separator)
    : settings_(settings),
      settings_file_(settings_file),
      notices_(notices),
      separator_(separator) {}

bool SetupChecks::IF1_MaskEditExit() {
  return CheckIf(Setting::RxIf1, 20000, 50000, If1Warning());
}

bool SetupChecks::IF2_MaskEditExit() {
  return CheckIf(Setting::RxIf2, 400, 30000, If2Warning());
}

bool SetupChecks::CheckIf(Setting id, std::int64_t low, std::int64_t high, const QString& warning) {
  // The sign is ignored, so -10700 is tested as 10700. Widening to 64 bits comes first because the
  // lowest 32-bit integer has no positive counterpart in 32 bits.
  const std::int64_t magnitude = std::llabs(static_cast<std::int64_t>(settings_.Number(id)));
  if (low <= magnitude && magnitude <= high)
    return true;
  notices_.ShowNotice(Notices::kWarning, warning);
  const SettingInfo& info = ReceiverSettings::Info(id);
  const std::int32_t stored =
      settings_file_.ReadInteger(QString::fromLatin1(info.section), QString::fromLatin1(info.key),
                                 static_cast<std::int32_t>(info.fallback));
  settings_.SetText(id, QString::number(stored));
  return false;
}

bool SetupChecks::MinMaxFreq_EditExit(Setting limit, const QString& text) {
  double mhz = 0;
  try {
    mhz = number_text::ParseDecimal(text, separator_);
  } catch (const ConversionError&) {
    notices_.ShowNotice(Notices::kWarning, LimitCharactersWarning());
    return false;
  }
  const long double hz = std::trunc(static_cast<long double>(mhz) * 1000000.0L);
  // The sign is tested on mhz because a tiny negative such as -0.0000001 truncates to zero and
  // would pass as hz. The upper bound is 2^32, exclusive, so 4294967295 Hz is the highest limit
  // accepted; the negated comparison also refuses a NaN. This must precede the cast, which is
  // undefined for values outside the target type.
  if (mhz < 0 || !(hz < 4294967296.0L)) {
    notices_.ShowNotice(Notices::kWarning, LimitRangeWarning(separator_));
    return false;
  }
  settings_.SetHz(limit, static_cast<std::uint32_t>(hz));
  return true;
}

QString SetupChecks::LimitRangeWarning(QChar separator) {
  return QStringLiteral("Неверно указаны предельные частоты!\nДопустимы значения от 0 до ") +
         number_text::FormatReal(4294.967295, separator) + QStringLiteral(" МГц.");
}
