#pragma once

#include "sim/sim_view.h"

#include <cstdint>
#include <functional>

// The LC72131 PLL synthesizer on its three-wire bus. DI is taken on every
// rising edge of CL: the address (least significant bit first) while CE is
// low, then 24 data bits while CE is high. IN1 or IN2 takes effect when CE
// falls after exactly 24 data bits; any other transfer is dropped. The DO pin
// is open drain: it reads high unless the chip pulls it low.
class Lc72131Model {
 public:
  using Clock = std::function<std::int64_t()>;  // microseconds

  static constexpr int kIn1 = 0x28;
  static constexpr int kIn2 = 0x29;

  // `crystal_hz`: the crystal fitted (4.5 or 7.2 MHz); the XS bit tells the
  // chip which one it is, and a wrong XS bit gives a wrong reference.
  Lc72131Model(double crystal_hz, std::int64_t lock_time_us, Clock now_us);

  // The three bus lines; lines that change together are taken in the order
  // DI, CL, CE.
  void SetLines(int ce, int cl, int di);

  int DoLevel() const;
  bool Locked() const;
  // The oscillator, rounded to Hz; 0 while the loop has nothing to lock to.
  std::int64_t FrequencyHz() const;
  Lc72131View View() const;

 private:
  struct Loop {
    Lc72131View::Input input = Lc72131View::Input::kAminDirect;
    std::int64_t divisor = 0;
    double reference_hz = 0;
    double frequency_hz = 0;
    bool can_lock = false;  // reference on, divisor and frequency within the input's ranges
  };

  void ClockRose();
  void EnableRose();
  void EnableFell();
  bool InputTransfer() const { return ce_ != 0 && (address_ == kIn1 || address_ == kIn2); }
  bool Bit1(int index) const { return ((in1_ >> index) & 1) != 0; }
  bool Bit2(int index) const { return ((in2_ >> index) & 1) != 0; }
  int Field2(int first, int width) const {
    return static_cast<int>((in2_ >> first) & ((1u << width) - 1));
  }
  Loop Evaluate() const;

  const double crystal_hz_;
  const std::int64_t lock_time_us_;
  Clock now_us_;

  int ce_ = 0;
  int cl_ = 0;
  int di_ = 0;

  std::uint8_t address_shift_ = 0;
  int address_bits_ = 0;
  int address_ = -1;  // the address of the transfer under way while CE is high
  std::uint32_t data_ = 0;
  int data_bits_ = 0;

  // Bit i is the i-th bit sent.
  std::uint32_t in1_ = 0;
  std::uint32_t in2_ = 0;
  int in1_latches_ = 0;
  int in2_latches_ = 0;
  std::int64_t tuned_at_us_ = 0;
};
