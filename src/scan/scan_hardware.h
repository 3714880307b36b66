#pragma once

#include "scan/scan_clock.h"
#include "scan/scan_receiver.h"

#include <QElapsedTimer>

class PortLines;
class SelectorDriver;
class Tuner;

// The real receiver and time base behind the scan: tuning through the
// frequency plan, the lock and carrier lines through the port, the waits on
// the buses' time base.
class ScanHardware final : public ScanReceiver, public ScanClock {
 public:
  ScanHardware(Tuner& tuner, SelectorDriver& selector, PortLines& lines);

  bool Tune(std::uint32_t hz) override;
  bool SynthesizerLocked() override;
  bool SelectorLocked() override;
  bool CarrierPresent() override;

  void WaitMs(std::int32_t ms) override;
  std::int64_t NowMs() override;
  void Idle(std::int32_t ms) override;
  std::int64_t UtcNowMs() override;

 private:
  Tuner& tuner_;
  SelectorDriver& selector_;
  PortLines& lines_;
  QElapsedTimer fallback_clock_;  // for a time base without a counter
};
