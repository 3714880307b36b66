#include "scan/scan_engine.h"

#include "catalogue/catalogue.h"
#include "core/conversion_error.h"
#include "core/main_state.h"
#include "core/notices.h"
#include "core/number_text.h"
#include "scan/lockout_list.h"
#include "scan/priority_list.h"
#include "scan/scan_clock.h"
#include "scan/scan_display.h"
#include "scan/scan_receiver.h"
#include "scan/scan_skip_data.h"

#include <algorithm>
#include <cmath>

namespace {

// Muted and ScanActive go back to clear however the run ends.
class ScanningGuard {
 public:
  explicit ScanningGuard(MainState& state) : state_(state) {}
  ~ScanningGuard() {
    state_.Muted = false;
    state_.ScanActive = false;
  }
  ScanningGuard(const ScanningGuard&) = delete;
  ScanningGuard& operator=(const ScanningGuard&) = delete;

 private:
  MainState& state_;
};

// The dialog goes away however the pause ends.
class PauseGuard {
 public:
  PauseGuard(ScanDisplay& display, bool priority) : display_(display) {
    display_.BeginPause(priority);
  }
  ~PauseGuard() { display_.EndPause(); }
  PauseGuard(const PauseGuard&) = delete;
  PauseGuard& operator=(const PauseGuard&) = delete;

 private:
  ScanDisplay& display_;
};

}  // namespace

ScanEngine::ScanEngine(ScanReceiver& receiver, ScanClock& clock, ScanSkipData& skip,
                       ScanDisplay& display, const Catalogue& catalogue, MainState& state,
                       const ReceiverSettings& settings, Notices& notices, QChar separator)
    : receiver_(receiver),
      clock_(clock),
      skip_(skip),
      display_(display),
      catalogue_(catalogue),
      state_(state),
      settings_(settings),
      notices_(notices),
      separator_(separator) {}

ScanEngine::~ScanEngine() = default;

void ScanEngine::AddItem(std::uint32_t start, std::uint32_t stop, std::uint32_t step) {
  items_.push_back(ScanItem{start, stop, step});
}

QString ScanEngine::TaskText(const ScanItem& item, QChar separator) {
  const auto mhz = [](std::uint32_t hz) {
    return static_cast<double>(static_cast<long double>(hz) * 1e-6L);
  };
  if (!item.IsRange())
    return number_text::FormatGeneral(mhz(item.start), 9, separator);
  return QStringLiteral("%1 - %2 МГц (шаг %3 кГц)")
      .arg(number_text::FormatGeneral(mhz(item.start), 9, separator),
           number_text::FormatGeneral(mhz(item.stop), 9, separator),
           number_text::FormatGeneral(item.step * 0.001, 15, separator));
}

int ScanEngine::Progress(const ScanItem& item, std::uint32_t f) {
  // Both differences as unsigned 32-bit values, as a range is walked; a
  // frequency moved below the start in a pause wraps and shows as full.
  const auto done = static_cast<std::uint32_t>(f - item.start);
  const auto span = static_cast<std::uint32_t>(item.stop - item.start);
  if (span == 0)
    return 0;
  const double position = std::trunc(static_cast<double>(done) / span * 1000.0);
  return static_cast<int>(std::clamp(position, 0.0, 1000.0));
}

std::int32_t ScanEngine::ReadField(const ReceiverSettings& settings, Setting id) {
  std::int32_t value = 0;
  if (number_text::TryParseWholeNumber(settings.Text(id), &value))
    return value;
  throw ConversionError(
      QStringLiteral("В поле «%1» на странице «Настройка» нет целого числа («%2»).")
          .arg(QString::fromUtf8(ReceiverSettings::Info(id).caption), settings.Text(id)));
}

void ScanEngine::SetScanning(bool on) {
  state_.Muted = on;
  state_.ScanActive = on;
}

void ScanEngine::Run() {
  // Without tasks a run would count empty passes for ever.
  if (items_.empty())
    return;
  started_ms_ = clock_.NowMs();
  running_ = true;
  pass_ = 0;
  cycle_skip_.clear();
  skips_since_pump_ = 0;
  ScanningGuard scanning(state_);
  try {
    lock_limit_ = ReadField(settings_, Setting::RxPllTimeout);
    squelch_delay_ = ReadField(settings_, Setting::RxSqlDelay);
    priority_interval_ms_ = priority_ != nullptr ? priority_->Interval() * std::int64_t{1000} : 0;
    SetScanning(true);
    clock_.WaitMs(50);
    // The priority frequencies are looked at first.
    priority_due_ms_ = clock_.NowMs();
    while (running_)
      RunPass();
  } catch (const ConversionError& error) {
    // A field read at the start, at a pause, or by the tuning itself: the run
    // ends like any other, and the user learns why.
    running_ = false;
    SetScanning(false);
    display_.ShowNow();
    notices_.ShowNotice(Notices::kError,
                        error.Message() + QStringLiteral("\nСканирование остановлено."));
  }
  // However it ended, the run leaves the frequency in hand on screen.
  display_.ShowNow();
  cycle_skip_.clear();
}

void ScanEngine::RunPass() {
  ++pass_;
  display_.ShowPass(pass_);
  tuned_in_pass_ = false;
  for (const ScanItem& item : items_) {
    if (!running_)
      break;
    RunTask(item);
  }
  if (!tuned_in_pass_ && running_) {
    // Nothing was tuned, so nothing was pumped: the window has to stay alive
    // and stoppable, without a pass loop that takes a whole core.
    skips_since_pump_ = 0;
    display_.PumpMessages();
    if (running_)
      clock_.Idle(10);
  }
}

void ScanEngine::RunTask(const ScanItem& item) {
  display_.ShowTask(TaskText(item, separator_));
  std::uint32_t f = item.start;
  int skipped = 0;
  if (!item.IsRange()) {
    VisitFrequency(item, f, skipped);
    return;
  }
  // In 64 bits: a range that ends near the top of the 32-bit count stops
  // there instead of wrapping round to its start.
  while (f <= item.stop && running_) {
    if (VisitFrequency(item, f, skipped) == Visit::kEndRun)
      return;
    const std::uint64_t next = static_cast<std::uint64_t>(f) + item.step;
    if (next > item.stop)
      return;
    f = static_cast<std::uint32_t>(next);
  }
}

bool ScanEngine::Skipped(std::uint32_t f) const {
  if (!skip_.NotUseIgnoreList() &&
      skip_.IgnoreListContains(number_text::FormatReal(number_text::HzToMHz(f), separator_))) {
    return true;
  }
  if (cycle_skip_.count(f) != 0)
    return true;
  if (lockouts_ != nullptr && !lockouts_->IsEmpty() &&
      lockouts_->IsLockedOut(f, clock_.UtcNowMs())) {
    return true;
  }
  const FreqInfo* entry = catalogue_.FindFreqInfo(number_text::HzToMHz(f));
  if (entry == nullptr)
    return false;
  if (skip_.IgnoreKnown() && entry->Known != 0)
    return true;
  return !skip_.NotUseIgnoreFlag() && entry->Ignore != 0;
}

ScanEngine::Visit ScanEngine::VisitFrequency(const ScanItem& item, std::uint32_t& f, int& skipped) {
  // The scan leaves f for the priority frequencies and comes back to it.
  if (PriorityDue() && WatchPriority() == Visit::kEndRun)
    return Visit::kEndRun;
  display_.ShowSkipped(skipped);
  // A frequency the receiver cannot be tuned to (the tuning has told the
  // message line why) is passed over like a skipped one: its lock and carrier
  // would be those of the frequency before it.
  if (Skipped(f) || !receiver_.Tune(f)) {
    display_.ShowSkipped(++skipped);
    if (++skips_since_pump_ >= kSkipsPerPump) {
      skips_since_pump_ = 0;
      display_.PumpMessages();
    }
    return Visit::kNext;
  }
  skips_since_pump_ = 0;
  tuned_in_pass_ = true;
  switch (Listen(f, Progress(item, f))) {
    case Heard::kQuiet:
      return Visit::kNext;
    case Heard::kNoLock:
      return Visit::kEndRun;
    case Heard::kCarrier:
      break;
  }
  return PauseOnCarrier(item.IsRange() ? item.step : 0, f, false);
}

ScanEngine::Heard ScanEngine::Listen(std::uint32_t f, std::optional<int> progress) {
  display_.ShowFrequency(f);
  if (progress)
    display_.ShowProgress(*progress);
  display_.ShowElapsed(clock_.NowMs() - started_ms_);
  display_.PumpMessages();

  if (!WaitForLock()) {
    display_.ShowNow();
    notices_.ShowNotice(Notices::kError, QStringLiteral("Нет захвата частоты!"));
    running_ = false;
    return Heard::kNoLock;
  }
  if (squelch_delay_ != 0)
    clock_.WaitMs(squelch_delay_);
  return CarrierConfirmed() ? Heard::kCarrier : Heard::kQuiet;
}

bool ScanEngine::PriorityDue() {
  return priority_interval_ms_ > 0 && priority_ != nullptr && priority_->Count() > 0 &&
         clock_.NowMs() >= priority_due_ms_;
}

ScanEngine::Visit ScanEngine::WatchPriority() {
  const std::int64_t round_start = clock_.NowMs();
  bool paused = false;
  // A copy: the list may change while messages are pumped.
  const std::vector<std::uint32_t> frequencies = priority_->Frequencies();
  for (std::uint32_t f : frequencies) {
    if (!running_)
      break;
    // As any frequency: a skip rule or a tuning the receiver refuses passes
    // it over.
    if (Skipped(f) || !receiver_.Tune(f))
      continue;
    tuned_in_pass_ = true;
    const Heard heard = Listen(f, std::nullopt);
    if (heard == Heard::kNoLock)
      return Visit::kEndRun;
    if (heard == Heard::kQuiet)
      continue;
    paused = true;
    if (PauseOnCarrier(0, f, true) == Visit::kEndRun)
      return Visit::kEndRun;
  }
  // Counted from the start of the look, so that a station coming on there is
  // heard within the interval and one visit; after a pause, from its end, so
  // that the scan gets its interval before the next look.
  priority_due_ms_ = (paused ? clock_.NowMs() : round_start) + priority_interval_ms_;
  // A stop during the look ends the run with the frequency in hand.
  return running_ ? Visit::kNext : Visit::kEndRun;
}

bool ScanEngine::Locked() {
  // The selector is asked only once the LC72131 is locked.
  return receiver_.SynthesizerLocked() && receiver_.SelectorLocked();
}

bool ScanEngine::WaitForLock() {
  // A limit of 0 means no waiting: the receiver is asked once.
  if (lock_limit_ <= 0)
    return Locked();
  for (std::int32_t polls = 0; polls < lock_limit_; ++polls) {
    if (Locked())
      return true;
    clock_.WaitMs(1);
  }
  return false;
}

bool ScanEngine::CarrierConfirmed() {
  if (!receiver_.CarrierPresent())
    return false;
  for (int i = 0; i < 15; ++i) {
    clock_.WaitMs(2);
    if (!receiver_.CarrierPresent())
      return false;
  }
  return true;
}

ScanEngine::Visit ScanEngine::PauseOnCarrier(std::uint32_t step, std::uint32_t& f, bool priority) {
  display_.ShowNow();
  SetScanning(false);
  display_.SetControlPageEnabled(true);
  int code = kGoOn;
  {
    PauseGuard pause(display_, priority);
    for (;;) {
      code = display_.PauseDialog(f);
      if (code >= kSkipThisRun) {
        code -= kSkipThisRun;
        cycle_skip_.insert(f);
      }
      if (code < kStepDown)
        break;
      // A step the receiver cannot take leaves the dialog where it was.
      const std::uint32_t moved = f + static_cast<std::uint32_t>(code - kRetune) * step;
      if (receiver_.Tune(moved))
        f = moved;
    }
  }
  if (code != kGoOn) {
    running_ = false;
    return Visit::kEndRun;
  }
  SetScanning(true);
  display_.SetControlPageEnabled(false);
  clock_.WaitMs(50);
  return Visit::kNext;
}
