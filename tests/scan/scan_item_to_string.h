#pragma once

#include "scan/scan_item.h"

#include <QByteArray>
#include <QTest>

// How a failing comparison prints a scan item.
inline char* toString(const ScanItem& item) {
  return qstrdup(QByteArray("{" + QByteArray::number(item.start) + ", " +
                            QByteArray::number(item.stop) + ", " + QByteArray::number(item.step) +
                            "}")
                     .constData());
}
