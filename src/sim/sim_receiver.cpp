#include "sim/sim_receiver.h"

#include "core/time_base.h"

#include <cstdlib>

namespace {

constexpr double kCrystalHz[2] = {4500000, 7200000};

}  // namespace

SimReceiver::SimReceiver(const SimSettings& settings, TimeBase& time)
    : settings_(settings), time_(time), band_(RfBand::Load(settings.BandPath())) {
  counter_frequency_ = time_.CounterFrequency();
  if (counter_frequency_ > 0) {
    start_ticks_ = time_.ReadCounter();
  } else {
    fallback_clock_.start();
  }
  const std::int64_t lock_time_us = static_cast<std::int64_t>(settings_.lock_time_ms) * 1000;
  auto now = [this] { return NowUs(); };
  if (!settings_.no_ks) {
    selector_ =
        std::make_unique<SelectorPll>(settings_.SelectorAddress(), lock_time_us, now, [this] {
          const auto station = StationNow();
          return station ? station->level : 0;
        });
  }
  lc72131_ =
      std::make_unique<Lc72131Model>(kCrystalHz[settings_.xtal != 0 ? 1 : 0], lock_time_us, now);
  now_us_.reset();
  FeedChips();
}

SimReceiver::~SimReceiver() = default;

std::int64_t SimReceiver::NowUs() {
  if (!now_us_) {
    if (counter_frequency_ > 0) {
      const std::int64_t ticks = time_.ReadCounter() - start_ticks_;
      // In two steps: ticks x 1e6 overflows for a nanosecond counter.
      now_us_ = ticks / counter_frequency_ * 1000000 +
                ticks % counter_frequency_ * 1000000 / counter_frequency_;
    } else {
      now_us_ = fallback_clock_.nsecsElapsed() / 1000;
    }
  }
  return *now_us_;
}

int SimReceiver::DataLine(int choice, int unwired) const {
  return choice >= 0 && choice <= 7 ? (data_ >> choice) & 1 : unwired;
}

int SimReceiver::ControlLine(int choice, int unwired) const {
  if (choice < 0 || choice > 3)
    return unwired;
  const int bit = (control_ >> choice) & 1;
  return choice == 2 ? bit : 1 - bit;  // Strobe, Auto LF and Select In are inverted
}

void SimReceiver::FeedChips() {
  lc72131_->SetLines(DataLine(settings_.ce, 0), DataLine(settings_.cl, 0),
                     DataLine(settings_.di, 0));
  if (selector_) {
    // An unwired bus line rests at its pull-up.
    selector_->SetScl(DataLine(settings_.scl, 1));
    selector_->SetSdaMaster(ControlLine(settings_.sda_out, 1));
  }
}

int SimReceiver::SdaBusLevel() const {
  if (selector_)
    return selector_->SdaBus();
  return ControlLine(settings_.sda_out, 1);
}

std::uint8_t SimReceiver::StatusRegister() {
  // Connector levels of BUSY, ACK, PE, SLCT, ERROR: high with nothing on them;
  // outputs that share a line pull it low together.
  int level[5] = {1, 1, 1, 1, 1};
  auto drive = [&level](int choice, int value) {
    if (choice >= 0 && choice <= 4)
      level[choice] &= value;
  };
  drive(settings_.sda_in, SdaBusLevel());
  if (settings_.do_line >= 0)
    drive(settings_.do_line, lc72131_->DoLevel());
  if (settings_.cd >= 0)
    drive(settings_.cd, StationNow() ? 1 : 0);
  std::uint8_t status = 0x07;  // the unused low bits read high
  for (int i = 0; i < 5; ++i)
    status |= static_cast<std::uint8_t>(level[i] << (7 - i));
  return status ^ 0x80;  // the port inverts BUSY
}

std::uint8_t SimReceiver::ReadPortByte(std::uint16_t address) {
  now_us_.reset();
  switch (address) {
    case kDataAddress:
      return data_;
    case kStatusAddress:
      return StatusRegister();
    case kControlAddress:
      return control_;
    default:
      return 0xFF;
  }
}

void SimReceiver::WritePortByte(std::uint16_t address, std::uint8_t value) {
  now_us_.reset();
  if (address == kDataAddress) {
    data_ = value;
  } else if (address == kControlAddress) {
    control_ = value & 0x0F;
  } else {
    return;
  }
  FeedChips();
}

std::optional<std::int64_t> SimReceiver::ReceivedHz() {
  if (!lc72131_->Locked())
    return std::nullopt;
  const std::int64_t lo2 = lc72131_->FrequencyHz();
  const std::int64_t if2 = static_cast<std::int64_t>(settings_.if2_khz) * 1000;
  if (!selector_) {
    // The LC72131 alone converts; the sign of IF2 puts it above or below.
    const std::int64_t hz = lo2 - if2;
    return hz > 0 ? std::optional<std::int64_t>(hz) : std::nullopt;
  }
  if (!selector_->Locked())
    return std::nullopt;
  const std::int64_t if1 = static_cast<std::int64_t>(settings_.if1_khz) * 1000;
  // Which first IF mixes with the second oscillator into the second filter:
  // the oscillator may sit below or above it. Should both land in the first
  // filter (a second IF under the filter's half width), the one nearer its
  // middle is taken.
  std::optional<std::int64_t> first_if;
  for (const std::int64_t candidate : {lo2 + std::llabs(if2), lo2 - std::llabs(if2)}) {
    const std::int64_t off = std::llabs(candidate - if1);
    if (candidate > 0 && off <= kIf1HalfWidthHz && (!first_if || off < std::llabs(*first_if - if1)))
      first_if = candidate;
  }
  if (!first_if)
    return std::nullopt;
  const std::int64_t hz = selector_->OscillatorHz() - *first_if;
  return hz > 0 ? std::optional<std::int64_t>(hz) : std::nullopt;
}

std::optional<RfBand::Station> SimReceiver::StationNow() {
  const std::optional<std::int64_t> hz = ReceivedHz();
  if (!hz)
    return std::nullopt;
  return band_.StationAt(*hz, static_cast<std::int64_t>(settings_.ifbw_khz) * 1000, NowUs() / 1000);
}

SimView SimReceiver::View() {
  now_us_.reset();
  SimView view;
  if (selector_)
    view.selector = selector_->View();
  view.lc72131 = lc72131_->View();
  view.reception.frequency_hz = ReceivedHz();
  const std::optional<RfBand::Station> station = StationNow();
  view.reception.carrier = station.has_value();
  view.reception.level = station ? station->level : 0;
  view.reception.mute = DataLine(settings_.mute, 0);
  return view;
}
