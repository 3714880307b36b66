#pragma once

#include "platform/port_access.h"

#include <memory>

// The printer port by direct I/O (ioperm, inb, outb): x86 only, root or
// CAP_SYS_RAWIO, and not under kernel lockdown.
class DirectIoPort final : public PortAccess {
 public:
  // Null with `error` set when the port's addresses cannot be reached.
  static std::unique_ptr<DirectIoPort> Open(unsigned base, QString* error);
  ~DirectIoPort() override;

  std::uint8_t ReadPortByte(std::uint16_t address) override;
  void WritePortByte(std::uint16_t address, std::uint8_t value) override;
  QString Description() const override;

 private:
  explicit DirectIoPort(unsigned base) : base_(base) {}
  unsigned base_;
};
