#pragma once

#include <QApplication>
#include <QIcon>

#include <functional>

// The application object. A failure that no handler caught (a field that
// holds no number, a file that cannot be written) ends the running event
// handler and is shown in an error box; the program goes on.
class VexaApplication : public QApplication {
  Q_OBJECT

 public:
  VexaApplication(int& argc, char** argv);

  bool notify(QObject* receiver, QEvent* event) override;

  // Replaces the error box (tests record the message instead).
  void SetErrorHandler(std::function<void(const QString&)> handler) {
    error_handler_ = std::move(handler);
  }
  void ReportError(const QString& message);

  // The program's font: "MS Sans Serif" 11 px, or the nearest this desktop has.
  static QFont ProgramFont();
  // The program's icon at the sizes desktops ask for: the simplified drawing
  // up to 24 pixels, where the full one would blur, the full one above.
  static QIcon ProgramIcon();
  // The name of the desktop entry, the icon and the software-centre entry.
  static QString AppId() { return QStringLiteral("io.github.vexa.Vexa"); }

 private:
  std::function<void(const QString&)> error_handler_;
};
