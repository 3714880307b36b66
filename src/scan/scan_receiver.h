#pragma once

#include <cstdint>

// The receiver as the scan sees it: tuning without force, the two lock
// indicators and the carrier detect.
class ScanReceiver {
 public:
  virtual ~ScanReceiver() = default;
  // Tunes to `hz`; a chip already at its frequency is not sent again. False
  // when the tuning plan was refused: the receiver stays where it was.
  virtual bool Tune(std::uint32_t hz) = 0;
  // The LC72131's DO line reports lock.
  virtual bool SynthesizerLocked() = 0;
  // The selector's status byte reports lock (true at once without a selector).
  virtual bool SelectorLocked() = 0;
  // The carrier-detect line is high.
  virtual bool CarrierPresent() = 0;
};
