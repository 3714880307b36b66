#include "remote/receiver_remote_rig.h"

#include "bus/selector_driver.h"
#include "core/main_state.h"
#include "core/notices.h"
#include "core/port_lines.h"
#include "core/receiver_settings.h"
#include "tuning/tuner.h"

ReceiverRemoteRig::ReceiverRemoteRig(ReceiverSettings& settings, MainState& state, Tuner& tuner,
                                     SelectorDriver& selector, PortLines& lines, Notices& notices,
                                     std::function<void()> frequency_set,
                                     std::function<std::uint32_t()> passband_hz)
    : settings_(settings),
      state_(state),
      tuner_(tuner),
      selector_(selector),
      lines_(lines),
      notices_(notices),
      frequency_set_(std::move(frequency_set)),
      passband_hz_(std::move(passband_hz)) {}

std::uint32_t ReceiverRemoteRig::Frequency() {
  return settings_.CurrentFrequency();
}

RemoteRig::SetResult ReceiverRemoteRig::SetFrequency(std::uint32_t hz) {
  // While a scan runs the receiver is the scan's.
  if (state_.ScanActive)
    return SetResult::kScanActive;
  if (hz < settings_.MinFrequency() || hz > settings_.MaxFrequency()) {
    return SetResult::kOutsideLimits;
  }
  notices_.ShowStatusMessage(QString());
  // The message line tells the user at the receiver why.
  if (!tuner_.TuneReceiver(hz, true))
    return SetResult::kNotTunable;
  if (frequency_set_)
    frequency_set_();
  return SetResult::kOk;
}

std::uint32_t ReceiverRemoteRig::MinFrequency() {
  return settings_.MinFrequency();
}

std::uint32_t ReceiverRemoteRig::MaxFrequency() {
  return settings_.MaxFrequency();
}

std::uint32_t ReceiverRemoteRig::PassbandHz() {
  return passband_hz_();
}

std::optional<int> ReceiverRemoteRig::ConverterLevel() {
  if (settings_.NoKS())
    return std::nullopt;
  // A client asking is a reason to read the selector now; during a scan it
  // is the scan's, and its latest reading stands.
  if (!state_.ScanActive)
    selector_.ReadSelectorStatus();
  const int status = selector_.SelectorStatus();
  if ((status & 0x38) == 0 || (status & 0x40) == 0)
    return std::nullopt;
  return status & 7;
}

bool ReceiverRemoteRig::CarrierDetect() {
  return lines_.ReadCdLine() != 0;
}

bool ReceiverRemoteRig::Muted() {
  return state_.Muted;
}

RemoteRig::SetResult ReceiverRemoteRig::SetMuted(bool muted) {
  if (state_.ScanActive)
    return SetResult::kScanActive;
  state_.Muted = muted;
  // The status timer keeps the line where Muted says; drive it now already.
  lines_.SetDataLine(settings_.Choice(Setting::RxMute), muted ? 1 : 0);
  return SetResult::kOk;
}
