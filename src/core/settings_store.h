#pragma once

#include <QStringList>

class ProfileFile;
class ReceiverSettings;

// Reads every setting from the settings file into the live settings, and
// writes them back, each in the form of the control that holds it.
class SettingsStore {
 public:
  // Start-up: every setting in the order of the settings table, each with its
  // default when the key is missing or holds no number.
  static void Load(ProfileFile& file, ReceiverSettings& settings);

  // Shut-down: every setting but NoKS, in table order with the input mode
  // before the output ports. A numeric field that holds no whole number keeps
  // the value the file has; the captions of such fields are returned so the
  // user can be told. Write errors of the file propagate (FileWriteError).
  static QStringList Save(ProfileFile& file, const ReceiverSettings& settings);
};
