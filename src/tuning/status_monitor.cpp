#include "tuning/status_monitor.h"

#include "bus/selector_driver.h"
#include "core/main_state.h"
#include "core/port_lines.h"
#include "core/receiver_settings.h"
#include "tuning/status_word.h"

StatusMonitor::StatusMonitor(const ReceiverSettings& settings, MainState& state,
                             SelectorDriver& selector, PortLines& lines)
    : settings_(settings),
      state_(state),
      selector_(selector),
      lines_(lines),
      word_(StatusWord::kInitial) {}

bool StatusMonitor::Timer1Timer() {
  // During a scan the selector is the scan's: the display follows its reads.
  if (!state_.ScanActive &&
      (settings_.Checked(Setting::RxKsMonitor) || state_.SelectorJustWritten)) {
    selector_.ReadSelectorStatus();
  }
  const std::int32_t word =
      StatusWord::Pack(selector_.SelectorStatus(), settings_.Checked(Setting::RxUseAdc),
                       lines_.ReadDoLine(), lines_.ReadCdLine());
  const bool changed = word != word_;
  word_ = word;
  // After a write the selector is read on two consecutive ticks, also with
  // monitoring off; a write between them does not extend the window.
  if (state_.SelectorJustWritten) {
    if (second_tick_pending_) {
      second_tick_pending_ = false;
      state_.SelectorJustWritten = false;
    } else {
      second_tick_pending_ = true;
    }
  }
  lines_.SetDataLine(settings_.Choice(Setting::RxMute), state_.Muted ? 1 : 0);
  return changed;
}
