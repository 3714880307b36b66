#include "sim/lc72131_model.h"

#include <cmath>
#include <utility>

namespace {

// The reference for the code R3 R2 R1 R0; 0 for the two codes that stop the PLL.
double NominalReferenceHz(int code) {
  static constexpr double kReference[16] = {100000, 50000, 25000, 25000, 12500, 6250,  3125, 3125,
                                            10000,  9000,  5000,  1000,  3000,  15000, 0,    0};
  return kReference[code & 15];
}

constexpr double kCrystal45 = 4500000;
constexpr double kCrystal72 = 7200000;

}  // namespace

Lc72131Model::Lc72131Model(double crystal_hz, std::int64_t lock_time_us, Clock now_us)
    : crystal_hz_(crystal_hz), lock_time_us_(lock_time_us), now_us_(std::move(now_us)) {}

void Lc72131Model::SetLines(int ce, int cl, int di) {
  di_ = di != 0 ? 1 : 0;
  cl = cl != 0 ? 1 : 0;
  if (cl != cl_) {
    cl_ = cl;
    if (cl_ != 0)
      ClockRose();
  }
  ce = ce != 0 ? 1 : 0;
  if (ce != ce_) {
    ce_ = ce;
    if (ce_ != 0) {
      EnableRose();
    } else {
      EnableFell();
    }
  }
}

void Lc72131Model::ClockRose() {
  if (ce_ == 0) {
    // The address register shifts: the last eight bits before CE rises count.
    address_shift_ = static_cast<std::uint8_t>((address_shift_ >> 1) | (di_ << 7));
    if (address_bits_ < 8)
      ++address_bits_;
    return;
  }
  if (address_ != kIn1 && address_ != kIn2)
    return;
  if (data_bits_ < 24)
    data_ |= static_cast<std::uint32_t>(di_) << data_bits_;
  if (data_bits_ <= 24)
    ++data_bits_;  // one past 24 marks a transfer too long to take
}

void Lc72131Model::EnableRose() {
  address_ = address_bits_ == 8 ? address_shift_ : -1;
  data_ = 0;
  data_bits_ = 0;
}

void Lc72131Model::EnableFell() {
  if (data_bits_ == 24) {
    if (address_ == kIn1) {
      const Loop before = Evaluate();
      in1_ = data_;
      ++in1_latches_;
      const Loop after = Evaluate();
      if (after.frequency_hz != before.frequency_hz || after.can_lock != before.can_lock ||
          in1_latches_ == 1) {
        tuned_at_us_ = now_us_();
      }
    } else if (address_ == kIn2) {
      in2_ = data_;
      ++in2_latches_;
    }
  }
  address_ = -1;
  address_shift_ = 0;
  address_bits_ = 0;
  data_ = 0;
  data_bits_ = 0;
}

Lc72131Model::Loop Lc72131Model::Evaluate() const {
  Loop loop;
  if (in1_latches_ == 0)
    return loop;
  const std::int64_t p = in1_ & 0xFFFF;
  const bool sns = Bit1(16);
  const bool dvs = Bit1(17);
  const bool xs = Bit1(19);
  const int r = static_cast<int>((in1_ >> 20) & 15);
  // The reference divider is set for the crystal XS names.
  const double assumed = xs ? kCrystal72 : kCrystal45;
  loop.reference_hz = NominalReferenceHz(r) * crystal_hz_ / assumed;

  double low = 0;
  double high = 0;
  bool divisor_ok = false;
  if (dvs) {
    loop.input = Lc72131View::Input::kFmin;
    loop.divisor = 2 * p;  // the FMIN prescaler halves the input
    divisor_ok = p >= 272;
    low = 10e6;
    high = 160e6;
  } else if (sns) {
    loop.input = Lc72131View::Input::kAminPulseSwallow;
    loop.divisor = p;
    divisor_ok = p >= 272;
    low = 2e6;
    high = 40e6;
  } else {
    loop.input = Lc72131View::Input::kAminDirect;
    loop.divisor = p >> 4;  // P4 is the least significant bit
    divisor_ok = loop.divisor >= 4;
    low = 0.5e6;
    high = 10e6;
  }
  if (loop.reference_hz == 0)
    return loop;
  loop.frequency_hz = static_cast<double>(loop.divisor) * loop.reference_hz;
  loop.can_lock = divisor_ok && loop.frequency_hz >= low && loop.frequency_hz <= high;
  return loop;
}

bool Lc72131Model::Locked() const {
  return Evaluate().can_lock && now_us_() - tuned_at_us_ >= lock_time_us_;
}

std::int64_t Lc72131Model::FrequencyHz() const {
  return std::llround(Evaluate().frequency_hz);
}

int Lc72131Model::DoLevel() const {
  if (InputTransfer())
    return 1;
  const int doc = in2_latches_ == 0 ? 0 : Field2(9, 3);
  switch (doc) {
    case 1:  // unlock detector
      return Field2(12, 2) != 0 && !Locked() ? 0 : 1;
    case 5:  // IO1: pulled low when it is an output set to 1; an input reads its pull-up
      return Bit2(0) && Bit2(2) ? 0 : 1;
    case 6:
      return Bit2(1) && Bit2(3) ? 0 : 1;
    default:  // open, or the end of an IF count that never runs here
      return 1;
  }
}

Lc72131View Lc72131Model::View() const {
  Lc72131View v;
  v.p = static_cast<int>(in1_ & 0xFFFF);
  v.sns = Bit1(16);
  v.dvs = Bit1(17);
  v.cte = Bit1(18);
  v.xs = Bit1(19);
  v.r = static_cast<int>((in1_ >> 20) & 15);
  v.ioc1 = Bit2(0);
  v.ioc2 = Bit2(1);
  v.io1 = Bit2(2);
  v.io2 = Bit2(3);
  v.bo1 = Bit2(4);
  v.bo2 = Bit2(5);
  v.bo3 = Bit2(6);
  v.bo4 = Bit2(7);
  v.dnc = Bit2(8);
  v.doc = Field2(9, 3);
  v.ul = Field2(12, 2);
  v.dz = Field2(14, 2);
  v.gt = Field2(16, 2);
  v.tbc = Bit2(18);
  v.dlc = Bit2(19);
  v.ifs = Bit2(20);
  v.test = Field2(21, 3);
  v.in1_latches = in1_latches_;
  v.in2_latches = in2_latches_;
  const Loop loop = Evaluate();
  v.input = loop.input;
  v.divisor = loop.divisor;
  v.reference_hz = loop.reference_hz;
  v.frequency_hz = std::llround(loop.frequency_hz);
  v.locked = Locked();
  v.do_level = DoLevel();
  return v;
}
