/*
 * Translates the port section between the text of the settings file and typed values, with
 * fallbacks for what cannot be used. Load starts from the struct's defaults and replaces them key
 * by key, and Save writes the same four keys back. ParseBase applies the same ValidBase range as
 * Load, but refuses a bad text where Load substitutes a default.
 */
#include "platform/port_settings.h"

#include "core/profile_file.h"

namespace {
const QString kSection = QStringLiteral("Port");
}

QString PortSettings::BackendName(Backend backend) {
  switch (backend) {
    case Backend::kPpdev:
      return QStringLiteral("ppdev");
    case Backend::kDirect:
      return QStringLiteral("direct");
    case Backend::kSimulator:
      break;
  }
  // The simulator shares this exit with a value outside the enum, so the result is a name Load
  // accepts.
  return QStringLiteral("sim");
}

PortSettings PortSettings::Load(ProfileFile& file, QStringList* problems) {
  PortSettings settings;
  const QString value = file.ReadString(kSection, QStringLiteral("Backend"), QString());
  const QString backend = value.toLower();
  if (backend == QLatin1String("ppdev")) {
    settings.backend = Backend::kPpdev;
  } else if (backend == QLatin1String("direct")) {
    settings.backend = Backend::kDirect;
  } else if (!backend.isEmpty() && backend != QLatin1String("sim")) {
    // Keeps the file's spelling, not the lower-cased copy: Backend=Foo stays Foo for Save, while
    // backend remains kSimulator.
    settings.unknown_backend = value;
    if (problems != nullptr) {
      problems->append(
          QStringLiteral("В файле настроек, в разделе [Port], указан неизвестный порт: "
                         "Backend=«%1». Допустимые значения: sim (имитатор приемника), ppdev "
                         "(порт через драйвер ppdev) и direct (прямой доступ к регистрам "
                         "порта).\n\nПрограмма работает с имитатором приемника; значение в "
                         "файле остается прежним, пока порт не выбран на странице «Настройка».")
              .arg(value));
    }
  }
  settings.device = file.ReadString(kSection, QStringLiteral("Device"), settings.device);
  const std::int32_t base = file.ReadInteger(kSection, QStringLiteral("Base"), 0x378);
  // The range check runs on the signed value, so -1 is refused before the cast could turn it into
  // a large unsigned number.
  settings.base = ValidBase(base) ? static_cast<unsigned>(base) : 0x378u;
  settings.trace = file.ReadString(kSection, QStringLiteral("Trace"), QString());
  return settings;
}

void PortSettings::Save(ProfileFile& file) const {
  file.WriteString(kSection, QStringLiteral("Backend"),
                   unknown_backend.isEmpty() ? BackendName(backend) : unknown_backend);
  file.WriteString(kSection, QStringLiteral("Device"), device);
  // Only the digits are upper-cased, since the prefix is joined on separately: 956 is written as
  // 0x3BC.
  file.WriteString(kSection, QStringLiteral("Base"),
                   QStringLiteral("0x") + QString::number(base, 16).toUpper());
  file.WriteString(kSection, QStringLiteral("Trace"), trace);
}

QString PortSettings::BaseText(unsigned base) {
  return QString::number(base, 16).toUpper();
}

std::optional<unsigned> PortSettings::ParseBase(const QString& text) {
  const QString digits = text.trimmed();
  // Four digits are enough for the highest valid base, FFFD. FFFE passes this test and the parse
  // but fails ValidBase, because its third register would lie at 0x10000.
  if (digits.isEmpty() || digits.size() > 4)
    return std::nullopt;
  bool ok = false;
  const unsigned base = digits.toUInt(&ok, 16);
  if (!ok || !ValidBase(base))
    return std::nullopt;
  return base;
}
