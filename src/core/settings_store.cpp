/*
 * Moves each setting between the settings file and the live settings, with the kind in its table
 * row choosing the file call and the matching setter or getter. Load goes through the public
 * setters, so values from the file are clamped, masked and announced just like edits. Save carries
 * on past a numeric field that cannot be converted and gathers its caption for the caller.
 */
#include "core/settings_store.h"

#include "core/conversion_error.h"
#include "core/profile_file.h"
#include "core/receiver_settings.h"

namespace {

QString Section(const SettingInfo& info) {
  return QString::fromLatin1(info.section);
}
QString Key(const SettingInfo& info) {
  return QString::fromLatin1(info.key);
}

void LoadOne(ProfileFile& file, ReceiverSettings& settings, const SettingInfo& info) {
  const QString section = Section(info);
  const QString key = Key(info);
  // The narrowing loses nothing: the largest default in the table, 900000000, fits a signed 32-bit
  // integer.
  const auto fallback = static_cast<std::int32_t>(info.fallback);
  switch (info.kind) {
    case SettingKind::kFrequency:
      settings.SetHz(info.id, static_cast<std::uint32_t>(file.ReadInteger(section, key, fallback)));
      break;
    case SettingKind::kFreeText:
      settings.SetText(info.id,
                       file.ReadString(section, key, QString::fromUtf8(info.text_fallback)));
      break;
    case SettingKind::kRadioGroup:
    case SettingKind::kDropDownList:
    case SettingKind::kSlider:
      settings.SetChoice(info.id, file.ReadInteger(section, key, fallback));
      break;
    // The number becomes text again and then passes the mask, so 1234 for a field of three places
    // is held as "123".
    case SettingKind::kMaskedNumber:
      settings.SetText(info.id, QString::number(file.ReadInteger(section, key, fallback)));
      break;
    case SettingKind::kByte:
      settings.SetByte(info.id, file.ReadInteger(section, key, fallback));
      break;
    case SettingKind::kCheck:
    case SettingKind::kFlag:
      settings.SetChecked(info.id, file.ReadInteger(section, key, fallback) != 0);
      break;
    // Read through ReadBool, unlike the check boxes, although SaveOne writes both kinds as 1 or 0.
    case SettingKind::kMode:
      settings.SetChecked(info.id, file.ReadBool(section, key, fallback != 0));
      break;
  }
}

// False when a numeric field holds no whole number: its key is left alone.
bool SaveOne(ProfileFile& file, const ReceiverSettings& settings, const SettingInfo& info) {
  const QString section = Section(info);
  const QString key = Key(info);
  switch (info.kind) {
    // Frequencies cross as signed 32-bit integers: 3000000000 Hz is handed over as -1294967296,
    // and the unsigned cast in LoadOne turns that number back into 3000000000.
    case SettingKind::kFrequency:
      file.WriteInteger(section, key, static_cast<std::int32_t>(settings.Hz(info.id)));
      break;
    case SettingKind::kFreeText:
      file.WriteString(section, key, settings.Text(info.id));
      break;
    case SettingKind::kRadioGroup:
    case SettingKind::kDropDownList:
    case SettingKind::kSlider:
      file.WriteInteger(section, key, settings.Choice(info.id));
      break;
    case SettingKind::kMaskedNumber:
      // Number throws before WriteInteger is entered, so an empty field, for example, leaves the
      // file's key untouched.
      try {
        file.WriteInteger(section, key, settings.Number(info.id));
      } catch (const ConversionError&) {
        return false;
      }
      break;
    case SettingKind::kByte:
      file.WriteInteger(section, key, settings.Byte(info.id));
      break;
    case SettingKind::kCheck:
    case SettingKind::kMode:
      file.WriteInteger(section, key, settings.Checked(info.id) ? 1 : 0);
      break;
    case SettingKind::kFlag:
      break;  // read only: only editing the file sets it
  }
  return true;
}

}  // namespace

void SettingsStore::Load(ProfileFile& file, ReceiverSettings& settings) {
  for (int i = 0; i < ReceiverSettings::kCount; ++i) {
    LoadOne(file, settings, ReceiverSettings::Info(static_cast<Setting>(i)));
  }
}

QStringList SettingsStore::Save(ProfileFile& file, const ReceiverSettings& settings) {
  QStringList unsaved;
  auto save = [&](Setting id) {
    const SettingInfo& info = ReceiverSettings::Info(id);
    if (!SaveOne(file, settings, info))
      unsaved.append(QString::fromUtf8(info.caption));
  };
  for (int i = 0; i < ReceiverSettings::kCount; ++i) {
    const auto id = static_cast<Setting>(i);
    // The mode is passed over at its own place in the table because it is written just ahead of
    // LcBo1; without the skip it would be written twice. The order becomes LcStep, LcMode, LcBo1.
    if (id == Setting::LcMode)
      continue;
    if (id == Setting::LcBo1)
      save(Setting::LcMode);
    save(id);
  }
  return unsaved;
}
