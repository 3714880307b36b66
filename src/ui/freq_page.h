#pragma once

#include <QWidget>

#include <cstdint>
#include <functional>

class Catalogue;
class CatalogueExchangeMenu;
class FreqGridModel;
class ImageList;
class PriorityList;
class QAction;
class Notices;
class QCheckBox;
class QTableView;
class QToolButton;
class ReceiverSettings;
class Tuner;
struct MainState;

// The page "Частоты": the whole catalogue as a four-column grid (frequency,
// known mark, ignore mark, comment). Entries are added, deleted and edited
// here, and a double click on a frequency tunes to it.
class FreqPage : public QWidget {
  Q_OBJECT

 public:
  FreqPage(Catalogue& catalogue, ReceiverSettings& settings, const MainState& state, Tuner& tuner,
           Notices& notices, const ImageList& images, QChar separator, QWidget* parent = nullptr);

  void Freq_TabSheetShow();
  void Add_SpeedButtonClick();
  void DelRow_SpeedButtonClick();
  void Freq_StringGridDblClick();
  // The grid's hint for the mouse at x (grid client coordinates).
  void Freq_StringGridMouseMove(int x);

  // The priority watch's list, which the grid's context menu adds the
  // current frequency to or takes it from.
  void SetPriority(PriorityList* priority) { priority_ = priority; }
  // The current row's frequency in or out of the priority list.
  void TogglePriority();
  QAction* PriorityAction() const { return priority_action_; }
  // Opens the window of the priority frequencies and the lockouts; the
  // menu offers it also while a scan runs, when the scan page is disabled.
  void SetWatchHandler(std::function<void()> handler) { watch_handler_ = std::move(handler); }
  QAction* WatchAction() const { return watch_action_; }

  // "Сохранить при выходе из программы".
  bool SaveAtExit() const;

  QTableView* Grid() const { return grid_; }
  // Import from and export to CHIRP and gqrx lists: the grid's context menu.
  CatalogueExchangeMenu& Exchange() const { return *exchange_; }

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void SelectRow(int row);
  // The frequency of the current row; 0 for none.
  std::uint32_t CurrentHz() const;
  void ShowPriorityAction();

  Catalogue& catalogue_;
  ReceiverSettings& settings_;
  const MainState& state_;
  Tuner& tuner_;
  Notices& notices_;
  QChar separator_;
  FreqGridModel* model_ = nullptr;
  QTableView* grid_ = nullptr;
  QToolButton* add_button_ = nullptr;
  QToolButton* delete_button_ = nullptr;
  QCheckBox* save_box_ = nullptr;
  CatalogueExchangeMenu* exchange_ = nullptr;
  PriorityList* priority_ = nullptr;
  QAction* priority_action_ = nullptr;
  QAction* watch_action_ = nullptr;
  std::function<void()> watch_handler_;
};
