/*
 * Drives a two-wire bus by setting port lines one level at a time, looking each line up in the
 * settings as it is used. A transfer is I2cStart, the bytes, then I2cStop. Each byte begins by
 * pulling SCL low, which also completes the start condition, and an acknowledged write leaves it
 * low for the next byte.
 */
#include "bus/i2c_master.h"

#include "core/port_lines.h"
#include "core/receiver_settings.h"

I2cMaster::I2cMaster(PortLines& lines, const ReceiverSettings& settings)
    : lines_(lines), settings_(settings) {}

void I2cMaster::Scl(int level) {
  lines_.SetDataLine(settings_.Choice(Setting::KsScl), level);
  lines_.BusDelay(1);
}

void I2cMaster::Sda(int level) {
  lines_.SetControlLine(settings_.Choice(Setting::KsSdaOut), level);
  lines_.BusDelay(1);
}

int I2cMaster::SampleSda() {
  return lines_.ReadStatusLine(settings_.Choice(Setting::KsSdaIn));
}

void I2cMaster::I2cStart() {
  Scl(1);
  Sda(0);  // SDA falls while SCL is high
}

void I2cMaster::I2cStop() {
  Sda(0);
  Scl(1);
  Sda(1);  // SDA rises while SCL is high: the bus is idle
}

int I2cMaster::I2cWriteByte(std::uint8_t byte) {
  Scl(0);
  for (int bit = 7; bit >= 0; --bit) {
    // SDA changes only while SCL is low; a change while it is high would read as a start or stop.
    Sda((byte >> bit) & 1);
    Scl(1);
    Scl(0);
  }
  Sda(1);  // released for the slave's acknowledge
  Scl(1);
  if (SampleSda() != 0) {
    I2cStop();
    return -1;
  }
  Scl(0);
  return 0;
}

std::uint8_t I2cMaster::I2cReadByte(bool ack) {
  Scl(0);
  unsigned value = 0;
  for (int bit = 7; bit >= 0; --bit) {
    Scl(1);
    value |= static_cast<unsigned>(SampleSda()) << bit;
    Scl(0);
  }
  if (ack) {
    Sda(0);
    Scl(1);
    Scl(0);
  }
  return static_cast<std::uint8_t>(value);
}
