/*
 * Turns a menu choice into the end time of a lockout and passes it to the handler. The two fixed
 * choices add their length to the current time; the third opens a dialog through AskUntil and
 * calls the handler only if that returns a time. All times passed around are UTC milliseconds, and
 * local time appears only inside the dialog.
 */
#include "ui/lockout_menu.h"

#include <QAction>
#include <QDateTime>
#include <QDateTimeEdit>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>

LockoutMenu::LockoutMenu(std::function<std::int64_t()> now, Handler handler, QWidget* parent)
    : QMenu(QStringLiteral("Блокировать"), parent),
      now_(std::move(now)),
      handler_(std::move(handler)) {
  setObjectName(QStringLiteral("Lockout_Menu"));
  setAccessibleName(QStringLiteral("Временная блокировка частоты"));
  ten_minutes_ = addAction(QStringLiteral("Блокировать на 10 минут"));
  ten_minutes_->setObjectName(QStringLiteral("LockoutTenMinutes_Action"));
  one_hour_ = addAction(QStringLiteral("Блокировать на 1 час"));
  one_hour_->setObjectName(QStringLiteral("LockoutOneHour_Action"));
  until_ = addAction(QStringLiteral("Блокировать до указанного времени…"));
  until_->setObjectName(QStringLiteral("LockoutUntil_Action"));
  menuAction()->setObjectName(QStringLiteral("Lockout_Action"));
  menuAction()->setToolTip(
      QStringLiteral("Пропускать частоту при сканировании до указанного времени"));

  // The clock is read when the action is triggered, not when the menu is built, so a menu that
  // lives for hours still counts from the moment of the choice.
  connect(ten_minutes_, &QAction::triggered, this, [this] { handler_(now_() + kTenMinutesMs); });
  connect(one_hour_, &QAction::triggered, this, [this] { handler_(now_() + kOneHourMs); });
  connect(until_, &QAction::triggered, this, [this] {
    if (const std::optional<std::int64_t> until = AskUntil(parentWidget(), now_()))
      handler_(*until);
  });
}

// The dialog lives on the stack and owns its widgets, so the edit's value is read before the
// function returns. Cancel, Esc and the close box give nullopt.
std::optional<std::int64_t> LockoutMenu::AskUntil(QWidget* parent, std::int64_t now_ms) {
  QDialog dialog(parent);
  dialog.setObjectName(QStringLiteral("LockoutUntil_Dialog"));
  dialog.setWindowTitle(QStringLiteral("Блокировка частоты"));
  auto* edit = new QDateTimeEdit(&dialog);
  edit->setObjectName(QStringLiteral("LockoutUntil_DateTimeEdit"));
  edit->setDisplayFormat(QStringLiteral("dd.MM.yyyy HH:mm"));
  edit->setCalendarPopup(true);
  // Whole minutes: a lockout that ends before it begins makes no sense.
  const std::int64_t minute = 60 * 1000;
  // The division drops the seconds and the added minute moves past the present: at 12:00:30 the
  // earliest choice is 12:01, and at 12:00:00 exactly it is 12:01 too.
  const QDateTime earliest =
      QDateTime::fromMSecsSinceEpoch((now_ms / minute + 1) * minute).toLocalTime();
  edit->setMinimumDateTime(earliest);
  // The suggested end is 60 minutes after the current whole minute: 13:00 when asked at 12:00:30.
  edit->setDateTime(QDateTime::fromMSecsSinceEpoch((now_ms / minute + 60) * minute).toLocalTime());
  auto* label = new QLabel(QStringLiteral("Пропускать до (местное время):"), &dialog);
  label->setBuddy(edit);
  edit->setAccessibleName(label->text());

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);

  auto* layout = new QFormLayout(&dialog);
  layout->addRow(label, edit);
  layout->addRow(buttons);
  // The size hint comes from the layout, so this has to follow the rows.
  dialog.setFixedSize(dialog.sizeHint());
  if (dialog.exec() != QDialog::Accepted)
    return std::nullopt;
  // Converts the local time shown in the edit back to UTC milliseconds.
  return edit->dateTime().toMSecsSinceEpoch();
}
