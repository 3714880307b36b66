#pragma once

#include "core/main_state.h"
#include "core/notices.h"
#include "core/receiver_settings.h"
#include "core/window_geometry.h"
#include "platform/port_settings.h"
#include "remote/remote_settings.h"

#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class ActivityLog;
class Catalogue;
class DiskIo;
class TActivityForm;
class ReceiverRemoteRig;
class RemoteFrame;
class RigctlServer;
class CatalogueFile;
class ControlPage;
class FreqPage;
class FrequencyControl;
class FrequencyLimits;
class I2cMaster;
class InstanceLock;
class LockoutList;
class PriorityList;
class TWatchForm;
class ImageList;
class Lc72131Driver;
class SelectorDriver;
class StatusMonitor;
class Tuner;
class PortAccess;
class PortLines;
class SetupChecks;
class SetupPage;
class ProfileFile;
class ScanPage;
class ScanSkipAdapter;
class ScanSkipData;
class TScanForm;
struct ScanItem;
class QLabel;
class QTabWidget;
class QToolButton;
class QTimer;
class StatusMark;
class StatusPanels;
class TimeBase;

// The main window. Its construction is the program's start-up and its
// shut-down runs when it closes. It owns the shared state: the live settings,
// the two profile files, the port and its lines, and the main-window flags.
class TForm1 : public QWidget, public Notices {
  Q_OBJECT

 public:
  // What tests replace: the modal boxes (with a recorder, so nothing blocks)
  // and the clock.
  struct Environment {
    Notices* modal = nullptr;  // null: real message boxes and file dialogs
    TimeBase* time = nullptr;  // null: the system clock
    DiskIo* disk = nullptr;    // null: the real disk (the program's files go through it)
  };

  static constexpr int kClientWidth = 465;
  static constexpr int kClientHeight = 402;

  TForm1();
  explicit TForm1(Environment environment, QWidget* parent = nullptr);
  ~TForm1() override;

  // Notices.
  void ShowNotice(int kind, const QString& text) override;
  void ShowStatusMessage(const QString& text) override;
  void SetPanelText(int panel, const QString& text) override;
  void MessageBeep(int type) override;
  bool Confirm(const QString& text) override;
  QString AskOpenFileName(const QString& title, const QString& directory,
                          const QString& filter) override;
  QString AskSaveFileName(const QString& title, const QString& directory, const QString& filter,
                          const QString& default_suffix) override;

  // The shut-down sequence; runs once, when the window closes (or is
  // destroyed without closing).
  void FormDestroy();

  ReceiverSettings& Settings() { return settings_; }
  MainState& State() { return state_; }
  ProfileFile& SettingsFile() { return *settings_file_; }
  ProfileFile& ChannelsFile() { return *channels_file_; }
  Catalogue& TheCatalogue() { return *catalogue_; }
  PortAccess& Port() { return *port_; }
  PortLines& Lines() { return *lines_; }
  SelectorDriver& Selector() { return *selector_; }
  Lc72131Driver& Synthesizer() { return *synthesizer_; }
  Tuner& Tuning() { return *tuner_; }
  StatusMonitor& Monitor() { return *monitor_; }
  RigctlServer& RemoteServer() { return *rigctl_; }
  RemoteSettings& RemoteConfig() { return remote_settings_; }
  FrequencyLimits& Limits() { return *limits_; }
  ControlPage& ControlSheet() { return *control_page_; }
  ScanPage& ScanSheet() { return *scan_page_; }
  FreqPage& FreqSheet() { return *freq_page_; }
  QChar Separator() const { return separator_; }
  const PortSettings& PortConfig() const { return port_settings_; }
  // Edited on the setup page; saved at shut-down, used at the next start.
  PortSettings& PortConfig() { return port_settings_; }
  SetupPage& SetupSheet() { return *setup_page_; }
  StatusPanels& StatusBar() { return *status_bar_; }
  const ImageList& Images() const { return *images_; }
  QTabWidget& MainPageControl() { return *page_control_; }
  QTimer& Timer1() { return *timer1_; }

  // Runs one scan over `items` in a scan window made for it, with the
  // control, scan and setup pages disabled meanwhile; returns when the scan
  // has ended, the pages enabled again and the window gone. `skip` is what
  // the scan page says about frequencies to pass over.
  void RunScan(const std::vector<ScanItem>& items, ScanSkipData& skip);
  // The scan window while a scan runs, else null.
  TScanForm* ScanWindow() const { return scan_form_; }

  // The activity log in the settings folder, and its window (made when first
  // shown).
  ActivityLog& Activity() { return *activity_; }
  void ShowActivityLog();
  TActivityForm* ActivityWindow() const { return activity_form_; }

  // The timed lockouts and the priority watch ([Lockouts], [Priority] and
  // [Receiver] PriorityInterval in the settings file), read by every scan
  // as it runs; their window is made when first shown.
  LockoutList& Lockouts() { return *lockouts_; }
  PriorityList& Priority() { return *priority_; }
  void ShowWatchWindow();
  TWatchForm* WatchWindow() const { return watch_form_; }
  // The time of day, as the lockouts run out by it.
  std::int64_t UtcNowMs();
  // Where the window stood when it was last closed ([ActivityLog] in the
  // settings file).
  std::optional<WindowGeometry>& ActivityWindowGeometry() { return activity_geometry_; }

  // The message line's two parts while a message is shown, else null.
  QLabel* MessageImage() const { return message_image_; }
  QLabel* MessageLabel() const { return message_label_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildWindow();
  void OpenPort();
  void CreateReceiver();
  std::unique_ptr<PortAccess> MakeSimulator();
  // `text` with the file's path and the reason it could not be read, to be
  // shown at start, when the file stands there but could not be read.
  void NoteUnreadable(ProfileFile& file, const QString& text);
  void RestoreWindowPosition();
  void ApplyWindowPosition();
  void Timer1Timer();
  void ApplyRemote();
  void ShowRemoteState(bool listening, const QString& address, quint16 port, int clients);
  bool SaveCatalogueAtExit() const;
  void SetScanPagesEnabled(bool enabled);

  Environment environment_;
  std::unique_ptr<Notices> own_modal_;
  std::unique_ptr<TimeBase> own_time_;
  Notices* modal_ = nullptr;
  TimeBase* time_ = nullptr;
  DiskIo* disk_ = nullptr;

  // Marks the settings folder as in use while the window lives.
  std::unique_ptr<InstanceLock> instance_lock_;
  ReceiverSettings settings_;
  MainState state_;
  std::unique_ptr<ProfileFile> settings_file_;
  std::unique_ptr<ProfileFile> channels_file_;
  std::unique_ptr<Catalogue> catalogue_;
  std::unique_ptr<CatalogueFile> catalogue_file_;
  PortSettings port_settings_;
  std::unique_ptr<PortAccess> port_;
  QString port_failure_;
  // The settings or catalogue file stands there but could not be read.
  QStringList unreadable_files_;
  QStringList simulator_problems_;                  // the band file's, when the simulator is built
  std::optional<std::int32_t> simulator_ifbw_khz_;  // its IF bandwidth, when it is the port
  std::unique_ptr<PortLines> lines_;
  std::unique_ptr<I2cMaster> i2c_;
  std::unique_ptr<SelectorDriver> selector_;
  std::unique_ptr<Lc72131Driver> synthesizer_;
  std::unique_ptr<Tuner> tuner_;
  std::unique_ptr<StatusMonitor> monitor_;
  std::unique_ptr<FrequencyLimits> limits_;
  std::unique_ptr<FrequencyControl> frequency_control_;
  RemoteSettings remote_settings_;
  std::unique_ptr<ReceiverRemoteRig> remote_rig_;
  std::unique_ptr<RigctlServer> rigctl_;
  std::unique_ptr<SetupChecks> setup_checks_;
  QChar separator_;
  // Where the settings file lives; the list-file dialogs start there.
  QString config_directory_;

  std::unique_ptr<ImageList> images_;
  QTabWidget* page_control_ = nullptr;
  ControlPage* control_page_ = nullptr;
  ScanPage* scan_page_ = nullptr;
  std::unique_ptr<ScanSkipAdapter> skip_data_;
  FreqPage* freq_page_ = nullptr;
  SetupPage* setup_page_ = nullptr;
  StatusPanels* status_bar_ = nullptr;
  StatusMark* simulator_mark_ = nullptr;
  StatusMark* remote_mark_ = nullptr;
  QToolButton* activity_button_ = nullptr;
  RemoteFrame* remote_frame_ = nullptr;
  QLabel* message_image_ = nullptr;
  QLabel* message_label_ = nullptr;
  QTimer* timer1_ = nullptr;

  std::optional<int> wanted_left_;
  std::optional<int> wanted_top_;
  bool awaiting_placement_ = false;  // one stored edge, applied once the window is placed
  TScanForm* scan_form_ = nullptr;
  std::unique_ptr<ActivityLog> activity_;
  TActivityForm* activity_form_ = nullptr;
  std::optional<WindowGeometry> activity_geometry_;
  std::unique_ptr<LockoutList> lockouts_;
  std::unique_ptr<PriorityList> priority_;
  TWatchForm* watch_form_ = nullptr;
  bool close_after_scan_ = false;
  bool first_show_ = true;
  bool destroyed_ = false;
};
