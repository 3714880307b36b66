#pragma once

#include <cstdint>
#include <optional>

// What a remote-control client may see of the receiver and change in it: the
// receive frequency and the mute, nothing else. The main window implements it
// over the live receiver; every call reads the state at that moment.
class RemoteRig {
 public:
  enum class SetResult {
    kOk,
    kOutsideLimits,  // the frequency lies outside MinFrequency..MaxFrequency
    kScanActive,     // a scan owns the receiver (frequency and mute) right now
    kNotTunable,     // the chips cannot take the frequency with these settings
  };

  virtual ~RemoteRig() = default;

  // The frequency the receiver is really tuned to (from what the chips reached).
  virtual std::uint32_t Frequency() = 0;
  // Checks the limits without any message box, then tunes with force as the
  // control page does and shows the new frequency there. A frequency the
  // chips cannot take changes nothing.
  virtual SetResult SetFrequency(std::uint32_t hz) = 0;
  // The receive limits, both inclusive.
  virtual std::uint32_t MinFrequency() = 0;
  virtual std::uint32_t MaxFrequency() = 0;
  // The selector's converter level, bits 2-0 of its status byte (0-7); empty
  // when there is no reading to give: no selector fitted, or it did not answer
  // or is not locked (when the status bar's S-meter shows no bars either).
  virtual std::optional<int> ConverterLevel() = 0;
  // The receiver's second IF bandwidth in Hz: the passband a client is told.
  virtual std::uint32_t PassbandHz() = 0;
  // The carrier-detect line: true while a carrier is present.
  virtual bool CarrierDetect() = 0;
  virtual bool Muted() = 0;
  virtual SetResult SetMuted(bool muted) = 0;
};
