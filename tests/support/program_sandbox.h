#pragma once

#include "support/fake_time_base.h"
#include "support/recording_notices.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

class DiskIo;
class TForm1;

// The whole program under test in a settings folder of its own: while the
// sandbox lives, VEXA_CONFIG_DIR points at a fresh temporary folder, modal
// notices are recorded and answered from queues, the application's error box
// is recorded instead of shown, and the program runs on a clock that moves
// only when read unless a test asks for the system clock.
class ProgramSandbox {
 public:
  ProgramSandbox();
  ~ProgramSandbox();
  ProgramSandbox(const ProgramSandbox&) = delete;
  ProgramSandbox& operator=(const ProgramSandbox&) = delete;

  QString Folder() const { return dir_.path(); }
  QString Path(const QString& name) const;
  // The settings file: the executable's name with ".ini".
  QString SettingsPath() const;
  // Writes a file of the folder byte for byte; false when it cannot.
  bool Write(const QString& name, const QByteArray& bytes) const;
  bool WriteSettings(const QByteArray& bytes) const;
  QByteArray ReadSettings() const;

  // The main window as the program starts it; not shown yet.
  std::unique_ptr<TForm1> Make(bool system_clock = false);

  RecordingNotices notices;
  FakeTimeBase time;
  DiskIo* disk = nullptr;  // the program's files go through it; null: the real disk
  QStringList errors;      // texts of the application's error box

 private:
  QTemporaryDir dir_;
};
