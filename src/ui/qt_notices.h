#pragma once

#include "core/notices.h"

class QWidget;

// The modal side of the notices for the running program: a beep, then a
// message box; confirmation boxes and file dialogs. The message line and the
// panel texts belong to the main window.
class QtNotices : public Notices {
 public:
  explicit QtNotices(QWidget* parent) : parent_(parent) {}

  void ShowNotice(int kind, const QString& text) override;
  void ShowStatusMessage(const QString& /*text*/) override {}
  void SetPanelText(int /*panel*/, const QString& /*text*/) override {}
  void MessageBeep(int type) override;
  bool Confirm(const QString& text) override;
  QString AskOpenFileName(const QString& title, const QString& directory,
                          const QString& filter) override;
  QString AskSaveFileName(const QString& title, const QString& directory, const QString& filter,
                          const QString& default_suffix) override;

 private:
  QWidget* parent_;
};
