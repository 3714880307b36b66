/*
 * Reaches the port registers through ioctls on one file descriptor. Open takes the descriptor,
 * asks for exclusive use, claims the port and only then builds the object, so the read and write
 * methods and the destructor can count on a claimed port. The addresses merely select a register
 * ioctl here; the configured base plays no part.
 */
#include "platform/ppdev_port.h"

#include <QFile>

#include <fcntl.h>
#include <linux/parport.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

QString PpdevPort::OpenFailureText(const QString& device, int error) {
  switch (error) {
    // One hint serves all three codes: no device node, or a node with no device behind it.
    case ENOENT:
    case ENODEV:
    case ENXIO:
      return QStringLiteral(
                 "Устройство %1 не найдено.\nПроверьте, что в компьютере есть параллельный "
                 "порт и загружен модуль ядра ppdev (sudo modprobe ppdev).")
          .arg(device);
    case EACCES:
    case EPERM:
      return QStringLiteral(
                 "Нет прав доступа к устройству %1.\nДобавьте пользователя в группу lp "
                 "командой\n    sudo usermod -aG lp $USER\nи войдите в систему заново.")
          .arg(device);
    default:
      return QStringLiteral("Не удалось открыть устройство %1: %2.")
          .arg(device, QString::fromLocal8Bit(std::strerror(error)));
  }
}

std::unique_ptr<PpdevPort> PpdevPort::Open(const QString& device, QString* error) {
  const QByteArray path = QFile::encodeName(device);
  // O_CLOEXEC keeps a program started from this one from inheriting the port's descriptor.
  const int fd = ::open(path.constData(), O_RDWR | O_CLOEXEC);
  if (fd < 0) {
    *error = OpenFailureText(device, errno);
    return nullptr;
  }
  // PPEXCL has to come before PPCLAIM, since it sets how the claim is made; the || skips the claim
  // when it fails.
  if (::ioctl(fd, PPEXCL) != 0 || ::ioctl(fd, PPCLAIM) != 0) {
    // Saved before close, which may overwrite errno.
    const int claim_error = errno;
    ::close(fd);
    *error = QStringLiteral(
                 "Не удалось захватить порт %1: %2.\nВозможно, порт занят другой программой "
                 "или драйвером принтера (его можно выгрузить: sudo rmmod lp).")
                 .arg(device, QString::fromLocal8Bit(std::strerror(claim_error)));
    return nullptr;
  }
  int direction = 0;  // the data lines drive
  ::ioctl(fd, PPDATADIR, &direction);
  return std::unique_ptr<PpdevPort>(new PpdevPort(fd, device));
}

// Release comes before close, as the ioctl needs the open descriptor.
PpdevPort::~PpdevPort() {
  ::ioctl(fd_, PPRELEASE);
  ::close(fd_);
}

std::uint8_t PpdevPort::ReadPortByte(std::uint16_t address) {
  // An address other than the three registers reads as all bits set.
  unsigned char value = 0xFF;
  switch (address) {
    case kDataAddress:
      ::ioctl(fd_, PPRDATA, &value);
      break;
    case kStatusAddress:
      ::ioctl(fd_, PPRSTATUS, &value);
      break;
    case kControlAddress:
      ::ioctl(fd_, PPRCONTROL, &value);
      break;
    default:
      break;
  }
  return value;
}

void PpdevPort::WritePortByte(std::uint16_t address, std::uint8_t value) {
  unsigned char byte = value;
  switch (address) {
    case kDataAddress:
      ::ioctl(fd_, PPWDATA, &byte);
      break;
    case kControlAddress:
      // For example, 0x2C goes out as 0x0C.
      byte &= 0x0F;  // interrupt enable and data direction stay 0
      ::ioctl(fd_, PPWCONTROL, &byte);
      break;
    // The status register is input only, so a write to 889 is dropped here, as is one to an
    // unknown address.
    default:
      break;
  }
}
