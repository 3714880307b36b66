#pragma once

#include "bus/i2c_master.h"
#include "bus/lc72131_driver.h"
#include "bus/selector_driver.h"
#include "catalogue/catalogue.h"
#include "core/main_state.h"
#include "core/port_lines.h"
#include "core/receiver_settings.h"
#include "scan/ignore_list.h"
#include "scan/lockout_list.h"
#include "scan/priority_list.h"
#include "scan/scan_clock.h"
#include "scan/scan_display.h"
#include "scan/scan_engine.h"
#include "scan/scan_hardware.h"
#include "scan/scan_receiver.h"
#include "scan/scan_skip_adapter.h"
#include "sim/sim_receiver.h"
#include "support/fake_time_base.h"
#include "support/recording_notices.h"
#include "support/sim_wiring.h"
#include "tuning/tuner.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

// The receiver as the scan sees it, with a record of what went over the
// wire: every tuning, and at the first carrier read after it the frequency
// the simulated receiver really receives then.
struct RecordingReceiver : ScanReceiver {
  RecordingReceiver(ScanReceiver& inner, SimReceiver& sim) : inner(inner), sim(sim) {}

  bool Tune(std::uint32_t hz) override {
    if (on_tune)
      on_tune(hz);
    tuned.push_back(hz);
    received.push_back(std::nullopt);
    carrier_reads = 0;
    return inner.Tune(hz);
  }
  bool SynthesizerLocked() override { return inner.SynthesizerLocked(); }
  bool SelectorLocked() override { return inner.SelectorLocked(); }
  bool CarrierPresent() override {
    if (carrier_reads++ == 0 && !received.empty())
      received.back() = sim.View().reception.frequency_hz;
    const bool present = inner.CarrierPresent();
    carrier_log.push_back(present);
    return present;
  }

  ScanReceiver& inner;
  SimReceiver& sim;
  std::vector<std::uint32_t> tuned;
  std::vector<std::optional<std::int64_t>> received;
  std::vector<bool> carrier_log;
  int carrier_reads = 0;
  std::function<void(std::uint32_t)> on_tune;
};

// The clock with a record of the waits asked for.
struct RecordingClock : ScanClock {
  explicit RecordingClock(ScanClock& inner) : inner(inner) {}
  void WaitMs(std::int32_t ms) override {
    waits.push_back(ms);
    inner.WaitMs(ms);
  }
  std::int64_t NowMs() override { return inner.NowMs(); }
  void Idle(std::int32_t ms) override {
    idles.push_back(ms);
    inner.Idle(ms);
  }
  std::int64_t UtcNowMs() override { return inner.UtcNowMs(); }

  ScanClock& inner;
  std::vector<std::int32_t> waits;
  std::vector<std::int32_t> idles;
};

// The scan window as a record. The carrier-found dialog answers from a queue
// of result codes (go on when it is empty).
struct RecordingDisplay : ScanDisplay {
  struct Pause {
    std::uint32_t hz;
    bool muted;
    bool scan_active;
  };

  void ShowPass(int pass) override {
    passes.push_back(pass);
    if (on_pass)
      on_pass(pass);
    // No test needs this many passes: a run that gets here would never end
    // by itself (a fault), so it is ended, and what it recorded fails.
    if (pass > kMostPasses && stop) {
      runaway = true;
      stop();
    }
  }
  void ShowTask(const QString& text) override { tasks.append(text); }
  void ShowSkipped(int count) override { skipped.push_back(count); }
  void ShowFrequency(std::uint32_t hz) override {
    shown.push_back({passes.back(), hz});
    if (on_frequency)
      on_frequency(hz);
  }
  void ShowProgress(int position) override { progress.push_back(position); }
  void ShowElapsed(std::int64_t ms) override { elapsed.push_back(ms); }
  void PumpMessages() override {
    ++pumps;
    if (on_pump)
      on_pump(pumps);
  }
  void SetControlPageEnabled(bool enabled) override {
    events.append(enabled ? "control on" : "control off");
  }
  void BeginPause(bool priority) override {
    events.append(priority ? "begin priority pause" : "begin pause");
  }
  int PauseDialog(std::uint32_t hz) override {
    events.append(QStringLiteral("dialog %1").arg(hz));
    pauses.push_back({hz, state->Muted, state->ScanActive});
    if (on_dialog)
      on_dialog(hz);
    if (codes.empty())
      return 0;
    const int code = codes.front();
    codes.pop_front();
    return code;
  }
  void EndPause() override { events.append("end pause"); }

  // The frequencies shown in one pass.
  std::vector<std::uint32_t> Shown(int pass) const {
    std::vector<std::uint32_t> out;
    for (const auto& [p, hz] : shown) {
      if (p == pass)
        out.push_back(hz);
    }
    return out;
  }

  static constexpr int kMostPasses = 50;

  const MainState* state = nullptr;
  std::function<void()> stop;
  bool runaway = false;
  std::vector<int> passes;
  QStringList tasks;
  std::vector<int> skipped;
  std::vector<std::pair<int, std::uint32_t>> shown;
  std::vector<int> progress;
  std::vector<std::int64_t> elapsed;
  int pumps = 0;
  QStringList events;
  std::vector<Pause> pauses;
  std::deque<int> codes;
  std::function<void(int)> on_pass;
  std::function<void(int)> on_pump;
  std::function<void(std::uint32_t)> on_frequency;
  std::function<void(std::uint32_t)> on_dialog;
};

// The scan engine over the simulated receiver with the program's whole
// tuning chain, on a clock that moves only when it is read. The bus delay is
// the shortest, so tests run fast.
struct EngineRig {
  static SimSettings Sim(const QString& band_path, int lock_ms, bool no_ks) {
    SimSettings s;
    s.band = band_path;
    s.lock_time_ms = lock_ms;
    s.no_ks = no_ks;
    return s;
  }
  static QString WriteBand(QTemporaryDir& dir, const QByteArray& text) {
    const QString path = dir.filePath(QStringLiteral("band.txt"));
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(text);
    return path;
  }

  // `no_ks`: a receiver without a selector, the LC72131 alone.
  explicit EngineRig(const QByteArray& band, int lock_ms = 0, QChar separator = QLatin1Char(','),
                     bool no_ks = false)
      : sim_settings(Sim(WriteBand(dir, band), lock_ms, no_ks)),
        sim(sim_settings, time),
        lines(sim, settings, time, notices),
        i2c(lines, settings),
        selector(i2c, settings, notices, state),
        synthesizer(lines, settings, notices, separator),
        tuner(settings, selector, synthesizer, notices, separator),
        hardware(tuner, selector, lines),
        receiver(hardware, sim),
        clock(hardware),
        skip(ignore, {[this] { return not_use_ignore_list; }, [this] { return ignore_known; },
                      [this] { return not_use_ignore_flag; }}),
        lockouts(separator),
        priority(separator),
        engine(receiver, clock, skip, display, catalogue, state, settings, notices, separator) {
    engine.SetLockouts(&lockouts);
    engine.SetPriority(&priority);
    WireAsSimulated(settings, sim_settings);
    settings.SetChecked(Setting::RxNoKs, no_ks);
    settings.SetChoice(Setting::RxHwDelay, 0);
    settings.SetChoice(Setting::RxHwDelayMul, 0);
    display.state = &state;
    display.stop = [this] { engine.Stop(); };
  }

  // Stops the run as the stop button would, when pass `pass` begins.
  void StopAtPass(int pass) {
    display.on_pass = [this, pass](int p) {
      if (p >= pass)
        engine.Stop();
    };
  }

  QTemporaryDir dir;
  FakeTimeBase time;
  ReceiverSettings settings;
  RecordingNotices notices;
  MainState state;
  Catalogue catalogue;
  IgnoreList ignore;
  bool not_use_ignore_list = false;
  bool ignore_known = false;
  bool not_use_ignore_flag = false;
  SimSettings sim_settings;
  SimReceiver sim;
  PortLines lines;
  I2cMaster i2c;
  SelectorDriver selector;
  Lc72131Driver synthesizer;
  Tuner tuner;
  ScanHardware hardware;
  RecordingReceiver receiver;
  RecordingClock clock;
  ScanSkipAdapter skip;
  LockoutList lockouts;
  PriorityList priority;
  RecordingDisplay display;
  ScanEngine engine;
};
