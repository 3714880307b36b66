/*
 * Forwards the scan's tuning, line readings and waits to the tuner, the selector and the port
 * lines, reducing line levels to true or false.
 */
#include "scan/scan_hardware.h"

#include "bus/selector_driver.h"
#include "core/port_lines.h"
#include "core/time_base.h"
#include "tuning/tuner.h"

ScanHardware::ScanHardware(Tuner& tuner, SelectorDriver& selector, PortLines& lines)
    : tuner_(tuner), selector_(selector), lines_(lines) {
  // Started here because elapsed() has no meaning on a timer that was never started.
  fallback_clock_.start();
}

bool ScanHardware::Tune(std::uint32_t hz) {
  return tuner_.TuneReceiver(hz, false);
}

bool ScanHardware::SynthesizerLocked() {
  return lines_.ReadDoLine() != 0;
}

bool ScanHardware::SelectorLocked() {
  return selector_.SelectorLocked();
}

bool ScanHardware::CarrierPresent() {
  return lines_.ReadCdLine() != 0;
}

void ScanHardware::WaitMs(std::int32_t ms) {
  lines_.WaitMs(ms);
}

std::int64_t ScanHardware::NowMs() {
  // A negative counter value selects the fallback, whose time counts from construction.
  const std::int64_t ms = CounterMs(lines_.Time());
  return ms >= 0 ? ms : fallback_clock_.elapsed();
}

void ScanHardware::Idle(std::int32_t ms) {
  lines_.Time().Sleep(ms);
}

std::int64_t ScanHardware::UtcNowMs() {
  return lines_.Time().UtcMs();
}
