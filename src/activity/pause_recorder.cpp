/*
 * Tracks one pause at a time and hands its record to the sink when it ends.
 */
#include "activity/pause_recorder.h"

#include "activity/hit_sink.h"
#include "catalogue/catalogue.h"
#include "core/number_text.h"
#include "scan/scan_clock.h"

#include <algorithm>

PauseRecorder::PauseRecorder(HitSink& sink, ScanClock& clock, const Catalogue& catalogue,
                             std::int64_t utc_now_ms)
    : sink_(sink),
      clock_(clock),
      catalogue_(catalogue),
      utc_anchor_ms_(utc_now_ms),
      clock_anchor_ms_(clock.NowMs()) {}

std::int64_t PauseRecorder::UtcNow() {
  // Moves on from the UTC anchor by the time passed on the scan's clock: with anchors 1000 and
  // 200, a clock at 700 gives 1500.
  return utc_anchor_ms_ + (clock_.NowMs() - clock_anchor_ms_);
}

void PauseRecorder::Begin(std::uint32_t hz, const QString& task, bool priority) {
  // The dialog is about to wait for the carrier, the countdown or the user.
  sink_.Tidy();
  record_ = HitRecord{};
  record_.frequency_hz = hz;
  record_.task = task;
  record_.priority = priority;
  record_.started_ms = UtcNow();
  open_ = true;
}

void PauseRecorder::SampleLevel(std::optional<int> level) {
  if (!open_ || !level)
    return;
  // The first reading is compared with itself, so a 0 is recorded as 0 and not left unset.
  record_.level = std::max(record_.level.value_or(*level), *level);
}

bool PauseRecorder::End(HitOutcome::Kind outcome) {
  if (!open_)
    return false;
  // Closed before the record is stored, so a second End returns false even if the sink refused the
  // first.
  open_ = false;
  record_.ended_ms = UtcNow();
  record_.outcome = HitOutcome::Key(outcome);
  const FreqInfo* entry = catalogue_.FindFreqInfo(number_text::HzToMHz(record_.frequency_hz));
  record_.comment = entry != nullptr ? entry->Comment : QString();
  return sink_.Append(record_);
}
