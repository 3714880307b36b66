/*
 * Sets a PLL chip by clocking two 24-bit words over three port lines, and remembers the frequency
 * the divider really gives. SetSynthesizerFrequency asks Refusal first and sends nothing if it
 * objects; otherwise it sends address and data for IN1, then for IN2. Both take the number from
 * Divider, so the check covers the value that goes out. Line numbers, step and input are read from
 * the settings at each call.
 */
#include "bus/lc72131_driver.h"

#include "core/notices.h"
#include "core/number_text.h"
#include "core/port_lines.h"
#include "core/receiver_settings.h"

namespace {

constexpr std::uint8_t kIn1Address = 0x28;
constexpr std::uint8_t kIn2Address = 0x29;

// IN2 after the output ports, in send order: DNC; DOC0-2 = 1 0 0 (DO low
// while unlocked); UL0-1 = 0 1; DZ0-1, GT0-1, TBC, DLC = 0; IFS = 1; TEST0-2 = 0.
constexpr int kIn2Tail[16] = {0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0};

}  // namespace

Lc72131Driver::Lc72131Driver(PortLines& lines, const ReceiverSettings& settings, Notices& notices,
                             QChar separator)
    : lines_(lines), settings_(settings), notices_(notices), separator_(separator) {}

QString Lc72131Driver::Khz(std::uint32_t hz) const {
  return number_text::FormatReal(hz / 1000.0, separator_);
}

// DI changes while CL is low because the chip takes the bit on the rising edge. CL is left high
// between bits.
void Lc72131Driver::CcbSendBit(int bit) {
  const int cl = settings_.Choice(Setting::LcCl);
  lines_.SetDataLine(cl, 0);
  lines_.BusDelay(1);
  lines_.SetDataLine(settings_.Choice(Setting::LcDi), bit);
  lines_.BusDelay(1);
  lines_.SetDataLine(cl, 1);
  lines_.BusDelay(1);
}

void Lc72131Driver::SendByteLsbFirst(std::uint8_t byte) {
  for (int bit = 0; bit < 8; ++bit)
    CcbSendBit((byte >> bit) & 1);
}

// The result is 64 bits wide, so -1 stands apart from every 32-bit divider. For 10,701,000 Hz at
// the 1 kHz step the direct input gives 10701 and the prescaled one 5350, which makes the grid
// twice as coarse.
std::int64_t Lc72131Driver::Divider(std::uint32_t hz) const {
  const int step = settings_.Choice(Setting::LcStep);
  if (step < 0 || step > 3)
    return -1;
  std::uint32_t divider = hz / kSynthStepHz[step];
  if (!settings_.Checked(Setting::LcMode))
    divider >>= 1;  // the FMIN input has a divide-by-two prescaler
  return divider;
}

QString Lc72131Driver::Refusal(std::uint32_t hz, bool force) const {
  if (hz == last_frequency_ && !force)
    return QString();
  const std::int64_t divider = Divider(hz);
  if (divider < 0)
    return QStringLiteral("не выбран минимальный шаг LC72131");
  // At the 1 kHz step without the prescaler 65,535 kHz still passes and 65,536 kHz is refused;
  // with it the latter needs only 32768.
  if (divider > kMaxDivider) {
    // Only 16 bits would be sent: the chip would go somewhere else entirely.
    return QStringLiteral("для частоты LC72131 %1 кГц нужен делитель %2, больше %3")
        .arg(Khz(hz))
        .arg(divider)
        .arg(kMaxDivider);
  }
  return QString();
}

std::uint32_t Lc72131Driver::SetSynthesizerFrequency(std::uint32_t hz, bool force) {
  if (hz == last_frequency_ && !force)
    return hz;

  // Has to come before any line moves. Passing it also guarantees that the step indexes the tables
  // below and that Divider does not return -1.
  const QString refusal = Refusal(hz, force);
  if (!refusal.isEmpty()) {
    notices_.ShowStatusMessage(QStringLiteral("LC72131: Установка частоты ") + Khz(hz) +
                               QStringLiteral(" кГц невозможна: ") + refusal + QLatin1Char('!'));
    return last_frequency_;
  }
  const int step = settings_.Choice(Setting::LcStep);
  const bool fmin = !settings_.Checked(Setting::LcMode);
  const auto divider = static_cast<std::uint32_t>(Divider(hz));

  const int ce = settings_.Choice(Setting::LcCe);
  // IN1: divider, input and reference.
  lines_.SetDataLine(ce, 0);
  lines_.SetDataLine(settings_.Choice(Setting::LcCl), 1);
  lines_.BusDelay(1);
  // CE is low while the address is clocked and high for the data; its fall ends the word.
  SendByteLsbFirst(kIn1Address);
  lines_.SetDataLine(ce, 1);
  lines_.BusDelay(1);
  for (int bit = 0; bit < 16; ++bit)
    CcbSendBit((divider >> bit) & 1);
  CcbSendBit(1);                                               // SNS
  CcbSendBit(fmin);                                            // DVS
  CcbSendBit(0);                                               // CTE: the IF counter stays off
  CcbSendBit(settings_.Choice(Setting::LcXtal) != 0 ? 1 : 0);  // XS: 7.2 MHz crystal
  for (int bit = 0; bit < 4; ++bit)
    CcbSendBit((kSynthReferenceCode[step] >> bit) & 1);
  lines_.SetDataLine(ce, 0);
  lines_.BusDelay(1);

  // IN2: ports and control bits.
  SendByteLsbFirst(kIn2Address);
  lines_.SetDataLine(ce, 1);
  lines_.BusDelay(1);
  for (int bit = 0; bit < 4; ++bit)
    CcbSendBit(0);  // IOC1, IOC2, IO1, IO2: inputs
  const Setting ports[4] = {Setting::LcBo1, Setting::LcBo2, Setting::LcBo3, Setting::LcBo4};
  for (const Setting port : ports)
    CcbSendBit(settings_.Checked(port) ? 0 : 1);  // OFF = low
  for (const int bit : kIn2Tail)
    CcbSendBit(bit);
  lines_.SetDataLine(ce, 0);
  lines_.SetDataLine(settings_.Choice(Setting::LcDi), 0);

  // The frequency the chip was given, not the one asked for: 10,701 kHz through the prescaler ends
  // at 5350 * 2 * 1000 = 10,700,000 Hz. The largest product, 65535 * 2 * 12500 = 1,638,375,000,
  // fits 32 bits.
  const std::uint32_t reached = divider * (fmin ? 2u : 1u) * kSynthStepHz[step];
  notices_.SetPanelText(1, Khz(reached));
  if (reached == hz) {
    notices_.ShowStatusMessage(QString());
  } else {
    notices_.ShowStatusMessage(QStringLiteral("LC72131: Установка частоты ") + Khz(hz) +
                               QStringLiteral(" кГц невозможна при данных настройках!"));
  }
  // Holds the reached value, so repeating a request that is off the grid sends again even without
  // `force`.
  last_frequency_ = reached;
  return reached;
}
