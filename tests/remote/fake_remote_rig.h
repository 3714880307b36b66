#pragma once

#include "core/conversion_error.h"
#include "remote/remote_rig.h"

#include <QList>
#include <QThread>

// A receiver for the remote-control tests: limits 40-900 MHz, tuned to
// 145.5 MHz; records what the clients set. `grid` rounds a set frequency down
// to it, as the synthesizer's grid does, so a test sees the frequency really
// reached rather than the one asked for.
class FakeRemoteRig : public RemoteRig {
 public:
  std::uint32_t frequency = 145500000;
  std::uint32_t min = 40000000;
  std::uint32_t max = 900000000;
  std::uint32_t grid = 1;
  std::uint32_t passband = 12000;
  std::optional<int> level = 3;
  bool carrier = true;
  bool muted = false;
  bool scanning = false;
  bool broken = false;             // a setting the tuning needs holds no number
  bool untunable = false;          // the chips cannot take the frequency
  unsigned long set_delay_us = 0;  // how long a tuning takes
  QList<std::uint32_t> sets;
  QList<bool> mutes;

  std::uint32_t Frequency() override { return frequency; }
  SetResult SetFrequency(std::uint32_t hz) override {
    if (broken)
      throw ConversionError::NotAnInteger(QStringLiteral("abc"));
    if (scanning)
      return SetResult::kScanActive;
    if (hz < min || hz > max)
      return SetResult::kOutsideLimits;
    if (untunable)
      return SetResult::kNotTunable;
    if (set_delay_us != 0)
      QThread::usleep(set_delay_us);
    sets.append(hz);
    frequency = hz / grid * grid;
    return SetResult::kOk;
  }
  std::uint32_t MinFrequency() override { return min; }
  std::uint32_t MaxFrequency() override { return max; }
  std::uint32_t PassbandHz() override { return passband; }
  std::optional<int> ConverterLevel() override { return level; }
  bool CarrierDetect() override { return carrier; }
  bool Muted() override { return muted; }
  SetResult SetMuted(bool on) override {
    if (scanning)
      return SetResult::kScanActive;
    mutes.append(on);
    muted = on;
    return SetResult::kOk;
  }
};
