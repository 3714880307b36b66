#pragma once

#include <QObject>
#include <QString>

#include <array>
#include <cstdint>

// Every setting of the settings file. The order is the order of the file's
// settings table, in which start-up reads them.
enum class Setting : int {
  RxFrequency,
  RxStep,
  KsScl,
  KsSdaIn,
  KsSdaOut,
  KsAs,
  KsLowFmax,
  KsMidFmax,
  KsCb,
  KsBsbLow,
  KsBsbMid,
  KsBsbHigh,
  LcCe,
  LcCl,
  LcDi,
  LcDo,
  LcXtal,
  LcStep,
  LcBo1,
  LcBo2,
  LcBo3,
  LcBo4,
  LcMode,
  RxCd,
  RxMute,
  RxIf1,
  RxIf2,
  RxKsMonitor,
  RxUseAdc,
  RxScanDelay,
  RxPllTimeout,
  RxHwDelay,
  RxHwDelayMul,
  RxSqlDelay,
  RxNoKs,
  RxMinFrequency,
  RxMaxFrequency,
  kCount
};

// The form in which a setting is held: the form of the control that shows it.
enum class SettingKind {
  kFrequency,     // a main-window field, unsigned 32-bit Hz
  kFreeText,      // an editable drop-down: any text
  kRadioGroup,    // a selected index; below 0 gives -1, past the end the last item
  kDropDownList,  // a selected index; outside the items gives no selection (-1)
  kMaskedNumber,  // the text of a numeric masked field, converted when read
  kByte,          // a main-window byte
  kCheck,         // a check box
  kMode,          // the AMIN/FMIN pair, read as a boolean
  kSlider,        // a track-bar position, clamped to its range
  kFlag,          // a main-window flag read from the file and never written
};

struct SettingInfo {
  Setting id;
  const char* section;
  const char* key;
  SettingKind kind;
  int items;                  // radio group / list items; the slider's maximum
  std::int64_t fallback;      // the default (index, state, number or Hz)
  const char* text_fallback;  // the default text of a free text
  int mask_places;            // masked numbers: how many places the mask has
  bool mask_sign;             // masked numbers: the first place may hold a sign
  const char* caption;        // how the user knows the field, for notices
};

// The live settings: the single source every reader reads at the moment of
// use. Setup widgets write into it as the user edits them, and follow its
// Changed signal.
class ReceiverSettings : public QObject {
  Q_OBJECT

 public:
  static constexpr int kCount = static_cast<int>(Setting::kCount);
  static const SettingInfo& Info(Setting id);

  ReceiverSettings();

  // Selected index (radio groups, lists) or slider position; -1 is no selection.
  int Choice(Setting id) const { return static_cast<int>(values_[Index(id)]); }
  bool Checked(Setting id) const { return values_[Index(id)] != 0; }
  const QString& Text(Setting id) const { return texts_[Index(id)]; }
  std::uint32_t Hz(Setting id) const { return static_cast<std::uint32_t>(values_[Index(id)]); }
  std::uint8_t Byte(Setting id) const { return static_cast<std::uint8_t>(values_[Index(id)]); }
  // The text of a numeric field converted as a whole decimal number; throws
  // ConversionError when it holds none.
  std::int32_t Number(Setting id) const;

  void SetChoice(Setting id, int index);
  void SetChecked(Setting id, bool checked);
  void SetText(Setting id, const QString& text);
  void SetHz(Setting id, std::uint32_t hz);
  void SetByte(Setting id, int value);

  // The main-window fields among the settings, by their own names.
  std::uint32_t CurrentFrequency() const { return Hz(Setting::RxFrequency); }
  void SetCurrentFrequency(std::uint32_t hz) { SetHz(Setting::RxFrequency, hz); }
  std::uint32_t MinFrequency() const { return Hz(Setting::RxMinFrequency); }
  std::uint32_t MaxFrequency() const { return Hz(Setting::RxMaxFrequency); }
  std::uint8_t CB() const { return Byte(Setting::KsCb); }
  bool NoKS() const { return Checked(Setting::RxNoKs); }

  // The S-meter check box is enabled only while the selector is monitored;
  // while it is not, its choice is remembered here.
  bool UseAdcEnabled() const { return use_adc_enabled_; }
  bool UseAdcRemembered() const { return use_adc_remembered_; }

  // What a numeric field admits: the characters that fit its mask, in order.
  static QString ApplyMask(const SettingInfo& info, const QString& text);

 signals:
  void Changed(Setting id);

 private:
  static int Index(Setting id) { return static_cast<int>(id); }
  void Store(Setting id, std::int64_t value);
  // The monitoring check box's handler, run whenever its state changes (also
  // when start-up sets it from the file).
  void KSMonitoring_CheckBoxClick(bool on);

  std::array<std::int64_t, kCount> values_{};
  std::array<QString, kCount> texts_;
  bool use_adc_enabled_ = true;
  bool use_adc_remembered_ = false;
};
