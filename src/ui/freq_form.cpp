/*
 * Shows one found frequency at a time and keeps the caller inside Execute until the pause runs out
 * or a button answers. PauseCountdown::Run drives the wait and calls back into the dialog to ask
 * whether it is held or answered, to sleep, to show the counter and to pump events. Button
 * handlers run from that pump and only leave a value in code_, where zero means no answer yet.
 * After the wait Execute stores the description if its save box is ticked and turns code_ into the
 * scan's result.
 */
#include "ui/freq_form.h"

#include "catalogue/catalogue.h"
#include "core/number_text.h"
#include "core/port_lines.h"
#include "core/receiver_settings.h"
#include "core/time_base.h"
#include "scan/scan_engine.h"
#include "ui/lockout_menu.h"
#include "ui/mask_edit.h"
#include "ui_freq_form.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QStyle>
#include <QToolButton>

#include <algorithm>

namespace {

const QString kNineDigits = QStringLiteral("099.999.999 МГц; ");
const QString kTenDigits = QStringLiteral("0.999.999.999 МГц; ");

}  // namespace

TFreqForm::TFreqForm(QWidget* owner, Catalogue& catalogue, const ReceiverSettings& settings,
                     PortLines& lines)
    : QDialog(owner),
      ui_(std::make_unique<Ui::TFreqForm>()),
      catalogue_(catalogue),
      settings_(settings),
      lines_(lines) {
  ui_->setupUi(this);
  // CustomizeWindowHint with only the title hint leaves out the close button, in keeping with
  // closeEvent.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint);
  setFixedSize(size());

  QFont digits(QStringLiteral("Courier New"));
  digits.setStyleHint(QFont::Monospace);
  digits.setPixelSize(26);
  digits.setBold(true);
  ui_->F_MaskEdit->setFont(digits);
  QPalette palette = ui_->F_MaskEdit->palette();
  palette.setColor(QPalette::Text, Qt::blue);
  // The field takes the window's own background colour, so that it looks like a caption rather
  // than an input.
  palette.setColor(QPalette::Base, palette.color(QPalette::Window));
  ui_->F_MaskEdit->setPalette(palette);

  ui_->Down_SpeedButton->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
  ui_->This_SpeedButton->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
  ui_->Up_SpeedButton->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
  for (QToolButton* button : {ui_->Down_SpeedButton, ui_->This_SpeedButton, ui_->Up_SpeedButton}) {
    connect(button, &QToolButton::clicked, this,
            [this, button] { UpDown_SpeedButtonClick(button->property("Tag").toInt()); });
  }
  connect(ui_->Continue_BitBtn, &QPushButton::clicked, this, &TFreqForm::Continue_BitBtnClick);
  connect(ui_->Stop_BitBtn, &QPushButton::clicked, this, &TFreqForm::Stop_BitBtnClick);
  // The clicked signal comes from the user's action and not from setChecked, so Execute can fill
  // these boxes without ticking the save box.
  connect(ui_->Known_CheckBox, &QCheckBox::clicked, this, &TFreqForm::CheckBoxClick);
  connect(ui_->Ignore_CheckBox, &QCheckBox::clicked, this, &TFreqForm::CheckBoxClick);
  connect(ui_->FComment_Memo, &QPlainTextEdit::textChanged, this, &TFreqForm::FComment_MemoChange);
  ui_->FComment_Memo->installEventFilter(this);

  // The timed lockouts, in the room between "Пауза" and "Продолжить", so
  // that every other control keeps its place.
  auto* lockout = new QToolButton(this);
  lockout->setObjectName(QStringLiteral("Lockout_SpeedButton"));
  lockout->setText(QStringLiteral("Блокировать"));
  lockout->setToolTip(QStringLiteral(
      "Пропускать частоту при сканировании 10 минут, час или до указанного времени"));
  lockout->setAccessibleName(QStringLiteral("Блокировать частоту на время"));
  lockout->setAccessibleDescription(lockout->toolTip());
  lockout->setPopupMode(QToolButton::InstantPopup);
  lockout->setGeometry(108, 212, 100, 28);
  // The menu gets its time from the same time base as the sleeps of the countdown, not directly
  // from the system clock.
  lockout_menu_ = new LockoutMenu([this] { return lines_.Time().UtcMs(); },
                                  [this](std::int64_t until_ms) { LockOut(until_ms); }, this);
  lockout->setMenu(lockout_menu_);
  setTabOrder(ui_->Pause_SpeedButton, lockout);
  setTabOrder(lockout, ui_->Continue_BitBtn);

  wake_.setInterval(10);
}

// Defined here because the header only declares Ui::TFreqForm, and unique_ptr needs the complete
// type to delete it.
TFreqForm::~TFreqForm() = default;

void TFreqForm::ShowFrequency(std::uint32_t hz) {
  // The tenth place is needed from 1,000,000,000 Hz. The mask is set first, so that the digits
  // find their places.
  const QString& mask = hz > 999999999u ? kTenDigits : kNineDigits;
  if (ui_->F_MaskEdit->inputMask() != mask)
    ui_->F_MaskEdit->setInputMask(mask);
  ui_->F_MaskEdit->SetDigits(QString::number(hz));
}

int TFreqForm::Execute(std::uint32_t hz) {
  // Read before anything else is touched: a pause field without a number leaves the dialog as it
  // was.
  const std::int32_t seconds = ScanEngine::ReadField(settings_, Setting::RxScanDelay);
  const double mhz = number_text::HzToMHz(hz);
  // This pointer serves only to fill the controls. The catalogue can be edited during the pause,
  // so the store at the end goes by frequency again.
  const FreqInfo* entry = catalogue_.FindFreqInfo(mhz);
  // An answer left from the previous call would end this pause at once.
  code_ = 0;
  lockout_until_.reset();
  ShowFrequency(hz);

  // setPlainText emits textChanged; the flag keeps FComment_MemoChange from taking the filling for
  // an edit by the user.
  filling_ = true;
  ui_->FComment_Memo->setPlainText(entry != nullptr ? entry->Comment : QString());
  ui_->FComment_Memo->document()->setModified(false);
  ui_->Known_CheckBox->setChecked(entry != nullptr && entry->Known != 0);
  ui_->Ignore_CheckBox->setChecked(entry != nullptr && entry->Ignore != 0);
  filling_ = false;
  ui_->SaveFComment_CheckBox->setChecked(false);

  // The skip-this-run box and the pause button keep their state from the
  // previous frequency of the same pause.
  show();
  raise();
  activateWindow();
  // Focus left in the memo would count as editing and hold the countdown.
  ui_->Continue_BitBtn->setFocus(Qt::OtherFocusReason);

  // The maximum is at least 1, since a QProgressBar with both ends at 0 turns into a busy
  // indicator.
  ui_->Time_ProgressBar->setMaximum(
      static_cast<int>(std::max<std::uint32_t>(PauseCountdown::Ticks(seconds), 1)));
  ui_->Time_ProgressBar->setValue(0);
  editing_ = false;
  wake_.start();
  // Returns only when the pause is over; until then the handlers below run from inside this call,
  // through Pump.
  PauseCountdown::Run(seconds, *this);
  wake_.stop();

  // Whatever ended the pause, "Стоп" included.
  if (ui_->SaveFComment_CheckBox->isChecked()) {
    catalogue_.StoreFreqInfo(ui_->Known_CheckBox->isChecked() ? 1 : 0,
                             ui_->Ignore_CheckBox->isChecked() ? 1 : 0,
                             ui_->FComment_Memo->toPlainText(), mhz);
  }
  return PauseCountdown::Result(code_, ui_->IgnoreNow_CheckBox->isChecked());
}

bool TFreqForm::Held() {
  // Any one of the three is enough to hold: the pause button, a nonzero carrier line or the focus
  // in the memo.
  return ui_->Pause_SpeedButton->isChecked() || lines_.ReadCdLine() != 0 || editing_;
}

void TFreqForm::Sleep10Ms() {
  lines_.Time().Sleep(10);
}

void TFreqForm::ShowCounter(std::uint32_t counter) {
  ui_->Time_ProgressBar->setValue(static_cast<int>(counter));
}

void TFreqForm::Pump(bool idle) {
  if (idle) {
    // The wake timer ends the wait within 10 ms when nothing else happens.
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  } else {
    QCoreApplication::processEvents();
  }
}

void TFreqForm::Continue_BitBtnClick() {
  // The 1 only marks the pause as answered; being nonzero, it also keeps TimedOut false.
  code_ = 1;
}

void TFreqForm::LockOut(std::int64_t until_ms) {
  // The scan goes on as after the continue button; the stored time is what tells the caller of the
  // lockout.
  lockout_until_ = until_ms;
  code_ = 1;
}

void TFreqForm::Stop_BitBtnClick() {
  code_ = ScanEngine::kStop;
}

void TFreqForm::UpDown_SpeedButtonClick(int tag) {
  // Tags -1, 0 and 1 give codes 10, 11 and 12, nonzero in each case, so Answered sees them.
  code_ = tag + ScanEngine::kRetune;
}

void TFreqForm::FComment_MemoEnter() {
  editing_ = true;
}

void TFreqForm::FComment_MemoExit() {
  editing_ = false;
}

void TFreqForm::FComment_MemoChange() {
  if (!filling_)
    ui_->SaveFComment_CheckBox->setChecked(true);
}

void TFreqForm::CheckBoxClick() {
  ui_->SaveFComment_CheckBox->setChecked(true);
}

bool TFreqForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ui_->FComment_Memo) {
    switch (event->type()) {
      case QEvent::FocusIn:
        // The switch only notes focus changes and breaks, so the memo still receives them for its
        // own cursor handling.
        FComment_MemoEnter();
        break;
      case QEvent::FocusOut:
        // Another window taking the activation is no leaving of the memo.
        if (MaskEdit::IsLeaving(static_cast<QFocusEvent*>(event)->reason()))
          FComment_MemoExit();
        break;
      case QEvent::KeyPress: {
        // Enter does not break lines; Ctrl+Enter does.
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
          if (key->modifiers() & Qt::ControlModifier)
            ui_->FComment_Memo->insertPlainText(QStringLiteral("\n"));
          // Swallowed in both cases; otherwise the memo would add a line break of its own.
          return true;
        }
        break;
      }
      default:
        break;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TFreqForm::closeEvent(QCloseEvent* event) {
  // Refusing the close keeps the dialog on screen while Execute is still waiting for an answer.
  event->ignore();
}
