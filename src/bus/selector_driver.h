#pragma once

#include <QString>

#include <cstdint>

class I2cMaster;
class Notices;
class ReceiverSettings;
struct MainState;

// The TV channel selector's synthesizer, the first local oscillator: an I2C
// slave programmed on its 50 kHz grid with the band byte that fits the
// oscillator frequency; its status byte gives the lock flag and the
// converter level of the S-meter.
class SelectorDriver {
 public:
  // The divider field has 15 bits.
  static constexpr std::uint32_t kMaxDivider = 32767;

  SelectorDriver(I2cMaster& bus, const ReceiverSettings& settings, Notices& notices,
                 MainState& state);

  // Programs the oscillator to the grid point at or below `hz`; skips the bus
  // when `hz` equals the last request and `force` is false. Returns the
  // oscillator frequency programmed (or `hz` when skipped). A frequency whose
  // divider does not fit 15 bits is not sent: the message line says why and
  // the oscillator keeps its frequency, which is returned.
  std::uint32_t SetSelectorOscillator(std::uint32_t hz, bool force);
  // Why SetSelectorOscillator(hz, force) would send nothing and keep the
  // oscillator where it is, in words for the message line; empty when it
  // would program it (or skip an unchanged request). Nothing is sent.
  QString Refusal(std::uint32_t hz, bool force) const;
  // -1 when the read address was not acknowledged, else the status byte.
  int ReadSelectorStatus();
  // The lock test of the scan: true at once when the receiver has no selector.
  bool SelectorLocked();

  std::uint32_t LastSelectorOscillator() const { return last_oscillator_; }
  std::uint8_t SelectorStatus() const { return status_; }

 private:
  std::uint8_t WriteAddress() const;

  I2cMaster& bus_;
  const ReceiverSettings& settings_;
  Notices& notices_;
  MainState& state_;
  std::uint32_t last_oscillator_ = 0;
  std::uint8_t status_ = 0;
};
