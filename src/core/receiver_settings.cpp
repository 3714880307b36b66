/*
 * Describes the settings in one constant table and keeps their live values in two arrays indexed
 * by the enum's number: texts_ for free texts and masked numbers, values_ for the other kinds.
 * SetChoice, SetText and SetByte first fit the input to the setting. A value is then stored, and
 * Changed emitted, only if it differs from the one held. A change of RxKsMonitor also runs the
 * handler that turns RxUseAdc off or restores it.
 */
#include "core/receiver_settings.h"

#include "core/number_text.h"

#include <algorithm>

namespace {

using K = SettingKind;

// Section, key, kind, items, default, default text, mask places, sign, caption.
constexpr SettingInfo kSettings[] = {
    {Setting::RxFrequency, "RX", "Frequency", K::kFrequency, 0, 150000000, "", 0, false,
     "Частота приема"},
    {Setting::RxStep, "RX", "Step", K::kFreeText, 0, 0, "25", 0, false, "Шаг"},
    {Setting::KsScl, "KS-H-148", "SCL", K::kRadioGroup, 8, 3, "", 0, false, "SCL"},
    {Setting::KsSdaIn, "KS-H-148", "SDA-in", K::kRadioGroup, 5, 2, "", 0, false, "SDA (вход)"},
    {Setting::KsSdaOut, "KS-H-148", "SDA-out", K::kRadioGroup, 4, 0, "", 0, false, "SDA (выход)"},
    {Setting::KsAs, "KS-H-148", "AS", K::kDropDownList, 4, 1, "", 0, false,
     "Напряжение выбора адреса"},
    {Setting::KsLowFmax, "KS-H-148", "LOW_Fmax", K::kMaskedNumber, 0, 184000, "", 6, false,
     "граница между диапазонами LOW и MID"},
    {Setting::KsMidFmax, "KS-H-148", "MID_Fmax", K::kMaskedNumber, 0, 478000, "", 6, false,
     "граница между диапазонами MID и HIGH"},
    {Setting::KsCb, "KS-H-148", "CB", K::kByte, 0, 0, "", 0, false, "Байт управления"},
    {Setting::KsBsbLow, "KS-H-148", "BSB_Low", K::kByte, 0, 1, "", 0, false, "Байт LOW"},
    {Setting::KsBsbMid, "KS-H-148", "BSB_Mid", K::kByte, 0, 2, "", 0, false, "Байт MID"},
    {Setting::KsBsbHigh, "KS-H-148", "BSB_High", K::kByte, 0, 4, "", 0, false, "Байт HIGH"},
    {Setting::LcCe, "LC72131", "CE", K::kRadioGroup, 8, 0, "", 0, false, "CE"},
    {Setting::LcCl, "LC72131", "CL", K::kRadioGroup, 8, 1, "", 0, false, "CL"},
    {Setting::LcDi, "LC72131", "DI", K::kRadioGroup, 8, 2, "", 0, false, "DI"},
    {Setting::LcDo, "LC72131", "DO", K::kRadioGroup, 5, 1, "", 0, false, "DO"},
    {Setting::LcXtal, "LC72131", "XTAL", K::kRadioGroup, 2, 1, "", 0, false, "Кварцевый резонатор"},
    {Setting::LcStep, "LC72131", "Step", K::kDropDownList, 4, 3, "", 0, false, "Минимальный шаг"},
    {Setting::LcBo1, "LC72131", "BO1", K::kCheck, 0, 1, "", 0, false, "BO1"},
    {Setting::LcBo2, "LC72131", "BO2", K::kCheck, 0, 1, "", 0, false, "BO2"},
    {Setting::LcBo3, "LC72131", "BO3", K::kCheck, 0, 1, "", 0, false, "BO3"},
    {Setting::LcBo4, "LC72131", "BO4", K::kCheck, 0, 1, "", 0, false, "BO4"},
    {Setting::LcMode, "LC72131", "Mode", K::kMode, 0, 1, "", 0, false, "AMIN/FMIN"},
    {Setting::RxCd, "Receiver", "CD", K::kRadioGroup, 5, 0, "", 0, false, "Сигнал наличия несущей"},
    {Setting::RxMute, "Receiver", "MUTE", K::kRadioGroup, 8, 4, "", 0, false, "Блокировка ШП"},
    {Setting::RxIf1, "Receiver", "IF1", K::kMaskedNumber, 0, 38000, "", 5, false, "ПЧ1"},
    {Setting::RxIf2, "Receiver", "IF2", K::kMaskedNumber, 0, 10700, "", 6, true, "ПЧ2"},
    {Setting::RxKsMonitor, "Receiver", "KS_Monitor", K::kCheck, 0, 1, "", 0, false,
     "Проводить постоянный опрос селектора каналов"},
    {Setting::RxUseAdc, "Receiver", "UseADC", K::kCheck, 0, 0, "", 0, false,
     "Использовать значение АЦП селектора для S-метра"},
    {Setting::RxScanDelay, "Receiver", "ScanDelay", K::kMaskedNumber, 0, 10, "", 3, false,
     "длительность паузы перед продолжением сканирования"},
    {Setting::RxPllTimeout, "Receiver", "PLLTimeout", K::kMaskedNumber, 0, 50, "", 3, false,
     "максимальное время ожидания захвата частоты"},
    {Setting::RxHwDelay, "Receiver", "HWDelay", K::kSlider, 20, 2, "", 0, false,
     "Временная задержка при обмене данными"},
    {Setting::RxHwDelayMul, "Receiver", "HWDelayMul", K::kDropDownList, 5, 4, "", 0, false,
     "Множитель временной задержки"},
    {Setting::RxSqlDelay, "Receiver", "SQLDelay", K::kMaskedNumber, 0, 0, "", 2, false,
     "задержка между установкой частоты и проверкой ШП"},
    {Setting::RxNoKs, "Receiver", "NoKS", K::kFlag, 0, 0, "", 0, false, "NoKS"},
    {Setting::RxMinFrequency, "Receiver", "MinFrequency", K::kFrequency, 0, 40000000, "", 0, false,
     "Min"},
    {Setting::RxMaxFrequency, "Receiver", "MaxFrequency", K::kFrequency, 0, 900000000, "", 0, false,
     "Max"},
};

// An enum entry without a row stops the build here; otherwise Info could read past the table's
// end.
static_assert(std::size(kSettings) == static_cast<size_t>(Setting::kCount));

// Info indexes the table instead of searching it, so row i must carry the id with number i. The
// count check alone would not notice two swapped rows.
constexpr bool TableInOrder() {
  for (size_t i = 0; i < std::size(kSettings); ++i) {
    if (static_cast<size_t>(kSettings[i].id) != i)
      return false;
  }
  return true;
}
static_assert(TableInOrder());

// Compares with the ASCII digits because QChar::isDigit would also admit the digits of other
// scripts.
bool IsMaskDigit(QChar c) {
  return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

}  // namespace

// The id must name a real setting: kCount would index one past the last row.
const SettingInfo& ReceiverSettings::Info(Setting id) {
  return kSettings[Index(id)];
}

// Fills the arrays directly, so nothing is emitted and the monitoring handler does not run. The
// defaults are therefore not clamped or masked, and each table row must hold one that fits. The
// default of 1 for RxKsMonitor agrees with use_adc_enabled_ starting as true.
ReceiverSettings::ReceiverSettings() {
  for (const SettingInfo& info : kSettings) {
    const int i = Index(info.id);
    switch (info.kind) {
      case SettingKind::kFreeText:
        texts_[i] = QString::fromUtf8(info.text_fallback);
        break;
      case SettingKind::kMaskedNumber:
        texts_[i] = QString::number(info.fallback);
        break;
      default:
        values_[i] = info.fallback;
        break;
    }
  }
}

// Reads texts_ only, so it serves the kinds held as text; choices, bytes and check states lie in
// values_ and are not seen here.
std::int32_t ReceiverSettings::Number(Setting id) const {
  return number_text::ParseWholeNumber(Text(id));
}

// The new value is in place before Changed goes out, so a slot that reads the setting sees it. The
// handler comes last and re-enters this method for RxUseAdc, which does not start the handler
// again, so the nesting ends there.
void ReceiverSettings::Store(Setting id, std::int64_t value) {
  if (values_[Index(id)] == value)
    return;
  values_[Index(id)] = value;
  emit Changed(id);
  if (id == Setting::RxKsMonitor)
    KSMonitoring_CheckBoxClick(value != 0);
}

// Out-of-range input depends on the kind: 12 in a radio group of 8 items becomes 7, while 4 in a
// drop-down list of 4 items becomes -1.
void ReceiverSettings::SetChoice(Setting id, int index) {
  const SettingInfo& info = Info(id);
  switch (info.kind) {
    case SettingKind::kRadioGroup:
      index = index < 0 ? -1 : std::min(index, info.items - 1);
      break;
    case SettingKind::kDropDownList:
      if (index < 0 || index >= info.items)
        index = -1;
      break;
    // Here items is the highest position, not a count: with 20, positions 0 to 20 are valid and 25
    // becomes 20.
    case SettingKind::kSlider:
      index = std::clamp(index, 0, info.items);
      break;
    default:
      break;
  }
  Store(id, index);
}

void ReceiverSettings::SetChecked(Setting id, bool checked) {
  Store(id, checked ? 1 : 0);
}

void ReceiverSettings::SetText(Setting id, const QString& text) {
  const SettingInfo& info = Info(id);
  // The mask is applied before the comparison, so input that differs only in refused characters,
  // such as "50x" over "50", counts as no change.
  const QString value = info.kind == SettingKind::kMaskedNumber ? ApplyMask(info, text) : text;
  if (texts_[Index(id)] == value)
    return;
  texts_[Index(id)] = value;
  emit Changed(id);
}

void ReceiverSettings::SetHz(Setting id, std::uint32_t hz) {
  Store(id, hz);
}

// Keeps the low eight bits, so 256 becomes 0 and -1 becomes 255.
void ReceiverSettings::SetByte(Setting id, int value) {
  Store(id, value & 0xFF);
}

void ReceiverSettings::KSMonitoring_CheckBoxClick(bool on) {
  // The monitoring check box's click handler: the S-meter choice is only
  // available while the selector is polled, and is remembered meanwhile.
  if (on) {
    use_adc_enabled_ = true;
    // Announces the new enabled state, which is not a stored value; SetChecked emits by itself
    // only if the check state changes too.
    emit Changed(Setting::RxUseAdc);
    SetChecked(Setting::RxUseAdc, use_adc_remembered_);
  } else {
    use_adc_enabled_ = false;
    // Must come before the box is cleared below, or the remembered choice would be false each
    // time. A ticked box thus reads 0 while monitoring is off and 1 again afterwards.
    use_adc_remembered_ = Checked(Setting::RxUseAdc);
    emit Changed(Setting::RxUseAdc);
    SetChecked(Setting::RxUseAdc, false);
  }
}

// Refused characters are skipped and use up no place, while a sign does use one. With six places
// and a sign allowed, " -10 700" gives "-10700", "1-5" gives "15" and "-1234567" gives "-12345".
QString ReceiverSettings::ApplyMask(const SettingInfo& info, const QString& text) {
  QString out;
  for (const QChar c : text) {
    if (out.size() >= info.mask_places)
      break;
    const bool sign_place = out.isEmpty() && info.mask_sign;
    if (IsMaskDigit(c) || (sign_place && (c == QLatin1Char('+') || c == QLatin1Char('-')))) {
      out.append(c);
    }
  }
  return out;
}
