#pragma once

#include "exchange/exchange_list.h"

#include <QList>
#include <QObject>

#include <functional>

class Catalogue;
class Notices;
class QAction;
class QMenu;
class QPoint;
class QTableView;
class ReceiverSettings;
struct FreqInfo;

// The frequencies grid's context menu for exchanging the catalogue with
// CHIRP and gqrx: import from a file, export all entries or the selected
// rows. The import changes the catalogue in memory; it reaches the channels
// file at shut-down, like every other edit.
class CatalogueExchangeMenu : public QObject {
  Q_OBJECT

 public:
  // `refresh` brings the grid up to date after an import.
  CatalogueExchangeMenu(QTableView& grid, Catalogue& catalogue, const ReceiverSettings& settings,
                        Notices& notices, QChar separator, std::function<void()> refresh);

  // The menu itself, for the page to put its own actions in.
  QMenu& Menu() const { return *menu_; }
  // Opens the menu at `at` (grid viewport coordinates).
  void Popup(const QPoint& at);

  void Import();
  void Export(ExchangeFormat format, bool selected_rows);

  // The entries of the selected rows, in grid order.
  QList<const FreqInfo*> SelectedEntries() const;

 private:
  QAction* AddAction(const char* name, const QString& text);

  QTableView& grid_;
  Catalogue& catalogue_;
  const ReceiverSettings& settings_;
  Notices& notices_;
  QChar separator_;
  std::function<void()> refresh_;
  QMenu* menu_ = nullptr;
};
