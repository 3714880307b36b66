#include "sim/sim_settings.h"

#include "core/profile_file.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString kSection = QStringLiteral("Simulator");

// A line index within [0, last]; anything else leaves the signal unwired.
int Line(ProfileFile& file, const char* key, int fallback, int last) {
  const std::int32_t value = file.ReadInteger(kSection, QString::fromLatin1(key), fallback);
  return value >= 0 && value <= last ? value : -1;
}

std::int32_t Within(ProfileFile& file, const char* key, std::int32_t fallback, std::int32_t low,
                    std::int32_t high) {
  const std::int32_t value = file.ReadInteger(kSection, QString::fromLatin1(key), fallback);
  return value >= low && value <= high ? value : fallback;
}

}  // namespace

SimSettings SimSettings::Load(ProfileFile& file) {
  SimSettings s;
  s.scl = Line(file, "SCL", s.scl, 7);
  s.sda_in = Line(file, "SDA-in", s.sda_in, 4);
  s.sda_out = Line(file, "SDA-out", s.sda_out, 3);
  s.ce = Line(file, "CE", s.ce, 7);
  s.cl = Line(file, "CL", s.cl, 7);
  s.di = Line(file, "DI", s.di, 7);
  s.do_line = Line(file, "DO", s.do_line, 4);
  s.cd = Line(file, "CD", s.cd, 4);
  s.mute = Line(file, "MUTE", s.mute, 7);
  s.as = Within(file, "AS", s.as, 0, 3);
  s.no_ks = file.ReadBool(kSection, QStringLiteral("NoKS"), s.no_ks);
  s.xtal = Within(file, "XTAL", s.xtal, 0, 1);
  s.if1_khz = Within(file, "IF1", s.if1_khz, 1, 2000000);
  s.if2_khz = Within(file, "IF2", s.if2_khz, -2000000, 2000000);
  s.ifbw_khz = Within(file, "IFBW", s.ifbw_khz, 1, 1000);
  s.lock_time_ms = Within(file, "LockTime", s.lock_time_ms, 0, 60000);
  s.band = file.ReadString(kSection, QStringLiteral("Band"), QString());
  s.base_dir = QFileInfo(file.Path()).absolutePath();
  return s;
}

void SimSettings::Save(ProfileFile& file) const {
  file.BeginUpdate();
  file.WriteInteger(kSection, QStringLiteral("SCL"), scl);
  file.WriteInteger(kSection, QStringLiteral("SDA-in"), sda_in);
  file.WriteInteger(kSection, QStringLiteral("SDA-out"), sda_out);
  file.WriteInteger(kSection, QStringLiteral("CE"), ce);
  file.WriteInteger(kSection, QStringLiteral("CL"), cl);
  file.WriteInteger(kSection, QStringLiteral("DI"), di);
  file.WriteInteger(kSection, QStringLiteral("DO"), do_line);
  file.WriteInteger(kSection, QStringLiteral("CD"), cd);
  file.WriteInteger(kSection, QStringLiteral("MUTE"), mute);
  file.WriteInteger(kSection, QStringLiteral("AS"), as);
  file.WriteInteger(kSection, QStringLiteral("NoKS"), no_ks ? 1 : 0);
  file.WriteInteger(kSection, QStringLiteral("XTAL"), xtal);
  file.WriteInteger(kSection, QStringLiteral("IF1"), if1_khz);
  file.WriteInteger(kSection, QStringLiteral("IF2"), if2_khz);
  file.WriteInteger(kSection, QStringLiteral("IFBW"), ifbw_khz);
  file.WriteInteger(kSection, QStringLiteral("LockTime"), lock_time_ms);
  file.WriteString(kSection, QStringLiteral("Band"), band);
  file.EndUpdate();
}

QString SimSettings::BandPath() const {
  if (band.isEmpty() || QDir::isAbsolutePath(band) || base_dir.isEmpty())
    return band;
  return QDir(base_dir).filePath(band);
}
