#pragma once

#include "platform/port_access.h"

#include <memory>

// The printer port through Linux ppdev (/dev/parportN): claimed exclusively
// for the program's lifetime, registers reached through the ppdev ioctls. A
// user in the group lp needs no root. The kernel passes raw register bits, so
// the port's own inversions stay where the port lines expect them.
class PpdevPort final : public PortAccess {
 public:
  // Null with `error` set (what failed and how to fix it) when the device
  // cannot be opened or claimed.
  static std::unique_ptr<PpdevPort> Open(const QString& device, QString* error);
  ~PpdevPort() override;

  // What to tell the user when opening the device failed with `error` (errno).
  static QString OpenFailureText(const QString& device, int error);

  std::uint8_t ReadPortByte(std::uint16_t address) override;
  void WritePortByte(std::uint16_t address, std::uint8_t value) override;
  QString Description() const override { return device_; }

 private:
  PpdevPort(int fd, QString device) : fd_(fd), device_(std::move(device)) {}

  int fd_;
  QString device_;
};
