#pragma once

#include <QString>

#include <cstdint>

class ProfileFile;

// The section [Simulator] of the settings file: how the simulated receiver is
// built and wired. Every default is the program's own default, so the
// simulated receiver answers the program out of the box. Line indexes are
// those of the program's settings: data lines 0-7 (D0-D7), status lines 0-4
// (BUSY, ACK, PE, SLCT, ERROR), control lines 0-3 (Strobe, Auto LF, Init,
// Select In); -1, or any index outside the range, leaves the signal unwired.
struct SimSettings {
  std::int32_t scl = 3;      // data line
  std::int32_t sda_in = 2;   // status line
  std::int32_t sda_out = 0;  // control line, through a diode
  std::int32_t ce = 0;       // data line
  std::int32_t cl = 1;       // data line
  std::int32_t di = 2;       // data line
  std::int32_t do_line = 1;  // status line
  std::int32_t cd = 0;       // status line
  std::int32_t mute = 4;     // data line
  std::int32_t as = 1;       // selector address 0xC0 + 2 * AS
  bool no_ks = false;
  std::int32_t xtal = 1;  // the LC72131's crystal: 0 = 4.5 MHz, 1 = 7.2 MHz
  std::int32_t if1_khz = 38000;
  std::int32_t if2_khz = 10700;  // signed: the side of the oscillator without a selector
  std::int32_t ifbw_khz = 12;    // second IF bandwidth
  std::int32_t lock_time_ms = 5;
  QString band;      // empty: the built-in band; a relative path starts at base_dir
  QString base_dir;  // the settings file's folder, set by Load

  static SimSettings Load(ProfileFile& file);
  void Save(ProfileFile& file) const;

  // The band file to read, or empty for the built-in band.
  QString BandPath() const;
  std::uint8_t SelectorAddress() const { return static_cast<std::uint8_t>(0xC0 + 2 * as); }
};
