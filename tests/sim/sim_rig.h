#pragma once

#include "core/port_lines.h"
#include "core/receiver_settings.h"
#include "sim/sim_receiver.h"
#include "sim/sim_settings.h"
#include "support/fake_time_base.h"
#include "support/recording_notices.h"
#include "support/sim_wiring.h"
#include "support/wire_master.h"

#include <QString>

#include <cstdint>

// A simulated receiver behind the program's port lines, with the program's
// wiring set to match the simulator's, on a clock that moves only when read.
struct SimRig {
  explicit SimRig(const SimSettings& sim_settings = SimSettings())
      : sim(sim_settings, time), lines(sim, settings, time, notices), wire(lines, settings) {
    WireAsSimulated(settings, sim_settings);
  }

  void Wait(int ms) { time.now_us += static_cast<std::int64_t>(ms) * 1000; }

  FakeTimeBase time;
  ReceiverSettings settings;
  RecordingNotices notices;
  SimReceiver sim;
  PortLines lines;
  WireMaster wire;
};

// Bits of `value` least significant first, `count` of them.
inline QString LsbFirst(std::uint32_t value, int count) {
  QString bits;
  for (int i = 0; i < count; ++i)
    bits.append((value >> i) & 1 ? QLatin1Char('1') : QLatin1Char('0'));
  return bits;
}

// IN1 data bits in send order: P0-P15, SNS, DVS, CTE, XS, R0-R3.
inline QString In1Bits(int p, bool sns, bool dvs, bool xs, int r) {
  return LsbFirst(static_cast<std::uint32_t>(p), 16) + (sns ? "1" : "0") + (dvs ? "1" : "0") + "0" +
         (xs ? "1" : "0") + LsbFirst(static_cast<std::uint32_t>(r), 4);
}

inline const QString kIn1Address = QStringLiteral("00010100");
inline const QString kIn2Address = QStringLiteral("10010100");
// IN2: ports as inputs, BO1-BO4 open, DO low while unlocked (DOC 001, UL 10), IFS 1.
inline const QString kIn2Normal = QStringLiteral("0000 0000 0 100 01 00 00 0 0 1 000");
