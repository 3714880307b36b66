#pragma once

#include <cstdint>

// The pause of the carrier-found dialog: ScanDelay seconds counted in ticks of
// about 10 ms, started again from 0 at every tick on which the carrier is
// present, the pause button is down or the description is being edited, so
// the scan goes on by itself only after the whole pause has been quiet.
class PauseCountdown {
 public:
  // What the countdown needs of its dialog.
  class Host {
   public:
    virtual ~Host() = default;
    // The carrier, the pause button or the editing holds the countdown.
    virtual bool Held() = 0;
    // A button has set the result code.
    virtual bool Answered() = 0;
    virtual void Sleep10Ms() = 0;
    virtual void ShowCounter(std::uint32_t counter) = 0;
    // Handles the waiting window messages. `idle`: this tick has not slept,
    // so the pump may wait a short while for the next message.
    virtual void Pump(bool idle) = 0;
  };

  static constexpr std::uint32_t kTicksPerSecond = 100;

  // The bar's maximum for a pause of `seconds`.
  static std::uint32_t Ticks(std::int32_t seconds);
  // Counts down until the pause has elapsed or the host is answered.
  static void Run(std::int32_t seconds, Host& host);
  // The code the dialog returns: "Продолжить" (1) goes on like the elapsed
  // pause (0); skipping for the rest of the run adds 20.
  static int Result(int code_set, bool skip_this_run);
};
