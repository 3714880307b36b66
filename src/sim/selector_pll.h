#pragma once

#include "sim/sim_view.h"

#include <cstdint>
#include <functional>

// The channel selector's synthesizer (of the TSA5522 kind) as an I2C slave.
// It sees SCL and the wired AND of the master's SDA output and its own
// pull-down, acknowledges its address and every byte written to it, latches
// the divider, control and band bytes, and answers a read with its status
// byte. It never stretches the clock and never waits: every line pattern
// leaves it in a defined state, and a start or a stop resynchronises it.
class SelectorPll {
 public:
  using Clock = std::function<std::int64_t()>;  // microseconds
  using LevelSource = std::function<int()>;     // the converter level 0-4 now

  static constexpr std::int64_t kMinOscillatorHz = 50000000;
  static constexpr std::int64_t kMaxOscillatorHz = 1300000000;

  SelectorPll(int write_address, std::int64_t lock_time_us, Clock now_us, LevelSource level);

  // The master's lines in connector levels.
  void SetScl(int level);
  void SetSdaMaster(int level);

  // The SDA bus: the master's output through its diode AND the slave's pull-down.
  int SdaBus() const { return sda_master_ != 0 && !pull_ ? 1 : 0; }
  bool Locked() const;
  std::int64_t OscillatorHz() const { return static_cast<std::int64_t>(divider_) * GridHz(); }
  std::int64_t GridHz() const;
  // The status byte a read would return now.
  std::uint8_t StatusByte() const;
  SelectorView View() const;

 private:
  enum class Phase { kIdle, kReceive, kAckOut, kTransmit, kAckIn };
  enum class Expect { kAddress, kPairStart, kDividerLow, kBand };

  void ClockRose();
  void ClockFell();
  void ByteReceived();
  void DataByte(std::uint8_t byte);
  void StartTransmit();
  void EndTransfer();
  bool LoopEnabled() const;
  // Restarts the lock time when what the loop settles to has changed.
  void Retuned(std::int64_t old_oscillator, bool old_enabled);

  const int write_address_;
  const std::int64_t lock_time_us_;
  Clock now_us_;
  LevelSource level_;

  int scl_ = 0;
  int sda_master_ = 1;
  bool pull_ = false;

  Phase phase_ = Phase::kIdle;
  Expect expect_ = Expect::kAddress;
  int bit_count_ = 0;
  std::uint8_t shift_ = 0;
  std::uint8_t outgoing_ = 0;
  bool master_ack_ = false;
  bool writing_ = false;
  bool got_divider_ = false;
  bool got_pair_ = false;
  int divider_high_ = 0;

  int address_ = 0;
  int divider_ = 0;
  int control_ = 0;
  int band_ = 0;
  int writes_ = 0;
  int reads_ = 0;
  bool power_on_ = true;
  std::int64_t tuned_at_us_ = 0;
};
