#pragma once

#include "core/receiver_settings.h"

#include <QChar>
#include <QString>

class Notices;
class ProfileFile;

// The checks the setup pages make when the user leaves the intermediate
// frequency fields and the two frequency limits. The widgets only call them
// and put the focus back into the field when a check says so.
class SetupChecks {
 public:
  SetupChecks(ReceiverSettings& settings, ProfileFile& settings_file, Notices& notices,
              QChar separator);

  // Leaving IF1 (20000 to 50000 kHz) or IF2 (400 to 30000 kHz either sign).
  // The value checked is the live setting, the field's text. A value out of
  // range is reported and replaced by the value in the settings file, which
  // is written only at shut-down, so the value the program started with;
  // false then: the user stays in the field. A text that holds no whole
  // number throws ConversionError and is left as it is.
  bool IF1_MaskEditExit();
  bool IF2_MaskEditExit();

  // Leaving a limit field (RxMinFrequency or RxMaxFrequency) whose text the
  // user changed: the text in MHz, a comma or a point before the decimals,
  // becomes the limit in whole Hz, truncated. A text that is not a number,
  // or a value that no 32-bit count of Hz holds, is reported and leaves the
  // limit as it was; false then: the user stays in the field. A minimum
  // above the maximum is accepted.
  bool MinMaxFreq_EditExit(Setting limit, const QString& text);

  static QString If1Warning() {
    return QStringLiteral(
        "Введено недопустимое значение ПЧ1!\n(Допустимы значения от 20 до 50 МГц)");
  }
  static QString If2Warning() {
    return QStringLiteral(
        "Введено недопустимое значение ПЧ2!\n(Допустимы значения от 400 до 30000 кГц с учетом "
        "знака)");
  }
  static QString LimitCharactersWarning() {
    return QStringLiteral("Неверно указаны предельные частоты!\nВведены недопустимые символы.");
  }
  // The limits are counts of Hz in 32 bits: 0 to 4294,967295 MHz.
  static QString LimitRangeWarning(QChar separator);

 private:
  bool CheckIf(Setting id, std::int64_t low, std::int64_t high, const QString& warning);

  ReceiverSettings& settings_;
  ProfileFile& settings_file_;
  Notices& notices_;
  QChar separator_;
};
