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
    kLockedOut,  // locked out for a time from the dialog, which went on
  };

  static QString Key(Kind kind);
  static QString Caption(const QString& key);
  // Every kind, in the order above.
  static const Kind kAll[6];

  // From the carrier-found dialog's result code, whether its countdown ran
  // out (rather than "Продолжить" being pressed) and whether a lockout ended
  // it. The run stopping outweighs the lockout, the lockout the skip mark,
  // the skip mark the channel buttons.
  static Kind FromDialog(int result_code, bool timed_out, bool locked_out = false);
};
