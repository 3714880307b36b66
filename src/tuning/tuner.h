#pragma once

#include <QChar>
#include <QString>

#include <cstdint>

class Lc72131Driver;
class Notices;
class ReceiverSettings;
class SelectorDriver;

// Sets the receiver to a receive frequency. The selector's oscillator runs
// above the signal by the first IF on its 50 kHz grid; the LC72131 takes up
// the remainder so that the second IF stays exact. Without a selector the
// LC72131 alone converts to the second IF.
class Tuner {
 public:
  Tuner(ReceiverSettings& settings, SelectorDriver& selector, Lc72131Driver& synthesizer,
        Notices& notices, QChar separator);

  // Programs the LC72131, then the selector, and sets CurrentFrequency from
  // the frequencies they really reached; true then. The whole plan is checked
  // before either chip is written: one that a chip cannot take (an oscillator
  // at or below 0 or beyond 32 bits, a divider too wide for its chip, no
  // LC72131 step chosen) writes neither chip, the message line says why, and
  // CurrentFrequency and the status panels stay as they were; false then.
  bool TuneReceiver(std::uint32_t hz, bool force);

 private:
  void Refuse(std::uint32_t hz, const QString& why);

  ReceiverSettings& settings_;
  SelectorDriver& selector_;
  Lc72131Driver& synthesizer_;
  Notices& notices_;
  QChar separator_;
};
