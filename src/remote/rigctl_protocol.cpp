#include "remote/rigctl_protocol.h"

#include "remote/remote_rig.h"

#include <QList>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <optional>
#include <vector>

namespace {

using Args = QList<QByteArray>;

// Hamlib's bits for what this receiver offers.
constexpr const char* kModeFm = "0x20";            // RIG_MODE_FM
constexpr const char* kVfoA = "0x1";               // RIG_VFO_A
constexpr const char* kAntenna1 = "0x1";           // RIG_ANT_1
constexpr const char* kFuncMute = "0x20000";       // RIG_FUNC_MUTE, bit 17
constexpr const char* kLevelsRead = "0x44000000";  // RIG_LEVEL_RAWSTR (26) | STRENGTH (30)
constexpr const char* kVfoName = "VFOA";

struct Value {
  const char* label;  // nullptr: the bare value, also in the extended answer
  QByteArray text;
};

struct Outcome {
  int error = RigctlProtocol::kOk;
  std::vector<Value> values;
};

Outcome Fail(int error) {
  return Outcome{error, {}};
}

Outcome Result(RemoteRig::SetResult result) {
  return Fail(result == RemoteRig::SetResult::kOk ? RigctlProtocol::kOk
                                                  : RigctlProtocol::kRejected);
}

Outcome Values(std::vector<Value> values) {
  return Outcome{RigctlProtocol::kOk, std::move(values)};
}

QByteArray Flag(bool on) {
  return on ? QByteArrayLiteral("1") : QByteArrayLiteral("0");
}

std::optional<int> ParseInt(const QByteArray& text) {
  bool ok = false;
  const int value = text.toInt(&ok, 10);
  return ok ? std::optional<int>(value) : std::nullopt;
}

// The names under which Hamlib clients address the one VFO.
bool IsOwnVfo(const QByteArray& name) {
  return name == kVfoName || name == "currVFO" || name == "VFO" || name == "Main" || name == "RX";
}

Outcome SetFreq(RemoteRig& rig, const Args& args) {
  // Clients send the frequency as a real number ("145500000.000000").
  bool ok = false;
  const double hz = args[0].toDouble(&ok);
  if (!ok || !std::isfinite(hz))
    return Fail(RigctlProtocol::kInvalidParameter);
  if (!(hz > -0.5 && hz < 4294967295.5))
    return Fail(RigctlProtocol::kRejected);  // beyond any limit the receiver can have
  return Result(rig.SetFrequency(static_cast<std::uint32_t>(std::llround(hz))));
}

Outcome GetFreq(RemoteRig& rig, const Args&) {
  return Values({{"Frequency", QByteArray::number(rig.Frequency())}});
}

Outcome SetMode(RemoteRig&, const Args& args) {
  // Any passband is accepted: the receiver's filters are fixed.
  if (args[0] != "FM" || !ParseInt(args[1]))
    return Fail(RigctlProtocol::kInvalidParameter);
  return Fail(RigctlProtocol::kOk);
}

Outcome GetMode(RemoteRig& rig, const Args&) {
  // The passband is the receiver's own IF bandwidth.
  return Values({{"Mode", "FM"}, {"Passband", QByteArray::number(rig.PassbandHz())}});
}

Outcome SetVfo(RemoteRig&, const Args& args) {
  return Fail(IsOwnVfo(args[0]) ? RigctlProtocol::kOk : RigctlProtocol::kInvalidParameter);
}

Outcome GetVfo(RemoteRig&, const Args&) {
  return Values({{"VFO", kVfoName}});
}

Outcome SetSplitVfo(RemoteRig&, const Args& args) {
  const std::optional<int> split = ParseInt(args[0]);
  if (!split)
    return Fail(RigctlProtocol::kInvalidParameter);
  return Fail(*split == 0 ? RigctlProtocol::kOk : RigctlProtocol::kNotAvailable);
}

Outcome GetSplitVfo(RemoteRig&, const Args&) {
  return Values({{"Split", "0"}, {"TX VFO", kVfoName}});
}

Outcome SetPtt(RemoteRig&, const Args& args) {
  // A receiver: "receive" is accepted, transmitting is not available.
  const std::optional<int> ptt = ParseInt(args[0]);
  if (!ptt)
    return Fail(RigctlProtocol::kInvalidParameter);
  return Fail(*ptt == 0 ? RigctlProtocol::kOk : RigctlProtocol::kNotAvailable);
}

Outcome GetPtt(RemoteRig&, const Args&) {
  return Values({{"PTT", "0"}});
}

Outcome GetLevel(RemoteRig& rig, const Args& args) {
  const bool strength = args[0] == "STRENGTH";
  if (!strength && args[0] != "RAWSTR")
    return Fail(RigctlProtocol::kNotAvailable);
  const std::optional<int> level = rig.ConverterLevel();
  if (!level)
    return Fail(RigctlProtocol::kNotAvailable);
  const int raw = std::clamp(*level, 0, 7);
  return Values(
      {{nullptr, QByteArray::number(strength ? RigctlProtocol::StrengthFromLevel(raw) : raw)}});
}

Outcome SetLevel(RemoteRig&, const Args&) {
  return Fail(RigctlProtocol::kNotAvailable);
}

Outcome GetFunc(RemoteRig& rig, const Args& args) {
  if (args[0] != "MUTE")
    return Fail(RigctlProtocol::kNotAvailable);
  return Values({{nullptr, Flag(rig.Muted())}});
}

Outcome SetFunc(RemoteRig& rig, const Args& args) {
  if (args[0] != "MUTE")
    return Fail(RigctlProtocol::kNotAvailable);
  const std::optional<int> on = ParseInt(args[1]);
  if (!on)
    return Fail(RigctlProtocol::kInvalidParameter);
  return Result(rig.SetMuted(*on != 0));
}

Outcome GetDcd(RemoteRig& rig, const Args&) {
  return Values({{"DCD", Flag(rig.CarrierDetect())}});
}

Outcome GetPowerstat(RemoteRig&, const Args&) {
  return Values({{"Power Status", "1"}});
}

enum class Special { kNone, kCheckVfo, kDumpState, kQuit };

struct Command {
  char short_name;  // 0: only the long form
  const char* long_name;
  int args;
  Outcome (*handler)(RemoteRig&, const Args&);
  Special special = Special::kNone;
};

const Command kCommands[] = {
    {'F', "set_freq", 1, SetFreq},
    {'f', "get_freq", 0, GetFreq},
    {'M', "set_mode", 2, SetMode},
    {'m', "get_mode", 0, GetMode},
    {'V', "set_vfo", 1, SetVfo},
    {'v', "get_vfo", 0, GetVfo},
    {'S', "set_split_vfo", 2, SetSplitVfo},
    {'s', "get_split_vfo", 0, GetSplitVfo},
    {'T', "set_ptt", 1, SetPtt},
    {'t', "get_ptt", 0, GetPtt},
    {'L', "set_level", 2, SetLevel},
    {'l', "get_level", 1, GetLevel},
    {'U', "set_func", 2, SetFunc},
    {'u', "get_func", 1, GetFunc},
    {0, "get_dcd", 0, GetDcd},
    {0, "get_powerstat", 0, GetPowerstat},
    {0, "chk_vfo", 0, nullptr, Special::kCheckVfo},
    {0, "dump_state", 0, nullptr, Special::kDumpState},
    {'q', "quit", 0, nullptr, Special::kQuit},
    {'Q', "quit", 0, nullptr, Special::kQuit},
};

const Command* FindCommand(const QByteArray& token) {
  for (const Command& command : kCommands) {
    if (token.startsWith('\\')
            ? token.mid(1) == command.long_name
            : token.size() == 1 && token[0] == command.short_name && command.short_name != 0)
      return &command;
  }
  return nullptr;
}

// The words of a line, split at blanks and tabs (runs of them count once).
// No command takes more than two arguments: beyond a few words the rest of
// the line is not looked at, so a line of megabytes makes no list of millions.
Args Tokens(const QByteArray& text) {
  constexpr qsizetype kMaxWords = 8;
  Args tokens;
  qsizetype i = 0;
  while (i < text.size() && tokens.size() < kMaxWords) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
      ++i;
    const qsizetype start = i;
    while (i < text.size() && text[i] != ' ' && text[i] != '\t')
      ++i;
    if (i > start)
      tokens.append(text.mid(start, i - start));
  }
  return tokens;
}

bool IsPrefix(char c) {
  return c == '+' || c == ';' || c == '|' || c == ',';
}

// The extended answer's first part: the long name and the arguments as given.
QByteArray Heading(const Command& command, const Args& args, char separator) {
  QByteArray text = QByteArray(command.long_name) + ':';
  for (const QByteArray& arg : args)
    text += ' ' + arg;
  return text + separator;
}

QByteArray Format(const Command& command, const Args& args, const Outcome& outcome,
                  char separator) {
  if (separator == 0) {
    if (outcome.error != RigctlProtocol::kOk || outcome.values.empty())
      return RigctlProtocol::ErrorReply(outcome.error);
    QByteArray text;
    for (const Value& value : outcome.values)
      text += value.text + '\n';
    return text;
  }
  QByteArray text = Heading(command, args, separator);
  if (outcome.error == RigctlProtocol::kOk) {
    for (const Value& value : outcome.values) {
      if (value.label != nullptr)
        text += QByteArray(value.label) + ": ";
      text += value.text + separator;
    }
  }
  return text + RigctlProtocol::ErrorReply(outcome.error);
}

}  // namespace

RigctlProtocol::RigctlProtocol(RemoteRig& rig) : rig_(rig) {}

QByteArray RigctlProtocol::ErrorReply(int code) {
  return "RPRT " + QByteArray::number(-code) + '\n';
}

int RigctlProtocol::StrengthFromLevel(int level) {
  return 12 * level - 48;
}

RigctlProtocol::Reply RigctlProtocol::HandleLine(const QByteArray& line) {
  QByteArray text = line.trimmed();
  if (text.isEmpty())
    return {};
  char separator = pending_separator_;
  pending_separator_ = 0;
  if (IsPrefix(text[0])) {
    separator = text[0] == '+' ? '\n' : text[0];
    text = text.mid(1).trimmed();
    if (text.isEmpty()) {
      pending_separator_ = separator;
      return {};
    }
  }

  const Args tokens = Tokens(text);
  const Command* command = FindCommand(tokens.first());
  if (command == nullptr)
    return {ErrorReply(kNotAvailable)};
  const Args args = tokens.mid(1);
  if (args.size() != command->args)
    return {Format(*command, args, Fail(kInvalidParameter), separator)};

  switch (command->special) {
    case Special::kCheckVfo:
      // The client then sends no VFO argument with its commands.
      return {separator == 0 ? QByteArrayLiteral("0\n") : QByteArrayLiteral("ChkVFO: 0\n")};
    case Special::kDumpState:
      try {
        const QByteArray state = DumpState();
        if (separator == 0)
          return {state};
        return {Heading(*command, args, separator) + state + ErrorReply(kOk)};
      } catch (const std::exception&) {
        return {Format(*command, args, Fail(kRejected), separator)};
      }
    case Special::kQuit:
      return {ErrorReply(kOk), true};
    case Special::kNone:
      break;
  }

  Outcome outcome;
  try {
    outcome = command->handler(rig_, args);
  } catch (const std::exception&) {
    // The receiver could not do it (a setting it needs holds no number, for
    // instance): the client hears a refusal, the user sees no box.
    outcome = Fail(kRejected);
  }
  return {Format(*command, args, outcome, separator)};
}

QByteArray RigctlProtocol::DumpState() {
  QByteArray text;
  const auto line = [&text](const QByteArray& item) { text += item + '\n'; };
  line("1");  // protocol version: the key=value block follows the fixed part
  line("2");  // the rig model, NET rigctl (clients do not use it)
  line("0");  // the ITU region (no longer used)
  // Receive range: from, to, modes, low and high power (none), VFOs, antennas.
  line(QByteArray::number(static_cast<double>(rig_.MinFrequency()), 'f', 6) + ' ' +
       QByteArray::number(static_cast<double>(rig_.MaxFrequency()), 'f', 6) + ' ' + kModeFm +
       " -1 -1 " + kVfoA + ' ' + kAntenna1);
  line("0 0 0 0 0 0 0");                                          // end of the receive ranges
  line("0 0 0 0 0 0 0");                                          // no transmit ranges
  line(QByteArray(kModeFm) + ' ' + QByteArray::number(kStepHz));  // tuning steps
  line("0 0");
  line(QByteArray(kModeFm) + ' ' + QByteArray::number(rig_.PassbandHz()));  // filters
  line("0 0");
  line("0");          // max RIT
  line("0");          // max XIT
  line("0");          // max IF shift
  line("0");          // announces
  line("");           // preamplifier steps: none
  line("");           // attenuator steps: none
  line(kFuncMute);    // get functions
  line(kFuncMute);    // set functions
  line(kLevelsRead);  // get levels
  line("0x0");        // set levels
  line("0x0");        // get parameters
  line("0x0");        // set parameters
  line("vfo_ops=0x0");
  line("ptt_type=0x0");
  // Frequency and mode "targetable": a client then asks for any VFO without
  // switching VFOs first, and gets the one VFO's answer.
  line("targetable_vfo=0x3");
  line("has_set_vfo=1");
  line("has_get_vfo=1");
  line("has_set_freq=1");
  line("has_get_freq=1");
  line("has_set_conf=0");
  line("has_get_conf=0");
  line("has_power2mW=0");
  line("has_mW2power=0");
  line("done");
  return text;
}
