#pragma once

#include <QChar>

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
  // the frequencies they really reached. A plan whose oscillator frequencies
  // would wrap around (IF2 above IF1, or beyond 32 bits) is not sent: the
  // message line says why and nothing changes.
  void TuneReceiver(std::uint32_t hz, bool force);

 private:
  ReceiverSettings& settings_;
  SelectorDriver& selector_;
  Lc72131Driver& synthesizer_;
  Notices& notices_;
  QChar separator_;
};
