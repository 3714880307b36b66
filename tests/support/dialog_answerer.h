#pragma once

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

// Answers modal dialogs as a user would: whenever a new dialog of type T is
// the active modal widget, the next action is run on it (fill, click, press a
// key). Dialogs beyond the list are cancelled, so no test can hang.
template <typename T>
class DialogAnswerer {
 public:
  using Action = std::function<void(T*)>;

  explicit DialogAnswerer(QList<Action> actions) : actions_(std::move(actions)) {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
    timer_.start();
  }

  int Answered() const { return answered_; }

 private:
  void Poll() {
    auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
    if (dialog == nullptr || dialog == last_)
      return;
    last_ = dialog;
    ++answered_;
    if (actions_.isEmpty()) {
      dialog->reject();
      return;
    }
    actions_.takeFirst()(dialog);
  }

  QList<Action> actions_;
  QTimer timer_;
  QPointer<T> last_;
  int answered_ = 0;
};
