#pragma once

#include "bus/i2c_master.h"
#include "bus/lc72131_driver.h"
#include "bus/selector_driver.h"
#include "catalogue/catalogue.h"
#include "core/main_state.h"
#include "core/port_lines.h"
#include "core/receiver_settings.h"
#include "core/system_time_base.h"
#include "scan/ignore_list.h"
#include "scan/scan_hardware.h"
#include "scan/scan_skip_adapter.h"
#include "silent_notices.h"
#include "sim/sim_receiver.h"
#include "support/sim_wiring.h"
#include "tuning/tuner.h"

#include <QFile>
#include <QTemporaryDir>

// A band file with nothing on the air, so a scan never pauses.
inline QString QuietBand(QTemporaryDir& dir) {
  QString path = dir.filePath(QStringLiteral("band.txt"));
  QFile file(path);
  if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
    file.write("# nothing on the air\n");
  return path;
}

// The program's receiver chain over the simulated receiver on the system
// clock, without windows: the loops lock after `lock_ms`, and the bus delay is
// the shortest (position 0, multiplier "1") or the program's default.
struct SimChain {
  explicit SimChain(int lock_ms = 0, bool shortest_delay = true)
      : sim(Sim(dir, lock_ms), time), lines(sim, settings, time, notices) {
    WireAsSimulated(settings, sim.Settings());
    if (shortest_delay) {
      settings.SetChoice(Setting::RxHwDelay, 0);
      settings.SetChoice(Setting::RxHwDelayMul, 0);
    }
    lines.WaitMs(1);
  }
  static SimSettings Sim(QTemporaryDir& dir, int lock_ms) {
    SimSettings s;
    s.band = QuietBand(dir);
    s.lock_time_ms = lock_ms;
    return s;
  }

  QTemporaryDir dir;
  SystemTimeBase time;
  ReceiverSettings settings;
  SilentNotices notices;
  SimReceiver sim;
  PortLines lines;
  I2cMaster i2c{lines, settings};
  MainState state;
  SelectorDriver selector{i2c, settings, notices, state};
  Lc72131Driver synthesizer{lines, settings, notices, QLatin1Char(',')};
  Tuner tuner{settings, selector, synthesizer, notices, QLatin1Char(',')};
  ScanHardware hardware{tuner, selector, lines};
  Catalogue catalogue;
  IgnoreList ignore;
  ScanSkipAdapter skip{ignore, {}};
};
