#pragma once

#include <QString>

// Where the settings file and the catalogue live: next to the executable only
// when a settings file of its name already stands there (a folder copied over
// from the Windows program, a portable copy); otherwise the per-user
// configuration folder, $XDG_CONFIG_HOME/vexa (~/.config/vexa). A build
// folder or a system folder never gets the user's files by chance.
// VEXA_CONFIG_DIR overrides both.
class ConfigLocation {
 public:
  // For the running program.
  static ConfigLocation ForApplication();
  // For an executable at `executable_path`, with `override_dir` standing for
  // VEXA_CONFIG_DIR (empty: not set).
  static ConfigLocation For(const QString& executable_path, const QString& override_dir);

  const QString& Directory() const { return directory_; }
  // The executable's name with its extension replaced by ".ini".
  QString SettingsPath() const;
  QString ChannelsPath() const;

 private:
  QString directory_;
  QString settings_name_;
};
