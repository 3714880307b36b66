// One Hamlib client pipelining 2000 tunings (F) to the server while the event
// loop runs, on the simulated receiver at the default bus delay: the longest
// time the event loop goes without a turn (what the window feels), and the
// longest wait of a second client that asks for the frequency every 20 ms.
// Measured side by side for turns bounded in time (as the program runs) and
// for turns bounded only by their 32 lines.
#include "bus/i2c_master.h"
#include "bus/lc72131_driver.h"
#include "bus/selector_driver.h"
#include "core/main_state.h"
#include "core/port_lines.h"
#include "core/receiver_settings.h"
#include "core/system_time_base.h"
#include "remote/receiver_remote_rig.h"
#include "remote/rigctl_server.h"
#include "silent_notices.h"
#include "sim/sim_receiver.h"
#include "sim/sim_settings.h"
#include "tuning/tuner.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <limits>

namespace {

// Flood builds a fresh receiver chain and server for each run, so no state carries over between
// the two limits compared. The server, both client sockets and the probe timers share one thread,
// so while the server works through a turn nothing else runs, and that delay is what the timers
// record. The members of Receiver are declared in dependency order: each is built from references
// to earlier ones, so reordering them would hand out objects not yet constructed.
struct Receiver {
  SystemTimeBase time;
  SilentNotices notices;
  ReceiverSettings settings;  // the default bus delay
  MainState state;
  SimReceiver sim{SimSettings(), time};
  PortLines lines{sim, settings, time, notices};
  I2cMaster i2c{lines, settings};
  SelectorDriver selector{i2c, settings, notices, state};
  Lc72131Driver synthesizer{lines, settings, notices, ','};
  Tuner tuner{settings, selector, synthesizer, notices, ','};
  ReceiverRemoteRig rig{settings, state,   tuner,   selector,
                        lines,    notices, nullptr, [] { return 12000u; }};
};

struct Result {
  double longest_gap_ms = 0;
  double longest_answer_ms = 0;
  double tunings_per_s = 0;
};

Result Flood(qint64 turn_ns) {
  constexpr int kFlood = 2000;
  Receiver receiver;
  RigctlServer server(receiver.rig);
  server.SetTurnNs(turn_ns);
  // Port 0 lets the system pick a free port, which Port() then gives to the clients.
  server.Listen(QHostAddress::LocalHost, 0);

  QTcpSocket flood;
  QTcpSocket other;
  flood.connectToHost(QHostAddress::LocalHost, server.Port());
  other.connectToHost(QHostAddress::LocalHost, server.Port());
  flood.waitForConnected(5000);
  other.waitForConnected(5000);

  Result result;
  QElapsedTimer clock;
  clock.start();
  // A zero-interval timer fires on each pass of the event loop, so the time between two timeouts
  // is how long the loop was kept from coming round.
  qint64 last_turn = 0;
  QTimer turns;
  turns.setInterval(0);
  QObject::connect(&turns, &QTimer::timeout, [&] {
    const qint64 now = clock.nsecsElapsed();
    result.longest_gap_ms = std::max(result.longest_gap_ms, (now - last_turn) / 1e6);
    last_turn = now;
  });
  // The time the pending question was sent, or -1 when none is pending. A tick that finds one
  // pending sends nothing, so a slow answer is timed from its own question.
  qint64 asked = -1;
  QTimer ask;
  ask.setInterval(20);
  QObject::connect(&ask, &QTimer::timeout, [&] {
    if (asked < 0) {
      asked = clock.nsecsElapsed();
      other.write("f\n");
      other.flush();
    }
  });
  QObject::connect(&other, &QTcpSocket::readyRead, [&] {
    other.readAll();
    if (asked >= 0)
      result.longest_answer_ms =
          std::max(result.longest_answer_ms, (clock.nsecsElapsed() - asked) / 1e6);
    asked = -1;
  });
  int answers = 0;
  // Replies may arrive merged or split, so newlines are counted rather than signals, one per F
  // command.
  QObject::connect(&flood, &QTcpSocket::readyRead,
                   [&] { answers += static_cast<int>(flood.readAll().count('\n')); });

  // Neighbouring lines differ by 12.5 kHz, so no tuning repeats the frequency before it.
  QByteArray lines;
  for (int i = 0; i < kFlood; ++i)
    lines += i % 2 == 0 ? "F 145500000\n" : "F 145512500\n";
  const qint64 start = clock.nsecsElapsed();
  // Restarting the gap here keeps the set-up time out of the longest gap.
  last_turn = start;
  turns.start();
  ask.start();
  flood.write(lines);
  // The 600 s limit ends a run whose answers stop coming; the rate then counts only those
  // received.
  while (answers < kFlood && clock.nsecsElapsed() - start < 600'000'000'000LL)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  result.tunings_per_s = answers / ((clock.nsecsElapsed() - start) / 1e9);
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const Result bounded = Flood(RigctlServer::kTurnNs);
  const Result lines_only = Flood(std::numeric_limits<qint64>::max());
  std::printf("%-34s %16s %16s %14s\n", "turns of the event loop", "longest gap, ms",
              "other client, ms", "tunings per s");
  std::printf("%-34s %16.1f %16.1f %14.0f\n", "at most 5 ms (the program)", bounded.longest_gap_ms,
              bounded.longest_answer_ms, bounded.tunings_per_s);
  std::printf("%-34s %16.1f %16.1f %14.0f\n", "32 lines, however long they take",
              lines_only.longest_gap_ms, lines_only.longest_answer_ms, lines_only.tunings_per_s);
  // Line-bounded divided by time-bounded: gaps of 40 ms and 5 ms would print 8.0.
  std::printf("ratio (32 lines / 5 ms)            %16.1f %16.1f %14.2f\n",
              lines_only.longest_gap_ms / bounded.longest_gap_ms,
              lines_only.longest_answer_ms / bounded.longest_answer_ms,
              lines_only.tunings_per_s / bounded.tunings_per_s);
  return 0;
}
