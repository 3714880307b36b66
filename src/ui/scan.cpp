#include "ui/scan.h"

#include "activity/activity_log.h"
#include "activity/hit_level.h"
#include "activity/hit_outcome.h"
#include "activity/pause_recorder.h"
#include "bus/selector_driver.h"
#include "scan/lockout_list.h"
#include "scan/paced_scan_display.h"
#include "scan/scan_engine.h"
#include "scan/scan_hardware.h"
#include "ui/control_page.h"
#include "ui/freq_form.h"
#include "ui/mask_edit.h"
#include "ui/vexa_main.h"
#include "ui_scan.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QLocale>
#include <QProgressBar>
#include <QRegularExpression>
#include <QTime>
#include <QTimer>

namespace {

const QString kNineDigits = QStringLiteral("099.999.999; ");
const QString kTenDigits = QStringLiteral("0.999.999.999; ");

// The locale's long time format without its time zone: the running time is
// shown as a time of day.
QString TimeOfDayFormat() {
  QString format = QLocale::system().timeFormat(QLocale::LongFormat);
  format.remove(QRegularExpression(QStringLiteral("\\s*t+")));
  return format.trimmed();
}

}  // namespace

TScanForm::TScanForm(TForm1& owner, ScanSkipData& skip)
    : QDialog(&owner), ui_(std::make_unique<Ui::TScanForm>()), owner_(owner) {
  ui_->setupUi(this);
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::MSWindowsFixedSizeDialogHint);
  setFixedSize(size());

  QFont digits(QStringLiteral("Courier New"));
  digits.setStyleHint(QFont::Monospace);
  digits.setPixelSize(32);
  digits.setBold(true);
  ui_->ScanF_MaskEdit->setFont(digits);
  QPalette palette = ui_->ScanF_MaskEdit->palette();
  palette.setColor(QPalette::Text, Qt::blue);
  ui_->ScanF_MaskEdit->setPalette(palette);

  connect(ui_->ScanStop_BitBtn, &QPushButton::clicked, this, &TScanForm::ScanStop_BitBtnClick);
  time_format_ = TimeOfDayFormat();

  hardware_ = std::make_unique<ScanHardware>(owner.Tuning(), owner.Selector(), owner.Lines());
  paced_ = std::make_unique<PacedScanDisplay>(*this, [this] { return hardware_->NowMs(); });
  engine_ =
      std::make_unique<ScanEngine>(*hardware_, *hardware_, skip, *paced_, owner.TheCatalogue(),
                                   owner.State(), owner.Settings(), owner, owner.Separator());
  // Both are read as the scan runs, so a change on the way reaches it.
  engine_->SetLockouts(&owner.Lockouts());
  engine_->SetPriority(&owner.Priority());
  // During a pause the status timer reads the selector again: each of its
  // ticks is an S-meter reading for the log.
  connect(&owner.Timer1(), &QTimer::timeout, this, &TScanForm::SampleLevel);
}

TScanForm::~TScanForm() {
  delete freq_form_;
}

void TScanForm::AddItem(std::uint32_t start, std::uint32_t stop, std::uint32_t step) {
  engine_->AddItem(start, stop, step);
}

void TScanForm::Execute() {
  if (HitSink* log = owner_.Activity().BeginScan()) {
    recorder_ = std::make_unique<PauseRecorder>(*log, *hardware_, owner_.TheCatalogue(),
                                                QDateTime::currentMSecsSinceEpoch());
  }
  move(owner_.geometry().center() - rect().center());
  show();
  raise();
  activateWindow();
  engine_->Run();
}

void TScanForm::ScanStop_BitBtnClick() {
  engine_->Stop();
}

void TScanForm::RequestStop() {
  engine_->Stop();
  if (freq_form_ != nullptr)
    freq_form_->Stop_BitBtnClick();
}

void TScanForm::reject() {
  if (isEnabled())
    ui_->ScanStop_BitBtn->click();
}

void TScanForm::closeEvent(QCloseEvent* event) {
  event->ignore();
}

void TScanForm::ShowPass(int pass) {
  ui_->Pass_Label->setText(QString::number(pass));
}

void TScanForm::ShowTask(const QString& text) {
  task_text_ = text;
  QLabel* label = ui_->SI_Label;
  label->setText(text);
  label->adjustSize();
  // Integer halves, truncated toward zero as the window always placed it.
  label->move((ui_->ScanInfo_GroupBox->width() - label->width()) / 2, label->y());
}

void TScanForm::ShowSkipped(int count) {
  ui_->Ignore_Count_Label->setText(QString::number(count));
}

void TScanForm::ShowFrequency(std::uint32_t hz) {
  MaskEdit* edit = ui_->ScanF_MaskEdit;
  const QString& mask = hz > 999999999u ? kTenDigits : kNineDigits;
  if (edit->inputMask() != mask)
    edit->setInputMask(mask);
  edit->SetDigits(QString::number(hz));
  if (edit->hasFocus())
    ui_->ScanStop_BitBtn->setFocus(Qt::OtherFocusReason);
}

void TScanForm::ShowProgress(int position) {
  QProgressBar* bar = ui_->Scan_ProgressBar;
  if (bar->value() == position)
    return;
  // A progress bar repaints itself at once on a new value, for loops that
  // pump no messages; this one is painted with the rest of the window at the
  // scan's next pump.
  bar->setUpdatesEnabled(false);
  bar->setValue(position);
  bar->setUpdatesEnabled(true);
}

void TScanForm::ShowElapsed(std::int64_t ms) {
  const QTime time = QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms % 86400000));
  ui_->ScanTime_Label->setText(QLocale::system().toString(time, time_format_));
}

void TScanForm::PumpMessages() {
  QCoreApplication::processEvents();
}

void TScanForm::SetControlPageEnabled(bool enabled) {
  owner_.ControlSheet().setEnabled(enabled);
}

void TScanForm::BeginPause(bool priority) {
  // The dialog belongs to the main window, not to this one: disabling a
  // window disables the windows it owns, and this one is made inert for the
  // pause while the dialog has to stay usable.
  freq_form_ = new TFreqForm(&owner_, owner_.TheCatalogue(), owner_.Settings(), owner_.Lines());
  freq_form_->move(geometry().center() - freq_form_->rect().center());
  setEnabled(false);
  // The lock test has just read the selector on this frequency.
  status_fresh_ = true;
  priority_pause_ = priority;
  if (priority)
    freq_form_->setWindowTitle(freq_form_->windowTitle() + QStringLiteral(" (приоритетная)"));
}

int TScanForm::PauseDialog(std::uint32_t hz) {
  if (recorder_ != nullptr) {
    recorder_->Begin(hz, task_text_, priority_pause_);
    // After a channel button the last reading is the old channel's.
    if (status_fresh_)
      SampleLevel();
  }
  status_fresh_ = false;
  const int code = freq_form_->Execute(hz);
  const std::optional<std::int64_t> lockout = freq_form_->LockoutUntil();
  if (lockout)
    owner_.Lockouts().Lock(hz, *lockout);
  if (recorder_ != nullptr &&
      !recorder_->End(HitOutcome::FromDialog(code, freq_form_->TimedOut(), lockout.has_value()))) {
    // Said once; the rest of the scan goes without the log.
    recorder_.reset();
    owner_.Activity().RecordFailed();
  }
  return code;
}

void TScanForm::SampleLevel() {
  if (recorder_ != nullptr && recorder_->InPause()) {
    recorder_->SampleLevel(
        HitLevel(owner_.Selector().SelectorStatus(), owner_.Settings().Checked(Setting::RxUseAdc)));
  }
}

void TScanForm::EndPause() {
  setEnabled(true);
  delete freq_form_;
  freq_form_ = nullptr;
}
