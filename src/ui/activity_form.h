#pragma once

#include "activity/hit_filter.h"

#include <QWidget>

#include <cstdint>
#include <optional>

class ActivityTableModel;
class FrequencySummaryModel;
class LockoutMenu;
class QAction;
class QChart;
class QChartView;
class QCheckBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QTableView;
class QTimer;
class TForm1;
struct HitRecord;

// The window "Журнал активности": what the scanner heard. The records of the
// log in a table read page by page, a summary per frequency, and a chart of
// the hits per hour of day and of the selected frequency's timeline, all for
// the filter at the top (start times, frequencies, text). A row can be tuned
// to, described in the catalogue and put on the ignore list; the filtered
// records go to a CSV file. New records appear as the scan writes them.
class TActivityForm : public QWidget {
  Q_OBJECT

 public:
  explicit TActivityForm(TForm1& owner);
  ~TActivityForm() override;

  // The filter as the fields say it; nothing when a frequency field holds
  // no number (the status line then says which).
  std::optional<HitFilter> FilterFromFields();
  // Applies the fields at once (they apply by themselves shortly after an
  // edit).
  void ApplyFilter();
  // Reads the log again: the count, the open page and the other pages.
  void Refresh();

  // The frequency of the selected row (records or summary), if any.
  std::optional<std::uint32_t> SelectedFrequency() const;
  void TuneToSelected();
  void EditSelected();
  void IgnoreSelected();
  // Locks the selected frequency out of the scans until `until_ms` (UTC),
  // or lifts its lockout.
  void LockOutSelected(std::int64_t until_ms);
  void LiftSelected();
  LockoutMenu& Lockouts() const { return *lockout_menu_; }
  void ExportFiltered();

  // The actions offered on a row, in the order of its menu.
  const QList<QAction*>& RowActions() const { return row_actions_; }

  ActivityTableModel& Records() { return *records_; }
  FrequencySummaryModel& Summary() { return *summary_; }
  QChart& HoursChart() const;
  QChart& TimelineChart() const;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildFilter();
  void BuildPages();
  void BuildButtons();
  void ConnectLog();
  void RecordAdded(const HitRecord& record);
  // Reads the log as it is open now.
  void Reload();
  // Shows the log through `filter`: the count now, the other pages when
  // they are next shown.
  void Show(const HitFilter& filter);
  void ShowCount();
  void RefreshVisiblePage();
  void RefreshSummary();
  void RefreshHours();
  void RefreshTimeline();
  void SelectionChanged();
  void ShowRowMenu(QTableView* view, const QPoint& pos);
  void Say(const QString& text);

  TForm1& owner_;
  HitFilter filter_;
  QCheckBox* from_box_ = nullptr;
  QDateTimeEdit* from_edit_ = nullptr;
  QCheckBox* to_box_ = nullptr;
  QDateTimeEdit* to_edit_ = nullptr;
  QLineEdit* freq_from_edit_ = nullptr;
  QLineEdit* freq_to_edit_ = nullptr;
  QLineEdit* text_edit_ = nullptr;
  QPushButton* reset_button_ = nullptr;
  QTabWidget* pages_ = nullptr;
  QTableView* records_view_ = nullptr;
  QTableView* summary_view_ = nullptr;
  QChartView* hours_view_ = nullptr;
  QChartView* timeline_view_ = nullptr;
  QLabel* status_label_ = nullptr;
  QLabel* count_label_ = nullptr;
  QTimer* filter_timer_ = nullptr;
  ActivityTableModel* records_ = nullptr;
  FrequencySummaryModel* summary_ = nullptr;
  QAction* tune_action_ = nullptr;
  QAction* edit_action_ = nullptr;
  QAction* ignore_action_ = nullptr;
  LockoutMenu* lockout_menu_ = nullptr;
  QAction* lift_action_ = nullptr;
  QList<QAction*> row_actions_;
  std::optional<std::uint32_t> timeline_hz_;
  // The summary and the chart are read when their page is shown.
  bool summary_stale_ = true;
  bool chart_stale_ = true;
  bool geometry_restored_ = false;
};
