/*
 * Runs the pause as a loop of ticks against a host and maps the button's answer to the dialog's
 * code.
 */
#include "scan/pause_countdown.h"

std::uint32_t PauseCountdown::Ticks(std::int32_t seconds) {
  return static_cast<std::uint32_t>(seconds) * kTicksPerSecond;
}

void PauseCountdown::Run(std::int32_t seconds, Host& host) {
  const std::uint32_t limit = Ticks(seconds);
  std::uint32_t counter = 0;
  while (counter < limit && !host.Answered()) {
    if (host.Held())
      counter = 0;
    if (counter != 0)
      host.Sleep10Ms();
    host.ShowCounter(counter);
    host.Pump(counter == 0);
    ++counter;
  }
}

int PauseCountdown::Result(int code_set, bool skip_this_run) {
  // An answer of 1 gives 0, or 20 with skip_this_run.
  const int code = code_set == 1 ? 0 : code_set;
  return skip_this_run ? code + 20 : code;
}
