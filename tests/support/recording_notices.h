/*
 * Calls from the program land in public members that a test reads afterwards, and questions take
 * their answers from the front of lists the test fills beforehand. Open and save dialogs share one
 * answer list, so file answers must be queued in the order in which the dialogs will appear.
 */
#pragma once

#include "core/notices.h"

#include <QList>
#include <QPair>
#include <QStringList>

#include <functional>
#include <map>

// Records what the program would have told the user, and answers its
// questions from queues, so that no test blocks on a modal box.
class RecordingNotices : public Notices {
 public:
  void ShowNotice(int kind, const QString& text) override {
    notices.append({kind, text});
    // The notice is already recorded when the hook runs, so the hook can look it up or queue
    // further answers.
    if (on_notice)
      on_notice(kind, text);
  }
  void ShowStatusMessage(const QString& text) override {
    status_message = text;
    status_messages.append(text);
  }
  void SetPanelText(int panel, const QString& text) override { panels[panel] = text; }
  void MessageBeep(int type) override { beeps.append(type); }
  bool Confirm(const QString& text) override {
    confirmations.append(text);
    // With no answer queued the question is declined.
    return confirm_answers.isEmpty() ? false : confirm_answers.takeFirst();
  }
  QString AskOpenFileName(const QString& title, const QString& directory,
                          const QString& filter) override {
    file_dialogs.append({title, directory, filter, QString()});
    return file_answers.isEmpty() ? QString() : file_answers.takeFirst();
  }
  QString AskSaveFileName(const QString& title, const QString& directory, const QString& filter,
                          const QString& default_suffix) override {
    file_dialogs.append({title, directory, filter, default_suffix});
    return file_answers.isEmpty() ? QString() : file_answers.takeFirst();
  }

  // Empties the recorded lists but keeps the last status message, the panel texts, the queued
  // answers and the hook, so a test's setup survives between steps.
  void Clear() {
    notices.clear();
    status_messages.clear();
    beeps.clear();
    confirmations.clear();
    file_dialogs.clear();
  }
  QStringList NoticeTexts() const {
    QStringList texts;
    for (const auto& n : notices)
      texts.append(n.second);
    return texts;
  }

  struct FileDialog {
    QString title, directory, filter, suffix;
  };

  QList<QPair<int, QString>> notices;
  QString status_message;
  QStringList status_messages;
  std::map<int, QString> panels;
  QList<int> beeps;
  QStringList confirmations;
  QList<bool> confirm_answers;
  QList<FileDialog> file_dialogs;
  QStringList file_answers;
  std::function<void(int, const QString&)> on_notice;
};
