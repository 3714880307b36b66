#pragma once

#include "core/port_lines.h"
#include "core/receiver_settings.h"

#include <QString>

#include <cstdint>
#include <vector>

// Bus transfers written out edge by edge for tests, on the lines the settings
// name: an I2C master (SCL on a data line, SDA out through a control line, SDA
// in on a status line) and a three-wire CCB master (CE, CL, DI). It knows
// nothing of the chips' bytes; tests spell those out.
class WireMaster {
 public:
  WireMaster(PortLines& lines, const ReceiverSettings& settings)
      : lines_(lines), settings_(settings) {}

  void Scl(int level) { lines_.SetDataLine(settings_.Choice(Setting::KsScl), level); }
  void SdaOut(int level) { lines_.SetControlLine(settings_.Choice(Setting::KsSdaOut), level); }
  int SdaIn() { return lines_.ReadStatusLine(settings_.Choice(Setting::KsSdaIn)); }

  void Start() {
    Scl(1);
    SdaOut(0);
  }
  void Stop() {
    SdaOut(0);
    Scl(1);
    SdaOut(1);
  }
  // One byte, most significant bit first; true when the slave pulled SDA low
  // during the ninth clock.
  bool WriteByte(std::uint8_t byte) {
    Scl(0);
    for (int bit = 7; bit >= 0; --bit) {
      SdaOut((byte >> bit) & 1);
      Scl(1);
      Scl(0);
    }
    SdaOut(1);
    Scl(1);
    const bool ack = SdaIn() == 0;
    Scl(0);
    return ack;
  }
  std::uint8_t ReadByte(bool ack) {
    std::uint8_t value = 0;
    SdaOut(1);
    for (int bit = 7; bit >= 0; --bit) {
      Scl(1);
      value = static_cast<std::uint8_t>(value | (SdaIn() << bit));
      Scl(0);
    }
    if (ack) {
      SdaOut(0);
      Scl(1);
      Scl(0);
      SdaOut(1);
    }
    return value;
  }
  // Start, every byte, stop; the acknowledge of each byte.
  std::vector<bool> Write(const std::vector<std::uint8_t>& bytes) {
    std::vector<bool> acks;
    Start();
    for (std::uint8_t byte : bytes)
      acks.push_back(WriteByte(byte));
    Stop();
    return acks;
  }
  // Start, the read address, one byte without acknowledge, stop; -1 when the
  // address is not acknowledged.
  int Read(std::uint8_t read_address) {
    Start();
    if (!WriteByte(read_address)) {
      Stop();
      return -1;
    }
    const int value = ReadByte(false);
    Stop();
    return value;
  }

  void Ce(int level) { lines_.SetDataLine(settings_.Choice(Setting::LcCe), level); }
  void Cl(int level) { lines_.SetDataLine(settings_.Choice(Setting::LcCl), level); }
  void Di(int level) { lines_.SetDataLine(settings_.Choice(Setting::LcDi), level); }
  void CcbBit(int bit) {
    Cl(0);
    Di(bit);
    Cl(1);
  }
  // The bits of a string of '0' and '1' in the order they stand (blanks are
  // ignored).
  void CcbBits(const QString& bits) {
    for (QChar c : bits) {
      if (c == QLatin1Char('0') || c == QLatin1Char('1'))
        CcbBit(c == QLatin1Char('1') ? 1 : 0);
    }
  }
  // One transfer: the address bits with CE low, the data bits with CE high,
  // CE low again.
  void Ccb(const QString& address_bits, const QString& data_bits) {
    Ce(0);
    Cl(1);
    CcbBits(address_bits);
    Ce(1);
    CcbBits(data_bits);
    Ce(0);
    Di(0);
  }

 private:
  PortLines& lines_;
  const ReceiverSettings& settings_;
};
