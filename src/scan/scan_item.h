#pragma once

#include <cstdint>

// One scan task in Hz. A range has a non-zero stop and step; otherwise the
// task is the single frequency `start` (stop and step 0).
struct ScanItem {
  std::uint32_t start = 0;
  std::uint32_t stop = 0;
  std::uint32_t step = 0;

  bool IsRange() const { return stop != 0 && step != 0; }
  bool operator==(const ScanItem&) const = default;
};
