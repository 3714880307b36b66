#pragma once

#include "activity/hit_outcome.h"
#include "activity/hit_record.h"

#include <QString>

#include <cstdint>
#include <optional>

class Catalogue;
class HitSink;
class ScanClock;

// Turns the pauses of one scan into records: Begin when the carrier-found
// dialog shows a frequency, SampleLevel as the status poll reads the
// S-meter, End when the dialog returns. Times run on the scan's own clock,
// set against UTC once when the recorder is made, so that a record's length
// is what the scan itself measured.
class PauseRecorder {
 public:
  // `utc_now_ms`: the UTC time now, read once.
  PauseRecorder(HitSink& sink, ScanClock& clock, const Catalogue& catalogue,
                std::int64_t utc_now_ms);

  // A pause on `hz` begins, on a priority frequency with `priority`; a
  // pause left open before is dropped.
  void Begin(std::uint32_t hz, const QString& task, bool priority = false);
  // An S-meter reading (0-4, none while the S-meter is not in use); kept
  // when it is the highest of the pause.
  void SampleLevel(std::optional<int> level);
  // The pause ends: the record goes to the sink with the catalogue's comment
  // as it stands now. False when nothing was open or the sink refused it.
  bool End(HitOutcome::Kind outcome);

  bool InPause() const { return open_; }

 private:
  std::int64_t UtcNow();

  HitSink& sink_;
  ScanClock& clock_;
  const Catalogue& catalogue_;
  std::int64_t utc_anchor_ms_;
  std::int64_t clock_anchor_ms_;
  bool open_ = false;
  HitRecord record_;
};
