#include "scan/scan_entry_parser.h"

#include "core/notices.h"
#include "core/number_text.h"
#include "tuning/frequency_limits.h"

ScanEntryParser::ScanEntryParser(FrequencyLimits& limits, Notices& notices, QChar separator)
    : limits_(limits), notices_(notices), separator_(separator) {}

bool ScanEntryParser::IsNumberChar(QChar c) const {
  return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.') ||
         c == QLatin1Char(',') || c == separator_;
}

int ScanEntryParser::ParseScanEntry(const QString& text, ScanItem& item) {
  item = ScanItem{};
  QString fields[3];
  int field = 0;
  bool in_separator = false;
  for (const QChar c : text) {
    if (IsNumberChar(c)) {
      if (field == 3)
        return kBadLine;
      fields[field].append(c);
      in_separator = false;
    } else {
      // A run of separators counts once, also at the very start of the text.
      if (!in_separator)
        ++field;
      in_separator = true;
    }
  }

  using number_text::NearestHz;
  using number_text::ParseDecimal;
  using number_text::TruncateToLow32;
  if (field >= 2) {
    // Start and stop rounded to the nearest Hz, the step in kHz truncated to
    // whole Hz; all three converted before any check.
    item.start = NearestHz(ParseDecimal(fields[0], separator_));
    item.stop = NearestHz(ParseDecimal(fields[1], separator_));
    item.step =
        TruncateToLow32(static_cast<long double>(ParseDecimal(fields[2], separator_)) * 1000.0L);
    if (limits_.CheckFrequencyLimits(item.start) || limits_.CheckFrequencyLimits(item.stop))
      return kBadLine;
    if (item.step < 1000) {
      notices_.ShowNotice(Notices::kError,
                          QStringLiteral("Ошибка!\nЗначение шага не может быть меньше 1 кГц."));
      return kBadLine;
    }
    return kRange;
  }
  // Whatever follows the first number ("145,5 МГц") is ignored.
  item.start = NearestHz(ParseDecimal(fields[0], separator_));
  if (limits_.CheckFrequencyLimits(item.start))
    return kBadLine;
  return kSingle;
}
