// The simulated receiver's band file: any text read, the stations it gives
// written back as a band file and read again, and looked up.

#include "sim/rf_band.h"
#include "fuzz_check.h"

#include <QString>

#include <cstddef>
#include <cstdint>

namespace {

QString StationText(const RfBand::Station& s) {
  QString line = QString::number(s.hz) + QLatin1Char(' ') + QString::number(s.level);
  if (s.on_ms != 0 || s.off_ms != 0)
    line +=
        QLatin1Char(' ') + QString::number(s.on_ms) + QLatin1Char('/') + QString::number(s.off_ms);
  return line;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QString text =
      QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const RfBand band = RfBand::FromText(text, QStringLiteral("fuzz"));
  const qsizetype lines = text.count(QLatin1Char('\n')) + 1;

  QString written;
  int previous_line = 0;
  for (const RfBand::Station& s : band.Stations()) {
    const QString shown = StationText(s);
    FuzzRequire(s.hz > 0 && s.hz <= 100000000000LL, "a station's frequency is 1 Hz to 100 GHz",
                shown);
    FuzzRequire(s.level >= 0 && s.level <= 4, "a station's level is 0-4", shown);
    FuzzRequire(s.on_ms >= 0 && s.off_ms >= 0 && s.on_ms <= 86400000 && s.off_ms <= 86400000,
                "a schedule is within a day", shown);
    FuzzRequire(s.off_ms == 0 || s.on_ms > 0, "a station with a schedule is on for a while", shown);
    FuzzRequire(s.line > previous_line && s.line <= lines, "stations keep their lines in order",
                shown);
    previous_line = s.line;
    written += shown + QLatin1Char('\n');
  }
  FuzzRequire(static_cast<qsizetype>(band.Stations().size()) + band.Errors().size() <= lines,
              "at most one station or message a line");

  // The stations written back read as the same stations, without a message.
  const RfBand again = RfBand::FromText(written, QStringLiteral("fuzz"));
  FuzzRequire(again.Errors().isEmpty(), "written stations read without a message", written);
  FuzzRequire(again.Stations().size() == band.Stations().size(), "as many stations read back",
              written);
  for (size_t i = 0; i < again.Stations().size(); ++i) {
    const RfBand::Station& a = band.Stations()[i];
    const RfBand::Station& b = again.Stations()[i];
    FuzzRequire(a.hz == b.hz && a.level == b.level && a.on_ms == b.on_ms && a.off_ms == b.off_ms,
                "a station reads back the same",
                StationText(a) + QStringLiteral(" -> ") + StationText(b));
  }

  // Whatever is found lies within the bandwidth and is on the air. The
  // receiver only asks for frequencies and times that 40 bits hold.
  if (size >= 15) {
    std::int64_t hz = 0;
    std::int64_t width = 0;
    std::int64_t now = 0;
    for (int k = 0; k < 5; ++k) {
      hz = hz << 8 | data[k];
      width = width << 8 | data[5 + k];
      now = now << 8 | data[10 + k];
    }
    const auto found = band.StationAt(hz, width, now);
    if (found) {
      const std::int64_t distance = found->hz > hz ? found->hz - hz : hz - found->hz;
      FuzzRequire(2 * distance <= width && found->OnAir(now),
                  "a station found is in the passband and on the air", StationText(*found));
    }
  }
  return 0;
}
