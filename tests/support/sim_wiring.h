#pragma once

#include "core/receiver_settings.h"
#include "sim/sim_settings.h"

// Sets the program's line choices to the wiring the simulated receiver is
// built with, so the program's transfers reach the simulated chips.
inline void WireAsSimulated(ReceiverSettings& settings, const SimSettings& sim) {
  settings.SetChoice(Setting::KsScl, sim.scl);
  settings.SetChoice(Setting::KsSdaIn, sim.sda_in);
  settings.SetChoice(Setting::KsSdaOut, sim.sda_out);
  settings.SetChoice(Setting::LcCe, sim.ce);
  settings.SetChoice(Setting::LcCl, sim.cl);
  settings.SetChoice(Setting::LcDi, sim.di);
  settings.SetChoice(Setting::LcDo, sim.do_line);
  settings.SetChoice(Setting::RxCd, sim.cd);
  settings.SetChoice(Setting::RxMute, sim.mute);
}
