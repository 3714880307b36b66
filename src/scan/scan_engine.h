#pragma once

#include "core/receiver_settings.h"
#include "scan/scan_item.h"

#include <QChar>
#include <QString>

#include <cstdint>
#include <unordered_set>
#include <vector>

class Catalogue;
class Notices;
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

  void RunPass();
  void RunTask(const ScanItem& item);
  Visit VisitFrequency(const ScanItem& item, std::uint32_t& f, int& skipped);
  bool Skipped(std::uint32_t f) const;
  bool WaitForLock();
  bool Locked();
  bool CarrierConfirmed();
  Visit PauseOnCarrier(const ScanItem& item, std::uint32_t& f);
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
};
