#pragma once

#include <cstdint>

// The receiver's state packed for the status panels, bits 0-7 of a signed
// 32-bit word: SelectorState (bits 0-1: 0 answered and locked, 1 answered and
// not locked, 2 no answer), SynthUnlocked (bit 2), AdcLevel (bits 3-5),
// UseAdc (bit 6), CarrierPresent (bit 7).
struct StatusWord {
  // Before the first tick: the selector has not answered, the LC72131 is not
  // locked, the S-meter is off.
  static constexpr std::int32_t kInitial = 6;

  static std::int32_t Pack(std::uint8_t selector_status, bool use_adc, int do_level, int cd_level) {
    int selector_state = 0;
    if ((selector_status & 0x38) == 0) {
      selector_state = 2;  // a genuine reply has one of bits 5-3 set
    } else if ((selector_status & 0x40) == 0) {
      selector_state = 1;
    }
    return selector_state | (do_level == 0 ? 0x04 : 0) | ((selector_status & 7) << 3) |
           (use_adc ? 0x40 : 0) | (cd_level != 0 ? 0x80 : 0);
  }

  static int SelectorState(std::int32_t word) { return word & 3; }
  static bool SynthUnlocked(std::int32_t word) { return (word & 0x04) != 0; }
  static int AdcLevel(std::int32_t word) { return (word >> 3) & 7; }
  static bool UseAdc(std::int32_t word) { return (word & 0x40) != 0; }
  static bool CarrierPresent(std::int32_t word) { return (word & 0x80) != 0; }
};
