#pragma once

#include <QString>
#include <QStringList>

// How the program talks to the user. The main window implements it with
// message boxes, a beep and the status bar; tests use a recorder, so no test
// ever blocks on a modal box.
class Notices {
 public:
  // Kinds of ShowNotice, with the Windows beep each one sounds.
  enum Kind { kPlain = 0, kWarning = 1, kError = 2, kInformation = 3 };
  // MessageBeep sound types.
  enum Beep {
    kBeepDefault = 0x00,
    kBeepHand = 0x10,
    kBeepExclamation = 0x30,
    kBeepAsterisk = 0x40
  };

  virtual ~Notices() = default;

  // A beep, then a modal box of the kind; returns when the user closed it.
  virtual void ShowNotice(int kind, const QString& text) = 0;
  // The message line above the status bar; an empty text clears it.
  virtual void ShowStatusMessage(const QString& text) = 0;
  // The text of status panel 0, 1 or 5.
  virtual void SetPanelText(int panel, const QString& text) = 0;
  // A sound alone.
  virtual void MessageBeep(int type) = 0;
  // A yes/no confirmation box without a beep; true for Yes.
  virtual bool Confirm(const QString& text) = 0;
  // File dialogs; an empty result means the user cancelled.
  virtual QString AskOpenFileName(const QString& title, const QString& directory,
                                  const QString& filter) = 0;
  virtual QString AskSaveFileName(const QString& title, const QString& directory,
                                  const QString& filter, const QString& default_suffix) = 0;
};
