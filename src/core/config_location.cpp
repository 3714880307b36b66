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
  if (!override_dir.isEmpty()) {
    location.directory_ = QDir(override_dir).absolutePath();
  } else if (QFileInfo(exe.absolutePath()).isWritable()) {
    location.directory_ = exe.absolutePath();
  } else {
    location.directory_ = QDir::homePath() + QStringLiteral("/.config/vexa");
    const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!xdg.isEmpty())
      location.directory_ = xdg + QStringLiteral("/vexa");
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
