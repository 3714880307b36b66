#pragma once

#include "scan/scan_item.h"
#include "ui/scan.h"
#include "ui/vexa_main.h"

#include <QStringList>
#include <QTimer>

#include <functional>
#include <vector>

class ScanSkipData;

// Runs a scan of the whole program with `script` called every millisecond
// while it runs, as a user acting on the windows; a failed step (appended to
// the list) stops the scan and is reported, and so is a scan that has not
// ended after `limit_ms`.
inline QStringList RunScanScript(TForm1& form, const std::vector<ScanItem>& items,
                                 ScanSkipData& skip,
                                 const std::function<void(QStringList&)>& script,
                                 int limit_ms = 60000) {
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
  watchdog.setInterval(limit_ms);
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
