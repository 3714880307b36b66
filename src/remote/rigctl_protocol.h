#pragma once

#include <QByteArray>

class RemoteRig;

// One client's conversation in the text protocol of Hamlib's rigctld, as its
// NET rigctl backend (rigctl -m 2, gpredict, WSJT-X, fldigi) speaks it: one
// command a line, in the short form (`f`, `F 145500000`) or the long form
// (`\get_freq`, `\set_freq 145500000`). A get answers its values one a line;
// a set answers "RPRT 0" or "RPRT -<Hamlib error code>", never a positive code.
//
// A line that starts with `+`, `;`, `|` or `,` asks for the extended answer:
// the command's long name and arguments, each value with its label, and always
// the RPRT line; `+` puts them on separate lines, the others separate them
// with that character on one line. A prefix alone on a line applies to the
// next command.
//
// The receiver is a single-VFO FM receiver without transmitter: the commands
// are those a Hamlib client needs to connect, tune, read the S-meter, the
// squelch and the mute, and switch the mute. A line holds one command; extra
// arguments are an error. No command reaches anything else of the program.
class RigctlProtocol {
 public:
  // Hamlib's error codes (sent negated).
  enum Error {
    kOk = 0,
    kInvalidParameter = 1,  // missing, extra or malformed argument; a line too long
    kRejected = 9,          // the receiver refused: outside the limits, a scan runs
    kNotAvailable = 11,     // unknown command, or one this receiver does not have
  };

  struct Reply {
    QByteArray text;     // empty: nothing to send
    bool close = false;  // the client asked to quit: close after sending
  };

  // The tuning step `\dump_state` offers, in Hz.
  static constexpr int kStepHz = 12500;

  explicit RigctlProtocol(RemoteRig& rig);

  // Answers one line without its terminator.
  Reply HandleLine(const QByteArray& line);

  // "RPRT -<code>\n".
  static QByteArray ErrorReply(int code);
  // The S-meter reading in dB relative to S9 for a converter level 0-7: two
  // S-units (12 dB) a step, level 4 (all five bars of the status bar's meter)
  // being S9, so 0 is S1 (-48) and 7 is S9+36 dB.
  static int StrengthFromLevel(int level);

 private:
  QByteArray DumpState();

  RemoteRig& rig_;
  char pending_separator_ = 0;  // a prefix that stood alone on its line
};
