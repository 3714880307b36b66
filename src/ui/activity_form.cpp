/*
 * Shows the scanner's activity log in a window with three tabs: a table of records, a summary per
 * frequency, and charts of hits. Control runs one way: the filter fields start a short timer, the
 * timer calls ApplyFilter, and Show stores the filter, passes it to the record table and marks the
 * summary and charts stale. A stale page is read again when it is the open one, so switching tabs
 * may run a query. Row commands take their target from SelectedFrequency, which depends on the
 * open tab. The last chosen frequency is kept in timeline_hz_, because the chart tab has no table
 * of its own to choose from.
 */
#include "ui/activity_form.h"

#include "activity/activity_csv.h"
#include "activity/activity_log.h"
#include "activity/activity_table_model.h"
#include "activity/activity_texts.h"
#include "activity/frequency_summary_model.h"
#include "activity/hit_queries.h"
#include "catalogue/catalogue.h"
#include "core/conversion_error.h"
#include "core/number_text.h"
#include "core/window_geometry.h"
#include "scan/ignore_list.h"
#include "scan/lockout_list.h"
#include "ui/control_page.h"
#include "ui/input_form.h"
#include "ui/lockout_menu.h"
#include "ui/scan_page.h"
#include "ui/vexa_main.h"

#include <QAction>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDateTimeAxis>
#include <QDateTimeEdit>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <QScatterSeries>
#include <QScreen>
#include <QShortcut>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace {

// Passed to the timeline query as its limit argument; RefreshTimeline makes one scatter point out
// of each record it gets back.
constexpr int kTimelinePoints = 5000;
// The page numbers must follow the order of the addTab calls in BuildPages: they are compared with
// the tab widget's current index to decide what to read and where the selection lives.
constexpr int kRecordsPage = 0;
constexpr int kSummaryPage = 1;
constexpr int kChartPage = 2;
const QString kSection = QStringLiteral("ActivityLog");

QLabel* BuddyLabel(const QString& caption, QWidget* buddy) {
  auto* label = new QLabel(caption);
  label->setBuddy(buddy);
  return label;
}

// Makes a push button, optionally tied to an action. The button then borrows the action's tooltip,
// triggers it when clicked and follows its enabled state, so SelectionChanged has to switch only
// the actions.
QPushButton* Button(const char* name, const QString& caption, QAction* action = nullptr) {
  auto* button = new QPushButton(caption);
  button->setObjectName(QString::fromLatin1(name));
  // The trailing dots only hint at a dialog, so a screen reader gets the caption without them:
  // "Экспорт в CSV..." is announced as "Экспорт в CSV".
  button->setAccessibleName(QString(caption).remove(QStringLiteral("...")));
  button->setAutoDefault(false);
  if (action != nullptr) {
    button->setToolTip(action->toolTip());
    QObject::connect(button, &QPushButton::clicked, action, &QAction::trigger);
    QObject::connect(action, &QAction::enabledChanged, button, &QPushButton::setEnabled);
    // enabledChanged reports later changes only, so the state at creation has to be copied by
    // hand.
    button->setEnabled(action->isEnabled());
  }
  return button;
}

// Builds a read-only table with one selectable row at a time, shared by the records and the
// summary. The model is set here, so the view has its selection model by the time BuildPages
// connects to it.
QTableView* Table(const char* name, const QString& accessible_name, QAbstractItemModel* model) {
  auto* view = new QTableView;
  view->setObjectName(QString::fromLatin1(name));
  view->setAccessibleName(accessible_name);
  view->setModel(model);
  view->setSelectionBehavior(QAbstractItemView::SelectRows);
  view->setSelectionMode(QAbstractItemView::SingleSelection);
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view->setAlternatingRowColors(true);
  view->setWordWrap(false);
  view->setContextMenuPolicy(Qt::CustomContextMenu);
  view->verticalHeader()->hide();
  // Rows of one height: the view lays out a million of them without
  // asking for their contents.
  view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // The height comes from the font, so text still fits when the user's font is large.
  view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
  view->horizontalHeader()->setStretchLastSection(true);
  view->horizontalHeader()->setHighlightSections(false);
  // Turning sorting on sorts the model at once by the header's current indicator, and ties later
  // indicator changes to a sort. The model must therefore already be set.
  view->setSortingEnabled(true);
  return view;
}

// A chart emptied for new data: its series and axes go (the chart gives
// the axes up rather than deleting them).
void Clear(QChart& chart) {
  chart.removeAllSeries();
  // axes() returns a list of its own, so taking axes out of the chart does not disturb the loop.
  for (QAbstractAxis* axis : chart.axes()) {
    chart.removeAxis(axis);
    delete axis;
  }
}

// The series and both axes must belong to the chart before they can be attached to one another,
// hence the order. The chart takes ownership of all three; Clear later disposes of them.
void Plot(QChart& chart, QAbstractSeries* series, QAbstractAxis* x, QAbstractAxis* y) {
  chart.addSeries(series);
  chart.addAxis(x, Qt::AlignBottom);
  chart.addAxis(y, Qt::AlignLeft);
  series->attachAxis(x);
  series->attachAxis(y);
}

// Reads a frequency limit with three outcomes. A blank field gives no value with ok true, meaning
// no limit; a number gives its hertz; anything unreadable or out of range gives no value with ok
// false. Callers must look at ok to tell the first case from the last.
std::optional<std::uint32_t> ParseMegahertz(const QString& text, QChar separator, bool* ok) {
  *ok = true;
  if (text.trimmed().isEmpty())
    return std::nullopt;
  try {
    const double mhz = number_text::ParseDecimal(text, separator);
    // The negated comparison also rejects a value that is not a number. The upper bound is the
    // largest 32-bit count of hertz: 4294.967295 MHz is 4294967295 Hz, and anything above it would
    // not fit the result. The throw joins the handler for unreadable text.
    if (!(mhz >= 0) || mhz > 4294.967295)
      throw ConversionError(text);
    return number_text::NearestHz(mhz);
  } catch (const ConversionError&) {
    *ok = false;
    return std::nullopt;
  }
}

}  // namespace

// The order of construction matters. The models and actions come first because the pages and
// buttons are wired to them, the layout must be installed before the Build methods add to it, and
// Refresh comes last because it touches the models, labels and tabs.
TActivityForm::TActivityForm(TForm1& owner) : QWidget(&owner, Qt::Window), owner_(owner) {
  setObjectName(QStringLiteral("ActivityForm"));
  setWindowTitle(QStringLiteral("Журнал активности"));
  setAccessibleName(windowTitle());
  // Closing only hides the window, so the filter, the selection and the log connections outlive it
  // until the owner deletes the form.
  setAttribute(Qt::WA_DeleteOnClose, false);
  setMinimumSize(560, 380);
  resize(880, 600);

  records_ = new ActivityTableModel(owner_.Separator(), this);
  // The summary asks for a comment through this callback, which looks in the catalogue at the time
  // of the call. A frequency without an entry gets an empty comment.
  summary_ = new FrequencySummaryModel(
      [this](std::uint32_t hz) {
        const FreqInfo* entry = owner_.TheCatalogue().FindFreqInfo(number_text::HzToMHz(hz));
        return entry != nullptr ? entry->Comment : QString();
      },
      owner_.Separator(), this);

  tune_action_ = new QAction(QStringLiteral("Настроить приемник на частоту"), this);
  tune_action_->setObjectName(QStringLiteral("Tune_Action"));
  tune_action_->setToolTip(
      QStringLiteral("Установить частоту строки, как на странице «Управление»"));
  edit_action_ = new QAction(QStringLiteral("Описание частоты..."), this);
  edit_action_->setObjectName(QStringLiteral("Edit_Action"));
  edit_action_->setToolTip(QStringLiteral("Изменить комментарий к частоте в каталоге"));
  ignore_action_ = new QAction(QStringLiteral("Добавить в исключения"), this);
  ignore_action_->setObjectName(QStringLiteral("Ignore_Action"));
  ignore_action_->setToolTip(QStringLiteral("Всегда пропускать частоту при сканировании"));
  lockout_menu_ =
      new LockoutMenu([this] { return owner_.UtcNowMs(); },
                      [this](std::int64_t until_ms) { LockOutSelected(until_ms); }, this);
  lift_action_ = new QAction(QStringLiteral("Снять блокировку"), this);
  lift_action_->setObjectName(QStringLiteral("Lift_Action"));
  lift_action_->setToolTip(QStringLiteral("Снова сканировать временно заблокированную частоту"));
  // This list is both the order of the row menu and the set that SelectionChanged enables or
  // disables. The lockout submenu takes part through its menu action.
  row_actions_ = {tune_action_, edit_action_, ignore_action_, lockout_menu_->menuAction(),
                  lift_action_};
  connect(tune_action_, &QAction::triggered, this, &TActivityForm::TuneToSelected);
  connect(edit_action_, &QAction::triggered, this, &TActivityForm::EditSelected);
  connect(ignore_action_, &QAction::triggered, this, &TActivityForm::IgnoreSelected);
  connect(lift_action_, &QAction::triggered, this, &TActivityForm::LiftSelected);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 8, 8, 8);
  BuildFilter();
  BuildPages();
  BuildButtons();

  // Starting a single-shot timer that is already running restarts it, so a burst of typing ends in
  // one query, 300 ms after the last change.
  filter_timer_ = new QTimer(this);
  filter_timer_->setSingleShot(true);
  filter_timer_->setInterval(300);
  connect(filter_timer_, &QTimer::timeout, this, &TActivityForm::ApplyFilter);

  auto* close = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  connect(close, &QShortcut::activated, this, &QWidget::close);
  auto* refresh = new QShortcut(QKeySequence(Qt::Key_F5), this);
  connect(refresh, &QShortcut::activated, this, &TActivityForm::Refresh);

  ConnectLog();
  Refresh();
}

TActivityForm::~TActivityForm() = default;

void TActivityForm::BuildFilter() {
  auto* group = new QGroupBox(QStringLiteral(" Отбор записей "));
  group->setObjectName(QStringLiteral("Filter_GroupBox"));
  auto* grid = new QGridLayout(group);

  // The fields offer the last 24 hours, but both boxes start unchecked and the editors disabled,
  // so no time limit applies until the user ticks one.
  const QDateTime now = QDateTime::currentDateTime();
  const auto date_edit = [](const char* name, const QDateTime& value) {
    auto* edit = new QDateTimeEdit(value);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setDisplayFormat(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    edit->setCalendarPopup(true);
    edit->setEnabled(false);
    return edit;
  };
  from_box_ = new QCheckBox(QStringLiteral("С"));
  from_box_->setObjectName(QStringLiteral("From_CheckBox"));
  from_box_->setAccessibleName(QStringLiteral("Начиная с времени"));
  from_edit_ = date_edit("From_DateTimeEdit", now.addDays(-1));
  from_edit_->setAccessibleName(QStringLiteral("Записи начиная с"));
  to_box_ = new QCheckBox(QStringLiteral("по"));
  to_box_->setObjectName(QStringLiteral("To_CheckBox"));
  to_box_->setAccessibleName(QStringLiteral("По время"));
  to_edit_ = date_edit("To_DateTimeEdit", now);
  to_edit_->setAccessibleName(QStringLiteral("Записи по"));
  connect(from_box_, &QCheckBox::toggled, from_edit_, &QWidget::setEnabled);
  connect(to_box_, &QCheckBox::toggled, to_edit_, &QWidget::setEnabled);

  const auto freq_edit = [](const char* name, const QString& accessible_name) {
    auto* edit = new QLineEdit;
    edit->setObjectName(QString::fromLatin1(name));
    edit->setAccessibleName(accessible_name);
    edit->setPlaceholderText(QStringLiteral("МГц"));
    edit->setClearButtonEnabled(true);
    edit->setMaximumWidth(110);
    return edit;
  };
  freq_from_edit_ = freq_edit("FreqFrom_Edit", QStringLiteral("Частота от, МГц"));
  freq_to_edit_ = freq_edit("FreqTo_Edit", QStringLiteral("Частота до, МГц"));
  text_edit_ = new QLineEdit;
  text_edit_->setObjectName(QStringLiteral("Text_Edit"));
  text_edit_->setAccessibleName(QStringLiteral("Текст в комментарии или задании"));
  text_edit_->setPlaceholderText(QStringLiteral("в комментарии или задании"));
  text_edit_->setClearButtonEnabled(true);
  reset_button_ = Button("Reset_Button", QStringLiteral("Сбросить"));
  reset_button_->setToolTip(QStringLiteral("Показать все записи"));

  grid->addWidget(from_box_, 0, 0);
  grid->addWidget(from_edit_, 0, 1);
  grid->addWidget(to_box_, 0, 2);
  grid->addWidget(to_edit_, 0, 3);
  grid->addWidget(BuddyLabel(QStringLiteral("&Частота от"), freq_from_edit_), 1, 0);
  grid->addWidget(freq_from_edit_, 1, 1);
  grid->addWidget(BuddyLabel(QStringLiteral("до"), freq_to_edit_), 1, 2);
  grid->addWidget(freq_to_edit_, 1, 3);
  grid->addWidget(BuddyLabel(QStringLiteral("&Текст"), text_edit_), 0, 4);
  grid->addWidget(text_edit_, 0, 5);
  grid->addWidget(reset_button_, 1, 5, Qt::AlignRight);
  grid->setColumnStretch(5, 1);
  static_cast<QVBoxLayout*>(layout())->addWidget(group);

  // The timer does not exist yet when this is built; the constructor creates it after BuildFilter.
  // That works because the lambda reads the member only when a signal arrives.
  const auto later = [this] { filter_timer_->start(); };
  connect(from_box_, &QCheckBox::toggled, this, later);
  connect(to_box_, &QCheckBox::toggled, this, later);
  connect(from_edit_, &QDateTimeEdit::dateTimeChanged, this, later);
  connect(to_edit_, &QDateTimeEdit::dateTimeChanged, this, later);
  for (QLineEdit* edit : {freq_from_edit_, freq_to_edit_, text_edit_}) {
    // textEdited reports the user's typing but not a clear() made by code, so the reset button
    // does not start the timer through these fields. Return skips the wait.
    connect(edit, &QLineEdit::textEdited, this, later);
    connect(edit, &QLineEdit::returnPressed, this, &TActivityForm::ApplyFilter);
  }
  // Unchecking a box starts the timer through its toggled signal. The ApplyFilter at the end stops
  // it again, so a reset leads to one query at once instead of a second one later.
  connect(reset_button_, &QPushButton::clicked, this, [this] {
    for (QCheckBox* box : {from_box_, to_box_})
      box->setChecked(false);
    for (QLineEdit* edit : {freq_from_edit_, freq_to_edit_, text_edit_})
      edit->clear();
    ApplyFilter();
  });
}

void TActivityForm::BuildPages() {
  pages_ = new QTabWidget;
  pages_->setObjectName(QStringLiteral("Pages_TabWidget"));
  pages_->setAccessibleName(QStringLiteral("Страницы журнала"));

  records_view_ = Table("Hits_TableView", QStringLiteral("Записи журнала"), records_);
  // Set after Table has turned sorting on, so moving the indicator sorts the model too, and before
  // the handler below is connected.
  records_view_->horizontalHeader()->setSortIndicator(ActivityTableModel::kStarted,
                                                      Qt::DescendingOrder);
  // One width per column in the model's column order. The last column stretches, so its width is
  // only a starting value.
  const int widths[ActivityTableModel::kColumnCount] = {140, 70, 60, 95, 60, 150, 180, 150};
  for (int column = 0; column < ActivityTableModel::kColumnCount; ++column)
    records_view_->setColumnWidth(column, widths[column]);
  // Only start and frequency sort (they have indexes); a click elsewhere
  // leaves the order as it was.
  connect(
      records_view_->horizontalHeader(), &QHeaderView::sortIndicatorChanged, this,
      [this](int column, Qt::SortOrder) {
        // By now the header has already moved its arrow to the clicked column. For a column that
        // cannot sort, the arrow is put back from the model's order: kOldestFirst gives the start
        // column ascending, and kFrequencyUp gives the frequency column ascending.
        if (ActivityTableModel::Sortable(column))
          return;
        const HitOrder order = records_->Order();
        const bool by_start = order == HitOrder::kNewestFirst || order == HitOrder::kOldestFirst;
        const bool ascending = order == HitOrder::kOldestFirst || order == HitOrder::kFrequencyUp;
        // Without the blocker, moving the arrow back would emit the same signal again and make the
        // view sort once more.
        QSignalBlocker block(records_view_->horizontalHeader());
        records_view_->horizontalHeader()->setSortIndicator(
            by_start ? ActivityTableModel::kStarted : ActivityTableModel::kFrequency,
            ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
      });

  summary_view_ = Table("Summary_TableView", QStringLiteral("Сводка по частотам"), summary_);
  summary_view_->horizontalHeader()->setSortIndicator(FrequencySummaryModel::kHits,
                                                      Qt::DescendingOrder);
  const int summary_widths[FrequencySummaryModel::kColumnCount] = {95, 70, 80, 140, 140, 200};
  for (int column = 0; column < FrequencySummaryModel::kColumnCount; ++column)
    summary_view_->setColumnWidth(column, summary_widths[column]);

  const auto chart_view = [](const char* name, const QString& accessible_name) {
    auto* chart = new QChart;
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->legend()->hide();
    chart->setMargins(QMargins(4, 4, 4, 4));
    auto* view = new QChartView(chart);
    view->setObjectName(QString::fromLatin1(name));
    view->setAccessibleName(accessible_name);
    view->setRenderHint(QPainter::Antialiasing);
    view->setFocusPolicy(Qt::StrongFocus);
    view->setMinimumHeight(140);
    return view;
  };
  // Both charts share one tab and one stale flag; the splitter lets the user divide the height
  // between them.
  hours_view_ = chart_view("Hours_ChartView", QStringLiteral("Приемы по часам суток"));
  timeline_view_ = chart_view("Timeline_ChartView", QStringLiteral("Хронология частоты"));
  auto* charts = new QSplitter(Qt::Vertical);
  charts->setObjectName(QStringLiteral("Charts_Splitter"));
  charts->addWidget(hours_view_);
  charts->addWidget(timeline_view_);

  pages_->addTab(records_view_, QStringLiteral("Записи"));
  pages_->addTab(summary_view_, QStringLiteral("Частоты"));
  pages_->addTab(charts, QStringLiteral("График"));
  static_cast<QVBoxLayout*>(layout())->addWidget(pages_, 1);

  // Both tables behave alike: a new current row updates the actions, a double click tunes, and the
  // event filter catches the Enter key.
  for (QTableView* view : {records_view_, summary_view_}) {
    connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TActivityForm::SelectionChanged);
    connect(view, &QTableView::customContextMenuRequested, this,
            [this, view](const QPoint& pos) { ShowRowMenu(view, pos); });
    connect(view, &QTableView::doubleClicked, tune_action_, &QAction::trigger);
    view->installEventFilter(this);
  }
  // A model reset drops the current row without a currentRowChanged signal, so the actions and the
  // remembered frequency have to be updated from here as well.
  connect(records_, &QAbstractItemModel::modelReset, this, &TActivityForm::SelectionChanged);
  connect(summary_, &QAbstractItemModel::modelReset, this, &TActivityForm::SelectionChanged);
  // The page is read first, so that the actions are then set from the rows now shown. The
  // connection is made after the tabs are added, which keeps adding them from starting a query.
  connect(pages_, &QTabWidget::currentChanged, this, [this] {
    RefreshVisiblePage();
    SelectionChanged();
  });
}

void TActivityForm::BuildButtons() {
  auto* row = new QHBoxLayout;
  row->addWidget(Button("Tune_Button", QStringLiteral("Настроить"), tune_action_));
  row->addWidget(Button("Edit_Button", edit_action_->text(), edit_action_));
  row->addWidget(Button("Ignore_Button", QStringLiteral("В исключения"), ignore_action_));
  row->addStretch(1);
  auto* export_button = Button("Export_Button", QStringLiteral("Экспорт в CSV..."));
  export_button->setToolTip(QStringLiteral("Сохранить отобранные записи в файле CSV"));
  auto* refresh_button = Button("Refresh_Button", QStringLiteral("Обновить"));
  refresh_button->setToolTip(QStringLiteral("Прочитать журнал заново (F5)"));
  auto* close_button = Button("Close_Button", QStringLiteral("Закрыть"));
  row->addWidget(export_button);
  row->addWidget(refresh_button);
  row->addWidget(close_button);
  connect(export_button, &QPushButton::clicked, this, &TActivityForm::ExportFiltered);
  connect(refresh_button, &QPushButton::clicked, this, &TActivityForm::Refresh);
  connect(close_button, &QPushButton::clicked, this, &QWidget::close);

  count_label_ = new QLabel;
  count_label_->setObjectName(QStringLiteral("Count_Label"));
  status_label_ = new QLabel;
  status_label_->setObjectName(QStringLiteral("Status_Label"));
  status_label_->setWordWrap(true);
  status_label_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  auto* status = new QHBoxLayout;
  status->addWidget(count_label_);
  status->addWidget(status_label_, 1);
  // The cast relies on the constructor having installed a QVBoxLayout. The calls stack up in the
  // order made: filter, pages, buttons, status line.
  auto* main = static_cast<QVBoxLayout*>(layout());
  main->addLayout(row);
  main->addLayout(status);
}

// Keeps the window in step with the log: new records are passed on as they come, and the table
// follows the store's connection through closing and reopening.
void TActivityForm::ConnectLog() {
  ActivityLog& log = owner_.Activity();
  connect(&log, &ActivityLog::RecordAdded, this, &TActivityForm::RecordAdded);
  connect(&log.Store(), &ActivityStore::AboutToClose, this, [this] {
    // The model is given an empty connection while the store is still about to close, so that it
    // lets go of the old one in time. The count is then written again to match.
    records_->SetDatabase(QSqlDatabase());
    ShowCount();
  });
  // The connection changes when a scan opens the log anew: read it again,
  // without opening it from here.
  connect(&log, &ActivityLog::Reopened, this, [this] {
    if (isVisible())
      Reload();
  });
}

QChart& TActivityForm::HoursChart() const {
  return *hours_view_->chart();
}

QChart& TActivityForm::TimelineChart() const {
  return *timeline_view_->chart();
}

// The text is also set as the accessible name, so assistive tools read the same message that is on
// screen.
void TActivityForm::Say(const QString& text) {
  status_label_->setText(text);
  status_label_->setAccessibleName(text);
}

// An unticked box or a blank frequency field leaves its limit unset. The first bad frequency field
// ends the reading, so the status line names one field at a time.
std::optional<HitFilter> TActivityForm::FilterFromFields() {
  HitFilter filter;
  if (from_box_->isChecked())
    filter.from_ms = from_edit_->dateTime().toMSecsSinceEpoch();
  if (to_box_->isChecked()) {
    // The field shows whole seconds: its last second is included.
    filter.to_ms = to_edit_->dateTime().toMSecsSinceEpoch() + 999;
  }
  const QChar separator = owner_.Separator();
  bool ok = true;
  filter.min_hz = ParseMegahertz(freq_from_edit_->text(), separator, &ok);
  if (!ok) {
    Say(QStringLiteral("В поле «Частота от» нет частоты в МГц."));
    return std::nullopt;
  }
  filter.max_hz = ParseMegahertz(freq_to_edit_->text(), separator, &ok);
  if (!ok) {
    Say(QStringLiteral("В поле «до» нет частоты в МГц."));
    return std::nullopt;
  }
  filter.text = text_edit_->text().trimmed();
  return filter;
}

// Stopping the timer keeps a pending edit from running the same query again after Return or a
// reset. When a field cannot be read, the previous filter and its rows stay, with the message from
// FilterFromFields beside them.
void TActivityForm::ApplyFilter() {
  filter_timer_->stop();
  if (const std::optional<HitFilter> filter = FilterFromFields())
    Show(*filter);
}

void TActivityForm::Refresh() {
  owner_.Activity().OpenForViewing();
  Reload();
}

// The connection goes in before Show, since Show filters and counts through the model. If the
// fields cannot be read, the last applied filter is used, so the log is still shown.
void TActivityForm::Reload() {
  records_->SetDatabase(owner_.Activity().Store().Database());
  Show(FilterFromFields().value_or(filter_));
}

// The record table takes the filter even when its tab is hidden, because the count under the
// buttons comes from it. The flags must be set before RefreshVisiblePage, which skips a page that
// is not stale.
void TActivityForm::Show(const HitFilter& filter) {
  filter_ = filter;
  records_->SetFilter(filter_);
  summary_stale_ = true;
  chart_stale_ = true;
  ShowCount();
  RefreshVisiblePage();
}

// Writes the count and then the log's state. A read error of the table replaces the log's own
// failure text, and with neither the status line is emptied, which also removes an earlier
// message. Line breaks become spaces to keep the text in one run.
void TActivityForm::ShowCount() {
  const QString count = QStringLiteral("Записей: %L1").arg(records_->Count());
  count_label_->setText(count);
  count_label_->setAccessibleName(count);
  QString state = owner_.Activity().FailureText();
  state.replace(QLatin1Char('\n'), QLatin1Char(' '));
  if (!records_->LastError().isEmpty())
    state = QStringLiteral("Журнал не прочитан: ") + records_->LastError();
  Say(state);
}

// Reads the open page only if it is stale. RefreshSummary clears its own flag, while the chart
// flag is cleared here because two methods share it.
void TActivityForm::RefreshVisiblePage() {
  if (pages_->currentIndex() == kSummaryPage && summary_stale_)
    RefreshSummary();
  if (pages_->currentIndex() == kChartPage && chart_stale_) {
    RefreshHours();
    RefreshTimeline();
    chart_stale_ = false;
  }
}

void TActivityForm::RefreshSummary() {
  const QSqlDatabase db = owner_.Activity().Store().Database();
  // Taken before the rows are replaced: the same row number may then mean another frequency, so
  // the selection is carried over by its hertz.
  std::optional<std::uint32_t> selected = SelectedFrequency();
  summary_->SetRows(db.isValid() ? HitQueries(db).Summary(filter_)
                                 : std::vector<FrequencySummary>{});
  summary_stale_ = false;
  if (selected) {
    const int row = summary_->RowOf(*selected);
    // A negative row means the frequency has no hits under the new filter; nothing is selected
    // then.
    if (row >= 0)
      summary_view_->selectRow(row);
  }
}

// Without an open log the 24 counts stay zero and an empty chart is still drawn, with its axes and
// title.
void TActivityForm::RefreshHours() {
  const QSqlDatabase db = owner_.Activity().Store().Database();
  std::array<std::int64_t, 24> hours{};
  if (db.isValid())
    hours = HitQueries(db).HoursOfDay(filter_);
  QChart& chart = HoursChart();
  Clear(chart);
  auto* set = new QBarSet(QStringLiteral("Приемов"));
  QStringList hours_text;
  QStringList categories;
  std::int64_t top = 0;
  for (int h = 0; h < 24; ++h) {
    *set << static_cast<qreal>(hours[std::size_t(h)]);
    categories << QString::number(h);
    top = std::max(top, hours[std::size_t(h)]);
    if (hours[std::size_t(h)] > 0)
      hours_text << QStringLiteral("%1 ч: %2").arg(h).arg(hours[std::size_t(h)]);
  }
  auto* series = new QBarSeries;
  series->append(set);
  auto* x = new QBarCategoryAxis;
  x->append(categories);
  x->setTitleText(QStringLiteral("Час суток (местное время)"));
  auto* y = new QValueAxis;
  // At least 1, so a chart without hits does not get an axis of zero length.
  y->setRange(0, std::max<std::int64_t>(top, 1));
  y->setLabelFormat(QStringLiteral("%d"));
  // One tick per hit while the counts are small, six at most. A top of 3 gives four ticks at 0, 1,
  // 2 and 3; a top of 10 gives six ticks at steps of 2; a top of 0 gives two, at 0 and 1.
  y->setTickCount(std::min<int>(6, static_cast<int>(std::max<std::int64_t>(top, 1)) + 1));
  y->setTitleText(QStringLiteral("Приемов"));
  Plot(chart, series, x, y);
  chart.setTitle(QStringLiteral("Приемы по часам суток"));
  // The bars as text for a screen reader, hours without hits left out, for example "9 ч: 4, 17 ч:
  // 2".
  hours_view_->setAccessibleDescription(
      hours_text.isEmpty() ? QStringLiteral("Записей нет") : hours_text.join(QStringLiteral(", ")));
}

void TActivityForm::RefreshTimeline() {
  QChart& chart = TimelineChart();
  Clear(chart);
  // This runs with the chart tab open, where SelectedFrequency returns timeline_hz_ itself, so the
  // frequency chosen in a table earlier is kept.
  timeline_hz_ = SelectedFrequency();
  const QSqlDatabase db = owner_.Activity().Store().Database();
  if (!timeline_hz_ || !db.isValid()) {
    chart.setTitle(QStringLiteral("Хронология: выберите частоту в таблице"));
    timeline_view_->setAccessibleDescription(chart.title());
    return;
  }
  const std::vector<HitRecord> hits =
      HitQueries(db).Timeline(filter_, *timeline_hz_, kTimelinePoints);
  auto* series = new QScatterSeries;
  series->setMarkerSize(7);
  // Starting from one second keeps the vertical axis from collapsing when there are no hits or
  // only very short ones: the top is then ceil(1.1), which is 2.
  double longest = 1;
  for (const HitRecord& hit : hits) {
    const double seconds = hit.DurationMs() / 1000.0;
    series->append(static_cast<qreal>(hit.started_ms), seconds);
    longest = std::max(longest, seconds);
  }
  auto* x = new QDateTimeAxis;
  x->setTitleText(QStringLiteral("Начало приема"));
  x->setTickCount(5);
  if (!hits.empty()) {
    const std::int64_t first = hits.front().started_ms;
    // The front record is taken as the earliest and the back one as the latest. The span is
    // stretched to at least a minute, so a single hit still has an axis: the margin is 60000 / 20
    // + 1000 = 4000 ms, and the axis runs from 4 s before the hit to 64 s after it.
    const std::int64_t last = std::max(hits.back().started_ms, first + 60000);
    const std::int64_t margin = (last - first) / 20 + 1000;
    x->setRange(QDateTime::fromMSecsSinceEpoch(first - margin),
                QDateTime::fromMSecsSinceEpoch(last + margin));
    // As fine as the span needs.
    const std::int64_t span = last - first;
    // The limits are one hour and two days in milliseconds. A span of ten minutes shows seconds,
    // one of five hours shows day and minutes, and one of a week shows dates alone.
    x->setFormat(span < 3600000     ? QStringLiteral("HH:mm:ss")
                 : span < 172800000 ? QStringLiteral("dd.MM HH:mm")
                                    : QStringLiteral("dd.MM.yyyy"));
  }
  auto* y = new QValueAxis;
  y->setRange(0, std::ceil(longest * 1.1));
  // Rounds the range already set to even steps, so it has to follow setRange. A longest hit of 8 s
  // asks for ceil(8.8) = 9 before the rounding.
  y->applyNiceNumbers();
  y->setLabelFormat(QStringLiteral("%g"));
  y->setTitleText(QStringLiteral("Длительность, с"));
  Plot(chart, series, x, y);
  chart.setTitle(QStringLiteral("Хронология: %1 МГц, приемов: %2")
                     .arg(ActivityTexts::Megahertz(*timeline_hz_, owner_.Separator()))
                     .arg(hits.size()));
  QString description = chart.title();
  if (!hits.empty()) {
    description += QStringLiteral("; первый %1, последний %2")
                       .arg(ActivityTexts::LocalTime(hits.front().started_ms),
                            ActivityTexts::LocalTime(hits.back().started_ms));
  }
  timeline_view_->setAccessibleDescription(description);
}

// The open tab decides where the answer comes from: the current row of its table or, on the chart
// tab, the frequency remembered from a table. A missing current row is passed to the model as -1,
// and the pointer it returns is tested before use.
std::optional<std::uint32_t> TActivityForm::SelectedFrequency() const {
  if (pages_->currentIndex() == kSummaryPage) {
    const QModelIndex current = summary_view_->currentIndex();
    if (const FrequencySummary* row = summary_->Row(current.isValid() ? current.row() : -1))
      return row->frequency_hz;
    return std::nullopt;
  }
  if (pages_->currentIndex() == kChartPage)
    return timeline_hz_;
  const QModelIndex current = records_view_->currentIndex();
  if (const HitRecord* record = records_->Record(current.isValid() ? current.row() : -1))
    return record->frequency_hz;
  return std::nullopt;
}

// Runs after a change of row, rows, tab or lockout. It sets the actions and remembers the
// frequency for the timeline.
void TActivityForm::SelectionChanged() {
  const std::optional<std::uint32_t> hz = SelectedFrequency();
  for (QAction* action : row_actions_)
    action->setEnabled(hz.has_value());
  // Only a frequency that is locked out can be lifted.
  lift_action_->setEnabled(hz.has_value() && owner_.Lockouts().IsLockedOut(*hz, owner_.UtcNowMs()));
  // A different frequency only marks the charts stale; they are drawn when their tab is opened. If
  // the table has no current row, the remembered frequency is emptied as well.
  if (pages_->currentIndex() != kChartPage && hz != timeline_hz_) {
    timeline_hz_ = hz;
    chart_stale_ = true;
  }
}

// The table model is handed the record whatever the filter says, while the summary and charts take
// note only of a match. A stale summary is not added to, since it will be read whole later, and a
// hidden window runs no chart query.
void TActivityForm::RecordAdded(const HitRecord& record) {
  records_->AddRecord(record);
  if (filter_.Matches(record)) {
    if (!summary_stale_)
      summary_->AddRecord(record);
    chart_stale_ = true;
    if (isVisible())
      RefreshVisiblePage();
  }
  ShowCount();
}

void TActivityForm::ShowRowMenu(QTableView* view, const QPoint& pos) {
  // A right click has made its row current; the menu key opens the menu at
  // the current row wherever the mouse is.
  const QModelIndex current = view->currentIndex();
  if (!current.isValid() || !SelectedFrequency())
    return;
  const QRect row = view->visualRect(current);
  // The position is in viewport coordinates. If it lies outside the current cell, as it may with
  // the menu key, the menu opens at the middle of that cell.
  const QPoint at = row.contains(pos) ? pos : row.center();
  // A lockout can run out while the row stays selected, with no signal from the table, so the
  // actions are brought up to date just before the menu shows them.
  SelectionChanged();
  QMenu menu(this);
  menu.setObjectName(QStringLiteral("Row_Menu"));
  menu.setAccessibleName(QStringLiteral("Действия со строкой"));
  menu.addActions(row_actions_);
  menu.exec(view->viewport()->mapToGlobal(at));
}

bool TActivityForm::eventFilter(QObject* watched, QEvent* event) {
  // Enter tunes, as a double click does, for those who work without a mouse.
  if ((watched == records_view_ || watched == summary_view_) && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      tune_action_->trigger();
      // The key ends here, so the view does not act on it too.
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

// Tunes through the control page, so its disabled state also governs this command: the user then
// gets a notice and the receiver is left alone.
void TActivityForm::TuneToSelected() {
  const std::optional<std::uint32_t> hz = SelectedFrequency();
  if (!hz)
    return;
  ControlPage& control = owner_.ControlSheet();
  if (!control.isEnabled()) {
    owner_.ShowNotice(Notices::kWarning,
                      QStringLiteral("Идет сканирование: приемник можно настроить во время "
                                     "паузы на несущей или после остановки сканирования."));
    return;
  }
  control.SetFrequency(*hz);
  // The message reads the frequency back from the settings after the call instead of repeating the
  // one that was asked for.
  Say(QStringLiteral("Приемник настроен на %1 МГц")
          .arg(ActivityTexts::Megahertz(owner_.Settings().CurrentFrequency(), owner_.Separator())));
}

// Edits the comment in place: the dialog starts with the current text, and cancelling it leaves
// the catalogue untouched.
void TActivityForm::EditSelected() {
  const std::optional<std::uint32_t> hz = SelectedFrequency();
  if (!hz)
    return;
  Catalogue& catalogue = owner_.TheCatalogue();
  const double mhz = number_text::HzToMHz(*hz);
  const FreqInfo* entry = catalogue.FindFreqInfo(mhz);
  QString comment = entry != nullptr ? entry->Comment : QString();
  if (!TInputForm::InputText(this, QStringLiteral("Комментарий"),
                             QStringLiteral("Введите комментарий к частоте %1 МГц")
                                 .arg(ActivityTexts::Megahertz(*hz, owner_.Separator())),
                             comment, true, 0)) {
    return;
  }
  // The two other values of an existing entry are passed along unchanged, so that editing a
  // comment does not reset them. A frequency new to the catalogue starts with 0 for both.
  catalogue.StoreFreqInfo(entry != nullptr ? entry->Known : 0, entry != nullptr ? entry->Ignore : 0,
                          comment, mhz);
  summary_->RefreshComments();
}

// The ignore list is searched and filled by text, so one formatted string serves for both the
// check and the insertion. A duplicate is reported and not inserted again.
void TActivityForm::IgnoreSelected() {
  const std::optional<std::uint32_t> hz = SelectedFrequency();
  if (!hz)
    return;
  const QString text = ActivityTexts::Megahertz(*hz, owner_.Separator());
  IgnoreList& ignores = owner_.ScanSheet().Ignores();
  if (ignores.Contains(text)) {
    Say(QStringLiteral("Частота %1 МГц уже в списке исключений").arg(text));
    return;
  }
  ignores.Insert(text);
  Say(QStringLiteral("Частота %1 МГц добавлена в список исключений").arg(text));
}

void TActivityForm::LockOutSelected(std::int64_t until_ms) {
  const std::optional<std::uint32_t> hz = SelectedFrequency();
  if (!hz)
    return;
  owner_.Lockouts().Lock(*hz, until_ms);
  Say(QStringLiteral("Частота %1 МГц пропускается при сканировании до %2")
          .arg(ActivityTexts::Megahertz(*hz, owner_.Separator()),
               LockoutList::LocalText(until_ms)));
  // The current row has not changed, so no signal would come; this call makes the lift action
  // available.
  SelectionChanged();
}

void TActivityForm::LiftSelected() {
  const std::optional<std::uint32_t> hz = SelectedFrequency();
  // With no frequency, or when Lift reports that it removed nothing, the status line stays as it
  // was.
  if (!hz || !owner_.Lockouts().Lift(*hz))
    return;
  Say(QStringLiteral("Блокировка частоты %1 МГц снята")
          .arg(ActivityTexts::Megahertz(*hz, owner_.Separator())));
  SelectionChanged();
}

// Exports by the last applied filter, not by fields edited since, so the file follows the same
// filter as the table. An empty path means the user gave up the save dialog.
void TActivityForm::ExportFiltered() {
  const QSqlDatabase db = owner_.Activity().Store().Database();
  if (!db.isValid())
    return;
  const QString path = owner_.AskSaveFileName(QStringLiteral("Экспорт журнала активности"),
                                              QDir::home().filePath(QStringLiteral("activity.csv")),
                                              QStringLiteral("Таблица CSV (*.csv);;Все файлы (*)"),
                                              QStringLiteral("csv"));
  if (path.isEmpty())
    return;
  QProgressDialog progress(QStringLiteral("Выгрузка журнала активности..."),
                           QStringLiteral("Отмена"), 0, 1000, this);
  progress.setObjectName(QStringLiteral("Export_ProgressDialog"));
  progress.setWindowTitle(QStringLiteral("Экспорт в CSV"));
  progress.setAccessibleName(progress.windowTitle());
  progress.setWindowModality(Qt::WindowModal);
  // A short export finishes without the dialog flashing up.
  progress.setMinimumDuration(400);
  const ActivityCsv::Result result = ActivityCsv::Export(
      HitQueries(db), filter_, path, [&progress](std::int64_t done, std::int64_t total) {
        // Progress is scaled to thousandths: 250 of 2000 records gives 125. A total of zero is
        // handled apart to avoid dividing by it. For a modal dialog setValue also processes
        // events, which is how a click on the cancel button is noticed by the next line.
        progress.setValue(total > 0 ? static_cast<int>(done * 1000 / total) : 0);
        return !progress.wasCanceled();
      });
  // Closes the progress dialog before a message is shown.
  progress.reset();
  if (result.cancelled) {
    Say(QStringLiteral("Экспорт отменен; файл не записан."));
  } else if (!result.ok) {
    owner_.ShowNotice(Notices::kError,
                      QStringLiteral("Журнал активности не выгружен в файл\n%1\n(%2)")
                          .arg(QDir::toNativeSeparators(path), result.error));
  } else {
    Say(QStringLiteral("Выгружено записей: %L1 в файл %2")
            .arg(result.rows)
            .arg(QDir::toNativeSeparators(path)));
  }
}

void TActivityForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (geometry_restored_)
    return;
  // The stored place is applied on the first showing only; after that the hidden window keeps its
  // own.
  geometry_restored_ = true;
  const std::optional<WindowGeometry>& place = owner_.ActivityWindowGeometry();
  if (!place)
    return;
  const QRect rect(place->left, place->top, place->width, place->height);
  // A place on a screen that is no longer there is not restored.
  bool visible = false;
  for (const QScreen* screen : QGuiApplication::screens())
    visible = visible || screen->availableGeometry().intersects(rect);
  // Overlapping any screen is enough for the full place to be used. Otherwise only the size is
  // kept, no smaller than the minimum, and the position is left to the system.
  if (visible)
    setGeometry(rect);
  else
    resize(rect.size().expandedTo(minimumSize()));
  // Maximizing comes after the geometry is set, so that leaving the maximized state returns to the
  // stored rectangle.
  if (place->maximized)
    setWindowState(windowState() | Qt::WindowMaximized);
}

void TActivityForm::closeEvent(QCloseEvent* event) {
  // For a maximized window this is the rectangle it would return to, not the full screen. It is
  // saved together with the maximized flag, and showEvent restores the two in turn.
  const QRect rect = normalGeometry().isValid() ? normalGeometry() : geometry();
  owner_.ActivityWindowGeometry() =
      WindowGeometry{rect.x(), rect.y(), rect.width(), rect.height(), isMaximized()};
  QWidget::closeEvent(event);
}
