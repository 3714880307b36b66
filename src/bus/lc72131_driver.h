#pragma once

#include <QChar>
#include <QString>

#include <cstdint>

class Notices;
class PortLines;
class ReceiverSettings;

// The Sanyo LC72131 PLL synthesizer, the second local oscillator (the only
// one in a receiver without a selector), on its three-wire CCB bus: CE, CL and
// DI on data lines; DO, read back as the lock indicator, is set to go low while
// the loop is unlocked.
class Lc72131Driver {
 public:
  // Per step choice ("1", "3,125", "6,25", "12,5" kHz).
  static constexpr std::uint32_t kSynthStepHz[4] = {1000, 3125, 6250, 12500};
  static constexpr std::uint8_t kSynthReferenceCode[4] = {11, 6, 5, 4};
  static constexpr std::uint32_t kMaxDivider = 65535;

  Lc72131Driver(PortLines& lines, const ReceiverSettings& settings, Notices& notices,
                QChar separator);

  // Sets the chip to the grid point at or below `hz` and returns it (or `hz`
  // when it equals the last frequency reached and `force` is false; nothing is
  // sent then). A frequency whose divider does not fit 16 bits, or a step list
  // without a selection, is not sent: the message line says why and the chip
  // keeps its frequency, which is returned.
  std::uint32_t SetSynthesizerFrequency(std::uint32_t hz, bool force);
  // Why SetSynthesizerFrequency(hz, force) would send nothing and keep the
  // chip where it is, in words for the message line; empty when it would set
  // the chip (or skip an unchanged request). Nothing is sent.
  QString Refusal(std::uint32_t hz, bool force) const;
  // One bit: CL low, DI to the bit, CL high, a bus delay after each.
  void CcbSendBit(int bit);

  std::uint32_t LastSynthesizerFrequency() const { return last_frequency_; }

 private:
  void SendByteLsbFirst(std::uint8_t byte);
  // The divider for `hz` with the current step and input; -1 without a step.
  std::int64_t Divider(std::uint32_t hz) const;
  int Line(int setting_index) const;
  QString Khz(std::uint32_t hz) const;

  PortLines& lines_;
  const ReceiverSettings& settings_;
  Notices& notices_;
  QChar separator_;
  std::uint32_t last_frequency_ = 0;
};
