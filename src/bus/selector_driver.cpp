#include "bus/selector_driver.h"

#include "bus/i2c_master.h"
#include "core/main_state.h"
#include "core/notices.h"
#include "core/receiver_settings.h"

SelectorDriver::SelectorDriver(I2cMaster& bus, const ReceiverSettings& settings, Notices& notices,
                               MainState& state)
    : bus_(bus), settings_(settings), notices_(notices), state_(state) {}

std::uint8_t SelectorDriver::WriteAddress() const {
  return static_cast<std::uint8_t>(0xC0 + 2 * settings_.Choice(Setting::KsAs));
}

QString SelectorDriver::Refusal(std::uint32_t hz, bool force) const {
  if (hz == last_oscillator_ && !force)
    return QString();
  const std::uint32_t divider = hz / 1000 / 50;
  if (divider > kMaxDivider) {
    return QStringLiteral("для гетеродина селектора %1 кГц нужен делитель %2, больше %3")
        .arg(50 * divider)
        .arg(divider)
        .arg(kMaxDivider);
  }
  return QString();
}

std::uint32_t SelectorDriver::SetSelectorOscillator(std::uint32_t hz, bool force) {
  if (hz == last_oscillator_ && !force)
    return hz;
  const QString refusal = Refusal(hz, force);
  if (!refusal.isEmpty()) {
    notices_.ShowStatusMessage(QStringLiteral("Селектор: установка частоты невозможна: ") +
                               refusal + QLatin1Char('!'));
    return last_oscillator_;
  }
  const std::uint32_t divider = hz / 1000 / 50;
  const std::uint32_t khz = 50 * divider;

  // Band byte: the two borders are tested one after the other, so with the
  // MID/HIGH border at or below the LOW/MID one the high band wins.
  std::uint8_t band = settings_.Byte(Setting::KsBsbLow);
  // A border field that holds no number fails here, as any numeric field does.
  if (khz >= static_cast<std::uint32_t>(settings_.Number(Setting::KsLowFmax))) {
    band = settings_.Byte(Setting::KsBsbMid);
  }
  if (khz >= static_cast<std::uint32_t>(settings_.Number(Setting::KsMidFmax))) {
    band = settings_.Byte(Setting::KsBsbHigh);
  }

  bus_.I2cStart();
  // Acknowledges are not examined: a missing selector shows in the status poll.
  bus_.I2cWriteByte(WriteAddress());
  bus_.I2cWriteByte(static_cast<std::uint8_t>((divider >> 8) & 0x7F));
  bus_.I2cWriteByte(static_cast<std::uint8_t>(divider & 0xFF));
  bus_.I2cWriteByte(static_cast<std::uint8_t>(settings_.CB() | 0x80));
  bus_.I2cWriteByte(band);
  bus_.I2cStop();

  notices_.SetPanelText(0, QString::number(khz));
  state_.SelectorJustWritten = true;
  last_oscillator_ = khz * 1000;
  return last_oscillator_;
}

int SelectorDriver::ReadSelectorStatus() {
  status_ = 0;
  bus_.I2cStart();
  if (bus_.I2cWriteByte(static_cast<std::uint8_t>(WriteAddress() + 1)) == -1)
    return -1;
  const std::uint8_t value = bus_.I2cReadByte(false);
  bus_.I2cStop();
  status_ = value;
  return value;
}

bool SelectorDriver::SelectorLocked() {
  if (settings_.NoKS())
    return true;
  const int rc = ReadSelectorStatus();
  return rc != -1 && (rc & 0x38) != 0 && (rc & 0x40) != 0;
}
