/*
 * Decodes a two-wire bus one edge at a time and models the tuning loop that the received bytes
 * control. Rising SCL edges only sample the bus; falling ones move the phase on and change the
 * pull-down, so the slave's own output moves only while SCL is low. Written bytes go through
 * ByteReceived to DataByte, which updates the latches and may restart the lock time. Reads shift
 * out a status byte computed when its transmission starts.
 */
#include "sim/selector_pll.h"

#include <utility>

SelectorPll::SelectorPll(int write_address, std::int64_t lock_time_us, Clock now_us,
                         LevelSource level)
    : write_address_(write_address),
      lock_time_us_(lock_time_us),
      now_us_(std::move(now_us)),
      level_(std::move(level)) {}

void SelectorPll::SetScl(int level) {
  const int scl = level != 0 ? 1 : 0;
  if (scl == scl_)
    return;
  scl_ = scl;
  if (scl_ != 0) {
    ClockRose();
  } else {
    ClockFell();
  }
}

void SelectorPll::SetSdaMaster(int level) {
  const int before = SdaBus();
  sda_master_ = level != 0 ? 1 : 0;
  const int after = SdaBus();
  // The bus is compared, not the master's output: while the slave holds SDA low, a move by the
  // master changes nothing and is neither start nor stop.
  if (before == after || scl_ == 0)
    return;
  // SDA moving while SCL is high: a start when it falls, a stop when it rises.
  EndTransfer();
  pull_ = false;
  if (after == 0) {
    phase_ = Phase::kReceive;
    expect_ = Expect::kAddress;
    bit_count_ = 0;
    shift_ = 0;
  } else {
    phase_ = Phase::kIdle;
  }
}

void SelectorPll::ClockRose() {
  switch (phase_) {
    case Phase::kReceive:
      shift_ = static_cast<std::uint8_t>((shift_ << 1) | SdaBus());
      ++bit_count_;
      break;
    case Phase::kAckIn:
      master_ack_ = SdaBus() == 0;
      break;
    case Phase::kIdle:
    case Phase::kAckOut:
    case Phase::kTransmit:
      break;
  }
}

void SelectorPll::ClockFell() {
  switch (phase_) {
    case Phase::kReceive:
      // The SCL fall that follows a start arrives with a count of 0 and must pass without effect.
      if (bit_count_ == 8)
        ByteReceived();
      break;
    case Phase::kAckOut:
      pull_ = false;
      if (expect_ == Expect::kAddress) {
        // The read address was acknowledged: the status byte follows at once.
        StartTransmit();
      } else {
        phase_ = Phase::kReceive;
        bit_count_ = 0;
        shift_ = 0;
      }
      break;
    case Phase::kTransmit:
      ++bit_count_;
      if (bit_count_ == 8) {
        pull_ = false;
        // The power-on flag clears only once all eight bits are out, so a read cut short still
        // leaves it for the next one.
        power_on_ = false;
        ++reads_;
        master_ack_ = false;
        phase_ = Phase::kAckIn;
      } else {
        pull_ = ((outgoing_ >> (7 - bit_count_)) & 1) == 0;
      }
      break;
    case Phase::kAckIn:
      if (master_ack_) {
        // A master that acknowledges gets another byte, with lock and level worked out afresh.
        StartTransmit();
      } else {
        phase_ = Phase::kIdle;
      }
      break;
    case Phase::kIdle:
      break;
  }
}

void SelectorPll::ByteReceived() {
  const std::uint8_t byte = shift_;
  if (expect_ == Expect::kAddress) {
    if ((byte & 0xFE) != write_address_) {
      phase_ = Phase::kIdle;  // another slave's transfer: wait for the next start
      return;
    }
    // A read address leaves expect_ at kAddress, which is how ClockFell knows to transmit after
    // the acknowledge.
    if ((byte & 1) == 0) {
      address_ = byte;
      writing_ = true;
      got_divider_ = false;
      got_pair_ = false;
      expect_ = Expect::kPairStart;
    }
  } else {
    DataByte(byte);
  }
  pull_ = true;  // acknowledge during the ninth clock
  phase_ = Phase::kAckOut;
}

void SelectorPll::DataByte(std::uint8_t byte) {
  const std::int64_t old_oscillator = OscillatorHz();
  const bool old_enabled = LoopEnabled();
  switch (expect_) {
    case Expect::kPairStart:
      // The top bit tells the pairs apart, so they may come in either order.
      if ((byte & 0x80) != 0) {
        control_ = byte;
        expect_ = Expect::kBand;
      } else {
        divider_high_ = byte & 0x7F;
        expect_ = Expect::kDividerLow;
      }
      break;
    case Expect::kDividerLow:
      // The high byte waits in divider_high_ until now, so the loop never sees half a divider:
      // 0x0C then 0x80 gives 3200, or 200 MHz on the 62.5 kHz grid.
      divider_ = (divider_high_ << 8) | byte;
      got_divider_ = true;
      expect_ = Expect::kPairStart;
      break;
    case Expect::kBand:
      band_ = byte;
      got_pair_ = true;
      expect_ = Expect::kPairStart;
      break;
    case Expect::kAddress:
      break;
  }
  Retuned(old_oscillator, old_enabled);
}

void SelectorPll::StartTransmit() {
  outgoing_ = StatusByte();
  bit_count_ = 0;
  phase_ = Phase::kTransmit;
  pull_ = (outgoing_ & 0x80) == 0;
}

void SelectorPll::EndTransfer() {
  // A transfer counts only if it brought both complete pairs, though its latches took effect byte
  // by byte.
  if (writing_ && got_divider_ && got_pair_)
    ++writes_;
  writing_ = false;
}

std::int64_t SelectorPll::GridHz() const {
  // RSB = 0: 50 kHz whatever RSA says; RSA RSB = 0 1: 31.25 kHz; 1 1: 62.5 kHz.
  if ((control_ & 0x02) == 0)
    return 50000;
  return (control_ & 0x04) != 0 ? 62500 : 31250;
}

bool SelectorPll::LoopEnabled() const {
  // OS switches the tuning voltage off; test modes other than 000 and 001
  // take the charge pump away from the loop.
  const int test = (control_ >> 3) & 7;
  return (control_ & 0x01) == 0 && test <= 1;
}

void SelectorPll::Retuned(std::int64_t old_oscillator, bool old_enabled) {
  // Rewriting the same values keeps an existing lock.
  if (OscillatorHz() != old_oscillator || LoopEnabled() != old_enabled)
    tuned_at_us_ = now_us_();
}

bool SelectorPll::Locked() const {
  const std::int64_t oscillator = OscillatorHz();
  // The divider starts at 0, which is below the range, so nothing locks before the first divider
  // is written.
  if (!LoopEnabled() || oscillator < kMinOscillatorHz || oscillator > kMaxOscillatorHz)
    return false;
  return now_us_() - tuned_at_us_ >= lock_time_us_;
}

std::uint8_t SelectorPll::StatusByte() const {
  int level = level_ ? level_() : 0;
  level = level < 0 ? 0 : (level > 7 ? 7 : level);
  // With level 4, an unlocked loop and the power-on flag set this gives 0xBC; once locked and
  // read, 0x7C.
  return static_cast<std::uint8_t>((power_on_ ? 0x80 : 0) | (Locked() ? 0x40 : 0) | 0x38 | level);
}

SelectorView SelectorPll::View() const {
  SelectorView view;
  view.address = address_;
  view.divider = divider_;
  view.control = control_;
  view.band = band_;
  view.writes = writes_;
  view.reads = reads_;
  view.power_on = power_on_;
  view.grid_hz = GridHz();
  view.oscillator_hz = OscillatorHz();
  view.locked = Locked();
  return view;
}
