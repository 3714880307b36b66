#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

class ProfileFile;

// The section [Remote] of the settings file: the server that lets Hamlib
// clients (rigctl, gpredict, WSJT-X, ...) tune the receiver over the network.
// Off by default, and on the loopback address unless the user chooses another.
struct RemoteSettings {
  static constexpr std::uint16_t kDefaultPort = 4532;  // rigctld's own port
  static QString DefaultAddress() { return QStringLiteral("127.0.0.1"); }

  static constexpr std::int32_t kDefaultIfbwKhz = 15;

  bool enabled = false;
  QString address = DefaultAddress();
  std::uint16_t port = kDefaultPort;
  // The receiver's second IF bandwidth in kHz, 1-1000, which clients are told
  // as the passband (a simulated receiver tells its own).
  std::int32_t ifbw_khz = kDefaultIfbwKhz;

  // Reads the section; a port or address that cannot be used falls back to its
  // default, and `problems` (when given) gets a sentence for the user on each.
  static RemoteSettings Load(ProfileFile& file, QStringList* problems = nullptr);
  void Save(ProfileFile& file) const;

  // The checks of the setup page's fields: the port 1-65535 as a whole
  // number, the address an IPv4 or IPv6 address of this computer's form.
  static std::optional<std::uint16_t> ParsePort(const QString& text);
  static bool IsValidAddress(const QString& text);
  static QString BadPortText(const QString& text);
  static QString BadAddressText(const QString& text);
  static QString BadIfbwText(const QString& text);
};
