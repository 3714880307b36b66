#include "core/config_location.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

ConfigLocation ConfigLocation::ForApplication() {
  return For(QCoreApplication::applicationFilePath(), qEnvironmentVariable("VEXA_CONFIG_DIR"));
}

ConfigLocation ConfigLocation::For(const QString& executable_path, const QString& override_dir) {
  ConfigLocation location;
  const QFileInfo exe(executable_path);
  location.settings_name_ = exe.completeBaseName() + QStringLiteral(".ini");
  // A settings file beside the program: a folder the user brought along
  // (from the Windows program, or a portable copy). A link counts even when
  // it leads nowhere, so that the user hears of it.
  const QFileInfo beside(exe.absolutePath() + QLatin1Char('/') + location.settings_name_);
  if (!override_dir.isEmpty()) {
    location.directory_ = QDir(override_dir).absolutePath();
  } else if (beside.exists() || beside.isSymLink()) {
    location.directory_ = exe.absolutePath();
  } else {
    location.directory_ = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                          QStringLiteral("/vexa");
  }
  QDir().mkpath(location.directory_);
  return location;
}

QString ConfigLocation::SettingsPath() const {
  return directory_ + QLatin1Char('/') + settings_name_;
}

QString ConfigLocation::ChannelsPath() const {
  return directory_ + QStringLiteral("/channels.ini");
}
