#pragma once

#include "remote/remote_rig.h"

#include <functional>

class Notices;
class PortLines;
class ReceiverSettings;
class SelectorDriver;
class Tuner;
struct MainState;

// The live receiver as remote clients see it: the frequency really set, the
// selector's converter level, the carrier-detect line and the mute. A new
// frequency goes through the limit check (answered, never shown in a box) and
// the same forced tuning as the control page's set button.
class ReceiverRemoteRig : public RemoteRig {
 public:
  ReceiverRemoteRig(ReceiverSettings& settings, MainState& state, Tuner& tuner,
                    SelectorDriver& selector, PortLines& lines, Notices& notices,
                    std::function<void()> frequency_set,
                    std::function<std::uint32_t()> passband_hz);

  std::uint32_t Frequency() override;
  SetResult SetFrequency(std::uint32_t hz) override;
  std::uint32_t MinFrequency() override;
  std::uint32_t MaxFrequency() override;
  std::uint32_t PassbandHz() override;
  std::optional<int> ConverterLevel() override;
  bool CarrierDetect() override;
  bool Muted() override;
  SetResult SetMuted(bool muted) override;

 private:
  ReceiverSettings& settings_;
  MainState& state_;
  Tuner& tuner_;
  SelectorDriver& selector_;
  PortLines& lines_;
  Notices& notices_;
  std::function<void()> frequency_set_;
  std::function<std::uint32_t()> passband_hz_;
};
