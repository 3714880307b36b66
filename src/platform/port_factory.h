#pragma once

#include "platform/port_access.h"
#include "platform/port_settings.h"

#include <functional>
#include <memory>

// Opens the port backend the settings name. A backend that cannot open gives
// the simulated receiver instead, with a notice that says what failed and how
// to fix it.
class PortFactory {
 public:
  struct Result {
    std::unique_ptr<PortAccess> port;
    QString failure;  // empty when the chosen backend opened
  };

  static Result Open(const PortSettings& settings,
                     const std::function<std::unique_ptr<PortAccess>()>& make_simulator);
};
