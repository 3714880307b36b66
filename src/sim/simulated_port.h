#pragma once

#include "platform/port_access.h"

// A printer port that exists only in memory: the data and control registers
// hold what was written, and the status register reads every input line high
// at the connector, as the port's pull-ups leave them with nothing attached.
class SimulatedPort : public PortAccess {
 public:
  std::uint8_t ReadPortByte(std::uint16_t address) override;
  void WritePortByte(std::uint16_t address, std::uint8_t value) override;
  QString Description() const override { return QStringLiteral("симулятор"); }
  bool IsSimulated() const override { return true; }

  std::uint8_t Data() const { return data_; }
  std::uint8_t Control() const { return control_; }
  // The status register as read: BUSY is inverted by the port.
  void SetStatus(std::uint8_t status) { status_ = status; }

 private:
  std::uint8_t data_ = 0;
  std::uint8_t control_ = 0x04;  // all four control lines high at the connector
  std::uint8_t status_ = 0x7F;   // BUSY, ACK, PE, SLCT, ERROR all high
};
