#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class ProfileFile;

// The section [Port] of the settings file: which port backend to use and
// where to record the bus trace. Read at start-up; a change takes effect at
// the next start.
struct PortSettings {
  enum class Backend { kSimulator, kPpdev, kDirect };

  Backend backend = Backend::kSimulator;
  // The file's Backend when it names none of the backends: the simulator
  // stands in, and the value goes back into the file as it was until the
  // user picks a backend.
  QString unknown_backend;
  QString device = QStringLiteral("/dev/parport0");
  unsigned base = 0x378;
  QString trace;  // VCD file; empty: no trace

  // What the user should hear of (a backend that is not known) is appended
  // to `problems`.
  static PortSettings Load(ProfileFile& file, QStringList* problems = nullptr);
  void Save(ProfileFile& file) const;
  // The user picked a backend.
  void Choose(Backend chosen) {
    backend = chosen;
    unknown_backend.clear();
  }

  static QString BackendName(Backend backend);

  // A base address leaves room for the port's three registers.
  static bool ValidBase(long long base) { return base > 0 && base <= 0xFFFD; }
  // The base address as the setup page shows it: hexadecimal digits without
  // a prefix ("378"), and back; nothing for a text that is no valid base.
  static QString BaseText(unsigned base);
  static std::optional<unsigned> ParseBase(const QString& text);
};
