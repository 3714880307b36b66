#include "sim/rf_band.h"

#include <QFile>
#include <QRegularExpression>

#include <cstdlib>

// The built-in band is compiled into the static library; its resource has to
// be registered by name, outside any namespace.
static void RegisterSimResources() {
  Q_INIT_RESOURCE(sim);
}

namespace {

const QString kBuiltInPath = QStringLiteral(":/sim/band.txt");

bool ParseCount(const QString& text, std::int64_t max, std::int64_t* value) {
  static const QRegularExpression digits(QStringLiteral("^[0-9]{1,12}$"));
  if (!digits.match(text).hasMatch())
    return false;
  *value = text.toLongLong();
  return *value <= max;
}

// Why a station line does not read; empty when it does.
QString ParseStation(const QString& text, RfBand::Station* station) {
  const QStringList fields =
      text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
  if (fields.size() < 2)
    return QStringLiteral("нужны частота в Гц и уровень 0-4");
  if (fields.size() > 3)
    return QStringLiteral("лишнее после расписания");
  if (!ParseCount(fields[0], 100000000000LL, &station->hz) || station->hz == 0)
    return QStringLiteral("частота должна быть целым числом герц больше нуля");
  std::int64_t level = 0;
  if (!ParseCount(fields[1], 4, &level))
    return QStringLiteral("уровень должен быть целым числом от 0 до 4");
  station->level = static_cast<int>(level);
  if (fields.size() == 3) {
    const QStringList times = fields[2].split(QLatin1Char('/'));
    constexpr std::int64_t kDay = 86400000;
    if (times.size() != 2 || !ParseCount(times[0], kDay, &station->on_ms) ||
        !ParseCount(times[1], kDay, &station->off_ms) || station->on_ms == 0) {
      return QStringLiteral("расписание пишется как ВКЛ_МС/ВЫКЛ_МС, ВКЛ_МС больше нуля");
    }
  }
  return QString();
}

}  // namespace

bool RfBand::Station::OnAir(std::int64_t now_ms) const {
  if (off_ms == 0)
    return true;
  if (now_ms < 0)
    return false;
  return now_ms % (on_ms + off_ms) < on_ms;
}

RfBand RfBand::FromText(const QString& text, const QString& source) {
  RfBand band;
  const QStringList lines = text.split(QLatin1Char('\n'));
  for (int i = 0; i < lines.size(); ++i) {
    QString line = lines[i];
    const qsizetype hash = line.indexOf(QLatin1Char('#'));
    if (hash >= 0)
      line.truncate(hash);
    line = line.trimmed();
    if (line.isEmpty())
      continue;
    Station station;
    station.line = i + 1;
    const QString why = ParseStation(line, &station);
    if (why.isEmpty()) {
      band.stations_.push_back(station);
    } else {
      band.errors_.append(QStringLiteral("Файл диапазона «%1», строка %2: «%3» — %4; строка "
                                         "пропущена.")
                              .arg(source)
                              .arg(i + 1)
                              .arg(line, why));
    }
  }
  return band;
}

RfBand RfBand::BuiltIn() {
  RegisterSimResources();
  QFile file(kBuiltInPath);
  if (!file.open(QIODevice::ReadOnly))
    return RfBand();
  return FromText(QString::fromUtf8(file.readAll()), QStringLiteral("встроенный диапазон"));
}

RfBand RfBand::Load(const QString& path) {
  if (path.isEmpty())
    return BuiltIn();
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    RfBand band = BuiltIn();
    band.errors_.prepend(QStringLiteral("Файл диапазона имитатора «%1» не открывается: %2.\n"
                                        "Имитатор работает со встроенным диапазоном.")
                             .arg(path, file.errorString()));
    return band;
  }
  return FromText(QString::fromUtf8(file.readAll()), path);
}

std::optional<RfBand::Station> RfBand::StationAt(std::int64_t received_hz,
                                                 std::int64_t bandwidth_hz,
                                                 std::int64_t now_ms) const {
  std::optional<Station> best;
  std::int64_t best_distance = 0;
  for (const Station& station : stations_) {
    const std::int64_t distance = std::llabs(station.hz - received_hz);
    // Twice the distance against the whole width keeps odd widths exact.
    if (2 * distance > bandwidth_hz || !station.OnAir(now_ms))
      continue;
    if (!best || station.level > best->level ||
        (station.level == best->level && distance < best_distance)) {
      best = station;
      best_distance = distance;
    }
  }
  return best;
}
