#pragma once

#include <cstdint>
#include <optional>

// The S-meter's reading as the status bar shows it: 0-4 bars lit from the
// selector's converter while the S-meter is in use and the selector answers
// locked; none otherwise.
std::optional<int> HitLevel(std::uint8_t selector_status, bool use_adc);
