/*
 * Tries the backend chosen in the settings and, when that yields no port, calls make_simulator for
 * one.
 */
#include "platform/port_factory.h"

#include "platform/direct_io_port.h"
#include "platform/ppdev_port.h"

PortFactory::Result PortFactory::Open(
    const PortSettings& settings,
    const std::function<std::unique_ptr<PortAccess>()>& make_simulator) {
  Result result;
  QString error;
  switch (settings.backend) {
    case PortSettings::Backend::kPpdev:
      result.port = PpdevPort::Open(settings.device, &error);
      break;
    case PortSettings::Backend::kDirect:
      result.port = DirectIoPort::Open(settings.base, &error);
      break;
    case PortSettings::Backend::kSimulator:
      break;
  }
  // Choosing the simulator also arrives here with a null port; only a real backend that failed
  // fills in failure, so the simulator by choice gives no notice.
  if (!result.port) {
    if (settings.backend != PortSettings::Backend::kSimulator) {
      result.failure =
          error + QStringLiteral("\n\nПрограмма продолжит работу с имитатором приемника.");
    }
    result.port = make_simulator();
  }
  return result;
}
