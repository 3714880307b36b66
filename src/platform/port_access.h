#pragma once

#include <QString>

#include <cstdint>

// One byte in and one byte out at the printer port's three registers, the
// way the Windows port-access library offered it. Only the addresses 888
// (data), 889 (status) and 890 (control) are used.
class PortAccess {
 public:
  static constexpr std::uint16_t kDataAddress = 888;
  static constexpr std::uint16_t kStatusAddress = 889;
  static constexpr std::uint16_t kControlAddress = 890;

  virtual ~PortAccess() = default;

  virtual std::uint8_t ReadPortByte(std::uint16_t address) = 0;
  virtual void WritePortByte(std::uint16_t address, std::uint8_t value) = 0;

  // What the port is, for the window ("/dev/parport0", "0x378", ...).
  virtual QString Description() const = 0;
  virtual bool IsSimulated() const { return false; }
  // The true level of the two-wire bus's SDA where the port knows it (the
  // simulated receiver does: it is the wired AND of the master's output and
  // the slave); -1 where it does not (a real port sees only its two lines).
  virtual int SdaBusLevel() const { return -1; }
};
