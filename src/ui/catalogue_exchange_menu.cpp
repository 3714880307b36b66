/*
 * Runs catalogue import and export from a context menu that it puts on the grid. Import passes a
 * file through a fixed chain: read into a list, turned into a plan against the present catalogue
 * and the frequency limits, shown in a form, and applied only when the form is accepted. Export
 * goes the other way: it gathers entry pointers, asks for a path, converts the entries, writes
 * them, and reports any warnings. Both return silently when the user cancels a file dialog, and
 * both report read or write errors through the shared notices object.
 */
#include "ui/catalogue_exchange_menu.h"

#include "catalogue/catalogue.h"
#include "core/file_read_error.h"
#include "core/file_write_error.h"
#include "core/notices.h"
#include "core/receiver_settings.h"
#include "exchange/catalogue_export.h"
#include "exchange/exchange_file.h"
#include "exchange/import_plan.h"
#include "ui/import_form.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QProgressDialog>
#include <QTableView>

#include <memory>
#include <set>

namespace {

const QString kTitleImport = QStringLiteral("Импорт каталога");
const QString kTitleExport = QStringLiteral("Экспорт каталога");
constexpr int kWarningLines = 20;

}  // namespace

// The grid becomes the Qt parent of this object and of the menu, so both are deleted with it. The
// catalogue, settings and notices are held by reference and must outlive the grid. `refresh` must
// hold a callable, because Import calls it without testing it.
CatalogueExchangeMenu::CatalogueExchangeMenu(QTableView& grid, Catalogue& catalogue,
                                             const ReceiverSettings& settings, Notices& notices,
                                             QChar separator, std::function<void()> refresh)
    : QObject(&grid),
      grid_(grid),
      catalogue_(catalogue),
      settings_(settings),
      notices_(notices),
      separator_(separator),
      refresh_(std::move(refresh)) {
  setObjectName(QStringLiteral("CatalogueExchangeMenu"));
  menu_ = new QMenu(&grid_);
  menu_->setObjectName(QStringLiteral("Exchange_Menu"));
  // AddAction inserts into menu_, so the menu has to exist by now; the order of these calls is the
  // order of the items on screen.
  connect(AddAction("Import_Action", QStringLiteral("Импорт из файла CHIRP или gqrx…")),
          &QAction::triggered, this, &CatalogueExchangeMenu::Import);
  menu_->addSeparator();
  connect(AddAction("ExportAllChirp_Action", QStringLiteral("Экспорт всех записей в CHIRP…")),
          &QAction::triggered, this, [this] { Export(ExchangeFormat::kChirp, false); });
  connect(AddAction("ExportAllGqrx_Action", QStringLiteral("Экспорт всех записей в gqrx…")),
          &QAction::triggered, this, [this] { Export(ExchangeFormat::kGqrx, false); });
  menu_->addSeparator();
  connect(
      AddAction("ExportSelectedChirp_Action", QStringLiteral("Экспорт выделенных строк в CHIRP…")),
      &QAction::triggered, this, [this] { Export(ExchangeFormat::kChirp, true); });
  connect(
      AddAction("ExportSelectedGqrx_Action", QStringLiteral("Экспорт выделенных строк в gqrx…")),
      &QAction::triggered, this, [this] { Export(ExchangeFormat::kGqrx, true); });

  // Under this policy Qt emits customContextMenuRequested instead of handling the right click
  // itself; without it Popup would not be reached from the mouse.
  grid_.setContextMenuPolicy(Qt::CustomContextMenu);
  connect(&grid_, &QWidget::customContextMenuRequested, this, &CatalogueExchangeMenu::Popup);
}

QAction* CatalogueExchangeMenu::AddAction(const char* name, const QString& text) {
  QAction* action = menu_->addAction(text);
  action->setObjectName(QString::fromLatin1(name));
  return action;
}

void CatalogueExchangeMenu::Popup(const QPoint& at) {
  // The point is relative to the viewport, which starts below and beside the headers, so mapping
  // it through the grid itself would shift the menu.
  menu_->popup(grid_.viewport()->mapToGlobal(at));
}

QList<const FreqInfo*> CatalogueExchangeMenu::SelectedEntries() const {
  // selectedIndexes yields one index for each cell, so a row can come up many times. The set drops
  // the repeats and sorts: cells in rows 3, 3 and 1 give rows 1 and 3.
  std::set<int> rows;
  for (const QModelIndex& index : grid_.selectionModel()->selectedIndexes())
    rows.insert(index.row());
  QList<const FreqInfo*> entries;
  for (const int row : rows) {
    // Row numbers serve directly as catalogue indexes, so the grid must list entries in catalogue
    // order. A row past the end is skipped.
    if (row < catalogue_.Size())
      entries.append(catalogue_.At(row));
  }
  return entries;
}

void CatalogueExchangeMenu::Import() {
  QWidget* window = grid_.window();
  const QString path = notices_.AskOpenFileName(
      kTitleImport, QDir::homePath(),
      QStringLiteral("Списки CHIRP и закладки gqrx (*.csv);;Все файлы (*)"));
  if (path.isEmpty())
    return;
  std::optional<ExchangeList> list;
  try {
    // Shown only for large files, which report their progress.
    std::unique_ptr<QProgressDialog> progress;
    // The callback's result tells the reader whether to go on. The dialog is made at the first
    // report, and since it lives inside the try block it is gone before an error notice or the
    // import form opens.
    list = ExchangeFile::Read(path, [&](qsizetype done, qsizetype total) {
      if (!progress) {
        progress = std::make_unique<QProgressDialog>(
            QStringLiteral("Чтение файла «%1»…").arg(QFileInfo(path).fileName()),
            QStringLiteral("Отмена"), 0, static_cast<int>(total), window);
        progress->setObjectName(QStringLiteral("ImportProgress"));
        progress->setWindowTitle(kTitleImport);
        // Events are pumped while the file is being read; modality keeps the user from working in
        // the window behind at that time.
        progress->setWindowModality(Qt::WindowModal);
        // QProgressDialog otherwise holds itself back for a few seconds before it appears.
        progress->setMinimumDuration(0);
        // By default the dialog resets and hides itself on reaching the maximum.
        progress->setAutoReset(false);
      }
      progress->setValue(static_cast<int>(done));
      // Reading occupies the GUI thread, so a press on the cancel button has to be delivered here
      // to be seen by the next line.
      QCoreApplication::processEvents();
      return !progress->wasCanceled();
    });
  } catch (const FileReadError& error) {
    notices_.ShowNotice(Notices::kError, error.Message());
    return;
  }
  // An empty result without an exception means the reading was cancelled, so nothing is reported.
  if (!list)
    return;
  // The list is moved into the plan and must not be used after this.
  const ImportPlan plan(catalogue_, std::move(*list), settings_.MinFrequency(),
                        settings_.MaxFrequency(), separator_);
  TImportForm form(window, path, plan, catalogue_, separator_);
  if (form.exec() != QDialog::Accepted)
    return;
  const ImportPlan::Result result = plan.Apply(catalogue_, form.Replace());
  // The grid is refreshed before the notice, so the new entries are already in place behind it.
  refresh_();
  notices_.ShowNotice(Notices::kInformation,
                      QStringLiteral("Импорт из файла «%1»: добавлено записей %2, заменено %3.\n"
                                     "Каталог будет записан при выходе из программы.")
                          .arg(path)
                          .arg(result.added)
                          .arg(result.replaced));
}

void CatalogueExchangeMenu::Export(ExchangeFormat format, bool selected_rows) {
  QList<const FreqInfo*> chosen;
  if (selected_rows) {
    chosen = SelectedEntries();
  } else {
    for (qsizetype i = 0; i < catalogue_.Size(); ++i)
      chosen.append(catalogue_.At(i));
  }
  // Checked before asking for a path, so that the user isn't made to name a file for nothing.
  if (chosen.isEmpty()) {
    notices_.ShowNotice(Notices::kWarning, selected_rows
                                               ? QStringLiteral("Не выделено ни одной записи.")
                                               : QStringLiteral("Каталог пуст: выгружать нечего."));
    return;
  }
  const bool chirp = format == ExchangeFormat::kChirp;
  const QString path = notices_.AskSaveFileName(
      kTitleExport,
      QDir::homePath() + (chirp ? QStringLiteral("/vexa.csv") : QStringLiteral("/bookmarks.csv")),
      chirp ? QStringLiteral("Список CHIRP (*.csv);;Все файлы (*)")
            : QStringLiteral("Закладки gqrx (*.csv);;Все файлы (*)"),
      QStringLiteral("csv"));
  if (path.isEmpty())
    return;
  const CatalogueExport::Result result = CatalogueExport::Make(chosen);
  try {
    // A failed write ends here with the error alone; the summary below is reached only after a
    // successful write.
    ExchangeFile::Write(path, format, result.entries);
  } catch (const FileWriteError& error) {
    notices_.ShowNotice(Notices::kError, error.Message());
    return;
  }
  // The count is taken from the converted result, not from the rows chosen. Path and format name
  // go in through one arg call, so a percent sign in the path can't be taken for a place marker.
  QStringList text{QStringLiteral("Выгружено записей: %1 в файл «%2», формат %3.")
                       .arg(result.entries.size())
                       .arg(path, ExchangeFile::FormatName(format))};
  const QStringList warnings = CatalogueExport::Warnings(result, separator_, kWarningLines);
  text += warnings;
  // Warnings don't undo the export: the file is already written, and they only raise the notice
  // from information to warning.
  notices_.ShowNotice(warnings.isEmpty() ? Notices::kInformation : Notices::kWarning,
                      text.join(QLatin1Char('\n')));
}
