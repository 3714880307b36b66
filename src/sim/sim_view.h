#pragma once

#include <cstdint>
#include <optional>

// What the simulated chips hold and what the simulated receiver receives, as
// plain values for tests and for whoever wants to look inside.

// The channel selector's synthesizer.
struct SelectorView {
  int address = 0;       // the last write address it acknowledged; 0 before any
  int divider = 0;       // N, 15 bits
  int control = 0;       // the control byte as received (bit 7 set)
  int band = 0;          // the band byte (port outputs P7..P0)
  int writes = 0;        // write transfers that brought a divider and a control/band pair
  int reads = 0;         // status bytes sent
  bool power_on = true;  // the POR flag
  std::int64_t grid_hz = 50000;
  std::int64_t oscillator_hz = 0;  // N x grid
  bool locked = false;
};

// The LC72131 with every field of its two input registers, multi-bit fields
// as codes whose bit i is the field's bit i (DOC = DOC0 + 2 DOC1 + 4 DOC2).
struct Lc72131View {
  enum class Input { kFmin, kAminPulseSwallow, kAminDirect };

  // IN1
  int p = 0;  // P0-P15
  bool sns = false;
  bool dvs = false;
  bool cte = false;
  bool xs = false;
  int r = 0;  // R0-R3
  // IN2
  bool ioc1 = false;
  bool ioc2 = false;
  bool io1 = false;
  bool io2 = false;
  bool bo1 = false;
  bool bo2 = false;
  bool bo3 = false;
  bool bo4 = false;
  bool dnc = false;
  int doc = 0;  // DOC0-DOC2
  int ul = 0;   // UL0-UL1
  int dz = 0;   // DZ0-DZ1
  int gt = 0;   // GT0-GT1
  bool tbc = false;
  bool dlc = false;
  bool ifs = false;
  int test = 0;  // TEST0-TEST2

  int in1_latches = 0;
  int in2_latches = 0;
  Input input = Input::kAminDirect;
  std::int64_t divisor = 0;
  double reference_hz = 0;        // 0 with the PLL off
  std::int64_t frequency_hz = 0;  // divisor x reference, rounded; 0 with the PLL off
  bool locked = false;
  int do_level = 1;  // the DO pin at the connector: open drain, pulled up
};

// The receiver as a whole.
struct ReceptionView {
  std::optional<std::int64_t> frequency_hz;  // what both oscillators really receive
  bool carrier = false;                      // the carrier-detect output
  int level = 0;                             // the converter level of the station received
  int mute = 0;                              // the mute line as driven by the port
};

struct SimView {
  SelectorView selector;
  Lc72131View lc72131;
  ReceptionView reception;
};
