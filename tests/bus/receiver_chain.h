#pragma once

#include "bus/i2c_master.h"
#include "bus/lc72131_driver.h"
#include "bus/selector_driver.h"
#include "core/main_state.h"
#include "sim/sim_rig.h"
#include "tuning/tuner.h"

// The program's receiver chain (bus master, both drivers, tuning) over a
// simulated receiver wired the same way, with the fastest bus delay. Tests
// look at what the simulated chips latched and receive, never at the
// drivers' own variables.
struct ReceiverChain {
  explicit ReceiverChain(const SimSettings& sim_settings = SimSettings(), QChar separator = ',')
      : rig(sim_settings),
        i2c(rig.lines, rig.settings),
        selector(i2c, rig.settings, rig.notices, state),
        synthesizer(rig.lines, rig.settings, rig.notices, separator),
        tuner(rig.settings, selector, synthesizer, rig.notices, separator) {
    rig.settings.SetChoice(Setting::RxHwDelay, 0);
    rig.settings.SetChoice(Setting::RxHwDelayMul, 0);
  }

  SimView View() { return rig.sim.View(); }
  // Tunes, then lets both loops lock.
  void Tune(std::uint32_t hz, bool force = true) {
    tuner.TuneReceiver(hz, force);
    rig.Wait(10);
  }

  SimRig rig;
  MainState state;
  I2cMaster i2c;
  SelectorDriver selector;
  Lc72131Driver synthesizer;
  Tuner tuner;
};
