// The scan entry parser: any line of the scan task list, under receive limits
// the input chooses; what it accepts written back as the program writes it
// into the list and read again.

#include "core/conversion_error.h"
#include "core/number_text.h"
#include "core/receiver_settings.h"
#include "fuzz_check.h"
#include "scan/scan_entry_parser.h"
#include "scan/scan_entry_text.h"
#include "support/recording_notices.h"
#include "tuning/frequency_limits.h"

#include <QString>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace {

QString ItemText(const ScanItem& item) {
  return QStringLiteral("%1 %2 %3").arg(item.start).arg(item.stop).arg(item.step);
}

struct Parsed {
  int result = ScanEntryParser::kBadLine;
  ScanItem item;
  bool error_shown = false;
};

std::optional<Parsed> TryParse(FrequencyLimits& limits, QChar separator, const QString& text) {
  RecordingNotices notices;
  ScanEntryParser parser(limits, notices, separator);
  Parsed parsed;
  try {
    parsed.result = parser.ParseScanEntry(text, parsed.item);
  } catch (const ConversionError&) {
    return std::nullopt;
  }
  return parsed;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3)
    return 0;
  // Limits below 1000 MHz, where the nine digits the list is written with
  // still hold every Hz.
  ReceiverSettings settings;
  const std::uint32_t low = (data[0] % 100u) * 10000000u;
  const std::uint32_t high = low + (data[1] % 100u + 1) * 9000000u;
  settings.SetHz(Setting::RxMinFrequency, low);
  settings.SetHz(Setting::RxMaxFrequency, high < 999999999u ? high : 999999999u);
  const QChar separator = (data[2] & 1) != 0 ? QLatin1Char(',') : QLatin1Char('.');
  RecordingNotices notices;
  FrequencyLimits limits(settings, notices, separator);
  const QString text =
      QString::fromUtf8(reinterpret_cast<const char*>(data + 3), static_cast<qsizetype>(size - 3));

  RecordingNotices parser_notices;
  ScanEntryParser parser(limits, parser_notices, separator);
  ScanItem item;
  int result = ScanEntryParser::kBadLine;
  try {
    result = parser.ParseScanEntry(text, item);
  } catch (const ConversionError&) {
    return 0;  // a number field that holds no number: the caller reports it
  }
  FuzzRequire(result == ScanEntryParser::kBadLine || result == ScanEntryParser::kRange ||
                  result == ScanEntryParser::kSingle,
              "the parser gives one of its three results", Shown(text));
  if (result == ScanEntryParser::kBadLine)
    return 0;

  const std::uint32_t min = settings.MinFrequency();
  const std::uint32_t max = settings.MaxFrequency();
  FuzzRequire(parser_notices.notices.isEmpty(), "an accepted line shows no error", Shown(text));
  FuzzRequire(item.start >= min && item.start <= max, "an accepted start is within the limits",
              Shown(text) + QStringLiteral(" -> ") + ItemText(item));
  if (result == ScanEntryParser::kSingle) {
    FuzzRequire(item.stop == 0 && item.step == 0 && !item.IsRange(), "a single is no range",
                ItemText(item));
    const QString written =
        scan_entry_text::FrequencyText(number_text::HzToMHz(item.start), separator);
    const std::optional<Parsed> back = TryParse(limits, separator, written);
    FuzzRequire(back && back->result == ScanEntryParser::kSingle && back->item == item,
                "a single frequency written into the list reads back", written);
    return 0;
  }

  FuzzRequire(item.stop >= min && item.stop <= max && item.step >= 1000,
              "an accepted range is within the limits with a step of 1 kHz or more",
              ItemText(item));
  // The list holds the step in kHz with four digits, and reading truncates
  // it to whole Hz: written and read, the range keeps start and stop, and its
  // step moves by no more than those four digits allow.
  const QString written =
      scan_entry_text::RangeText(number_text::HzToMHz(item.start), number_text::HzToMHz(item.stop),
                                 static_cast<double>(item.step) / 1000.0, separator);
  const std::optional<Parsed> back = TryParse(limits, separator, written);
  FuzzRequire(back && back->result == ScanEntryParser::kRange && back->item.start == item.start &&
                  back->item.stop == item.stop,
              "a range written into the list reads back", written);
  const double moved = std::fabs(static_cast<double>(back->item.step) - item.step);
  FuzzRequire(moved <= item.step * 5e-4 + 1, "a range's step written into the list keeps 4 digits",
              ItemText(item) + QStringLiteral(" -> ") + written);
  return 0;
}
