/*
 * Drives the import and export of the frequency catalogue in the running program and compares the
 * catalogue, the notices and the files with what the user chose. Start() writes the channels file,
 * makes the program and opens the frequencies page. File dialogs are answered from
 * box_->notices.file_answers, while a DialogAnswerer acts in the windows that an action opens;
 * both must be in place before the action is triggered. The catalogue is then read through Rows(),
 * and exported files are read back with ExchangeFile.
 */
#include "catalogue/catalogue.h"
#include "core/number_text.h"
#include "exchange/exchange_file.h"
#include "support/dialog_answerer.h"
#include "support/file_bytes.h"
#include "support/program_sandbox.h"
#include "support/test_registry.h"
#include "ui/catalogue_exchange_menu.h"
#include "ui/freq_page.h"
#include "ui/import_form.h"
#include "ui/vexa_main.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

namespace {

// One entry for each kind of flags: a star makes an entry known, an exclamation mark makes it
// ignored. The last entry has the second flag without the first and is missing from the CHIRP
// list, so an import must leave it alone.
const QByteArray kChannels =
    "[Channels]\r\n145500000=*  R1\r\n145600000=*  старый\r\n433075000= ! свое\r\n";

// One entry equal, one in conflict, one new, one outside the limits, one line
// that cannot be read.
const QByteArray kChirpList =
    "Location,Name,Frequency,Skip,Comment\r\n"
    "1,R1,145.500000,,\r\n"
    "2,новый,145.600000,S,\r\n"
    "3,Маяк,146.000000,,\"на крыше; 5 Вт\"\r\n"
    "4,CB,27.185000,,\r\n"
    "5,плохая,частота,,\r\n";

// Entries as "MHz text *! comment".
QStringList Rows(const Catalogue& catalogue, QChar separator) {
  // Comparing whole rows as text checks order, frequency, both flags and comment at once. A dash
  // stands for a flag that is not set, so 433075000= ! свое reads as 433,075 -! свое.
  QStringList rows;
  for (qsizetype i = 0; i < catalogue.Size(); ++i) {
    const FreqInfo& info = *catalogue.At(i);
    rows.append(QStringLiteral("%1 %2%3 %4")
                    .arg(number_text::FormatReal(info.Frequency, separator))
                    .arg(info.Known ? QLatin1Char('*') : QLatin1Char('-'))
                    .arg(info.Ignore ? QLatin1Char('!') : QLatin1Char('-'))
                    .arg(info.Comment));
  }
  return rows;
}

// What the user does in the import dialog.
using ImportAnswer = DialogAnswerer<TImportForm>::Action;

}  // namespace

// Exchanging the catalogue with CHIRP and gqrx through the frequencies
// grid's context menu, in the running program.
class CatalogueExchangeTest : public QObject {
  Q_OBJECT

  std::unique_ptr<ProgramSandbox> box_;
  std::unique_ptr<TForm1> form_;

  void Start(const QByteArray& channels = QByteArray()) {
    // With no channels given no file is written, and the program starts with an empty catalogue.
    if (!channels.isEmpty())
      QVERIFY(box_->Write(QStringLiteral("channels.ini"), channels));
    form_ = box_->Make();
    form_->show();
    // The window has to be on the screen and the page in front before the grid has a layout;
    // Cell() and the mouse clicks take their positions from it.
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    form_->MainPageControl().setCurrentWidget(&form_->FreqSheet());
    QCoreApplication::processEvents();
  }
  QTableView* Grid() { return form_->FreqSheet().Grid(); }
  QAction* Action(const char* name) {
    return form_->findChild<QAction*>(QString::fromLatin1(name));
  }
  QStringList Catalogued() { return Rows(form_->TheCatalogue(), form_->Separator()); }
  QString Mhz(double mhz) { return number_text::FormatReal(mhz, form_->Separator()); }
  QString Row(double mhz, const char* flags, const QString& comment) {
    return QStringLiteral("%1 %2 %3").arg(Mhz(mhz), QString::fromLatin1(flags), comment);
  }
  // In coordinates of the grid's viewport, without the headers. Mouse events therefore go to the
  // viewport and not to the grid.
  QRect Cell(int row, int column) {
    return Grid()->visualRect(Grid()->model()->index(row, column));
  }
  void Click(int row, int column, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, modifiers, Cell(row, column).center());
  }
  QString WriteList(const QString& name, const QByteArray& bytes) {
    return WriteFileBytes(box_->Path(name), bytes);
  }

 private slots:
  void init() { box_ = std::make_unique<ProgramSandbox>(); }
  void cleanup() {
    // The program goes first: it saves its files at shut-down and needs the sandbox for that.
    form_.reset();
    box_.reset();
  }

  // The menu opens with the right mouse button, the menu key and Shift+F10.
  void TheGridsContextMenuOffersTheExchange_data() {
    QTest::addColumn<int>("how");
    QTest::newRow("right mouse button") << 0;
    QTest::newRow("menu key") << 1;
    QTest::newRow("Shift+F10") << 2;
  }
  void TheGridsContextMenuOffersTheExchange() {
    QFETCH(int, how);
    Start(kChannels);
    Grid()->setFocus();
    const QPoint at = Cell(1, 3).center();
    if (how == 0) {
      // A mouse request arrives at the viewport under the pointer, whereas the keyboard request
      // below goes to the grid, which has the focus. The grid has to answer both.
      QContextMenuEvent event(QContextMenuEvent::Mouse, at, Grid()->viewport()->mapToGlobal(at));
      QApplication::sendEvent(Grid()->viewport(), &event);
    } else if (how == 1) {
      // What the window system makes of the menu key: a request from the
      // keyboard to the widget with the focus.
      const QPoint cell = Cell(0, 0).center();
      QContextMenuEvent event(QContextMenuEvent::Keyboard, cell, Grid()->mapToGlobal(cell));
      QApplication::sendEvent(Grid(), &event);
    } else {
      QTest::keyClick(Grid(), Qt::Key_F10, Qt::ShiftModifier);
    }
    // The menu may open a little later than the event that asks for it, so the test waits for it
    // instead of looking once.
    QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr,
                             5000);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QStringList texts;
    for (const QAction* action : menu->actions()) {
      if (!action->isSeparator())
        texts.append(action->text());
    }
    QCOMPARE(texts,
             (QStringList{"Добавить в приоритетные", "Приоритет и блокировки…",
                          "Импорт из файла CHIRP или gqrx…", "Экспорт всех записей в CHIRP…",
                          "Экспорт всех записей в gqrx…", "Экспорт выделенных строк в CHIRP…",
                          "Экспорт выделенных строк в gqrx…"}));
    // An open popup would stay active and be found by the next row of the data.
    menu->close();
  }

  // The dialog shows what the file holds against the catalogue; nothing
  // changes unless the user imports, and the catalogue's own entries change
  // only when the user chose to replace them.
  void ImportAsksThenKeepsOrReplaces_data() {
    QTest::addColumn<int>("answer");  // 0 cancel, 1 keep, 2 replace
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<QString>("notice");
    QTest::newRow("cancel") << 0 << QStringList{"145,5 *- R1", "145,6 *- старый", "433,075 -! свое"}
                            << QString();
    // Keeping still adds the two frequencies that the catalogue lacks, and they take their places
    // by frequency: 27,185 goes to the top. A CHIRP name and comment become one comment of two
    // lines.
    QTest::newRow("keep") << 1
                          << QStringList{"27,185 *- CB", "145,5 *- R1", "145,6 *- старый",
                                         "146 *- Маяк\nна крыше; 5 Вт", "433,075 -! свое"}
                          << "добавлено записей 2, заменено 0";
    // Replacing takes over the flag along with the comment: the S in the Skip column turns *- into
    // *! for 145,6.
    QTest::newRow("replace") << 2
                             << QStringList{"27,185 *- CB", "145,5 *- R1", "145,6 *! новый",
                                            "146 *- Маяк\nна крыше; 5 Вт", "433,075 -! свое"}
                             << "добавлено записей 2, заменено 1";
  }
  void ImportAsksThenKeepsOrReplaces() {
    QFETCH(int, answer);
    QFETCH(QStringList, after);
    QFETCH(QString, notice);
    Start(kChannels);
    const QString path = WriteList(QStringLiteral("list.csv"), kChirpList);
    box_->notices.file_answers = {path};
    QStringList shown;
    QStringList clipped;
    // Runs while trigger() below is still waiting on the dialog. The texts are collected here and
    // compared after it has closed, since the dialog cannot be asked then.
    DialogAnswerer<TImportForm> answerer({[&](TImportForm* dialog) {
      QVERIFY(QTest::qWaitForWindowExposed(dialog));
      shown.append(dialog->windowTitle());
      shown.append(dialog->findChild<QLabel*>(QStringLiteral("File_Label"))->text());
      shown.append(dialog->findChild<QLabel*>(QStringLiteral("Summary_Label"))->text());
      shown.append(
          dialog->findChild<QPlainTextEdit*>(QStringLiteral("Details_Memo"))->toPlainText());
      QVERIFY(dialog->findChild<QRadioButton*>(QStringLiteral("Keep_RadioButton"))->isChecked());
      // Every caption is shown whole; with VEXA_SCREENSHOT_DIR set the dialog
      // is also saved as a picture there.
      for (const QWidget* control : dialog->findChildren<QWidget*>()) {
        const auto* label = qobject_cast<const QLabel*>(control);
        if (label == nullptr && qobject_cast<const QAbstractButton*>(control) == nullptr)
          continue;
        // The height of a label that wraps depends on the width it was given, so its size hint
        // would not tell whether the text fits. Such a label is measured at its present width;
        // other controls are compared with their size hint.
        const QSize need =
            label != nullptr && label->wordWrap()
                ? QSize(label->minimumSizeHint().width(), label->heightForWidth(label->width()))
                : control->sizeHint();
        if (control->width() < need.width() || control->height() < need.height())
          clipped.append(control->objectName());
      }
      const QString pictures = qEnvironmentVariable("VEXA_SCREENSHOT_DIR");
      if (answer == 1 && !pictures.isEmpty())
        dialog->grab().save(QDir(pictures).filePath(QStringLiteral("import_dialog.png")));
      if (answer == 2) {
        // On its round mark, where the user clicks.
        auto* replace = dialog->findChild<QRadioButton*>(QStringLiteral("Replace_RadioButton"));
        QTest::mouseClick(replace, Qt::LeftButton, Qt::NoModifier,
                          QPoint(6, replace->height() / 2));
      }
      QTest::mouseClick(
          dialog->findChild<QPushButton*>(answer == 0 ? QStringLiteral("Cancel_Button")
                                                      : QStringLiteral("Import_Button")),
          Qt::LeftButton);
    }});
    Action("Import_Action")->trigger();

    QCOMPARE(answerer.Answered(), 1);
    QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(QLatin1Char(' '))));
    QCOMPARE(shown.value(0), QStringLiteral("Импорт каталога"));
    // The list has five lines, one of them without a readable frequency, which leaves 4 entries.
    // They divide into 2 new, 1 equal and 1 in conflict; 27,185 counts as new and is named again
    // as outside the limits.
    QCOMPARE(shown.value(1), QStringLiteral("Файл: %1\nФормат: CHIRP (CSV), записей: 4").arg(path));
    QCOMPARE(shown.value(2),
             QStringLiteral("Новых частот: 2\nСовпадают с каталогом: 1\nРасходятся с каталогом: 1\n"
                            "Вне пределов приема (40–900 МГц): 1\nНе прочитано строк: 1"));
    QCOMPARE(shown.value(3),
             QStringLiteral("Расходятся с каталогом:\n"
                            "  %1 МГц: в каталоге «старый» (опознана), в файле «новый» "
                            "(опознана, пропускать при сканировании)\n"
                            "Вне пределов приема (будут импортированы):\n"
                            "  %2 МГц «CB» (опознана) (строка 5)\n"
                            "Не прочитаны:\n"
                            "  строка 6: частота «частота» не читается: ожидаются МГц с точкой и "
                            "не больше шести знаков после нее")
                 .arg(Mhz(145.6), Mhz(27.185)));
    QCOMPARE(box_->notices.file_dialogs.size(), 1);
    QCOMPARE(box_->notices.file_dialogs[0].title, QStringLiteral("Импорт каталога"));
    QStringList expected;
    // The commas in the expected rows are all decimal ones, so the replacement leaves the comments
    // as they are.
    for (QString row : after)
      expected.append(row.replace(QLatin1Char(','), form_->Separator()));
    QCOMPARE(Catalogued(), expected);
    QCOMPARE(Grid()->model()->rowCount(), after.size());
    // After a cancel there is nothing to tell, and the check of the saved file below does not
    // apply.
    if (notice.isEmpty()) {
      QVERIFY(box_->notices.notices.isEmpty());
      return;
    }
    QCOMPARE(box_->notices.notices.size(), 1);
    QCOMPARE(box_->notices.notices[0].first, int(Notices::kInformation));
    QVERIFY2(box_->notices.notices[0].second.contains(notice),
             qPrintable(box_->notices.notices[0].second));

    // The import reaches the channels file at shut-down, like any edit.
    form_->close();
    form_.reset();
    const QByteArray channels = ReadFileBytes(box_->Path(QStringLiteral("channels.ini")));
    QVERIFY2(channels.contains(QStringLiteral("27185000=*  CB").toUtf8()), channels.constData());
    QVERIFY(channels.contains(QStringLiteral("433075000= ! свое").toUtf8()));
  }

  void AFileThatIsNoListIsReported() {
    Start(kChannels);
    box_->notices.file_answers = {WriteList(QStringLiteral("notes.txt"), "просто текст\n")};
    // It has no action to run; it is there to count. Zero answers show that the import dialog was
    // not opened for a file of an unknown format.
    DialogAnswerer<TImportForm> answerer({});
    Action("Import_Action")->trigger();
    QCOMPARE(answerer.Answered(), 0);
    QCOMPARE(box_->notices.notices.size(), 1);
    QCOMPARE(box_->notices.notices[0].first, int(Notices::kError));
    QCOMPARE(box_->notices.notices[0].second,
             QStringLiteral("Не удалось прочитать файл «%1»: это не список CHIRP (CSV) и не "
                            "закладки gqrx")
                 .arg(box_->Path(QStringLiteral("notes.txt"))));
    QCOMPARE(TheCatalogueSize(), 3);
  }

  // A large file shows its reading in a progress dialog that can stop it;
  // stopped, nothing is imported and no question is asked.
  void ALargeFileShowsProgressAndCanBeStopped() {
    Start(kChannels);
    QByteArray bytes = "# Tag name ; color\n\n";
    // The entries lie 1 kHz apart, from 100 MHz to 199,999 MHz, so no two are alike. With the
    // heading and the empty line the file has 100002 lines, which is the maximum expected of the
    // progress dialog.
    for (int i = 0; i < 100000; ++i)
      bytes += QByteArray::number(100000000 + i * 1000) + "; x; Narrow FM; 10000; Untagged\n";
    box_->notices.file_answers = {WriteList(QStringLiteral("bookmarks.csv"), bytes)};
    QString label;
    int maximum = 0;
    // The caption and the maximum are read before the cancel, which ends the dialog.
    DialogAnswerer<QProgressDialog> stopper({[&](QProgressDialog* progress) {
      label = progress->labelText();
      maximum = progress->maximum();
      progress->cancel();
    }});
    // Both answerers wait at the same time. The second must stay unused: a stopped reading may not
    // lead on to the import question.
    DialogAnswerer<TImportForm> answerer({});
    Action("Import_Action")->trigger();
    QCOMPARE(stopper.Answered(), 1);
    QCOMPARE(label, QStringLiteral("Чтение файла «bookmarks.csv»…"));
    QCOMPARE(maximum, 100002);
    QCOMPARE(answerer.Answered(), 0);
    QCOMPARE(TheCatalogueSize(), 3);
    QVERIFY(box_->notices.notices.isEmpty());
  }

  // All entries, or the rows of a range selected with the mouse or the
  // keyboard, to either format.
  void ExportsAllOrTheSelectedRows_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("selection");  // 0 none, 1 Shift+click, 2 Shift+Down
    QTest::addColumn<int>("format");
    QTest::addColumn<QList<qint64>>("frequencies");
    const QList<qint64> all{145500000, 145600000, 433075000};
    const QList<qint64> two{145600000, 433075000};
    QTest::newRow("all to CHIRP") << "ExportAllChirp_Action" << 0 << int(ExchangeFormat::kChirp)
                                  << all;
    // Two rows are selected here, and still all three entries are expected: this action takes no
    // notice of the selection.
    QTest::newRow("all to gqrx") << "ExportAllGqrx_Action" << 1 << int(ExchangeFormat::kGqrx)
                                 << all;
    QTest::newRow("rows by mouse to CHIRP")
        << "ExportSelectedChirp_Action" << 1 << int(ExchangeFormat::kChirp) << two;
    QTest::newRow("rows by keyboard to gqrx")
        << "ExportSelectedGqrx_Action" << 2 << int(ExchangeFormat::kGqrx) << two;
    // Without a selection made by the user the current row counts, which is the first one after
    // the start.
    QTest::newRow("current row alone") << "ExportSelectedChirp_Action" << 0
                                       << int(ExchangeFormat::kChirp) << QList<qint64>{145500000};
  }
  void ExportsAllOrTheSelectedRows() {
    QFETCH(QString, action);
    QFETCH(int, selection);
    QFETCH(int, format);
    QFETCH(QList<qint64>, frequencies);
    Start(kChannels);
    if (selection == 1) {
      // The two clicks are in different columns on purpose: the export takes the rows that the
      // range touches, whatever cells were clicked. Rows 1 and 2 are 145,6 and 433,075.
      Click(1, 3);
      Click(2, 0, Qt::ShiftModifier);
    } else if (selection == 2) {
      Click(1, 0);
      QTest::keyClick(Grid(), Qt::Key_Down, Qt::ShiftModifier);
    }
    const QString path = box_->Path(QStringLiteral("out.csv"));
    box_->notices.file_answers = {path};
    Action(action.toLatin1().constData())->trigger();

    QCOMPARE(box_->notices.file_dialogs.size(), 1);
    QCOMPARE(box_->notices.file_dialogs[0].title, QStringLiteral("Экспорт каталога"));
    QCOMPARE(box_->notices.file_dialogs[0].suffix, QStringLiteral("csv"));
    QCOMPARE(box_->notices.NoticeTexts(),
             QStringList{QStringLiteral("Выгружено записей: %1 в файл «%2», формат %3.")
                             .arg(frequencies.size())
                             .arg(path, ExchangeFile::FormatName(ExchangeFormat(format)))});
    // Both formats are written under the same name, so the format has to be recognised from the
    // contents. The frequencies are compared as a list, which checks their order too.
    const std::optional<ExchangeList> list = ExchangeFile::Read(path);
    QVERIFY(list.has_value());
    QCOMPARE(int(list->format), format);
    QList<qint64> written;
    for (const ExchangeEntry& entry : list->entries)
      written.append(entry.hz);
    QCOMPARE(written, frequencies);
  }

  void NothingToExportIsSaidSo() {
    // No channels are written, so the catalogue is empty and both actions must give up before they
    // ask for a file name. Each has its own message, and the list compares them in the order of
    // the calls.
    Start();
    Action("ExportAllChirp_Action")->trigger();
    Action("ExportSelectedGqrx_Action")->trigger();
    QCOMPARE(box_->notices.NoticeTexts(),
             (QStringList{"Каталог пуст: выгружать нечего.", "Не выделено ни одной записи."}));
    QVERIFY(box_->notices.file_dialogs.isEmpty());
  }

  void ExportFailureIsReported() {
    Start(kChannels);
    // The folders in this path do not exist, so the file cannot be created there.
    const QString path = box_->Path(QStringLiteral("no/such/folder/out.csv"));
    box_->notices.file_answers = {path};
    Action("ExportAllGqrx_Action")->trigger();
    QCOMPARE(box_->notices.notices.size(), 1);
    QCOMPARE(box_->notices.notices[0].first, int(Notices::kError));
    QVERIFY(box_->notices.notices[0].second.startsWith(
        QStringLiteral("Не удалось записать файл «%1»").arg(path)));
    // The failure is told in a notice that names the file and must not turn up among the sandbox's
    // errors as well.
    QVERIFY(box_->errors.isEmpty());
  }

 private:
  qsizetype TheCatalogueSize() { return form_->TheCatalogue().Size(); }
};

VEXA_REGISTER_TEST(CatalogueExchangeTest)
#include "catalogue_exchange_test.moc"
