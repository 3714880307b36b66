/*
 * Builds the two kinds of conversion error, each quoting the rejected text in a Russian message
 * for the user.
 */
#include "core/conversion_error.h"

ConversionError ConversionError::NotAReal(const QString& text) {
  return ConversionError(
      QStringLiteral("«%1» не является допустимым вещественным числом.").arg(text));
}

ConversionError ConversionError::NotAnInteger(const QString& text) {
  return ConversionError(QStringLiteral("«%1» не является допустимым целым числом.").arg(text));
}
