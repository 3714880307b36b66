#pragma once

#include <QString>

#include <optional>

class ProfileFile;

// The section [Port] of the settings file: which port backend to use and
// where to record the bus trace. Read at start-up; a change takes effect at
// the next start.
struct PortSettings {
  enum class Backend { kSimulator, kPpdev, kDirect };

  Backend backend = Backend::kSimulator;
  QString device = QStringLiteral("/dev/parport0");
  unsigned base = 0x378;
  QString trace;  // VCD file; empty: no trace

  static PortSettings Load(ProfileFile& file);
  void Save(ProfileFile& file) const;

  static QString BackendName(Backend backend);

  // A base address leaves room for the port's three registers.
  static bool ValidBase(long long base) { return base > 0 && base <= 0xFFFD; }
  // The base address as the setup page shows it: hexadecimal digits without
  // a prefix ("378"), and back; nothing for a text that is no valid base.
  static QString BaseText(unsigned base);
  static std::optional<unsigned> ParseBase(const QString& text);
};
