/*
 * Lays out a page at fixed pixel positions and turns its clicks into edits of two list models, one
 * of scan tasks and one of frequencies to pass over. Handlers that add, remove or replace scan
 * lines finish with ScanList_CheckListBoxClickCheck, which has the lines checked and sets the
 * start button by the result. Starting parses the checked lines once more and hands the items to
 * start_handler_. Questions, file choices and messages go through notices_, and the windows behind
 * the other two callbacks are opened by whoever set them.
 */
#include "ui/scan_page.h"

#include "core/file_read_error.h"
#include "core/file_write_error.h"
#include "core/notices.h"
#include "scan/ignore_list.h"
#include "scan/scan_entry_parser.h"
#include "scan/scan_entry_text.h"
#include "scan/scan_list_file.h"
#include "scan/scan_task_list.h"
#include "ui/freq_inp.h"
#include "ui/image_list.h"
#include "ui/list_box.h"
#include "ui/picture_label.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QToolButton>

namespace {

const QString kListFilter = QStringLiteral("Список частот (*.lst *.txt);;Все файлы (*)");

const QString kIgnoreListHint = QStringLiteral(
    "Данный список служит для указания частот, которые всегда\n"
    "необходимо пропускать, например \"пораженных точек\". Для\n"
    "временного пропуска прочих частот используйте соответствующие\n"
    "возможности на вкладке \"Частоты\".\n"
    "\n"
    "Флажок \"Не пропускать\" позволяет на время отключить\n"
    "использование данного списка.");

constexpr int kSpeedButtonSize = 23;

// A flat picture button whose hint names what it does.
QToolButton* SpeedButton(QWidget* parent, const char* name, const QString& hint,
                         QStyle::StandardPixmap picture, int x, int y) {
  auto* button = new QToolButton(parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setIcon(parent->style()->standardIcon(picture));
  button->setAutoRaise(true);
  button->setToolTip(hint);
  // The button shows no text, so the hint also serves as the name a screen reader announces.
  button->setAccessibleName(hint);
  button->setGeometry(x, y, kSpeedButtonSize, kSpeedButtonSize);
  return button;
}

QPushButton* BitButton(QWidget* parent, const char* name, const QString& caption,
                       QStyle::StandardPixmap picture, const QRect& rect) {
  auto* button = new QPushButton(parent->style()->standardIcon(picture), caption, parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setAccessibleName(caption);
  // Inside a QDialog Qt makes push buttons auto-default, and Enter could then press one of them;
  // switched off, Enter does not start an action by accident wherever the page is placed.
  button->setAutoDefault(false);
  button->setGeometry(rect);
  return button;
}

QCheckBox* CheckBox(QWidget* parent, const char* name, const QString& caption, const QRect& rect) {
  auto* box = new QCheckBox(caption, parent);
  box->setObjectName(QString::fromLatin1(name));
  box->setAccessibleName(caption);
  box->setGeometry(rect);
  return box;
}

QListView* ListBox(QWidget* parent, const char* name, QAbstractItemModel* model,
                   const QString& accessible_name, const QRect& rect) {
  QListView* view = list_box::Make(parent, name, model, accessible_name);
  view->setGeometry(rect);
  return view;
}

// Makes a row current and visible, or, for a negative row, leaves the view with neither a
// selection nor a current line. The delete handlers rely on the second case.
void Select(QListView* view, int row) {
  if (row < 0) {
    view->selectionModel()->clear();
    return;
  }
  const QModelIndex index = view->model()->index(row, 0);
  view->setCurrentIndex(index);
  view->scrollTo(index);
}

}  // namespace

ScanPage::ScanPage(FrequencyLimits& limits, Notices& notices, QChar separator,
                   QString list_directory, DiskIo& disk, QWidget* parent)
    : QWidget(parent),
      limits_(limits),
      notices_(notices),
      separator_(separator),
      list_directory_(std::move(list_directory)),
      disk_(disk) {
  setObjectName(QStringLiteral("Scan_TabSheet"));
  // Both models must exist before the builders run, because BuildScanGroup and BuildIgnoreGroup
  // pass them to their views. The page is their parent and deletes them.
  scan_list_ = new ScanTaskList(this);
  ignore_list_ = new IgnoreList(this);
  BuildScanGroup();
  BuildIgnoreGroup();
  BuildOptions();
  BuildStart();
  // A check mark toggled by the user: the list check may delete lines, so it
  // runs after the view has finished with the click.
  connect(scan_list_, &ScanTaskList::CheckMarkChanged, this,
          &ScanPage::ScanList_CheckListBoxClickCheck, Qt::QueuedConnection);
}

void ScanPage::BuildScanGroup() {
  auto* group = new QGroupBox(QStringLiteral(" Список частот для сканирования "), this);
  group->setObjectName(QStringLiteral("ScanList_GroupBox"));
  group->setGeometry(8, 2, 272, 236);
  const int top = 16;
  // One pixel of space between buttons: with 23-pixel buttons the step is 24, so the three file
  // buttons stand at 6, 30 and 54.
  const int step = kSpeedButtonSize + 1;
  auto* clear = SpeedButton(group, "ScanList_New_SpeedButton", QStringLiteral("Очистить список"),
                            QStyle::SP_FileIcon, 6, top);
  auto* open =
      SpeedButton(group, "ScanList_Open_SpeedButton", QStringLiteral("Открыть файл списка"),
                  QStyle::SP_DialogOpenButton, 6 + step, top);
  auto* save =
      SpeedButton(group, "ScanList_Save_SpeedButton", QStringLiteral("Сохранить список в файле"),
                  QStyle::SP_DialogSaveButton, 6 + 2 * step, top);
  // The line buttons are placed from the right edge: 272 - 6 - 23 gives 243 for delete, and steps
  // of 24 put down at 219 and up at 195. The watch button fills the gap, from 6 + 72 + 4 = 82 with
  // a width of 109, ending at 191, four pixels short of up. A change of the group's width moves
  // all of these, but not the list and the add button, whose rectangles are literal.
  const int right = group->width() - 6 - kSpeedButtonSize;
  auto* up =
      SpeedButton(group, "ScanListUp_SpeedButton", QStringLiteral("Переместить строку вверх"),
                  QStyle::SP_ArrowUp, right - 2 * step, top);
  auto* down =
      SpeedButton(group, "ScanListDown_SpeedButton", QStringLiteral("Переместить строку вниз"),
                  QStyle::SP_ArrowDown, right - step, top);
  auto* del = SpeedButton(group, "ScanList_Del_SpeedButton", QStringLiteral("Удалить строку"),
                          QStyle::SP_TrashIcon, right, top);

  scan_view_ = ListBox(group, "ScanList_CheckListBox", scan_list_,
                       QStringLiteral("Список частот для сканирования"), QRect(6, 42, 260, 154));
  scan_view_->setToolTip(QStringLiteral("Будут использованы только отмеченные флажком строки"));
  scan_view_->setAccessibleDescription(scan_view_->toolTip());

  auto* add =
      BitButton(group, "ScanList_AddFreq_BitBtn", QStringLiteral("Добавить частоту/диапазон"),
                QStyle::SP_FileDialogNewFolder, QRect(6, 202, 260, 27));

  // Between the file buttons and the line buttons: what else a scan looks
  // at or passes over, in a window of its own.
  auto* watch = BitButton(
      group, "Watch_BitBtn", QStringLiteral("Приоритет…"), QStyle::SP_FileDialogInfoView,
      QRect(6 + 3 * step + 4, top, right - 2 * step - 4 - (6 + 3 * step + 4), kSpeedButtonSize));
  // Replaces the name BitButton took from the caption, which is shortened and does not mention the
  // lockouts.
  watch->setAccessibleName(QStringLiteral("Приоритет и блокировки"));
  watch->setToolTip(QStringLiteral("Приоритетные частоты и временные блокировки"));
  watch->setAccessibleDescription(watch->toolTip());
  // The handler is looked up at the click, not here, so it may be set after the page is built;
  // until then the button does nothing.
  connect(watch, &QPushButton::clicked, this, [this] {
    if (watch_handler_)
      watch_handler_();
  });

  connect(clear, &QToolButton::clicked, this, &ScanPage::ScanList_New_SpeedButtonClick);
  connect(open, &QToolButton::clicked, this, &ScanPage::ScanList_Open_SpeedButtonClick);
  connect(save, &QToolButton::clicked, this, &ScanPage::ScanList_Save_SpeedButtonClick);
  connect(up, &QToolButton::clicked, this, &ScanPage::ScanListUp_SpeedButtonClick);
  connect(down, &QToolButton::clicked, this, &ScanPage::ScanListDown_SpeedButtonClick);
  connect(del, &QToolButton::clicked, this, &ScanPage::ScanList_Del_SpeedButtonClick);
  connect(add, &QPushButton::clicked, this, &ScanPage::ScanList_AddFreq_BitBtnClick);
}

void ScanPage::BuildIgnoreGroup() {
  auto* group = new QGroupBox(QStringLiteral(" Исключения "), this);
  group->setObjectName(QStringLiteral("IgnoreList_GroupBox"));
  group->setGeometry(286, 2, 147, 236);
  // 147 - 6 - 23 gives 118 for the right-hand buttons. The add button starts at 6 and is 118 - 10
  // = 108 wide, so it ends at 114 and leaves four pixels between them.
  const int right = group->width() - 6 - kSpeedButtonSize;
  auto* add = BitButton(group, "IgnoreList_Add_BitBtn", QStringLiteral("Добавить"),
                        QStyle::SP_FileDialogNewFolder, QRect(6, 16, right - 10, 23));
  auto* del = SpeedButton(group, "IgnoreList_Del_SpeedButton", QStringLiteral("Удалить строку"),
                          QStyle::SP_TrashIcon, right, 16);

  ignore_view_ = ListBox(group, "IgnoreList_ListBox", ignore_list_, QStringLiteral("Исключения"),
                         QRect(6, 42, 135, 154));

  not_use_ignore_list_ = CheckBox(group, "NotUseIgnoreList_CheckBox",
                                  QStringLiteral("Не пропускать"), QRect(6, 205, right - 10, 20));
  auto* hint = new QToolButton(group);
  hint->setObjectName(QStringLiteral("Hint_SpeedButton"));
  hint->setText(QStringLiteral("?"));
  QFont bold = hint->font();
  bold.setBold(true);
  hint->setFont(bold);
  hint->setAutoRaise(true);
  hint->setToolTip(QStringLiteral("Подробнее..."));
  hint->setAccessibleName(QStringLiteral("Подробнее..."));
  hint->setGeometry(right, 204, kSpeedButtonSize, kSpeedButtonSize);

  connect(add, &QPushButton::clicked, this, &ScanPage::IgnoreList_Add_BitBtnClick);
  connect(del, &QToolButton::clicked, this, &ScanPage::IgnoreList_Del_SpeedButtonClick);
  connect(hint, &QToolButton::clicked, this, &ScanPage::Hint_SpeedButtonClick);
}

void ScanPage::BuildOptions() {
  // Nothing is connected to the option boxes: their state is pulled through the accessors below,
  // so a change counts from the next time somebody asks.
  ignore_known_ = CheckBox(this, "IgnoreKnown_CheckBox",
                           QStringLiteral("Пропускать частоты, помеченные как опознанные"),
                           QRect(8, 241, 340, 18));
  not_use_ignore_flag_ =
      CheckBox(this, "NotUseIgnoreFlag_CheckBox",
               QStringLiteral("Игнорировать отметку \"Пропускать при сканировании\""),
               QRect(8, 259, 340, 18));
  auto* log = BitButton(this, "Activity_BitBtn", QStringLiteral("Журнал"),
                        QStyle::SP_FileDialogDetailedView, QRect(353, 245, 80, 29));
  // Takes the place of the standard picture, which BitButton requires as an argument.
  log->setIcon(QIcon(QStringLiteral(":/icons/activity_log.svg")));
  log->setAccessibleName(QStringLiteral("Журнал активности"));
  log->setToolTip(QStringLiteral("Журнал активности: что было услышано при сканировании"));
  connect(log, &QPushButton::clicked, this, [this] {
    if (activity_handler_)
      activity_handler_();
  });
}

void ScanPage::BuildStart() {
  warning_image_ = new PictureLabel(ImageList::File(ImageList::kWarning), 32, this);
  warning_image_->setObjectName(QStringLiteral("ScanWarning_Image"));
  warning_image_->setAccessibleName(QStringLiteral("Внимание"));
  warning_image_->setGeometry(8, 281, 32, 32);

  // One sentence split over two labels. ScanStart_BitBtnClick joins their texts for its own
  // message, so a new wording here appears there as well.
  warning_label1_ =
      new QLabel(QStringLiteral("Перед началом сканирования выберите хотя бы один"), this);
  warning_label1_->setObjectName(QStringLiteral("ScanWarning_Label1"));
  warning_label1_->setAccessibleName(warning_label1_->text());
  warning_label1_->setGeometry(46, 282, 300, 15);
  warning_label2_ = new QLabel(QStringLiteral("интервал или хотя бы две частоты!"), this);
  warning_label2_->setObjectName(QStringLiteral("ScanWarning_Label2"));
  warning_label2_->setAccessibleName(warning_label2_->text());
  warning_label2_->setGeometry(46, 297, 300, 15);

  start_button_ = BitButton(this, "ScanStart_BitBtn", QStringLiteral("Пуск"), QStyle::SP_MediaPlay,
                            QRect(353, 283, 80, 29));
  connect(start_button_, &QPushButton::clicked, this, &ScanPage::ScanStart_BitBtnClick);
  // No check has run yet.
  ShowScanReady(false);
}

bool ScanPage::NotUseIgnoreList() const {
  return not_use_ignore_list_->isChecked();
}

bool ScanPage::IgnoreKnown() const {
  return ignore_known_->isChecked();
}

bool ScanPage::NotUseIgnoreFlag() const {
  return not_use_ignore_flag_->isChecked();
}

int ScanPage::ScanListSelection() const {
  return list_box::SelectedRow(scan_view_);
}

int ScanPage::IgnoreListSelection() const {
  return list_box::SelectedRow(ignore_view_);
}

void ScanPage::SelectScanLine(int row) {
  Select(scan_view_, row);
}

void ScanPage::SelectIgnoreLine(int row) {
  Select(ignore_view_, row);
}

// Keeps the button and the warning opposite to each other: either the button is enabled or the
// warning is visible. It touches four widgets, so BuildStart may call it only after creating them
// all.
void ScanPage::ShowScanReady(bool ready) {
  start_button_->setEnabled(ready);
  warning_image_->setVisible(!ready);
  warning_label1_->setVisible(!ready);
  warning_label2_->setVisible(!ready);
}

// Code that reaches the list through ScanList() can change it without a check, so the button's
// state is worked out again each time the program shows the page.
void ScanPage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The page coming up, not the window coming back from the task bar.
  if (!event->spontaneous())
    ScanList_CheckListBoxClickCheck();
}

// The check may delete lines, so row numbers taken before this call may not fit the list after it;
// callers do their selecting first.
void ScanPage::ScanList_CheckListBoxClickCheck() {
  ScanEntryParser parser(limits_, notices_, separator_);
  // Nothing to start until the check has gone through: a line without a
  // number ends it early, and the button stays off.
  ShowScanReady(false);
  // The count of checked ranges and single frequencies comes back from CheckLines, and its
  // CanScan() decides about the button.
  ShowScanReady(scan_list_->CheckLines(parser, notices_).CanScan());
}

void ScanPage::ScanList_Del_SpeedButtonClick() {
  // Nothing is selected afterwards, so a second click cannot delete the
  // next line unseen.
  if (!scan_list_->Remove(ScanListSelection()))
    return;
  SelectScanLine(-1);
  ScanList_CheckListBoxClickCheck();
}

void ScanPage::ScanListUp_SpeedButtonClick() {
  // The selection follows the line, so repeated clicks carry the same line on: from row 3 to 2,
  // then to 1. If MoveUp refuses, the selection stays as it was. No list check follows, since a
  // new order does not change which lines are checked.
  const int row = ScanListSelection();
  if (scan_list_->MoveUp(row))
    SelectScanLine(row - 1);
}

void ScanPage::ScanListDown_SpeedButtonClick() {
  // The mirror of the move up: a line from row 3 is selected again at row 4.
  const int row = ScanListSelection();
  if (scan_list_->MoveDown(row))
    SelectScanLine(row + 1);
}

void ScanPage::ScanList_New_SpeedButtonClick() {
  if (!notices_.Confirm(QStringLiteral("Очистить список?")))
    return;
  scan_list_->Clear();
  // With no lines left, the check turns the start button off and brings the warning back.
  ScanList_CheckListBoxClickCheck();
}

void ScanPage::ScanList_Open_SpeedButtonClick() {
  const QString path =
      notices_.AskOpenFileName(QStringLiteral("Открытие списка"), list_directory_, kListFilter);
  if (path.isEmpty())
    return;
  // The file is read into a local object first, so a read that fails with FileReadError leaves the
  // current list untouched.
  ScanListFile::Contents contents;
  try {
    contents = ScanListFile::Read(path, disk_);
  } catch (const FileReadError& error) {
    notices_.ShowNotice(Notices::kError, error.Message());
    return;
  }
  // The file's encoding is kept with its lines, because saving asks the list for it again through
  // FileEncoding().
  scan_list_->Replace(contents.lines, contents.encoding);
  // Lines from a file have not been parsed yet; this is where bad ones are reported and removed.
  ScanList_CheckListBoxClickCheck();
}

void ScanPage::ScanList_Save_SpeedButtonClick() {
  // With nothing to write, the user is not even asked for a name, and an existing file cannot be
  // overwritten with an empty list.
  if (scan_list_->Count() == 0)
    return;
  const QString path = notices_.AskSaveFileName(
      QStringLiteral("Сохранение списка"), list_directory_, kListFilter, QStringLiteral("lst"));
  if (path.isEmpty())
    return;
  try {
    ScanListFile::Write(path, scan_list_->Texts(), scan_list_->FileEncoding(), disk_);
  } catch (const FileWriteError& error) {
    notices_.ShowNotice(Notices::kError, error.Message());
  }
}

void ScanPage::ScanList_AddFreq_BitBtnClick() {
  double a = 0;
  double b = 0;
  double c = 0;
  bool cancelled = true;
  {
    // The dialog's modality keeps the rest of the program out meanwhile.
    TFreqInputForm form(window(), limits_, notices_, separator_);
    // The result is true when the user backs out, the reverse of the usual accepted flag; the
    // three numbers are used only after false. The block around the form destroys it before the
    // list is changed and checked.
    cancelled = form.InputRange(a, b, c);
  }
  if (cancelled)
    return;
  // A zero b marks a single frequency, and then only a goes into the line. For example, a = 145.5
  // with b = 0 goes to FrequencyText, while a = 144 with b = 146 goes to RangeText together with
  // c.
  const QString text = b != 0 ? scan_entry_text::RangeText(a, b, c, separator_)
                              : scan_entry_text::FrequencyText(a, separator_);
  // The new line is selected by the row Append returns, and this has to come before the check,
  // which can delete lines and shift the rows.
  SelectScanLine(scan_list_->Append(text, true));
  ScanList_CheckListBoxClickCheck();
}

void ScanPage::IgnoreList_Add_BitBtnClick() {
  double mhz = 0;
  bool cancelled = true;
  {
    TFreqInputForm form(window(), limits_, notices_, separator_);
    cancelled = form.InputFrequency(mhz);
  }
  if (cancelled)
    return;
  // Insert returns the row where the line is found, and that row is selected. No check follows,
  // because the start button depends on the scan list alone.
  SelectIgnoreLine(ignore_list_->Insert(scan_entry_text::FrequencyText(mhz, separator_)));
}

void ScanPage::IgnoreList_Del_SpeedButtonClick() {
  // The selection is cleared only after a removal; as in the scan list, a second click then finds
  // no line to delete.
  if (ignore_list_->Remove(IgnoreListSelection()))
    SelectIgnoreLine(-1);
}

void ScanPage::Hint_SpeedButtonClick() {
  notices_.ShowNotice(Notices::kInformation, kIgnoreListHint);
}

// Parses the checked lines anew instead of relying on the button being enabled: the check after a
// toggled mark is queued, and the limits are held by reference and may have changed since the last
// one.
void ScanPage::ScanStart_BitBtnClick() {
  ScanEntryParser parser(limits_, notices_, separator_);
  std::vector<ScanItem> items;
  for (int row = 0; row < scan_list_->Count(); ++row) {
    if (!scan_list_->IsChecked(row))
      continue;
    ScanItem item;
    // One bad line cancels the whole start, so the handler gets either every checked line or no
    // call at all. The line itself stays in the list here; deleting is left to the list check.
    if (parser.ParseScanEntry(scan_list_->Text(row), item) == ScanEntryParser::kBadLine) {
      notices_.ShowNotice(Notices::kError, QStringLiteral("Ошибка в задании на сканирование!"));
      return;
    }
    items.push_back(item);
  }
  // A scan needs at least one range or two single frequencies; without them
  // it would count empty passes for ever.
  ScanTaskList::CheckResult tasks;
  // The conditional yields one of the two counters itself, and the increment applies to it. A
  // single range gives 1 and 0, which is enough; a lone frequency gives 0 and 1 and is refused
  // below.
  for (const ScanItem& item : items)
    ++(item.IsRange() ? tasks.checked_ranges : tasks.checked_singles);
  if (!tasks.CanScan()) {
    // Brings the page into line with this result, in case the button was still enabled from an
    // earlier check.
    ShowScanReady(false);
    notices_.ShowNotice(Notices::kWarning,
                        warning_label1_->text() + QLatin1Char('\n') + warning_label2_->text());
    return;
  }
  // The handler receives a reference to a local vector that ends with this method, so one that
  // needs the items later must copy them.
  if (start_handler_)
    start_handler_(items);
}
