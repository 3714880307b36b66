#pragma once

#include "scan/scan_engine.h"
#include "scan/scan_item.h"
#include "ui/freq_form.h"
#include "ui/scan.h"
#include "ui/vexa_main.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <vector>

class ScanSkipData;

// What a scan shows of its progress: the pass, the frequency, and the
// carrier-found dialog with its countdown. While any of it changes, the scan
// is getting on.
inline QString ScanProgress(TScanForm* scan) {
  if (scan == nullptr)
    return QString();
  QString seen = scan->findChild<QLabel*>(QStringLiteral("Pass_Label"))->text() + QLatin1Char('|') +
                 scan->findChild<QLineEdit*>(QStringLiteral("ScanF_MaskEdit"))->displayText();
  if (TFreqForm* dialog = scan->FreqForm()) {
    seen += QLatin1Char('|') +
            dialog->findChild<QLineEdit*>(QStringLiteral("F_MaskEdit"))->displayText() +
            QLatin1Char('|') +
            QString::number(
                dialog->findChild<QProgressBar*>(QStringLiteral("Time_ProgressBar"))->value());
  }
  return seen;
}

// Runs a scan of the whole program with `script` called every millisecond
// while it runs, as a user acting on the windows; a failed step (appended to
// the list) stops the scan and is reported. So is a scan that goes nowhere:
// one whose shown progress stays the same for `still_calls` calls of the
// script, or one that runs beyond `most_passes` passes, which no test needs.
// The bounds follow the scan, not the clock, so a slow build is given the
// time it takes and a fault fails within seconds.
inline QStringList RunScanScript(TForm1& form, const std::vector<ScanItem>& items,
                                 ScanSkipData& skip,
                                 const std::function<void(QStringList&)>& script,
                                 int still_calls = 3000, int most_passes = 20) {
  QStringList failures;
  QString last;
  int still = 0;
  QTimer timer;
  timer.setInterval(1);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    script(failures);
    TScanForm* scan = form.ScanWindow();
    const QString now = ScanProgress(scan);
    still = now == last ? still + 1 : 0;
    last = now;
    if (scan != nullptr && failures.isEmpty()) {
      if (still >= still_calls)
        failures.append(QStringLiteral("the scan made no progress: ") + now);
      if (scan->Engine().Pass() > most_passes)
        failures.append(QStringLiteral("the scan ran past pass %1").arg(most_passes));
    }
    if (!failures.isEmpty() && scan != nullptr)
      scan->RequestStop();
  });
  timer.start();
  form.RunScan(items, skip);
  return failures;
}
