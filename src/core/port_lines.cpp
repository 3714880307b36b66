/*
 * Sets and reads single lines of the parallel port and provides the waits that go with them. A
 * line is set by reading the register, changing one bit and writing the byte back, so the other
 * bits keep their values. WaitMs measures time on the TimeBase counter or falls back to Sleep,
 * while BusDelay spins a counted loop whose length is worked out from the settings on each call.
 */
#include "core/port_lines.h"

#include "core/notices.h"
#include "core/receiver_settings.h"
#include "core/time_base.h"
#include "platform/port_access.h"

PortLines::PortLines(PortAccess& port, const ReceiverSettings& settings, TimeBase& time,
                     Notices& notices)
    : port_(port), settings_(settings), time_(time), notices_(notices) {}

void PortLines::SetDataLine(int choice, int level) {
  std::uint8_t value = port_.ReadPortByte(PortAccess::kDataAddress);
  // A choice outside the list, such as -1 for no selection, changes no bit; the byte is written
  // back as read.
  if (choice >= 0 && choice <= 7) {
    const auto bit = static_cast<std::uint8_t>(1u << choice);
    value = level != 0 ? (value | bit) : (value & ~bit);
  }
  port_.WritePortByte(PortAccess::kDataAddress, value);
}

void PortLines::SetControlLine(int choice, int level) {
  std::uint8_t value = port_.ReadPortByte(PortAccess::kControlAddress);
  if (choice >= 0 && choice <= 3) {
    // Strobe, Auto LF and Select In are inverted by the port; Init is not.
    const bool register_bit = choice == 2 ? level != 0 : level == 0;
    const auto bit = static_cast<std::uint8_t>(1u << choice);
    value = register_bit ? (value | bit) : (value & ~bit);
  }
  port_.WritePortByte(PortAccess::kControlAddress, value);
}

int PortLines::ReadStatusLine(int choice) {
  const std::uint8_t value = port_.ReadPortByte(PortAccess::kStatusAddress);
  if (choice < 0 || choice > 4)
    return 0;
  // Choices 0 to 4 run down from bit 7 to bit 3.
  const int bit = (value >> (7 - choice)) & 1;
  return choice == 0 ? 1 - bit : bit;  // the port inverts BUSY
}

int PortLines::ReadDoLine() {
  return ReadStatusLine(settings_.Choice(Setting::LcDo));
}

int PortLines::ReadCdLine() {
  return ReadStatusLine(settings_.Choice(Setting::RxCd));
}

void PortLines::WaitMs(std::int32_t ms) {
  if (first_wait_) {
    first_wait_ = false;
    // Asked for once; a stored 0 sends every later wait to Sleep.
    counter_frequency_ = time_.CounterFrequency();
    if (counter_frequency_ == 0) {
      notices_.ShowNotice(
          Notices::kWarning,
          QStringLiteral("Внимание! Ваша система не поддерживает счетчики производительности\n"
                         "(Performance Counters)! Для временных задержек будет использована\n"
                         "менее точная функция Sleep. Возможно заметное увеличение выдержек."));
      return;
    }
  }
  if (counter_frequency_ == 0) {
    time_.Sleep(ms);
    return;
  }
  const std::int64_t start = time_.ReadCounter();
  // Multiplied before dividing, in 64 bits, to keep precision: 3 ms at 1000000 counts a second is
  // 3000 counts. Zero or negative `ms` ends the wait at once.
  const std::int64_t target = static_cast<std::int64_t>(ms) * counter_frequency_ / 1000;
  while (time_.ReadCounter() - start < target) {
  }
}

std::uint32_t PortLines::BusDelay(std::uint32_t units) {
  ++bus_delays_;
  return CountRounds(DelayRounds(settings_, units));
}

std::uint32_t PortLines::DelayRounds(const ReceiverSettings& settings, std::uint32_t units) {
  static constexpr std::uint32_t kMultipliers[] = {1, 10, 100, 1000, 10000};
  const int index = settings.Choice(Setting::RxHwDelayMul);
  // A list without a selection has no number: take the slowest, safe for any chip.
  const std::uint32_t multiplier = index >= 0 && index <= 4 ? kMultipliers[index] : 10000;
  const auto position = static_cast<std::uint32_t>(settings.Choice(Setting::RxHwDelay));
  // Positions count from 0: position 4 with multiplier 100 makes 500 rounds a unit.
  return units * multiplier * (position + 1);
}

std::uint32_t PortLines::CountRounds(std::uint32_t count) {
  std::uint32_t i = 0;
  while (i < count) {
    ++i;
    // The counter must stay observable, or the optimiser removes the delay.
    asm volatile("" : "+r"(i));
  }
  return i;
}
