#pragma once

#include "scan/scan_item.h"
#include "scan/scan_skip_data.h"
#include "ui/scan.h"
#include "ui/vexa_main.h"

#include <QStringList>
#include <QTimer>

#include <functional>
#include <vector>

// Runs one scan of the program with `script` called every millisecond while
// it runs (from the scan's message pumps); a failed step stops the scan and is
// reported, and so is a scan that has not ended after a minute.
inline QStringList RunScanScript(TForm1& form, const std::vector<ScanItem>& items,
                                 ScanSkipData& skip,
                                 const std::function<void(QStringList&)>& script) {
  QStringList failures;
  QTimer timer;
  timer.setInterval(1);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    script(failures);
    if (!failures.isEmpty() && form.ScanWindow() != nullptr)
      form.ScanWindow()->RequestStop();
  });
  QTimer watchdog;
  watchdog.setSingleShot(true);
  watchdog.setInterval(60000);
  QObject::connect(&watchdog, &QTimer::timeout, [&] {
    failures.append(QStringLiteral("the scan did not end"));
    if (form.ScanWindow() != nullptr)
      form.ScanWindow()->RequestStop();
  });
  timer.start();
  watchdog.start();
  form.RunScan(items, skip);
  return failures;
}
