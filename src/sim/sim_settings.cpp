/*
 * Moves the simulator's settings between a settings file and SimSettings. One table drives both
 * directions for the integer keys: Load reads each into its field, which still holds its default,
 * and Save writes the same fields back, so a key added to the table is both loaded and saved.
 * BandPath later combines two strings that Load filled in separately.
 */
#include "sim/sim_settings.h"

#include "core/profile_file.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString kSection = QStringLiteral("Simulator");

// The integer keys, each with its range. Out of range, a line index leaves
// the signal unwired (-1); any other value falls back to its default.
struct IntegerKey {
  const char* key;
  std::int32_t SimSettings::*field;
  std::int32_t low;
  std::int32_t high;
  bool line;
};

constexpr IntegerKey kIntegerKeys[] = {
    {"SCL", &SimSettings::scl, 0, 7, true},
    {"SDA-in", &SimSettings::sda_in, 0, 4, true},
    {"SDA-out", &SimSettings::sda_out, 0, 3, true},
    {"CE", &SimSettings::ce, 0, 7, true},
    {"CL", &SimSettings::cl, 0, 7, true},
    {"DI", &SimSettings::di, 0, 7, true},
    {"DO", &SimSettings::do_line, 0, 4, true},
    {"CD", &SimSettings::cd, 0, 4, true},
    {"MUTE", &SimSettings::mute, 0, 7, true},
    {"AS", &SimSettings::as, 0, 3, false},
    {"XTAL", &SimSettings::xtal, 0, 1, false},
    {"IF1", &SimSettings::if1_khz, 1, 2000000, false},
    {"IF2", &SimSettings::if2_khz, -2000000, 2000000, false},
    {"IFBW", &SimSettings::ifbw_khz, 1, 1000, false},
    {"LockTime", &SimSettings::lock_time_ms, 0, 60000, false},
};

}  // namespace

SimSettings SimSettings::Load(ProfileFile& file) {
  SimSettings s;
  for (const IntegerKey& k : kIntegerKeys) {
    std::int32_t& field = s.*k.field;
    const std::int32_t value = file.ReadInteger(kSection, QString::fromLatin1(k.key), field);
    // With the table's ranges, SCL=9 becomes -1, while AS=9 is dropped and the field keeps 1. A
    // saved -1 is below every line's low bound, so it loads as -1 again.
    if (value >= k.low && value <= k.high)
      field = value;
    else if (k.line)
      field = -1;
  }
  s.no_ks = file.ReadBool(kSection, QStringLiteral("NoKS"), s.no_ks);
  s.band = file.ReadString(kSection, QStringLiteral("Band"), QString());
  // The folder is taken from the file being loaded and is not written by Save, so a relative band
  // path follows the settings file when both are moved.
  s.base_dir = QFileInfo(file.Path()).absolutePath();
  return s;
}

void SimSettings::Save(ProfileFile& file) const {
  file.BeginUpdate();
  for (const IntegerKey& k : kIntegerKeys) {
    file.WriteInteger(kSection, QString::fromLatin1(k.key), this->*k.field);
    if (k.field == &SimSettings::as)  // the selector's keys stay together
      file.WriteInteger(kSection, QStringLiteral("NoKS"), no_ks ? 1 : 0);
  }
  file.WriteString(kSection, QStringLiteral("Band"), band);
  file.EndUpdate();
}

QString SimSettings::BandPath() const {
  // Without a base folder, as in a SimSettings not made by Load, a relative path is returned
  // unchanged.
  if (band.isEmpty() || QDir::isAbsolutePath(band) || base_dir.isEmpty())
    return band;
  return QDir(base_dir).filePath(band);
}
