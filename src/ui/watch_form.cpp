/*
 * Builds a window with two lists that are views straight onto the main window's PriorityList and
 * LockoutList, so an edit made here lands in the shared lists at once. Button clicks change those
 * models; signals from the models and the selection then bring the label, the lift button and the
 * interval box up to date. A one-second timer drives Tick, which drops ended lockouts and hands
 * the list the current time. That timer runs from showEvent until the first tick that finds the
 * window hidden.
 */
#include "ui/watch_form.h"

#include "core/notices.h"
#include "core/number_text.h"
#include "scan/lockout_list.h"
#include "scan/priority_list.h"
#include "ui/freq_inp.h"
#include "ui/list_box.h"
#include "ui/vexa_main.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

namespace {

QListView* ListBox(QWidget* parent, const char* name, QAbstractItemModel* model,
                   const QString& accessible_name) {
  QListView* view = list_box::Make(parent, name, model, accessible_name);
  view->setMinimumSize(180, 150);
  return view;
}

}  // namespace

// The main window is the Qt parent and so deletes this one, while Qt::Window keeps it a separate
// top-level window. The owner's two lists must exist before this runs, since the views and
// connections bind to them here.
TWatchForm::TWatchForm(TForm1& owner) : QWidget(&owner, Qt::Window), owner_(owner) {
  setObjectName(QStringLiteral("WatchForm"));
  setWindowTitle(QStringLiteral("Приоритет и блокировки"));
  setAccessibleName(windowTitle());

  auto* priority_group = new QGroupBox(QStringLiteral(" Приоритетные частоты "), this);
  priority_group->setObjectName(QStringLiteral("Priority_GroupBox"));
  priority_view_ = ListBox(priority_group, "Priority_ListBox", &owner_.Priority(),
                           QStringLiteral("Приоритетные частоты"));
  priority_view_->setToolTip(
      QStringLiteral("Во время сканирования эти частоты проверяются через заданный интервал"));
  priority_view_->setAccessibleDescription(priority_view_->toolTip());
  auto* add = new QPushButton(style()->standardIcon(QStyle::SP_FileDialogNewFolder),
                              QStringLiteral("Добавить"), priority_group);
  add->setObjectName(QStringLiteral("PriorityAdd_BitBtn"));
  add->setAccessibleName(QStringLiteral("Добавить приоритетную частоту"));
  add->setAutoDefault(false);
  priority_del_ = new QToolButton(priority_group);
  priority_del_->setObjectName(QStringLiteral("PriorityDel_SpeedButton"));
  priority_del_->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
  priority_del_->setAutoRaise(true);
  priority_del_->setToolTip(QStringLiteral("Удалить строку"));
  priority_del_->setAccessibleName(QStringLiteral("Удалить приоритетную частоту"));

  interval_ = new QSpinBox(priority_group);
  interval_->setObjectName(QStringLiteral("PriorityInterval_SpinBox"));
  interval_->setRange(0, PriorityList::kMaxInterval);
  interval_->setSuffix(QStringLiteral(" с"));
  // Qt shows this text in place of the minimum, so 0 reads as "off" and not as zero seconds.
  interval_->setSpecialValueText(QStringLiteral("выкл."));
  // Set before the connections below are made, so the starting value is not sent back to the list
  // as if it were an edit.
  interval_->setValue(owner_.Priority().Interval());
  auto* interval_label = new QLabel(QStringLiteral("Проверять каждые:"), priority_group);
  interval_label->setObjectName(QStringLiteral("PriorityInterval_Label"));
  interval_label->setBuddy(interval_);
  interval_->setAccessibleName(QStringLiteral("Интервал проверки приоритетных частот"));
  interval_->setToolTip(QStringLiteral("0 — проверка выключена"));
  interval_->setAccessibleDescription(interval_->toolTip());

  auto* priority_layout = new QGridLayout(priority_group);
  auto* priority_buttons = new QHBoxLayout;
  priority_buttons->addWidget(add, 1);
  priority_buttons->addWidget(priority_del_);
  priority_layout->addLayout(priority_buttons, 0, 0, 1, 2);
  priority_layout->addWidget(priority_view_, 1, 0, 1, 2);
  priority_layout->addWidget(interval_label, 2, 0);
  priority_layout->addWidget(interval_, 2, 1);

  auto* lockout_group = new QGroupBox(QStringLiteral(" Временные блокировки "), this);
  lockout_group->setObjectName(QStringLiteral("Lockouts_GroupBox"));
  lockout_view_ = ListBox(lockout_group, "Lockouts_ListBox", &owner_.Lockouts(),
                          QStringLiteral("Временные блокировки"));
  lockout_view_->setToolTip(
      QStringLiteral("Частоты, пропускаемые при сканировании, и сколько еще осталось"));
  lockout_view_->setAccessibleDescription(lockout_view_->toolTip());
  lockouts_empty_ = new QLabel(QStringLiteral("Блокировок нет"), lockout_group);
  lockouts_empty_->setObjectName(QStringLiteral("LockoutsEmpty_Label"));
  lift_ = new QPushButton(style()->standardIcon(QStyle::SP_DialogResetButton),
                          QStringLiteral("Снять блокировку"), lockout_group);
  lift_->setObjectName(QStringLiteral("LockoutLift_BitBtn"));
  lift_->setAccessibleName(lift_->text());
  lift_->setAutoDefault(false);
  auto* lockout_layout = new QGridLayout(lockout_group);
  lockout_layout->addWidget(lockouts_empty_, 0, 0);
  lockout_layout->addWidget(lockout_view_, 1, 0);
  lockout_layout->addWidget(lift_, 2, 0);

  auto* layout = new QHBoxLayout(this);
  layout->addWidget(priority_group);
  layout->addWidget(lockout_group);
  // The window keeps to the layout's size hint and cannot be resized by hand.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  connect(add, &QPushButton::clicked, this, &TWatchForm::PriorityAdd_BitBtnClick);
  connect(priority_del_, &QToolButton::clicked, this, &TWatchForm::PriorityDel_SpeedButtonClick);
  connect(lift_, &QPushButton::clicked, this, &TWatchForm::LockoutLift_BitBtnClick);
  // The box and the list are tied both ways. The pair does not loop, because setValue emits
  // valueChanged only when the value differs: an interval echoed to a box that already shows it
  // ends there.
  connect(interval_, &QSpinBox::valueChanged, &owner_.Priority(), &PriorityList::SetInterval);
  connect(&owner_.Priority(), &PriorityList::IntervalChanged, interval_, &QSpinBox::setValue);
  // The label depends on the rows and the lift button on the selection, so either kind of change
  // runs the same refresh.
  const auto changed = [this] { ShowLockoutState(); };
  connect(&owner_.Lockouts(), &QAbstractItemModel::rowsInserted, this, changed);
  connect(&owner_.Lockouts(), &QAbstractItemModel::rowsRemoved, this, changed);
  connect(&owner_.Lockouts(), &QAbstractItemModel::modelReset, this, changed);
  connect(lockout_view_->selectionModel(), &QItemSelectionModel::selectionChanged, this, changed);

  tick_ = new QTimer(this);
  tick_->setInterval(1000);
  connect(tick_, &QTimer::timeout, this, &TWatchForm::Tick);
  // The window is not visible yet, so this call leaves the timer stopped and only sets the first
  // state of the list, label and button.
  Tick();
}

int TWatchForm::PrioritySelection() const {
  return list_box::SelectedRow(priority_view_);
}

int TWatchForm::LockoutSelection() const {
  return list_box::SelectedRow(lockout_view_);
}

void TWatchForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Ticking first puts the right times on screen without a second's wait. Starting the timer comes
  // last, so a stop inside Tick cannot undo it.
  Tick();
  tick_->start();
}

void TWatchForm::keyPressEvent(QKeyEvent* event) {
  // Only a bare Esc closes; Esc with a modifier goes on to the base class like other keys.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

void TWatchForm::Tick() {
  // One reading of the clock serves both calls, so the rows that go and the times left on the rest
  // agree.
  const std::int64_t now = owner_.UtcNowMs();
  owner_.Lockouts().DropExpired(now);
  owner_.Lockouts().SetNow(now);
  // After a close the timer fires once more, finds the window hidden and stops; showEvent starts
  // it again.
  if (!isVisible())
    tick_->stop();
  ShowLockoutState();
}

void TWatchForm::ShowLockoutState() {
  lockouts_empty_->setVisible(owner_.Lockouts().IsEmpty());
  // A negative row means that nothing is selected, so there is nothing to lift.
  lift_->setEnabled(LockoutSelection() >= 0);
}

void TWatchForm::PriorityAdd_BitBtnClick() {
  double mhz = 0;
  bool cancelled = true;
  {
    // The inner block destroys the input form before the list is changed or a message is shown.
    TFreqInputForm form(this, owner_.Limits(), owner_, owner_.Separator());
    cancelled = form.InputFrequency(mhz);
  }
  if (cancelled)
    return;
  const std::uint32_t hz = number_text::NearestHz(mhz);
  PriorityList& priority = owner_.Priority();
  // A refused frequency is reported but does not end the method: the search below still runs and
  // selects the row that already holds it.
  if (!priority.Add(hz)) {
    owner_.ShowStatusMessage(QStringLiteral("Частота %1 МГц уже есть в списке приоритетных.")
                                 .arg(number_text::FormatReal(mhz, owner_.Separator())));
  }
  // Add does not say where the frequency stands, so its row is looked up by value, for a new entry
  // and a duplicate alike.
  for (int row = 0; row < priority.Count(); ++row) {
    if (priority.Frequency(row) == hz)
      priority_view_->setCurrentIndex(priority.index(row));
  }
}

// After a removal Qt can move the current row to a neighbour. Clearing the selection keeps a
// second click from deleting that one too.
void TWatchForm::PriorityDel_SpeedButtonClick() {
  if (owner_.Priority().Remove(PrioritySelection()))
    priority_view_->selectionModel()->clear();
}

// Clears the selection after a lift for the same reason as the priority list does. The refresh
// runs whether or not a row was lifted, so the button matches the selection in both cases.
void TWatchForm::LockoutLift_BitBtnClick() {
  if (owner_.Lockouts().LiftRow(LockoutSelection()))
    lockout_view_->selectionModel()->clear();
  ShowLockoutState();
}
