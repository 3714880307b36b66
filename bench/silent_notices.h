#pragma once

#include "core/notices.h"

#include <QString>

#include <cstdio>

// Notices for benchmarks: nothing waits for an answer, and a notice (which
// would mean the measured work failed) goes to standard error.
class SilentNotices : public Notices {
 public:
  void ShowNotice(int, const QString& text) override {
    std::fprintf(stderr, "notice: %s\n", qPrintable(text));
  }
  void ShowStatusMessage(const QString&) override {}
  void SetPanelText(int, const QString&) override {}
  void MessageBeep(int) override {}
  bool Confirm(const QString&) override { return false; }
  QString AskOpenFileName(const QString&, const QString&, const QString&) override { return {}; }
  QString AskSaveFileName(const QString&, const QString&, const QString&, const QString&) override {
    return {};
  }
};
