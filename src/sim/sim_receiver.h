#pragma once

#include "platform/port_access.h"
#include "sim/lc72131_model.h"
#include "sim/rf_band.h"
#include "sim/selector_pll.h"
#include "sim/sim_settings.h"
#include "sim/sim_view.h"

#include <QElapsedTimer>

#include <memory>
#include <optional>

class TimeBase;

// The receiver behind a simulated printer port: the three port registers, the
// wiring of [Simulator], the channel selector's synthesizer, the LC72131, the
// two IF filters and a band of stations. Every register write becomes the line
// changes at the connector, fed to the chips in the order they happen; every
// status read is worked out from the lines the chips drive and the port's
// pull-ups. Time comes from the time base it is given.
class SimReceiver final : public PortAccess {
 public:
  static constexpr std::int64_t kIf1HalfWidthHz = 1000000;

  SimReceiver(const SimSettings& settings, TimeBase& time);
  ~SimReceiver() override;

  std::uint8_t ReadPortByte(std::uint16_t address) override;
  void WritePortByte(std::uint16_t address, std::uint8_t value) override;
  QString Description() const override { return QStringLiteral("имитатор приемника"); }
  bool IsSimulated() const override { return true; }
  int SdaBusLevel() const override;

  // What was wrong with the band file, for a notice; empty when all was well.
  const QStringList& BandErrors() const { return band_.Errors(); }
  const RfBand& Band() const { return band_; }
  const SimSettings& Settings() const { return settings_; }

  // The chips' latches and what the receiver receives, now.
  SimView View();

 private:
  int DataLine(int choice, int unwired) const;
  int ControlLine(int choice, int unwired) const;
  std::uint8_t StatusRegister();
  void FeedChips();
  std::int64_t NowUs();
  // The frequency the two oscillators receive, or none while a loop is
  // unlocked or no product lands in the IF filters.
  std::optional<std::int64_t> ReceivedHz();
  std::optional<RfBand::Station> StationNow();

  const SimSettings settings_;
  TimeBase& time_;
  RfBand band_;
  std::unique_ptr<SelectorPll> selector_;  // none when the receiver is built without it
  std::unique_ptr<Lc72131Model> lc72131_;

  std::uint8_t data_ = 0;
  std::uint8_t control_ = 0x04;  // all four control lines high at the connector

  std::int64_t counter_frequency_ = 0;
  std::int64_t start_ticks_ = 0;
  QElapsedTimer fallback_clock_;        // for a time base without a counter
  std::optional<std::int64_t> now_us_;  // read once per port operation
};
