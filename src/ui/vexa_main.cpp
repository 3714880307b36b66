#include "ui/vexa_main.h"

#include "activity/activity_log.h"
#include "bus/i2c_master.h"
#include "bus/lc72131_driver.h"
#include "bus/selector_driver.h"
#include "catalogue/catalogue.h"
#include "catalogue/catalogue_file.h"
#include "core/config_location.h"
#include "core/disk_io.h"
#include "core/file_write_error.h"
#include "core/instance_lock.h"
#include "core/number_text.h"
#include "core/port_lines.h"
#include "core/profile_file.h"
#include "core/settings_store.h"
#include "core/system_time_base.h"
#include "core/time_base.h"
#include "platform/port_factory.h"
#include "platform/trace_port.h"
#include "remote/receiver_remote_rig.h"
#include "remote/rigctl_server.h"
#include "scan/lockout_list.h"
#include "scan/priority_list.h"
#include "scan/scan_item.h"
#include "scan/scan_lists_store.h"
#include "scan/scan_skip_adapter.h"
#include "scan/scan_watch_store.h"
#include "sim/sim_receiver.h"
#include "sim/sim_settings.h"
#include "tuning/frequency_control.h"
#include "tuning/frequency_limits.h"
#include "tuning/setup_checks.h"
#include "tuning/status_monitor.h"
#include "tuning/tuner.h"
#include "ui/activity_form.h"
#include "ui/control_page.h"
#include "ui/freq_page.h"
#include "ui/image_list.h"
#include "ui/picture_label.h"
#include "ui/qt_notices.h"
#include "ui/remote_frame.h"
#include "ui/scan.h"
#include "ui/scan_page.h"
#include "ui/setup_page.h"
#include "ui/status_mark.h"
#include "ui/status_panels.h"
#include "ui/watch_form.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

namespace {
const QString kCaption = QStringLiteral("Программа управления приемником на базе СК ТВ и LC72131");
}

TForm1::TForm1() : TForm1(Environment{}) {}

TForm1::TForm1(Environment environment, QWidget* parent)
    : QWidget(parent), environment_(environment) {
  modal_ = environment_.modal;
  if (modal_ == nullptr) {
    own_modal_ = std::make_unique<QtNotices>(this);
    modal_ = own_modal_.get();
  }
  time_ = environment_.time;
  if (time_ == nullptr) {
    own_time_ = std::make_unique<SystemTimeBase>();
    time_ = own_time_.get();
  }
  disk_ = environment_.disk != nullptr ? environment_.disk : &DiskIo::System();

  separator_ = number_text::SystemSeparator();
  images_ = std::make_unique<ImageList>();
  lockouts_ = std::make_unique<LockoutList>(separator_);
  priority_ = std::make_unique<PriorityList>(separator_);

  // The settings file and the catalogue file are bound now (nothing is read
  // until the first access); the port backend named in the settings file has
  // to be open before the time base and the lines are used.
  const ConfigLocation location = ConfigLocation::ForApplication();
  config_directory_ = location.Directory();
  // The command-line catalogue import looks for this mark: the catalogue is
  // held here and rewritten at shut-down. A second window on the same folder
  // simply goes without it.
  instance_lock_ = std::make_unique<InstanceLock>(config_directory_);
  instance_lock_->TryLock();
  settings_file_ = std::make_unique<ProfileFile>(location.SettingsPath(), *disk_);
  channels_file_ = std::make_unique<ProfileFile>(location.ChannelsPath(), *disk_);
  catalogue_ = std::make_unique<Catalogue>();
  catalogue_file_ = std::make_unique<CatalogueFile>(*channels_file_, *this, separator_);
  activity_ = std::make_unique<ActivityLog>(config_directory_, *this);
  OpenPort();
  CreateReceiver();
  BuildWindow();

  // Start-up.
  // 1.
  state_.Muted = false;
  state_.ScanActive = false;
  // 2. The first wait checks the time base.
  lines_->WaitMs(1);
  // 3, 4. Both files are open (bound above).
  // 5. Every setting into its control or field.
  SettingsStore::Load(*settings_file_, settings_);
  NoteUnreadable(*settings_file_,
                 QStringLiteral("Не удалось прочитать файл настроек «%1»: %2.\n\nПрограмма "
                                "работает с настройками по умолчанию. Этот файл она не "
                                "перезапишет: изменения настроек, сделанные до выхода из "
                                "программы, не сохранятся."));
  // 6. The limits shown in MHz on the setup page.
  setup_page_->ShowLimits();
  // 7.
  RestoreWindowPosition();
  activity_geometry_ = WindowGeometry::Load(*settings_file_, QStringLiteral("ActivityLog"));
  // 8. The scan list with its check marks, then the ignore list.
  ScanListsStore::Restore(*settings_file_, scan_page_->ScanList(), scan_page_->Ignores());
  // The lockouts that have run out meanwhile are dropped.
  ScanWatchStore::Restore(*settings_file_, *lockouts_, *priority_, UtcNowMs(), separator_);
  // 9.
  catalogue_file_->LoadCatalogue(*catalogue_);
  NoteUnreadable(*channels_file_,
                 QStringLiteral("Не удалось прочитать файл каталога частот «%1»: %2.\n\n"
                                "Каталог частот пуст. Этот файл программа не перезапишет: "
                                "изменения каталога, сделанные до выхода из программы, не "
                                "сохранятся."));
  // 10.
  state_.SelectorJustWritten = true;
  // 11. The mute line inactive.
  lines_->SetDataLine(settings_.Choice(Setting::RxMute), 0);
  // 12. Both oscillators programmed for the saved frequency, whatever the
  // limits say.
  tuner_->TuneReceiver(settings_.CurrentFrequency(), true);
  // 13.
  timer1_->start();
  // The Hamlib server, when the user enabled it.
  ApplyRemote();
}

TForm1::~TForm1() {
  FormDestroy();
  // The window reads the log, which goes with this window's members.
  delete activity_form_;
  // It shows the lists, which go with this window's members.
  delete watch_form_;
}

void TForm1::BuildWindow() {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(kCaption);
  setFixedSize(kClientWidth, kClientHeight);
  setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);

  page_control_ = new QTabWidget(this);
  page_control_->setObjectName(QStringLiteral("MainPageControl"));
  page_control_->setGeometry(8, 8, 449, 345);
  page_control_->setAccessibleName(QStringLiteral("Страницы"));
  const auto add_page = [this](QWidget* sheet, const char* name, const char* caption) {
    sheet->setObjectName(QString::fromLatin1(name));
    sheet->setAccessibleName(QString::fromUtf8(caption));
    page_control_->addTab(sheet, QString::fromUtf8(caption));
  };
  control_page_ = new ControlPage(settings_, *frequency_control_, *catalogue_);
  add_page(control_page_, "Control_TabSheet", "Управление");
  scan_page_ = new ScanPage(*limits_, *this, separator_, config_directory_, *disk_);
  add_page(scan_page_, "Scan_TabSheet", "Сканирование");
  // The scan reads the page's ignore list and skip options at every frequency.
  skip_data_ = std::make_unique<ScanSkipAdapter>(
      scan_page_->Ignores(),
      ScanSkipAdapter::Options{[this] { return scan_page_->NotUseIgnoreList(); },
                               [this] { return scan_page_->IgnoreKnown(); },
                               [this] { return scan_page_->NotUseIgnoreFlag(); }});
  scan_page_->SetStartHandler(
      [this](const std::vector<ScanItem>& items) { RunScan(items, *skip_data_); });
  scan_page_->SetActivityHandler([this] { ShowActivityLog(); });
  scan_page_->SetWatchHandler([this] { ShowWatchWindow(); });
  freq_page_ = new FreqPage(*catalogue_, settings_, state_, *tuner_, *this, *images_, separator_);
  add_page(freq_page_, "Freq_TabSheet", "Частоты");
  freq_page_->SetPriority(priority_.get());
  freq_page_->SetWatchHandler([this] { ShowWatchWindow(); });
  setup_page_ = new SetupPage(settings_, *setup_checks_, port_settings_, *this, separator_);
  add_page(setup_page_, "Setup_TabSheet", "Настройка");
  page_control_->setCurrentIndex(0);

  // Small marks at the tab bar's corner, beside the activity log's button,
  // so that the tabs keep their room: the simulated receiver, and the remote
  // server with its clients.
  simulator_mark_ = new StatusMark(StatusMark::Picture::kWave, QColor(0xb0, 0x5a, 0x00));
  simulator_mark_->setObjectName(QStringLiteral("Simulator_Label"));
  simulator_mark_->setToolTip(
      QStringLiteral("Имитатор: программа работает с имитатором приемника, а не с настоящим "
                     "портом"));
  simulator_mark_->setAccessibleName(QStringLiteral("Работа с имитатором приемника"));
  simulator_mark_->setVisible(port_->IsSimulated());

  remote_mark_ = new StatusMark(StatusMark::Picture::kLink, QColor(0x1d, 0x5f, 0xa8));
  remote_mark_->setObjectName(QStringLiteral("Remote_Label"));
  remote_mark_->hide();
  activity_button_ = new QToolButton;
  activity_button_->setObjectName(QStringLiteral("Activity_Button"));
  activity_button_->setIcon(QIcon(QStringLiteral(":/icons/activity_log.svg")));
  activity_button_->setAutoRaise(true);
  activity_button_->setToolTip(
      QStringLiteral("Журнал активности: что было услышано при сканировании"));
  activity_button_->setAccessibleName(QStringLiteral("Журнал активности"));
  connect(activity_button_, &QToolButton::clicked, this, &TForm1::ShowActivityLog);

  auto* corner = new QWidget;
  corner->setObjectName(QStringLiteral("Marks_Corner"));
  auto* corner_layout = new QHBoxLayout(corner);
  corner_layout->setContentsMargins(0, 0, 2, 0);
  corner_layout->setSpacing(3);
  corner_layout->addWidget(activity_button_);
  corner_layout->addWidget(remote_mark_);
  corner_layout->addWidget(simulator_mark_);
  page_control_->setCornerWidget(corner, Qt::TopRightCorner);

  remote_frame_ = new RemoteFrame(
      remote_settings_, *this, [this] { ApplyRemote(); }, &setup_page_->PortSheet());
  remote_frame_->setGeometry(6, 160, 425, 94);
  connect(rigctl_.get(), &RigctlServer::StateChanged, this, &TForm1::ShowRemoteState);

  // The status bar keeps the display's pace on the program's clock, the
  // scan window's clock, so both paint in the same frame.
  std::function<std::int64_t()> now_ms;
  if (time_->CounterFrequency() > 0)
    now_ms = [this] { return CounterMs(*time_); };
  status_bar_ = new StatusPanels(*images_, state_, this, std::move(now_ms));
  status_bar_->setGeometry(0, kClientHeight - StatusPanels::kHeight, kClientWidth,
                           StatusPanels::kHeight);

  timer1_ = new QTimer(this);
  timer1_->setObjectName(QStringLiteral("Timer1"));
  timer1_->setInterval(100);
  connect(timer1_, &QTimer::timeout, this, &TForm1::Timer1Timer);
}

std::unique_ptr<PortAccess> TForm1::MakeSimulator() {
  auto simulator = std::make_unique<SimReceiver>(SimSettings::Load(SettingsFile()), *time_);
  simulator_problems_ = simulator->BandErrors();
  simulator_ifbw_khz_ = simulator->Settings().ifbw_khz;
  return simulator;
}

void TForm1::OpenPort() {
  QStringList problems;
  port_settings_ = PortSettings::Load(*settings_file_, &problems);
  PortFactory::Result opened =
      PortFactory::Open(port_settings_, [this] { return MakeSimulator(); });
  port_ = std::move(opened.port);
  problems += simulator_problems_;
  if (!opened.failure.isEmpty())
    problems.prepend(opened.failure);
  if (!PortConfig().trace.isEmpty()) {
    QString trace_error;
    port_ = TracePort::Wrap(std::move(port_), PortConfig().trace, settings_, *time_, &trace_error);
    if (!trace_error.isEmpty())
      problems.append(trace_error);
  }
  remote_settings_ = RemoteSettings::Load(*settings_file_, &problems);
  port_failure_ = problems.join(QStringLiteral("\n\n"));
}

void TForm1::CreateReceiver() {
  lines_ = std::make_unique<PortLines>(*port_, settings_, *time_, *this);
  i2c_ = std::make_unique<I2cMaster>(*lines_, settings_);
  selector_ = std::make_unique<SelectorDriver>(*i2c_, settings_, *this, state_);
  synthesizer_ = std::make_unique<Lc72131Driver>(*lines_, settings_, *this, separator_);
  tuner_ = std::make_unique<Tuner>(settings_, *selector_, *synthesizer_, *this, separator_);
  monitor_ = std::make_unique<StatusMonitor>(settings_, state_, *selector_, *lines_);
  limits_ = std::make_unique<FrequencyLimits>(settings_, *this, separator_);
  frequency_control_ =
      std::make_unique<FrequencyControl>(settings_, *limits_, *tuner_, *this, separator_);
  setup_checks_ = std::make_unique<SetupChecks>(settings_, *settings_file_, *this, separator_);
  remote_rig_ = std::make_unique<ReceiverRemoteRig>(
      settings_, state_, *tuner_, *selector_, *lines_, *this,
      [this] { control_page_->Control_TabSheetShow(); },
      [this] {
        // A simulated receiver has its own filter.
        const std::int32_t khz = simulator_ifbw_khz_.value_or(remote_settings_.ifbw_khz);
        return static_cast<std::uint32_t>(khz) * 1000;
      });
  rigctl_ = std::make_unique<RigctlServer>(*remote_rig_);
}

void TForm1::ApplyRemote() {
  if (!rigctl_->Apply(remote_settings_))
    ShowNotice(kError, rigctl_->ErrorText());
}

void TForm1::ShowRemoteState(bool listening, const QString& address, quint16 port, int clients) {
  remote_mark_->setVisible(listening);
  remote_mark_->setText(QString::number(clients));
  remote_mark_->setToolTip(
      listening ? QStringLiteral("Сервер Hamlib (rigctld) ждет подключений на %1:%2; клиентов: %3")
                      .arg(address)
                      .arg(port)
                      .arg(clients)
                : QStringLiteral("Сервер Hamlib (rigctld) выключен"));
  remote_mark_->setAccessibleName(remote_mark_->toolTip());
  remote_frame_->ShowState(listening, address, port, clients);
}

void TForm1::NoteUnreadable(ProfileFile& file, const QString& text) {
  if (const QString problem = file.ReadProblem(); !problem.isEmpty())
    unreadable_files_.append(text.arg(file.Path(), problem));
}

void TForm1::RestoreWindowPosition() {
  // An edge at 600 (left) or 450 (top) or beyond stays where the window
  // system puts it; a negative one is taken as 0.
  const int left = std::max(
      0, settings_file_->ReadInteger(QStringLiteral("Window"), QStringLiteral("Left"), -1));
  const int top =
      std::max(0, settings_file_->ReadInteger(QStringLiteral("Window"), QStringLiteral("Top"), -1));
  wanted_left_.reset();
  wanted_top_.reset();
  if (left < 600)
    wanted_left_ = left;
  if (top < 450)
    wanted_top_ = top;
  // A single edge waits until the window system has placed the window:
  // moving it now would fix the other edge at 0 as well.
  if (wanted_left_ && wanted_top_)
    ApplyWindowPosition();
}

void TForm1::ApplyWindowPosition() {
  if (!wanted_left_ && !wanted_top_)
    return;
  move(wanted_left_.value_or(x()), wanted_top_.value_or(y()));
}

void TForm1::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!first_show_)
    return;
  first_show_ = false;
  if (wanted_left_ && wanted_top_) {
    // The window system may have placed the window meanwhile; the stored edges win.
    ApplyWindowPosition();
  } else if ((wanted_left_ || wanted_top_) && windowHandle() != nullptr) {
    // The window is placed by the time it is first exposed.
    awaiting_placement_ = true;
    windowHandle()->installEventFilter(this);
  }
  for (const QString& problem : unreadable_files_)
    QTimer::singleShot(0, this, [this, problem] { ShowNotice(kError, problem); });
  if (!port_failure_.isEmpty()) {
    QTimer::singleShot(0, this, [this] { ShowNotice(kWarning, port_failure_); });
  }
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  if (awaiting_placement_ && watched == windowHandle() && event->type() == QEvent::Expose &&
      windowHandle()->isExposed()) {
    awaiting_placement_ = false;
    windowHandle()->removeEventFilter(this);
    ApplyWindowPosition();
  }
  return QWidget::eventFilter(watched, event);
}

void TForm1::closeEvent(QCloseEvent* event) {
  if (scan_form_ != nullptr) {
    // The scan ends first (a pause as by its "Стоп"); the window closes
    // once it has.
    close_after_scan_ = true;
    scan_form_->RequestStop();
    event->ignore();
    return;
  }
  FormDestroy();
  event->accept();
}

void TForm1::FormDestroy() {
  if (destroyed_)
    return;
  destroyed_ = true;
  timer1_->stop();
  rigctl_->Stop();

  QStringList unsaved;
  try {
    settings_file_->BeginUpdate();
    // 1. Every setting from its control or field.
    unsaved = SettingsStore::Save(*settings_file_, settings_);
    // 2.
    settings_file_->WriteInteger(QStringLiteral("Window"), QStringLiteral("Left"), x());
    settings_file_->WriteInteger(QStringLiteral("Window"), QStringLiteral("Top"), y());
    // 3, 4. Both list sections rewritten whole.
    ScanListsStore::Save(*settings_file_, scan_page_->ScanList(), scan_page_->Ignores());
    ScanWatchStore::Save(*settings_file_, *lockouts_, *priority_, UtcNowMs());
    if (activity_form_ != nullptr && activity_form_->isVisible())
      activity_form_->close();
    if (activity_geometry_)
      activity_geometry_->Save(*settings_file_, QStringLiteral("ActivityLog"));
    // The port backend, so that the user finds the keys to edit.
    port_settings_.Save(*settings_file_);
    remote_settings_.Save(*settings_file_);
    SimSettings::Load(*settings_file_).Save(*settings_file_);
    settings_file_->EndUpdate();
  } catch (const FileWriteError& error) {
    settings_file_->DiscardChanges();
    ShowNotice(kError, error.Message() +
                           QStringLiteral("\nНастройки не сохранены; прежний файл не изменен."));
  }
  if (!unsaved.isEmpty()) {
    ShowNotice(kWarning,
               QStringLiteral("Не сохранены значения полей, в которых нет целого числа:\n%1\n"
                              "В файле настроек для них остались прежние значения.")
                   .arg(unsaved.join(QStringLiteral("\n"))));
  }
  // 5. The catalogue, when "Сохранить при выходе из программы" is set (the
  // frequencies page holds that check box).
  try {
    catalogue_file_->SaveCatalogue(*catalogue_, SaveCatalogueAtExit());
  } catch (const FileWriteError& error) {
    channels_file_->DiscardChanges();
    ShowNotice(
        kError,
        error.Message() + QStringLiteral("\nКаталог частот не сохранен; прежний файл не изменен."));
  }
  // 6. Both files are freed with the window.
}

void TForm1::RunScan(const std::vector<ScanItem>& items, ScanSkipData& skip) {
  if (scan_form_ != nullptr)
    return;
  std::unique_ptr<TScanForm> scan = std::make_unique<TScanForm>(*this, skip);
  for (const ScanItem& item : items)
    scan->AddItem(item.start, item.stop, item.step);
  scan_form_ = scan.get();
  SetScanPagesEnabled(false);
  // However the scan ends, the pages come back and the window goes.
  struct Restore {
    TForm1& form;
    ~Restore() {
      form.scan_form_ = nullptr;
      form.SetScanPagesEnabled(true);
    }
  } restore{*this};
  scan->Execute();
  scan.reset();
  if (close_after_scan_)
    QTimer::singleShot(0, this, &QWidget::close);
}

void TForm1::ShowActivityLog() {
  if (activity_form_ == nullptr)
    activity_form_ = new TActivityForm(*this);
  else if (!activity_form_->isVisible())
    activity_form_->Refresh();
  activity_form_->show();
  activity_form_->raise();
  activity_form_->activateWindow();
}

void TForm1::ShowWatchWindow() {
  if (watch_form_ == nullptr)
    watch_form_ = new TWatchForm(*this);
  watch_form_->show();
  watch_form_->raise();
  watch_form_->activateWindow();
}

std::int64_t TForm1::UtcNowMs() {
  return time_->UtcMs();
}

void TForm1::SetScanPagesEnabled(bool enabled) {
  for (const char* name : {"Control_TabSheet", "Scan_TabSheet", "Setup_TabSheet"}) {
    if (auto* page = page_control_->findChild<QWidget*>(QString::fromLatin1(name)))
      page->setEnabled(enabled);
  }
}

bool TForm1::SaveCatalogueAtExit() const {
  return freq_page_->SaveAtExit();
}

void TForm1::Timer1Timer() {
  if (monitor_->Timer1Timer())
    status_bar_->SetStatusWord(monitor_->Word());
}

void TForm1::ShowNotice(int kind, const QString& text) {
  modal_->ShowNotice(kind, text);
}

void TForm1::MessageBeep(int type) {
  modal_->MessageBeep(type);
}

bool TForm1::Confirm(const QString& text) {
  return modal_->Confirm(text);
}

QString TForm1::AskOpenFileName(const QString& title, const QString& directory,
                                const QString& filter) {
  return modal_->AskOpenFileName(title, directory, filter);
}

QString TForm1::AskSaveFileName(const QString& title, const QString& directory,
                                const QString& filter, const QString& default_suffix) {
  return modal_->AskSaveFileName(title, directory, filter, default_suffix);
}

void TForm1::ShowStatusMessage(const QString& text) {
  // The strip between the page control and the status bar.
  const int y = kClientHeight - StatusPanels::kHeight - 18;
  if (text.isEmpty()) {
    delete message_image_;
    message_image_ = nullptr;
    delete message_label_;
    message_label_ = nullptr;
    return;
  }
  if (message_image_ == nullptr) {
    message_image_ = new PictureLabel(ImageList::File(ImageList::kWarning), ImageList::kSize, this);
    message_image_->setObjectName(QStringLiteral("MessageImage"));
    message_image_->setGeometry(10, y, ImageList::kSize, ImageList::kSize);
    message_image_->setAccessibleName(QStringLiteral("Внимание"));
    message_image_->show();
  }
  if (message_label_ == nullptr) {
    message_label_ = new QLabel(this);
    message_label_->setObjectName(QStringLiteral("MessageLabel"));
    message_label_->move(30, y + 2);
    message_label_->show();
  }
  // A message longer than the strip is cut short with "…"; the whole text is
  // the hint, and what a screen reader says.
  const int width = kClientWidth - message_label_->x() - 8;
  message_label_->setText(message_label_->fontMetrics().elidedText(text, Qt::ElideRight, width));
  message_label_->setToolTip(text);
  message_label_->setAccessibleName(text);
  message_label_->adjustSize();
}

void TForm1::SetPanelText(int panel, const QString& text) {
  status_bar_->SetPanelText(panel, text);
}
