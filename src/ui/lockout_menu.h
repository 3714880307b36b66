#pragma once

#include <QMenu>

#include <cstdint>
#include <functional>
#include <optional>

class QAction;

// The choices of a timed lockout, as a menu for a button or a row: ten
// minutes, an hour, or until a time the user gives. The menu hands the end
// of the lockout (UTC milliseconds) to its handler; a cancelled question
// hands nothing.
class LockoutMenu : public QMenu {
  Q_OBJECT

 public:
  using Handler = std::function<void(std::int64_t until_ms)>;

  static constexpr std::int64_t kTenMinutesMs = 10 * 60 * 1000;
  static constexpr std::int64_t kOneHourMs = 60 * 60 * 1000;

  // `now` gives the time of day in UTC milliseconds.
  LockoutMenu(std::function<std::int64_t()> now, Handler handler, QWidget* parent = nullptr);

  QAction* TenMinutes() const { return ten_minutes_; }
  QAction* OneHour() const { return one_hour_; }
  QAction* Until() const { return until_; }

  // Asks for the end of a lockout in local time, from a minute ahead on;
  // nothing when the user cancels.
  static std::optional<std::int64_t> AskUntil(QWidget* parent, std::int64_t now_ms);

 private:
  std::function<std::int64_t()> now_;
  Handler handler_;
  QAction* ten_minutes_ = nullptr;
  QAction* one_hour_ = nullptr;
  QAction* until_ = nullptr;
};
