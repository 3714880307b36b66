/*
 * Answers port reads from three bytes in memory; an unknown address reads 0xFF, and writes to it
 * or to the status register are dropped.
 */
#include "sim/simulated_port.h"

std::uint8_t SimulatedPort::ReadPortByte(std::uint16_t address) {
  switch (address) {
    case kDataAddress:
      return data_;
    case kStatusAddress:
      return status_;
    case kControlAddress:
      return control_;
    default:
      return 0xFF;
  }
}

void SimulatedPort::WritePortByte(std::uint16_t address, std::uint8_t value) {
  if (address == kDataAddress) {
    data_ = value;
  } else if (address == kControlAddress) {
    // Only the four control lines are kept, so 0xF4 reads back as 0x04.
    control_ = value & 0x0F;
  }
}
