// The rigctl line handler, fed what a network client may send, line by line,
// against a fake rig whose state the first byte chooses.

#include "fuzz_check.h"
#include "remote/fake_remote_rig.h"
#include "remote/rigctl_protocol.h"

#include <QByteArray>
#include <QList>

#include <cstddef>
#include <cstdint>

namespace {

// Every "RPRT <code>" in a reply, wherever the separator of an extended
// answer put it, carries zero or a negated Hamlib error.
void CheckReportCodes(const QByteArray& reply) {
  qsizetype at = 0;
  while ((at = reply.indexOf("RPRT ", at)) >= 0) {
    at += 5;
    qsizetype end = at;
    while (end < reply.size() && reply.at(end) != '\n' && reply.at(end) != ';' &&
           reply.at(end) != '|' && reply.at(end) != ',')
      ++end;
    bool ok = false;
    const int code = reply.mid(at, end - at).toInt(&ok);
    FuzzRequire(ok && code <= 0, "an RPRT code is zero or negative", Shown(reply));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0)
    return 0;
  FakeRemoteRig rig;
  const std::uint8_t state = data[0];
  rig.scanning = (state & 1) != 0;
  rig.broken = (state & 2) != 0;
  rig.carrier = (state & 4) != 0;
  rig.muted = (state & 8) != 0;
  rig.level = (state & 16) != 0 ? std::optional<int>() : std::optional<int>(state >> 5);
  RigctlProtocol protocol(rig);

  const QByteArray input(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
  for (const QByteArray& line : input.split('\n')) {
    const std::uint32_t before = rig.frequency;
    const RigctlProtocol::Reply reply = protocol.HandleLine(line);
    FuzzRequire(reply.text.isEmpty() || reply.text.endsWith('\n'), "a reply ends with a newline",
                Shown(line) + QStringLiteral(" -> ") + Shown(reply.text));
    CheckReportCodes(reply.text);
    FuzzRequire(rig.frequency == before || (rig.frequency >= rig.min && rig.frequency <= rig.max),
                "the rig is only tuned within its limits", Shown(line));
    FuzzRequire(!rig.scanning || rig.sets.isEmpty(), "nothing is tuned while a scan runs",
                Shown(line));
    if (reply.close)
      break;
  }
  return 0;
}
