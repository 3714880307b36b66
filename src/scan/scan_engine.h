#pragma once

#include "core/receiver_settings.h"
#include "scan/scan_item.h"

#include <QChar>
#include <QString>

#include <cstdint>
#include <optional>
#include <unordered_set>
#include <vector>

class Catalogue;
class LockoutList;
class Notices;
class PriorityList;
class ScanClock;
class ScanDisplay;
class ScanReceiver;
class ScanSkipData;
struct MainState;

// The scan loop: pass after pass over the tasks until it is stopped, tuning
// every frequency that no skip rule excludes, waiting for both oscillators to
// lock and for the squelch delay, and pausing in the carrier-found dialog on a
// confirmed carrier. It runs on the GUI thread inside Run and keeps the
// windows alive by pumping messages once for every frequency it tunes. What
// it shows may reach the screen later, at the display's pace; before it waits
// for the user or ends, it has the display show everything at once.
//
// With a priority list, every interval the scan leaves the frequency it has
// reached, visits each priority frequency as it visits any other (a carrier
// there pauses it the same way), and comes back to that frequency; these
// visits make no pass and leave the progress alone.
class ScanEngine {
 public:
  // Result codes of the carrier-found dialog.
  static constexpr int kGoOn = 0;
  static constexpr int kStop = 2;
  static constexpr int kStepDown = 10;
  static constexpr int kRetune = 11;
  static constexpr int kStepUp = 12;
  static constexpr int kSkipThisRun = 20;

  // A pass that tunes nothing still pumps messages after this many skipped
  // frequencies in a row, and at its end.
  static constexpr int kSkipsPerPump = 256;

  ScanEngine(ScanReceiver& receiver, ScanClock& clock, ScanSkipData& skip, ScanDisplay& display,
             const Catalogue& catalogue, MainState& state, const ReceiverSettings& settings,
             Notices& notices, QChar separator);
  ~ScanEngine();

  void AddItem(std::uint32_t start, std::uint32_t stop, std::uint32_t step);
  const std::vector<ScanItem>& Items() const { return items_; }

  // The timed lockouts, another skip rule, read at every frequency against
  // the clock's time of day; null for none.
  void SetLockouts(const LockoutList* lockouts) { lockouts_ = lockouts; }
  // The priority watch: its frequencies are read at every look, its
  // interval when the run begins; null for none.
  void SetPriority(const PriorityList* priority) { priority_ = priority; }

  // Runs the scan until it is stopped: by Stop, by a lock time-out, by the
  // dialog's stop, or by a delay field without a number (reported, and the
  // run ends as any other). Muted and ScanActive are clear when it returns.
  // Without tasks it returns at once.
  void Run();
  // Clears the running flag; the frequency in hand is finished first.
  void Stop() { running_ = false; }
  bool Running() const { return running_; }
  int Pass() const { return pass_; }

  // The task as the window shows it: "145,5 - 146 МГц (шаг 12,5 кГц)" or "145,5".
  static QString TaskText(const ScanItem& item, QChar separator);
  // The position 0..1000 of f within the task; 0 for a single frequency and
  // for a range whose start equals its stop.
  static int Progress(const ScanItem& item, std::uint32_t f);
  // A whole-number delay field; a field without a number throws
  // ConversionError with a message that names the field.
  static std::int32_t ReadField(const ReceiverSettings& settings, Setting id);

 private:
  enum class Visit { kNext, kEndRun };
  enum class Heard { kQuiet, kCarrier, kNoLock };

  void RunPass();
  void RunTask(const ScanItem& item);
  Visit VisitFrequency(const ScanItem& item, std::uint32_t& f, int& skipped);
  bool Skipped(std::uint32_t f) const;
  // Listens on f, which has just been tuned: lock wait, squelch delay,
  // carrier confirmation.
  // `progress` goes to the display when given.
  Heard Listen(std::uint32_t f, std::optional<int> progress);
  bool PriorityDue();
  Visit WatchPriority();
  bool WaitForLock();
  bool Locked();
  bool CarrierConfirmed();
  // `step` moves the channel buttons' frequency (0: the same one again).
  Visit PauseOnCarrier(std::uint32_t step, std::uint32_t& f, bool priority);
  void SetScanning(bool on);

  ScanReceiver& receiver_;
  ScanClock& clock_;
  ScanSkipData& skip_;
  ScanDisplay& display_;
  const Catalogue& catalogue_;
  MainState& state_;
  const ReceiverSettings& settings_;
  Notices& notices_;
  QChar separator_;
  const LockoutList* lockouts_ = nullptr;
  const PriorityList* priority_ = nullptr;

  std::vector<ScanItem> items_;
  bool running_ = false;
  int pass_ = 0;
  std::int64_t started_ms_ = 0;
  std::int32_t lock_limit_ = 0;
  std::int32_t squelch_delay_ = 0;
  // The frequencies the user asked to skip for the rest of this run.
  std::unordered_set<std::uint32_t> cycle_skip_;
  bool tuned_in_pass_ = false;
  int skips_since_pump_ = 0;
  std::int64_t priority_interval_ms_ = 0;
  std::int64_t priority_due_ms_ = 0;
};
