/*
 * Expresses the configured bus delay as a time. Measure times the same CountRounds loop that
 * BusDelay spins in, and its cost per round scales the rounds that DelayRounds gives for one unit,
 * so one measurement serves whatever settings are passed in later.
 */
#include "core/bus_delay_timing.h"

#include "core/number_text.h"
#include "core/port_lines.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

BusDelayTiming BusDelayTiming::Measure(std::uint32_t rounds, int runs) {
  using Clock = std::chrono::steady_clock;
  // Infinity loses to any measured time, so the first run sets the minimum; at least one run is
  // made even when `runs` is zero or negative.
  double best_ns = std::numeric_limits<double>::infinity();
  for (int run = 0; run < std::max(runs, 1); ++run) {
    const Clock::time_point start = Clock::now();
    PortLines::CountRounds(rounds);
    const std::chrono::duration<double, std::nano> took = Clock::now() - start;
    best_ns = std::min(best_ns, took.count());
  }
  return BusDelayTiming(rounds == 0 ? 0.0 : best_ns / rounds);
}

double BusDelayTiming::Microseconds(const ReceiverSettings& settings) const {
  // At 2 ns a round, 50 rounds give 100 ns, that is 0.1 µs.
  return static_cast<double>(PortLines::DelayRounds(settings, 1)) * ns_per_round_ / 1000.0;
}

QString BusDelayTiming::Text(const ReceiverSettings& settings, QChar separator) const {
  const double us = Microseconds(settings);
  // Three significant digits are all a timed loop is good for; whole
  // microseconds from 100 on, so the text never turns to exponent form.
  const QString number = us >= 100.0 ? QString::number(std::llround(us))
                                     : number_text::FormatGeneral(us, 3, separator);
  return QStringLiteral("≈ ") + number + QStringLiteral(" мкс");
}
