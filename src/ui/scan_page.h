#pragma once

#include "core/disk_io.h"
#include "scan/scan_item.h"

#include <QWidget>

#include <functional>
#include <vector>

class FrequencyLimits;
class IgnoreList;
class Notices;
class QCheckBox;
class QLabel;
class QListView;
class QPushButton;
class QToolButton;
class ScanTaskList;

// The page "Сканирование": the scan task list with its editing buttons and
// list files, the ignore list, the three skip options the scan reads at every
// frequency, and the start button, which stays disabled (with a warning in its
// place) while the checked lines cannot make a scan.
class ScanPage : public QWidget {
  Q_OBJECT

 public:
  // Gets the tasks of the checked lines, top to bottom, when "Пуск" is pressed.
  using StartHandler = std::function<void(const std::vector<ScanItem>&)>;

  // `list_directory` is where the list-file dialogs start; list files are
  // read and written through `disk`.
  ScanPage(FrequencyLimits& limits, Notices& notices, QChar separator, QString list_directory,
           DiskIo& disk, QWidget* parent = nullptr);

  void SetStartHandler(StartHandler handler) { start_handler_ = std::move(handler); }
  // Opens the activity log's window.
  void SetActivityHandler(std::function<void()> handler) { activity_handler_ = std::move(handler); }
  // Opens the window of the priority frequencies and the timed lockouts.
  void SetWatchHandler(std::function<void()> handler) { watch_handler_ = std::move(handler); }

  ScanTaskList& ScanList() { return *scan_list_; }
  IgnoreList& Ignores() { return *ignore_list_; }
  const IgnoreList& Ignores() const { return *ignore_list_; }
  // The skip options: "Не пропускать" (the ignore list is not used), skip the
  // catalogue's known frequencies, disregard the catalogue's skip flag.
  bool NotUseIgnoreList() const;
  bool IgnoreKnown() const;
  bool NotUseIgnoreFlag() const;

  // The list check: bad lines are reported and deleted, and the start button
  // is enabled when the checked lines make a scan.
  void ScanList_CheckListBoxClickCheck();
  void ScanList_Del_SpeedButtonClick();
  void ScanListUp_SpeedButtonClick();
  void ScanListDown_SpeedButtonClick();
  void ScanList_New_SpeedButtonClick();
  void ScanList_Open_SpeedButtonClick();
  void ScanList_Save_SpeedButtonClick();
  void ScanList_AddFreq_BitBtnClick();
  void IgnoreList_Add_BitBtnClick();
  void IgnoreList_Del_SpeedButtonClick();
  void Hint_SpeedButtonClick();
  void ScanStart_BitBtnClick();

  // The selected line of each list; -1 for none.
  int ScanListSelection() const;
  int IgnoreListSelection() const;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void BuildScanGroup();
  void BuildIgnoreGroup();
  void BuildOptions();
  void BuildStart();
  void SelectScanLine(int row);
  void SelectIgnoreLine(int row);
  void ShowScanReady(bool ready);

  FrequencyLimits& limits_;
  Notices& notices_;
  QChar separator_;
  QString list_directory_;
  DiskIo& disk_;
  StartHandler start_handler_;
  std::function<void()> activity_handler_;
  std::function<void()> watch_handler_;

  ScanTaskList* scan_list_ = nullptr;
  IgnoreList* ignore_list_ = nullptr;
  QListView* scan_view_ = nullptr;
  QListView* ignore_view_ = nullptr;
  QCheckBox* not_use_ignore_list_ = nullptr;
  QCheckBox* ignore_known_ = nullptr;
  QCheckBox* not_use_ignore_flag_ = nullptr;
  QLabel* warning_image_ = nullptr;
  QLabel* warning_label1_ = nullptr;
  QLabel* warning_label2_ = nullptr;
  QPushButton* start_button_ = nullptr;
};
