/*
 * Gives byte access to three consecutive x86 I/O ports from a base address. Open asks the kernel
 * for the ports and creates the object only when they are granted, and the destructor gives them
 * back.
 */
#include "platform/direct_io_port.h"

#include <cerrno>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <sys/io.h>
#define VEXA_HAVE_PORT_IO 1
#endif

std::unique_ptr<DirectIoPort> DirectIoPort::Open(unsigned base, QString* error) {
#ifdef VEXA_HAVE_PORT_IO
  if (::ioperm(base, 3, 1) != 0) {
    // Saved at once, since later calls may overwrite errno.
    const int e = errno;
    if (e == EPERM) {
      *error = QStringLiteral(
                   "Нет доступа к портам ввода-вывода 0x%1.\nПрямой доступ требует прав root "
                   "(или CAP_SYS_RAWIO) и невозможен при блокировке ядра (lockdown).\n"
                   "Удобнее использовать устройство ppdev (/dev/parport0).")
                   .arg(base, 0, 16);
    } else {
      *error = QStringLiteral("Нет доступа к портам ввода-вывода 0x%1: %2.")
                   .arg(QString::number(base, 16), QString::fromLocal8Bit(std::strerror(e)));
    }
    return nullptr;
  }
  return std::unique_ptr<DirectIoPort>(new DirectIoPort(base));
#else
  *error = QStringLiteral("Прямой доступ к портам ввода-вывода возможен только на x86.");
  (void)base;
  // No object exists on other processors, so callers have to expect null and read the error.
  return nullptr;
#endif
}

DirectIoPort::~DirectIoPort() {
#ifdef VEXA_HAVE_PORT_IO
  ::ioperm(base_, 3, 0);
#endif
}

QString DirectIoPort::Description() const {
  // The prefix stays outside toUpper, so 0x3bc reads "0x3BC".
  return QStringLiteral("0x") + QString::number(base_, 16).toUpper();
}

// Addresses from data to control map onto the base port and those after it; others read as 0xFF.
std::uint8_t DirectIoPort::ReadPortByte(std::uint16_t address) {
#ifdef VEXA_HAVE_PORT_IO
  if (address >= kDataAddress && address <= kControlAddress) {
    return ::inb(static_cast<unsigned short>(base_ + (address - kDataAddress)));
  }
#else
  (void)address;
#endif
  return 0xFF;
}

void DirectIoPort::WritePortByte(std::uint16_t address, std::uint8_t value) {
#ifdef VEXA_HAVE_PORT_IO
  // Only data and control are written; other addresses are ignored.
  if (address == kDataAddress) {
    ::outb(value, static_cast<unsigned short>(base_));
  } else if (address == kControlAddress) {
    // Interrupt enable and data direction stay 0.
    ::outb(value & 0x0F, static_cast<unsigned short>(base_ + 2));
  }
#else
  (void)address;
  (void)value;
#endif
}
