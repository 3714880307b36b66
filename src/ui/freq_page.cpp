/*
 * Builds the catalogue page and turns clicks and keys in its grid into changes of the catalogue.
 * The catalogue holds the data and the model only presents it, so a handler changes the catalogue
 * first and then has the model repaint or recount. After an addition the order is fixed: sort,
 * update the row count, then pick the row, because the entry's row is known only once the first
 * two are done. Double click and Enter share one handler, which acts by the current cell's column.
 * The priority list and the watch handler are set from outside and may be absent.
 */
#include "ui/freq_page.h"

#include "catalogue/catalogue.h"
#include "core/main_state.h"
#include "core/notices.h"
#include "core/number_text.h"
#include "core/receiver_settings.h"
#include "scan/priority_list.h"
#include "tuning/tuner.h"
#include "ui/catalogue_exchange_menu.h"
#include "ui/freq_grid_delegate.h"
#include "ui/freq_grid_model.h"
#include "ui/input_form.h"
#include "ui/vexa_application.h"

#include <QAction>
#include <QCheckBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QToolButton>

namespace {

// Together 386 pixels, which leaves 39 of the grid's 425 for the frame and the vertical scroll
// bar.
constexpr int kColumnWidths[4] = {64, 16, 17, 289};

QToolButton* FlatButton(QWidget* parent, const char* name, const QString& caption,
                        QStyle::StandardPixmap picture) {
  auto* button = new QToolButton(parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setText(caption);
  button->setIcon(parent->style()->standardIcon(picture));
  button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  button->setAutoRaise(true);
  return button;
}

}  // namespace

FreqPage::FreqPage(Catalogue& catalogue, ReceiverSettings& settings, const MainState& state,
                   Tuner& tuner, Notices& notices, const ImageList& images, QChar separator,
                   QWidget* parent)
    : QWidget(parent),
      catalogue_(catalogue),
      settings_(settings),
      state_(state),
      tuner_(tuner),
      notices_(notices),
      separator_(separator) {
  setObjectName(QStringLiteral("Freq_TabSheet"));
  auto* label = new QLabel(
      QStringLiteral("Используйте двойной щелчок для установки данной частоты и изменения свойств"),
      this);
  label->setGeometry(8, 4, 425, 16);

  model_ = new FreqGridModel(catalogue_, settings_, separator_, this);
  grid_ = new QTableView(this);
  grid_->setObjectName(QStringLiteral("Freq_StringGrid"));
  grid_->setAccessibleName(QStringLiteral("Каталог частот"));
  grid_->setModel(model_);
  // The view does not take ownership of a delegate, so the grid is also given as its parent to
  // have it deleted.
  grid_->setItemDelegate(new FreqGridDelegate(images, grid_));
  grid_->horizontalHeader()->hide();
  grid_->verticalHeader()->hide();
  grid_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  grid_->verticalHeader()->setDefaultSectionSize(16);
  grid_->verticalHeader()->setMinimumSectionSize(16);
  // The header's own minimum would widen the two narrow mark columns.
  grid_->horizontalHeader()->setMinimumSectionSize(1);
  for (int column = 0; column < 4; ++column) {
    grid_->horizontalHeader()->resizeSection(column, kColumnWidths[column]);
  }
  grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  grid_->setShowGrid(true);
  // A range of cells as the string grid selects it (Shift with a click or
  // the arrows), so that several rows can be exported at once.
  grid_->setSelectionMode(QAbstractItemView::ContiguousSelection);
  grid_->setSelectionBehavior(QAbstractItemView::SelectItems);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  grid_->verticalScrollBar()->setTracking(true);
  grid_->setWordWrap(false);
  QFont bold = font();
  bold.setBold(true);
  grid_->setFont(bold);
  // Without tracking, mouse moves would arrive only while a button is held, and the hint could not
  // follow the pointer.
  grid_->setMouseTracking(true);
  // Mouse events go to the viewport and key events to the table itself, so eventFilter has to
  // watch both.
  grid_->viewport()->installEventFilter(this);
  grid_->installEventFilter(this);
  grid_->setGeometry(8, 22, 425, 258);
  // Like any string grid it always draws its current cell selected, from the
  // start and after a click beside the cells or a Ctrl+click on it.
  connect(grid_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
    const QModelIndex current = grid_->currentIndex();
    // This select raises selectionChanged again, but by then the current cell is selected, so the
    // handler does not repeat itself further.
    if (current.isValid() && !grid_->selectionModel()->isSelected(current))
      grid_->selectionModel()->select(current, QItemSelectionModel::ClearAndSelect);
  });
  // The model starts with one row before anything is counted, so row 0 already exists.
  SelectRow(0);
  // This redraws the cells only; the row count is brought up to date by Freq_TabSheetShow and by
  // the add and delete handlers.
  connect(&catalogue_, &Catalogue::RepaintNeeded, model_, &FreqGridModel::Repaint);
  // The callback lets the menu have the page sorted, recounted and moved to the current frequency
  // again.
  exchange_ = new CatalogueExchangeMenu(*grid_, catalogue_, settings_, notices_, separator_,
                                        [this] { Freq_TabSheetShow(); });
  // The priority watch, first in the menu: it is about the current row.
  QMenu& menu = exchange_->Menu();
  priority_action_ = new QAction(QStringLiteral("Добавить в приоритетные"), &menu);
  priority_action_->setObjectName(QStringLiteral("Priority_Action"));
  priority_action_->setToolTip(
      QStringLiteral("Проверять частоту во время сканирования через интервал приоритета"));
  // Each insertion pushes the older entries down, so positions 0, 1 and 2 put the two actions and
  // the separator on top. If the menu has no action at a position, value() gives null and the
  // insertion appends.
  menu.insertAction(menu.actions().value(0), priority_action_);
  watch_action_ = new QAction(QStringLiteral("Приоритет и блокировки…"), &menu);
  watch_action_->setObjectName(QStringLiteral("Watch_Action"));
  menu.insertAction(menu.actions().value(1), watch_action_);
  menu.insertSeparator(menu.actions().value(2));
  connect(watch_action_, &QAction::triggered, this, [this] {
    // Looked up at the moment of the click, so the handler may be set after the page is built;
    // until then the action does nothing.
    if (watch_handler_)
      watch_handler_();
  });
  connect(priority_action_, &QAction::triggered, this, &FreqPage::TogglePriority);
  // The caption and the enabled state depend on the current row, so they are worked out at each
  // opening.
  connect(&menu, &QMenu::aboutToShow, this, &FreqPage::ShowPriorityAction);

  add_button_ = FlatButton(this, "Add_SpeedButton", QStringLiteral("Добавить"),
                           QStyle::SP_FileDialogNewFolder);
  add_button_->setGeometry(8, 287, 96, 24);
  delete_button_ =
      FlatButton(this, "DelRow_SpeedButton", QStringLiteral("Удалить"), QStyle::SP_TrashIcon);
  delete_button_->setToolTip(QStringLiteral("Удалить строку"));
  delete_button_->setGeometry(108, 287, 96, 24);
  connect(add_button_, &QToolButton::clicked, this, &FreqPage::Add_SpeedButtonClick);
  connect(delete_button_, &QToolButton::clicked, this, &FreqPage::DelRow_SpeedButtonClick);

  save_box_ = new QCheckBox(QStringLiteral("Сохранить при выходе из программы"), this);
  save_box_->setObjectName(QStringLiteral("FreqListSave_CheckBox"));
  save_box_->setChecked(true);
  save_box_->setGeometry(213, 289, 220, 20);
}

bool FreqPage::SaveAtExit() const {
  return save_box_->isChecked();
}

void FreqPage::SelectRow(int row) {
  grid_->setCurrentIndex(model_->index(row, 0));
}

void FreqPage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  Freq_TabSheetShow();
}

void FreqPage::Freq_TabSheetShow() {
  // Sorting comes before the search below, since the index found there is used as the grid's row.
  catalogue_.Sort();
  model_->UpdateRowCount();
  for (qsizetype i = 0; i < catalogue_.Size(); ++i) {
    // The same comparison in whole hertz as the model's IsCurrent, so the row chosen here is one
    // painted green.
    if (number_text::NearestHz(catalogue_.At(i)->Frequency) == settings_.CurrentFrequency()) {
      // The user's column is kept; with no current cell it is -1, which becomes 0.
      const int column = std::max(0, grid_->currentIndex().column());
      grid_->setCurrentIndex(model_->index(static_cast<int>(i), column));
      grid_->scrollTo(grid_->currentIndex());
      // The first match wins. Without a match the loop leaves the current cell alone.
      break;
    }
  }
  grid_->setFocus(Qt::OtherFocusReason);
}

void FreqPage::Add_SpeedButtonClick() {
  double mhz = 0;
  if (!TInputForm::InputReal(window(), notices_, QStringLiteral("Новая частота"),
                             QStringLiteral("Введите частоту в МГц"), mhz, false, 0, 0, true,
                             separator_)) {
    return;
  }
  // Checked before the comment is asked for, so a duplicate costs the user one dialog only.
  if (catalogue_.FindFreqInfo(mhz) != nullptr) {
    notices_.ShowNotice(Notices::kWarning, QStringLiteral("Данная частота уже записана!"));
    return;
  }
  QString comment;
  // A cancelled comment leaves it empty; the entry is added in any case.
  TInputForm::InputText(window(), QStringLiteral("Комментарий"),
                        QStringLiteral("Введите комментарий к частоте"), comment, true, 0);
  // The pointer identifies the new entry after the sort, when its row may be any.
  FreqInfo* entry = catalogue_.Append(mhz, 0, 0, comment);
  catalogue_.Sort();
  // The model must have the new row before SelectRow: index() gives an invalid index for a row
  // beyond the count.
  model_->UpdateRowCount();
  SelectRow(static_cast<int>(catalogue_.IndexOf(entry)));
  grid_->scrollTo(grid_->currentIndex());
}

void FreqPage::DelRow_SpeedButtonClick() {
  // The blank row of an empty catalogue is no entry and cannot be deleted.
  if (catalogue_.Size() == 0)
    return;
  const int row = grid_->currentIndex().isValid() ? grid_->currentIndex().row() : 0;
  if (row >= catalogue_.Size())
    return;
  const QString text = number_text::FormatReal(catalogue_.At(row)->Frequency, separator_) +
                       QStringLiteral(" МГц\nУдалить запись?");
  // The row is tested again after the answer, in case the catalogue shrank while the question was
  // open.
  if (!notices_.Confirm(text) || row >= catalogue_.Size())
    return;
  catalogue_.RemoveAt(row);
  // With five entries, deleting row 4 leaves a row count of 4 and selects min(4, 3) = 3. Deleting
  // the only entry leaves the blank row, so row 0 is selected.
  model_->UpdateRowCount();
  // The row index stays: the next entry (or the new last one) becomes current.
  SelectRow(std::min(row, model_->rowCount() - 1));
}

std::uint32_t FreqPage::CurrentHz() const {
  const QModelIndex current = grid_->currentIndex();
  // The blank row counts as no frequency too. Callers take 0 as none and leave the priority list
  // untouched.
  if (!current.isValid() || current.row() >= catalogue_.Size())
    return 0;
  return number_text::NearestHz(catalogue_.At(current.row())->Frequency);
}

void FreqPage::ShowPriorityAction() {
  const std::uint32_t hz = CurrentHz();
  priority_action_->setEnabled(priority_ != nullptr && hz != 0);
  priority_action_->setText(priority_ != nullptr && priority_->Contains(hz)
                                ? QStringLiteral("Убрать из приоритетных")
                                : QStringLiteral("Добавить в приоритетные"));
}

void FreqPage::TogglePriority() {
  const std::uint32_t hz = CurrentHz();
  if (priority_ == nullptr || hz == 0)
    return;
  const QString text = number_text::FormatReal(number_text::HzToMHz(hz), separator_);
  // The result decides the direction: true means the frequency was listed and has been taken out,
  // false that it was not there and is to be added.
  if (priority_->RemoveFrequency(hz)) {
    notices_.ShowStatusMessage(QStringLiteral("Частота %1 МГц убрана из приоритетных").arg(text));
  } else {
    priority_->Add(hz);
    notices_.ShowStatusMessage(QStringLiteral("Частота %1 МГц добавлена в приоритетные").arg(text));
  }
  // The action can also be triggered without the menu opening, so its caption is renewed at once.
  ShowPriorityAction();
}

void FreqPage::Freq_StringGridDblClick() {
  const QModelIndex current = grid_->currentIndex();
  // Enter or a double click on the blank row ends here.
  if (catalogue_.Size() == 0 || !current.isValid() || current.row() >= catalogue_.Size())
    return;
  FreqInfo* info = catalogue_.At(current.row());
  switch (current.column()) {
    case 0:
      // Tuned without force and without a limit check; never during a scan.
      // A plan the chips cannot take leaves the current frequency as it was.
      if (!state_.ScanActive)
        tuner_.TuneReceiver(number_text::NearestHz(info->Frequency), false);
      break;
    case 1:
      // Any non-zero mark becomes 0 and 0 becomes 1, in line with the model, which tests for
      // non-zero.
      info->Known = info->Known ? 0 : 1;
      break;
    case 2:
      info->Ignore = info->Ignore ? 0 : 1;
      break;
    default: {
      // The dialog edits a copy, so a cancel leaves the entry's comment as it was.
      QString comment = info->Comment;
      if (TInputForm::InputText(window(), QStringLiteral("Комментарий"),
                                QStringLiteral("Введите комментарий к частоте"), comment, true,
                                0)) {
        info->Comment = comment;
      }
      break;
    }
  }
  // The edits go straight into the entry, past the model, so the view has to be told. Tuning can
  // also move the green row.
  model_->Repaint();
}

void FreqPage::Freq_StringGridMouseMove(int x) {
  static const char* const kHints[4] = {"Частота, МГц", "\"Опознанность\" частоты",
                                        "Пропускать при сканировании", "Комментарий к частоте"};
  int right = 0;
  for (int column = 0; column < 4; ++column) {
    // The right edges add up to 64, 80, 97 and 386, so x = 70 is past column 0 and gets the hint
    // of column 1. Beyond the last edge the previous hint stays.
    right += grid_->columnWidth(column);
    if (x < right) {
      grid_->setToolTip(QString::fromUtf8(kHints[column]));
      return;
    }
  }
}

bool FreqPage::eventFilter(QObject* watched, QEvent* event) {
  if (watched == grid_->viewport()) {
    if (event->type() == QEvent::MouseMove) {
      // The move is not consumed: it goes on to the base class and the view handles it as usual.
      Freq_StringGridMouseMove(static_cast<QMouseEvent*>(event)->position().toPoint().x());
    } else if (event->type() == QEvent::MouseButtonDblClick &&
               static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
      // The press before it has made the clicked cell current; the double
      // click acts on the current cell wherever it lands in the grid.
      Freq_StringGridDblClick();
      // Consumed, so the view does not act on the double click as well.
      return true;
    }
  } else if (watched == grid_ && event->type() == QEvent::KeyPress) {
    // Enter does what a double click does, for those who work without a mouse.
    const auto* key_event = static_cast<QKeyEvent*>(event);
    const int key = key_event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      Freq_StringGridDblClick();
      return true;
    }
    // Shift+F10 opens the context menu, as the menu key does.
    if (key == Qt::Key_F10 && key_event->modifiers() == Qt::ShiftModifier) {
      // A key press has no pointer position, so the menu opens at the centre of the current cell.
      exchange_->Popup(grid_->visualRect(grid_->currentIndex()).center());
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}
