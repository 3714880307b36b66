#pragma once

#include <QChar>
#include <QString>

// The texts the program writes into the scan task list, in the form the
// scan entry parser reads back.
namespace scan_entry_text {

// A range: start and stop in MHz with 9 significant digits, the step in kHz
// with 4, as "start - stop - step". A number that the general form would
// write with an exponent (a step of 10 000 kHz or more) is written in plain
// decimal form instead: the exponent's letter and sign would read as a
// separator and a fourth number, and the line would be refused.
QString RangeText(double start_mhz, double stop_mhz, double step_khz, QChar separator);

// A single frequency: its MHz text, as the ignore list holds it too.
QString FrequencyText(double mhz, QChar separator);

// The general decimal form with `precision` significant digits, but never
// with an exponent: a large value keeps all its integer digits (rounded to a
// whole number), a small one is written with leading zeros.
QString PlainGeneral(double x, int precision, QChar separator);

}  // namespace scan_entry_text
