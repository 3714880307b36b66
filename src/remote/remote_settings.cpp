/*
 * Reads, checks and writes the remote-control section, and words the messages for values that fail
 * the checks. Load takes address, port and bandwidth as text and judges them separately, so a bad
 * one costs only its own default. Since the rejected text goes only into problems, a later Save of
 * the same object writes the default over it.
 */
#include "remote/remote_settings.h"

#include "core/profile_file.h"

#include <QHostAddress>

namespace {
const QString kSection = QStringLiteral("Remote");
const QString kEnabled = QStringLiteral("Enabled");
const QString kAddress = QStringLiteral("Address");
const QString kPort = QStringLiteral("Port");
const QString kIfbw = QStringLiteral("IFBW");
}  // namespace

std::optional<std::uint16_t> RemoteSettings::ParsePort(const QString& text) {
  bool ok = false;
  // Letters, a minus sign or an empty text fail the parse; the range test then catches numbers
  // that are no usable port, such as 0 or 65536.
  const uint value = text.trimmed().toUInt(&ok, 10);
  if (!ok || value < 1 || value > 65535)
    return std::nullopt;
  return static_cast<std::uint16_t>(value);
}

bool RemoteSettings::IsValidAddress(const QString& text) {
  QHostAddress address;
  // Only a literal IP address parses and no name is looked up, so localhost is refused.
  return address.setAddress(text.trimmed());
}

QString RemoteSettings::BadPortText(const QString& text) {
  return QStringLiteral(
             "Порт удалённого управления «%1» недопустим: нужно целое число от 1 до 65535. "
             "Используется порт %2.")
      .arg(text)
      .arg(kDefaultPort);
}

QString RemoteSettings::BadAddressText(const QString& text) {
  // Both markers are filled in one call, so a %2 inside the user's text is shown as it stands.
  return QStringLiteral(
             "Адрес удалённого управления «%1» недопустим: нужен IP-адрес, например 127.0.0.1 "
             "(только этот компьютер) или 0.0.0.0 (все сети). Используется адрес %2.")
      .arg(text, DefaultAddress());
}

QString RemoteSettings::BadIfbwText(const QString& text) {
  return QStringLiteral(
             "Полоса ПЧ для удалённого управления «%1» недопустима: нужно целое число кГц от 1 "
             "до 1000. Используется %2 кГц.")
      .arg(text)
      .arg(kDefaultIfbwKhz);
}

RemoteSettings RemoteSettings::Load(ProfileFile& file, QStringList* problems) {
  RemoteSettings settings;
  settings.enabled = file.ReadBool(kSection, kEnabled, false);

  // An empty value means the default without a word.
  const QString address = file.ReadString(kSection, kAddress, QString()).trimmed();
  if (!address.isEmpty()) {
    // The member already holds the default, so a rejected value needs no assignment; without
    // problems it is dropped silently.
    if (IsValidAddress(address)) {
      settings.address = address;
    } else if (problems != nullptr) {
      problems->append(BadAddressText(address));
    }
  }

  const QString port = file.ReadString(kSection, kPort, QString()).trimmed();
  if (!port.isEmpty()) {
    if (const std::optional<std::uint16_t> value = ParsePort(port)) {
      settings.port = *value;
    } else if (problems != nullptr) {
      problems->append(BadPortText(port));
    }
  }

  const QString ifbw = file.ReadString(kSection, kIfbw, QString()).trimmed();
  if (!ifbw.isEmpty()) {
    bool ok = false;
    const int value = ifbw.toInt(&ok, 10);
    // These bounds are repeated in the wording of BadIfbwText, so a change to one needs the other.
    if (ok && value >= 1 && value <= 1000) {
      settings.ifbw_khz = value;
    } else if (problems != nullptr) {
      problems->append(BadIfbwText(ifbw));
    }
  }
  return settings;
}

void RemoteSettings::Save(ProfileFile& file) const {
  // A new key belongs between BeginUpdate and EndUpdate with the others.
  file.BeginUpdate();
  file.WriteInteger(kSection, kEnabled, enabled ? 1 : 0);
  file.WriteString(kSection, kAddress, address);
  file.WriteInteger(kSection, kPort, port);
  file.WriteInteger(kSection, kIfbw, ifbw_khz);
  file.EndUpdate();
}
