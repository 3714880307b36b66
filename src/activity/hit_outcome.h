#pragma once

#include <QString>

// How a pause on a carrier ended. The log stores the key, a word that stays
// the same in every version and language; the windows show the caption.
// Keys the program does not know (written by a later version) are shown as
// they stand.
class HitOutcome {
 public:
  enum Kind {
    kContinued,  // "Продолжить"
    kSkipped,    // skipped for the rest of the run
    kStopped,    // "Стоп", or the program closed during the pause
    kTimedOut,   // the countdown ran out
    kRetuned,    // a channel up, down or the same one again, in the dialog
  };

  static QString Key(Kind kind);
  static QString Caption(const QString& key);
  // Every kind, in the order above.
  static const Kind kAll[5];

  // From the carrier-found dialog's result code and whether its countdown
  // ran out (rather than "Продолжить" being pressed). The run stopping
  // outweighs the skip mark, the skip mark the channel buttons.
  static Kind FromDialog(int result_code, bool timed_out);
};
