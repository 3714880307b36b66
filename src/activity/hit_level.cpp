/*
 * Packs the selector's status into a status word and reads the S-meter level back from it, capped
 * at 4.
 */
#include "activity/hit_level.h"

#include "tuning/status_word.h"

#include <algorithm>

std::optional<int> HitLevel(std::uint8_t selector_status, bool use_adc) {
  const std::int32_t word = StatusWord::Pack(selector_status, use_adc, 1, 0);
  if (!StatusWord::UseAdc(word) || StatusWord::SelectorState(word) != 0)
    return std::nullopt;
  // Level 4 and above light all five bars.
  return std::min(StatusWord::AdcLevel(word), 4);
}
