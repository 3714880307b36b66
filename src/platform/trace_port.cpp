/*
 * Records line levels alongside the port traffic by keeping a copy of the last data, control and
 * status bytes. An access goes to the wrapped port first, then updates its copy, and Levels turns
 * the copies into one value per role for the writer. The order of kRoles, the AddSignal calls and
 * the Levels vector must agree, because the writer matches them by index. The settings and the
 * time base are held by reference and have to outlive the trace.
 */
#include "platform/trace_port.h"

#include "core/receiver_settings.h"
#include "core/time_base.h"

namespace {

// The role signals in file order; SDA follows them where the port knows it.
struct Role {
  const char* name;
  Setting setting;
  enum { kData, kControl, kStatus } kind;
};
constexpr Role kRoles[] = {
    {"SCL", Setting::KsScl, Role::kData},        {"SDA_OUT", Setting::KsSdaOut, Role::kControl},
    {"SDA_IN", Setting::KsSdaIn, Role::kStatus}, {"CE", Setting::LcCe, Role::kData},
    {"CL", Setting::LcCl, Role::kData},          {"DI", Setting::LcDi, Role::kData},
    {"DO", Setting::LcDo, Role::kStatus},        {"CD", Setting::RxCd, Role::kStatus},
    {"MUTE", Setting::RxMute, Role::kData},
};

}  // namespace

std::unique_ptr<PortAccess> TracePort::Wrap(std::unique_ptr<PortAccess> inner, const QString& path,
                                            const ReceiverSettings& settings, TimeBase& time,
                                            QString* error) {
  auto writer = std::make_unique<VcdWriter>();
  // inner is moved from only after the file opens, so the failure path can still hand back a
  // usable port.
  if (!writer->Open(path, error))
    return inner;
  return std::unique_ptr<PortAccess>(
      new TracePort(std::move(inner), std::move(writer), settings, time));
}

TracePort::TracePort(std::unique_ptr<PortAccess> inner, std::unique_ptr<VcdWriter> writer,
                     const ReceiverSettings& settings, TimeBase& time)
    : inner_(std::move(inner)), writer_(std::move(writer)), settings_(settings), time_(time) {
  counter_frequency_ = time_.CounterFrequency();
  if (counter_frequency_ > 0) {
    start_ticks_ = time_.ReadCounter();
  } else {
    fallback_clock_.start();
  }
  // Reading the registers up front gives the dump real starting levels before the first traced
  // write.
  data_ = inner_->ReadPortByte(kDataAddress);
  control_ = inner_->ReadPortByte(kControlAddress);
  status_ = inner_->ReadPortByte(kStatusAddress);
  // Decided once, since the set of signals is fixed when Begin writes the header.
  with_sda_ = inner_->SdaBusLevel() >= 0;
  for (const Role& role : kRoles)
    writer_->AddSignal(QString::fromLatin1(role.name));
  if (with_sda_)
    writer_->AddSignal(QStringLiteral("SDA"));
  writer_->Begin(Levels());
}

// Runs while the members still exist, so the closing stamp comes from the clock; the writer's own
// destructor then has no change left to stamp.
TracePort::~TracePort() {
  Flush();
}

std::int64_t TracePort::NowUs() {
  if (counter_frequency_ <= 0)
    return fallback_clock_.nsecsElapsed() / 1000;
  const std::int64_t ticks = time_.ReadCounter() - start_ticks_;
  // Whole seconds and the remainder are scaled apart, so a long run does not overflow ticks *
  // 1000000. At 10000000 ticks per second, 25000000 ticks give 2 * 1000000 + 500000 = 2500000 us.
  return ticks / counter_frequency_ * 1000000 +
         ticks % counter_frequency_ * 1000000 / counter_frequency_;
}

std::vector<int> TracePort::Levels() const {
  std::vector<int> levels;
  levels.reserve(std::size(kRoles) + 1);
  for (const Role& role : kRoles) {
    const int choice = settings_.Choice(role.setting);
    // Stays -1, written as x, when the choice is outside the role's range.
    int level = -1;
    switch (role.kind) {
      case Role::kData:
        if (choice >= 0 && choice <= 7)
          level = (data_ >> choice) & 1;
        break;
      case Role::kControl:
        if (choice >= 0 && choice <= 3) {
          const int bit = (control_ >> choice) & 1;
          level = choice == 2 ? bit : 1 - bit;  // Strobe, Auto LF, Select In inverted
        }
        break;
      case Role::kStatus:
        if (choice >= 0 && choice <= 4) {
          // Choices count down from bit 7: 0 is bit 7 and 4 is bit 3. With status 0x80, choice 0
          // gives 1 - 1 = 0.
          const int bit = (status_ >> (7 - choice)) & 1;
          level = choice == 0 ? 1 - bit : bit;  // BUSY inverted
        }
        break;
    }
    levels.push_back(level);
  }
  if (with_sda_)
    levels.push_back(inner_->SdaBusLevel());
  return levels;
}

std::uint8_t TracePort::ReadPortByte(std::uint16_t address) {
  const std::uint8_t value = inner_->ReadPortByte(address);
  // Reads of the data and control registers pass through unrecorded and leave the copies alone.
  if (address == kStatusAddress) {
    status_ = value;
    writer_->Sample(NowUs(), Levels());
  }
  return value;
}

void TracePort::WritePortByte(std::uint16_t address, std::uint8_t value) {
  inner_->WritePortByte(address, value);
  if (address == kDataAddress) {
    data_ = value;
  } else if (address == kControlAddress) {
    control_ = value;
  } else {
    return;
  }
  writer_->Sample(NowUs(), Levels());
}

void TracePort::Flush() {
  writer_->Flush(NowUs());
}
