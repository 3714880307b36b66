#pragma once

#include <QApplication>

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

 private:
  std::function<void(const QString&)> error_handler_;
};
