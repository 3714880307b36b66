#include "support/program_sandbox.h"

#include "core/config_location.h"
#include "support/file_bytes.h"
#include "ui/vexa_application.h"
#include "ui/vexa_main.h"

#include <QCoreApplication>

namespace {

VexaApplication* App() {
  return qobject_cast<VexaApplication*>(QCoreApplication::instance());
}

// The sandbox that set the folder and the error handler last: a test's next
// sandbox is made before its previous one goes, and the old one must not undo
// what the new one set.
ProgramSandbox* active = nullptr;

}  // namespace

ProgramSandbox::ProgramSandbox() {
  if (!dir_.isValid())
    qFatal("no temporary folder for the program's settings");
  active = this;
  qputenv("VEXA_CONFIG_DIR", dir_.path().toUtf8());
  if (VexaApplication* app = App())
    app->SetErrorHandler([this](const QString& message) { errors.append(message); });
}

ProgramSandbox::~ProgramSandbox() {
  if (active != this)
    return;
  active = nullptr;
  if (VexaApplication* app = App())
    app->SetErrorHandler(nullptr);
  qunsetenv("VEXA_CONFIG_DIR");
}

QString ProgramSandbox::Path(const QString& name) const {
  return dir_.filePath(name);
}

QString ProgramSandbox::SettingsPath() const {
  return ConfigLocation::For(QCoreApplication::applicationFilePath(), dir_.path()).SettingsPath();
}

bool ProgramSandbox::Write(const QString& name, const QByteArray& bytes) const {
  return !WriteFileBytes(Path(name), bytes).isNull();
}

bool ProgramSandbox::WriteSettings(const QByteArray& bytes) const {
  return !WriteFileBytes(SettingsPath(), bytes).isNull();
}

QByteArray ProgramSandbox::ReadSettings() const {
  return ReadFileBytes(SettingsPath());
}

std::unique_ptr<TForm1> ProgramSandbox::Make(bool system_clock) {
  TForm1::Environment environment;
  environment.modal = &notices;
  environment.time = system_clock ? nullptr : &time;
  environment.disk = disk;
  return std::make_unique<TForm1>(environment);
}
