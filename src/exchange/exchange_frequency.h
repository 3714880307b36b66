#pragma once

#include <QChar>
#include <QString>

// Frequencies between outside lists (whole Hz) and the catalogue (MHz).
namespace exchange_frequency {

// The catalogue frequency of a whole-Hz value: the same extended-precision
// product the channels file and HzToMHz use, so that lookups find it.
double CatalogueMHz(qint64 hz);

// The nearest whole Hz of a catalogue frequency. False when there is none a
// radio list can hold (zero, negative, not a number, absurdly high).
bool NearestWholeHz(double mhz, qint64* hz);

// The frequency in MHz as the program writes numbers ("145,5").
QString MHzText(qint64 hz, QChar separator);

}  // namespace exchange_frequency
