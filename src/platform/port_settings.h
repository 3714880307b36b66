#pragma once

#include <QString>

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
};
