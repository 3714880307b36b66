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

// The whitespace-separated fields of a line, at most `max` of them: a line of
// megabytes costs no more than its fields.
QList<QStringView> Fields(QStringView text, qsizetype max) {
  QList<QStringView> fields;
  qsizetype i = 0;
  while (fields.size() < max) {
    while (i < text.size() && text.at(i).isSpace())
      ++i;
    if (i == text.size())
      break;
    const qsizetype start = i;
    while (i < text.size() && !text.at(i).isSpace())
      ++i;
    fields.append(text.mid(start, i - start));
  }
  return fields;
}

// Why a station line does not read; empty when it does.
QString ParseStation(const QString& text, RfBand::Station* station) {
  const QList<QStringView> fields = Fields(text, 4);
  if (fields.size() < 2)
    return QStringLiteral("нужны частота в Гц и уровень 0-4");
  if (fields.size() > 3)
    return QStringLiteral("лишнее после расписания");
  if (!ParseCount(fields[0].toString(), 100000000000LL, &station->hz) || station->hz == 0)
    return QStringLiteral("частота должна быть целым числом герц больше нуля");
  std::int64_t level = 0;
  if (!ParseCount(fields[1].toString(), 4, &level))
    return QStringLiteral("уровень должен быть целым числом от 0 до 4");
  station->level = static_cast<int>(level);
  if (fields.size() == 3) {
    const QStringView times = fields[2];
    const qsizetype slash = times.indexOf(QLatin1Char('/'));
    constexpr std::int64_t kDay = 86400000;
    if (slash < 0 || times.indexOf(QLatin1Char('/'), slash + 1) >= 0 ||
        !ParseCount(times.left(slash).toString(), kDay, &station->on_ms) ||
        !ParseCount(times.mid(slash + 1).toString(), kDay, &station->off_ms) ||
        station->on_ms == 0) {
      return QStringLiteral("расписание пишется как ВКЛ_МС/ВЫКЛ_МС, ВКЛ_МС больше нуля");
    }
  }
  return QString();
}

// A line as a message quotes it: the start of a long one is enough to find it.
QString Quoted(const QString& line) {
  constexpr qsizetype kMax = 80;
  return line.size() <= kMax ? line : line.left(kMax) + QStringLiteral("…");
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
  // A file of nothing but bad lines is told in a few messages, not millions.
  constexpr int kMaxMessages = 20;
  int skipped = 0;
  // Line by line without a list of them all: a file of megabytes of short
  // lines costs no more than its text.
  int number = 0;
  for (qsizetype begin = 0; begin <= text.size(); ++number) {
    qsizetype end = text.indexOf(QLatin1Char('\n'), begin);
    if (end < 0)
      end = text.size();
    QStringView view = QStringView(text).mid(begin, end - begin);
    begin = end + 1;
    const qsizetype hash = view.indexOf(QLatin1Char('#'));
    if (hash >= 0)
      view.truncate(hash);
    const QString line = view.trimmed().toString();
    if (line.isEmpty())
      continue;
    Station station;
    station.line = number + 1;
    const QString why = ParseStation(line, &station);
    if (why.isEmpty()) {
      band.stations_.push_back(station);
    } else if (++skipped <= kMaxMessages) {
      band.errors_.append(QStringLiteral("Файл диапазона «%1», строка %2: «%3» — %4; строка "
                                         "пропущена.")
                              .arg(source)
                              .arg(number + 1)
                              .arg(Quoted(line), why));
    }
  }
  if (skipped > kMaxMessages) {
    band.errors_.append(QStringLiteral("Файл диапазона «%1»: пропущено еще строк с ошибками: %2.")
                            .arg(source)
                            .arg(skipped - kMaxMessages));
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
