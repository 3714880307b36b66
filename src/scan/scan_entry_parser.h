#pragma once

#include "scan/scan_item.h"

#include <QChar>
#include <QString>

class FrequencyLimits;
class Notices;

// Reads the text of a scan task line: one to three decimal numbers separated
// by runs of any other characters. One number (or two: the second is ignored)
// is a single frequency in MHz; three are start and stop in MHz and the step in
// kHz. A frequency outside the receive limits and a step below 1 kHz are
// refused with their error notices.
class ScanEntryParser {
 public:
  // Result codes.
  static constexpr int kBadLine = 0;
  static constexpr int kRange = 1;
  static constexpr int kSingle = 2;

  // `separator` is the locale's decimal separator; ',' and '.' are accepted
  // besides it.
  ScanEntryParser(FrequencyLimits& limits, Notices& notices, QChar separator);

  // Returns kBadLine, kRange or kSingle and fills `item` (Hz). A fourth number
  // makes the line bad at once, without a notice. A number field that is
  // empty or no number throws ConversionError before any check is made.
  int ParseScanEntry(const QString& text, ScanItem& item);

 private:
  bool IsNumberChar(QChar c) const;

  FrequencyLimits& limits_;
  Notices& notices_;
  QChar separator_;
};
