#pragma once

#include "scan/scan_display.h"
#include "scan/scan_engine.h"
#include "ui/vexa_application.h"

#include <QString>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>

// A scan window that shows nothing, pumps nothing and stops the scan at a
// pause; a benchmark overrides what it counts.
struct NullScanDisplay : ScanDisplay {
  void ShowPass(int) override {}
  void ShowTask(const QString&) override {}
  void ShowSkipped(int) override {}
  void ShowFrequency(std::uint32_t) override {}
  void ShowProgress(int) override {}
  void ShowElapsed(std::int64_t) override {}
  void PumpMessages() override {}
  void SetControlPageEnabled(bool) override {}
  void BeginPause(bool) override {}
  int PauseDialog(std::uint32_t) override { return ScanEngine::kStop; }
  void EndPause() override {}
};

// The main of a benchmark with windows: the program's application object on
// the offscreen platform (unless QT_QPA_PLATFORM names another), the
// registered benchmarks, then `after`.
inline int RunWithApplication(int argc, char** argv, const std::function<void()>& after = {}) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  VexaApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (after)
    after();
  return 0;
}
