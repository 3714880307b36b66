#pragma once

#include <QObject>
#include <QPoint>
#include <QString>

#include <memory>

class QSocketNotifier;
struct xcb_connection_t;

// A window manager of the smallest kind for tests on an X server of their
// own (Xvfb): it places every window that is mapped without asking for a
// position of its own at one point of the screen, as a placing manager does,
// then grants whatever the program asks (moves, resizes). It draws no frames, so what it reports is
// the program's own window. It runs on the test's event loop, on an X connection of its own.
class PlacingWindowManager : public QObject {
  Q_OBJECT

 public:
  explicit PlacingWindowManager(QPoint place);
  ~PlacingWindowManager() override;

  // False when no X display could be opened or another manager runs there.
  bool Running() const { return running_; }
  // What the window manager reads as the window's title (_NET_WM_NAME).
  QString Title(quint32 window);
  // Where the window is on the screen, as the X server has it.
  QPoint Position(quint32 window);

 private:
  void HandleEvents();
  // The window's size hints ask for the position it has (USPosition or PPosition).
  bool AsksForPosition(quint32 window);
  quint32 Atom(const char* name);

  QPoint place_;
  xcb_connection_t* connection_ = nullptr;
  quint32 root_ = 0;
  bool running_ = false;
  std::unique_ptr<QSocketNotifier> notifier_;
};
