#pragma once

#include <cstdint>

class PortLines;
class ReceiverSettings;

// The bit-level two-wire bus master on three printer-port lines: SCL on a
// data line, SDA driven through a control line (via a diode: the port can
// only pull it low) and read back through a status line. Single master, no
// clock stretching, no timeouts; the line levels are its only state. Every
// line change is followed by one bus delay.
class I2cMaster {
 public:
  I2cMaster(PortLines& lines, const ReceiverSettings& settings);

  void I2cStart();
  void I2cStop();
  // 0 when the slave acknowledged; -1 when it did not (the bus is then stopped).
  int I2cWriteByte(std::uint8_t byte);
  // Reads eight bits, most significant first; `ack` gives the master's
  // acknowledge after them.
  std::uint8_t I2cReadByte(bool ack);

 private:
  void Scl(int level);
  void Sda(int level);
  int SampleSda();

  PortLines& lines_;
  const ReceiverSettings& settings_;
};
