/*
 * Runs the program in a sandbox on a simulated receiver and works the page with the frequency
 * catalogue by mouse, keyboard and tab changes. A test calls Start with the bytes of a catalogue
 * file, then ShowPage, acts on cells or buttons, and compares the catalogue, the grid, the drawn
 * pixels, the recorded notices and the receiver's state. Input dialogs hold up the action that
 * opens them, so their answers are prepared in a DialogAnswerer first, and confirmations are
 * answered from a list set in the sandbox. The simulated time is moved on by Received, except in a
 * test started on the system clock.
 */
#include "ui/freq_page.h"
#include "catalogue/catalogue.h"
#include "core/colour_contrast.h"
#include "core/number_text.h"
#include "sim/sim_receiver.h"
#include "support/dialog_answerer.h"
#include "support/input_form_answers.h"
#include "support/program_sandbox.h"
#include "support/test_registry.h"
#include "ui/control_page.h"
#include "ui/image_list.h"
#include "ui/input_form.h"
#include "ui/mask_edit.h"
#include "ui/vexa_main.h"

#include <QAccessible>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QToolTip>

#include <algorithm>
#include <random>

using input_form_answers::Answer;
using input_form_answers::Escape;
using input_form_answers::Type;

namespace {

// The two shades expected in the current row under the starting palette. qRgb gives full opacity,
// which is why the pixel helpers force the alpha byte before they compare.
const QRgb kGreen = qRgb(0, 128, 0);
const QRgb kLime = qRgb(0, 255, 0);

// Stands in a list of typed answers for pressing Escape.
const QString kEscape = QStringLiteral("<Escape>");

// How the user acts on a cell.
constexpr int kOnCell = 0;
constexpr int kEnter = 1;
constexpr int kBelow = 2;

// Keeps the order of the texts, one answer for each dialog expected. An empty text is still an
// answer: it types nothing, which is different from Escape.
QList<Answer> Answers(const QStringList& typed) {
  QList<Answer> answers;
  for (const QString& text : typed)
    answers.append(text == kEscape ? Escape() : Type(text));
  return answers;
}

// The colours a cell is drawn in.
QSet<QRgb> Colours(const QImage& drawn, const QRect& cell) {
  // Callers use the size of the set to recognise a blank cell: a single colour means that neither
  // text nor a mark was drawn.
  QSet<QRgb> colours;
  // QRect's bottom and right are the last pixels inside the rectangle, hence the inclusive loops.
  // The cell must lie within the drawing.
  for (int y = cell.top(); y <= cell.bottom(); ++y) {
    for (int x = cell.left(); x <= cell.right(); ++x)
      colours.insert(drawn.pixel(x, y) | 0xff000000u);
  }
  return colours;
}

// Whether the opaque pixels of `picture`, placed at (dx, dy) from the cell's
// top left, stand in the drawing wherever the cell shows them.
bool ShowsPicture(const QImage& drawn, const QRect& cell, const QImage& picture, int dx, int dy) {
  // Counts the pixels really compared, so that a picture that is fully transparent or lies wholly
  // outside the cell doesn't pass by default.
  int compared = 0;
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      const QPoint at(cell.left() + dx + x, cell.top() + dy + y);
      // Partly transparent pixels are blended with the background and can't be compared exactly.
      // Pixels outside the cell are clipped: with dx = -1 the picture's column 0 falls one pixel
      // left of the cell and is skipped.
      if (qAlpha(picture.pixel(x, y)) != 255 || !cell.contains(at))
        continue;
      if ((drawn.pixel(at) | 0xff000000u) != picture.pixel(x, y))
        return false;
      ++compared;
    }
  }
  return compared > 0;
}

// Counts the paint events of a widget.
class PaintCounter : public QObject {
 public:
  explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
  int paints = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint)
      ++paints;
    // The base class returns false, so the event goes on to the widget and counting doesn't
    // suppress the painting.
    return QObject::eventFilter(watched, event);
  }
};

}  // namespace

// The page "Частоты" of a running program on the simulated receiver, driven
// through its widgets.
class FreqPageTest : public QObject {
  Q_OBJECT

  std::unique_ptr<ProgramSandbox> box_;
  // Declared after box_, and so destroyed before it by default; cleanup() keeps to the same order.
  std::unique_ptr<TForm1> form_;

  QString ChannelsPath() const { return box_->Path(QStringLiteral("channels.ini")); }

  // Starts the program with `channels` as its catalogue file (no file when
  // empty); on the system clock when `real_clock` is set.
  void Start(const QByteArray& channels = QByteArray(), bool real_clock = false) {
    // The file is written before the form is made, so that the program finds it in place from its
    // start.
    if (!channels.isEmpty())
      QVERIFY(box_->Write(QStringLiteral("channels.ini"), channels));
    form_ = box_->Make(real_clock);
    form_->show();
    // The tests need real geometry, focus and drawing, so nothing goes on until the window is on
    // the screen.
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
  }

  template <typename T>
  T* Child(const char* name) {
    // Searches the whole form by object name and type, and gives null when either doesn't match.
    return form_->findChild<T*>(QString::fromLatin1(name));
  }
  QTableView* Grid() { return Child<QTableView>("Freq_StringGrid"); }
  Catalogue& TheCatalogue() { return form_->TheCatalogue(); }
  // Expected texts go through the program's own separator, so the tests hold whether it writes
  // 145,5 or 145.5.
  QString Mhz(double mhz) { return number_text::FormatReal(mhz, form_->Separator()); }

  // Brings the page up as the user does, by its tab, from another page.
  void ShowPage() {
    // Going by way of the control page guarantees a real change of page even when the frequency
    // page is already up. The grid's row count and current row are brought up to date by such a
    // show.
    form_->MainPageControl().setCurrentWidget(&form_->ControlSheet());
    form_->MainPageControl().setCurrentWidget(&form_->FreqSheet());
    // Lets pending layout, focus and paint events run before a test reads cell positions or
    // colours.
    QCoreApplication::processEvents();
  }
  // Types a frequency on the control page and presses "Установить текущую частоту".
  void SetOnControlPage(const QString& digits) {
    // Leaves the control page in front, so a test must call ShowPage before it looks at the grid
    // again.
    form_->MainPageControl().setCurrentWidget(&form_->ControlSheet());
    auto* field = Child<MaskEdit>("Freq_MaskEdit");
    field->setFocus();
    // Selected so that the typed digits replace the old frequency. The digits are hertz: 145500000
    // stands for 145.5 MHz.
    field->selectAll();
    QTest::keyClicks(field, digits);
    QTest::mouseClick(Child<QPushButton>("SetFreq_Button"), Qt::LeftButton);
  }

  // Gives viewport coordinates, the same ones used to read pixels from Drawn(). Column 0 holds the
  // frequency, 1 the known mark, 2 the ignore mark and 3 the comment.
  QRect Cell(int row, int column) {
    return Grid()->visualRect(Grid()->model()->index(row, column));
  }
  void Click(int row, int column) {
    QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      Cell(row, column).center());
  }
  // Through the window, so that the toolkit makes the double click out of two
  // clicks as it does for the user's.
  void DoubleClick(const QPoint& at) {
    // The event goes to the native window, so the point has to be converted from viewport to
    // window coordinates.
    QTest::mouseDClick(form_->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                       Grid()->viewport()->mapTo(form_.get(), at));
  }
  // The overloads with parameters stand outside the slots section and are helpers; the slot of the
  // same name without parameters is the test.
  void DoubleClick(int row, int column) { DoubleClick(Cell(row, column).center()); }
  QImage Drawn() { return Grid()->viewport()->grab().toImage(); }
  int Rows() { return Grid()->model()->rowCount(); }
  // x is the column and y the row, the reverse of the argument order of Cell and Click: QPoint(3,
  // 0) is the comment of the first row.
  QPoint Current() { return {Grid()->currentIndex().column(), Grid()->currentIndex().row()}; }

  // Listed in catalogue order, so comparing the list checks the sorting as well as the contents.
  QList<double> Frequencies() {
    QList<double> list;
    for (qsizetype i = 0; i < TheCatalogue().Size(); ++i)
      list.append(TheCatalogue().At(i)->Frequency);
    return list;
  }

  // The cast is to a reference, so it throws if the program was not started on the simulated
  // receiver.
  SimReceiver& Sim() { return dynamic_cast<SimReceiver&>(form_->Port()); }
  // What the receiver receives once both loops have had time to lock.
  std::int64_t Received() {
    // Moves the sandbox clock on by 50000 microseconds, or 50 ms, without waiting. With nothing
    // received the result is -1, which no test expects as a frequency.
    box_->time.now_us += 50000;
    return Sim().View().reception.frequency_hz.value_or(-1);
  }

 private slots:
  // Qt Test runs init() and cleanup() around each test function and each data row, so every row
  // starts a fresh program in a fresh sandbox.
  void init() { box_ = std::make_unique<ProgramSandbox>(); }
  void cleanup() {
    // The form came out of the sandbox and goes first, so that it never outlives it.
    form_.reset();
    box_.reset();
  }

  void LooksAsDesigned() {
    Start();
    ShowPage();
    QTabWidget& pages = form_->MainPageControl();
    QCOMPARE(pages.tabText(pages.indexOf(&form_->FreqSheet())), QStringLiteral("Частоты"));
    QStringList labels;
    for (const QLabel* label : form_->FreqSheet().findChildren<QLabel*>())
      labels.append(label->text());
    QVERIFY(labels.contains(QStringLiteral(
        "Используйте двойной щелчок для установки данной частоты и изменения свойств")));
    QCOMPARE(Child<QToolButton>("Add_SpeedButton")->text(), QStringLiteral("Добавить"));
    QCOMPARE(Child<QToolButton>("DelRow_SpeedButton")->text(), QStringLiteral("Удалить"));
    QCOMPARE(Child<QToolButton>("DelRow_SpeedButton")->toolTip(), QStringLiteral("Удалить строку"));
    auto* save = Child<QCheckBox>("FreqListSave_CheckBox");
    QCOMPARE(save->text(), QStringLiteral("Сохранить при выходе из программы"));
    QVERIFY(save->isChecked());
    // The widths put the column starts at 0, 64, 80 and 97 and the end of the last column at 386;
    // Hints_data probes these very borders.
    const int widths[4] = {64, 16, 17, 289};
    for (int column = 0; column < 4; ++column)
      QCOMPARE(Grid()->columnWidth(column), widths[column]);
    QCOMPARE(Grid()->rowHeight(0), 16);
    QVERIFY(Grid()->font().bold());
    QVERIFY(Grid()->hasFocus());
    // The first cell is current and drawn selected from the start.
    QCOMPARE(Current(), QPoint(0, 0));
    QVERIFY(Grid()->selectionModel()->isSelected(Grid()->currentIndex()));
  }

  void EmptyCatalogueShowsOneBlankRowAndIgnoresDeleteAndDoubleClick() {
    Start();
    ShowPage();
    QCOMPARE(Rows(), 1);
    const QImage drawn = Drawn();
    for (int column = 0; column < 4; ++column)
      QCOMPARE(Colours(drawn, Cell(0, column)).size(), 1);

    // A yes is ready, so a question asked by mistake would go through; the empty list of
    // confirmations shows that none was asked.
    box_->notices.confirm_answers = {true};
    QTest::mouseClick(Child<QToolButton>("DelRow_SpeedButton"), Qt::LeftButton);
    QVERIFY(box_->notices.confirmations.isEmpty());

    // Taken before the double clicks so that the receiver's counters can be compared afterwards.
    // Equal counts mean that nothing was sent, which an unchanged frequency alone wouldn't show.
    const SimView before = Sim().View();
    // Without any answers it serves as a counter: Answered() must still be 0 after all four cells
    // were double clicked.
    DialogAnswerer<TInputForm> answerer({});
    for (int column = 0; column < 4; ++column)
      DoubleClick(0, column);
    QCOMPARE(answerer.Answered(), 0);
    QCOMPARE(form_->Settings().CurrentFrequency(), 150000000u);
    QCOMPARE(Sim().View().lc72131.in1_latches, before.lc72131.in1_latches);
    QCOMPARE(Sim().View().selector.writes, before.selector.writes);
    QCOMPARE(TheCatalogue().Size(), 0);
    QCOMPARE(Rows(), 1);
    QVERIFY(box_->notices.notices.isEmpty());
  }

  void Add_data() {
    QTest::addColumn<QStringList>("typed");  // the frequency, then the comment
    QTest::addColumn<QList<double>>("frequencies");
    QTest::addColumn<int>("row");  // the new entry's; -1: nothing added
    QTest::addColumn<QString>("comment");
    QTest::addColumn<QStringList>("warnings");
    const QStringList none;
    const QStringList twice{QStringLiteral("Данная частота уже записана!")};
    const QList<double> before{145.5, 150.0};
    // Only one text is typed, because a duplicate is refused before the comment is asked for.
    QTest::newRow("existing, typed with a comma")
        << QStringList{"145,5"} << before << -1 << QString() << twice;
    QTest::newRow("existing, typed with a point")
        << QStringList{"145.5"} << before << -1 << QString() << twice;
    QTest::newRow("zero") << QStringList{"0", "ноль"} << QList<double>{0.0, 145.5, 150.0} << 0
                          << QStringLiteral("ноль") << none;
    // Escape in the comment dialog still adds the entry, with an empty comment. Escape in the
    // frequency dialog, in the last row, adds nothing.
    QTest::newRow("negative, comment cancelled")
        << QStringList{"-10", kEscape} << QList<double>{-10.0, 145.5, 150.0} << 0 << QString()
        << none;
    QTest::newRow("between two") << QStringList{"146.2", "маяк"}
                                 << QList<double>{145.5, 146.2, 150.0} << 1
                                 << QStringLiteral("маяк") << none;
    // The range limits of the input form don't apply here: 5000 MHz is stored without a warning,
    // as are zero and negative values.
    QTest::newRow("beyond the limits")
        << QStringList{"5000", ""} << QList<double>{145.5, 150.0, 5000.0} << 2 << QString() << none;
    QTest::newRow("cancelled") << QStringList{kEscape} << before << -1 << QString() << none;
  }
  void Add() {
    QFETCH(QStringList, typed);
    QFETCH(QList<double>, frequencies);
    QFETCH(int, row);
    QFETCH(QString, comment);
    QFETCH(QStringList, warnings);
    // The file lists 150 MHz first, but the page shows the entries sorted, so row 0 is 145.5 MHz
    // and the expected rows count from there.
    Start("[Channels]\n150000000=   \n145500000=*  ретранслятор\n");
    ShowPage();
    // Makes column 3 current, so the two outcomes differ in the selection: a refused or cancelled
    // entry leaves it at column 3, an added one moves it to column 0 of the new row.
    Click(0, 3);
    QStringList captions;
    QList<Answer> answers = Answers(typed);
    for (Answer& answer : answers) {
      // Wraps each answer so that the dialog's title, label and initial text are noted before
      // anything is typed. `then` holds a copy of the old answer; a reference would end up calling
      // the wrapper itself.
      answer = [&captions, then = answer](TInputForm* form) {
        captions.append(form->windowTitle() + QLatin1Char('/') +
                        form->findChild<QLabel*>(QStringLiteral("Label"))->text() +
                        QLatin1Char('/') +
                        form->findChild<QLineEdit*>(QStringLiteral("Edit"))->text());
        then(form);
      };
    }
    DialogAnswerer<TInputForm> answerer(answers);
    QTest::mouseClick(Child<QToolButton>("Add_SpeedButton"), Qt::LeftButton);
    // One dialog for each text, no more and no fewer.
    QCOMPARE(answerer.Answered(), typed.size());
    // The text ends in a slash because the edit field, noted last, starts empty. value(0) gives an
    // empty string if no dialog appeared, so the comparison fails instead of asserting.
    QCOMPARE(captions.value(0), QStringLiteral("Новая частота/Введите частоту в МГц/"));
    if (typed.size() > 1)
      QCOMPARE(captions.value(1), QStringLiteral("Комментарий/Введите комментарий к частоте/"));
    QCOMPARE(box_->notices.NoticeTexts(), warnings);
    for (const auto& notice : box_->notices.notices)
      QCOMPARE(notice.first, int(Notices::kWarning));
    QCOMPARE(Frequencies(), frequencies);
    QCOMPARE(Rows(), frequencies.size());
    if (row < 0) {
      QCOMPARE(Current(), QPoint(3, 0));
      return;
    }
    QCOMPARE(Current(), QPoint(0, row));
    const FreqInfo* added = TheCatalogue().At(row);
    QCOMPARE(added->Comment, comment);
    QCOMPARE(added->Known, 0);
    QCOMPARE(added->Ignore, 0);
    // Read through the grid's model, so this checks the text shown and not only the stored number.
    QCOMPARE(Grid()->currentIndex().data().toString(), Mhz(frequencies[row]));
  }

  void DoubleClick_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("scanning");
    // kOnCell: a double click on the cell; kEnter: Enter on it as the current
    // cell; kBelow: a click on it, then a double click below the last row.
    QTest::addColumn<int>("gesture");
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<uint>("tuned");  // 0: no bus transfer at all
    QTest::addColumn<QString>("comment");
    const QStringList none;
    const QString old = QStringLiteral("старый");
    QTest::newRow("frequency tunes") << 0 << 0 << false << kOnCell << none << 145500000u << old;
    // A scan blocks tuning by double click, while the rows further down show that marks and
    // comments can still be changed during one.
    QTest::newRow("frequency during a scan") << 0 << 0 << true << kOnCell << none << 0u << old;
    // Row 1 is 150 MHz, which the receiver is already tuned to.
    QTest::newRow("the current frequency: nothing to send")
        << 1 << 0 << false << kOnCell << none << 0u << QString();
    QTest::newRow("known") << 0 << 1 << false << kOnCell << none << 0u << old;
    QTest::newRow("known during a scan") << 0 << 1 << true << kOnCell << none << 0u << old;
    QTest::newRow("ignore") << 0 << 2 << false << kOnCell << none << 0u << old;
    QTest::newRow("ignore during a scan") << 0 << 2 << true << kOnCell << none << 0u << old;
    QTest::newRow("comment") << 0 << 3 << false << kOnCell << QStringList{"новый"} << 0u
                             << QStringLiteral("новый");
    QTest::newRow("comment during a scan")
        << 0 << 3 << true << kOnCell << QStringList{"новый"} << 0u << QStringLiteral("новый");
    QTest::newRow("comment cancelled")
        << 0 << 3 << false << kOnCell << QStringList{kEscape} << 0u << old;
    QTest::newRow("Enter on a frequency") << 0 << 0 << false << kEnter << none << 145500000u << old;
    QTest::newRow("Enter on a mark") << 0 << 1 << false << kEnter << none << 0u << old;
    QTest::newRow("below the rows: the current cell")
        << 0 << 1 << false << kBelow << none << 0u << old;
  }
  void DoubleClick() {
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(bool, scanning);
    QFETCH(int, gesture);
    QFETCH(QStringList, typed);
    QFETCH(uint, tuned);
    QFETCH(QString, comment);
    Start("[Channels]\n145500000=   старый\n150000000=   \n");
    ShowPage();
    // Sets only the flag that says a scan is running; this line doesn't start one.
    form_->State().ScanActive = scanning;
    // Taken after the page is shown, so that any difference in the counters comes from the gesture
    // alone.
    const SimView before = Sim().View();
    QString shown;
    QList<Answer> answers = Answers(typed);
    if (!answers.isEmpty()) {
      // One dialog at most is expected, so only the first answer is wrapped. It notes the title
      // and the prefilled text, which must be the old comment.
      answers[0] = [&shown, then = answers[0]](TInputForm* form) {
        shown = form->windowTitle() + QLatin1Char('/') +
                form->findChild<QLineEdit*>(QStringLiteral("Edit"))->text();
        then(form);
      };
    }
    DialogAnswerer<TInputForm> answerer(answers);
    // Kept as a callable because the mark columns need the same gesture twice.
    const auto act = [&] {
      if (gesture == kEnter) {
        Grid()->setCurrentIndex(Grid()->model()->index(row, column));
        QTest::keyClick(Grid(), Qt::Key_Return);
      } else if (gesture == kBelow) {
        // The click makes the cell current. The double click then lands 40 pixels below the last
        // row, where there is no cell, and has to act on the current one.
        Click(row, column);
        const QRect last = Cell(Rows() - 1, column);
        DoubleClick(QPoint(last.center().x(), last.bottom() + 40));
      } else {
        DoubleClick(Cell(row, column).center());
      }
    };
    act();
    QCOMPARE(answerer.Answered(), typed.size());
    if (!typed.isEmpty())
      QCOMPARE(shown, QStringLiteral("Комментарий/старый"));

    const SimView after = Sim().View();
    if (tuned != 0) {
      QCOMPARE(form_->Settings().CurrentFrequency(), tuned);
      QCOMPARE(Received(), std::int64_t(tuned));
    } else {
      // The program starts on 150 MHz, and the two counters show that not even a repeated setting
      // of that frequency was sent.
      QCOMPARE(form_->Settings().CurrentFrequency(), 150000000u);
      QCOMPARE(after.lc72131.in1_latches, before.lc72131.in1_latches);
      QCOMPARE(after.selector.writes, before.selector.writes);
      QCOMPARE(Received(), std::int64_t(150000000));
    }
    // The cell acted on stays current and drawn selected.
    QCOMPARE(Current(), QPoint(column, row));
    QVERIFY(Grid()->selectionModel()->isSelected(Grid()->currentIndex()));
    const FreqInfo* entry = TheCatalogue().At(row);
    // Both marks are clear in the file, so only the column acted on may have set one.
    QCOMPARE(entry->Known, column == 1 ? 1 : 0);
    QCOMPARE(entry->Ignore, column == 2 ? 1 : 0);
    QCOMPARE(entry->Comment, comment);
    if (column == 1 || column == 2) {
      // The gesture works as a toggle. The same entry is read again through the pointer fetched
      // above, as toggling neither adds nor moves entries.
      act();  // a second time takes the mark off again
      QCOMPARE(entry->Known, 0);
      QCOMPARE(entry->Ignore, 0);
    }
    QVERIFY(box_->notices.notices.isEmpty());
  }

  // A comment of any length, or of several lines, comes back from the comment
  // dialog confirmed unchanged and is saved byte for byte.
  void CommentSurvivesTheDialogAndTheSave_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("comment");
    QString long_comment;
    // The loop overshoots, then the text is cut to 99999 characters and a full stop added, which
    // makes exactly 100000 and keeps the comment from ending in a blank. A QLineEdit holds 32767
    // by default, so a dialog without a higher limit would cut it short.
    for (int i = 0; long_comment.size() < 100000; ++i)
      long_comment += QStringLiteral("слово %1 ").arg(i);
    long_comment.truncate(99999);
    long_comment += QLatin1Char('.');
    QTest::newRow("100 000 characters")
        << ("145500000=*  " + long_comment.toUtf8()) << long_comment;
    // In the file the third position after the equals sign is a backslash instead of a blank, and
    // the line break is spelled out as escape sequences. In memory the comment holds a real
    // carriage return and line feed.
    QTest::newRow("several lines") << QByteArray("145500000=* \\строка 1\\r\\nстрока 2")
                                   << QStringLiteral("строка 1\r\nстрока 2");
  }
  void CommentSurvivesTheDialogAndTheSave() {
    QFETCH(QByteArray, line);
    QFETCH(QString, comment);
    // This file uses CRLF and must come back with it; the one in WholeSession uses plain line
    // feeds and keeps those.
    const QByteArray channels = "[Channels]\r\n" + line + "\r\n";
    Start(channels);
    ShowPage();
    QCOMPARE(TheCatalogue().At(0)->Comment, comment);
    DialogAnswerer<TInputForm> answerer({[](TInputForm* dialog) {
      // Enter is pressed without typing, so any change to the comment would come from the dialog
      // itself.
      QTest::keyClick(dialog->findChild<QLineEdit*>(QStringLiteral("Edit")), Qt::Key_Return);
    }});
    DoubleClick(0, 3);
    QCOMPARE(answerer.Answered(), 1);
    QCOMPARE(TheCatalogue().At(0)->Comment, comment);
    // Closing the window is what saves the catalogue, so the file can be read while the form
    // object still exists.
    form_->close();
    QFile file(ChannelsPath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), channels);
  }

  void CurrentRowIsGreenAndMarksAreDrawn() {
    // Sorted, the rows are 145.5, 146 and 150 MHz. Only row 0 carries marks, and it has both.
    Start("[Channels]\n150000000=   \n146000000=   маяк\n145500000=*! ретранслятор\n");
    ShowPage();
    QCOMPARE(Current(), QPoint(0, 2));  // 150 MHz, where the program started

    SetOnControlPage(QStringLiteral("145500000"));
    QCOMPARE(form_->Settings().CurrentFrequency(), 145500000u);
    ShowPage();
    QCOMPARE(Current(), QPoint(0, 0));
    QVERIFY(Grid()->hasFocus());
    QImage drawn = Drawn();
    const QRgb text = Grid()->palette().color(QPalette::Text).rgb();
    // The current cell lime, the rest of the current row green, other rows
    // in the window's text colour.
    QVERIFY(Colours(drawn, Cell(0, 0)).contains(kLime));
    QVERIFY(!Colours(drawn, Cell(0, 0)).contains(kGreen));
    QVERIFY(Colours(drawn, Cell(0, 3)).contains(kGreen));
    QVERIFY(!Colours(drawn, Cell(0, 3)).contains(text));
    for (int row : {1, 2}) {
      QVERIFY(Colours(drawn, Cell(row, 0)).contains(text));
      QVERIFY(!Colours(drawn, Cell(row, 0)).contains(kGreen));
    }
    QVERIFY(Colours(drawn, Cell(1, 3)).contains(text));
    // The marks: the check one pixel left of its cell, the cross one right.
    const ImageList& images = form_->Images();
    QVERIFY(ShowsPicture(drawn, Cell(0, 1), images.Pixmap(ImageList::kCheck).toImage(), -1, 0));
    QVERIFY(ShowsPicture(drawn, Cell(0, 2), images.Pixmap(ImageList::kCross).toImage(), 1, 0));
    // Row 1 has no marks, so its two mark cells must be of a single colour.
    QCOMPARE(Colours(drawn, Cell(1, 1)).size(), 1);
    QCOMPARE(Colours(drawn, Cell(1, 2)).size(), 1);

    // A frequency that is not in the catalogue: the selection stays, and no
    // row is green.
    SetOnControlPage(QStringLiteral("147000000"));
    ShowPage();
    QCOMPARE(Current(), QPoint(0, 0));
    drawn = Drawn();
    // Green and lime are looked for separately because the selected cell would be lime and the
    // others green; neither may remain once no row is current for the receiver.
    for (int row = 0; row < 3; ++row) {
      for (int column : {0, 3})
        QVERIFY(!Colours(drawn, Cell(row, column)).contains(kGreen));
    }
    QVERIFY(!Colours(drawn, Cell(0, 0)).contains(kLime));
  }

  // The current frequency's text keeps a contrast of 4.5:1 (WCAG's normal
  // text) against what is really painted behind it, selected or not, in the
  // light palette the program starts with and in dark and bright ones.
  void CurrentRowStaysLegible_data() {
    QTest::addColumn<QPalette>("palette");
    QTest::newRow("the program's own") << QPalette();
    const auto make = [](QColor window, QColor base, QColor text, QColor highlight) {
      QPalette palette(window);
      palette.setColor(QPalette::Base, base);
      palette.setColor(QPalette::Text, text);
      palette.setColor(QPalette::WindowText, text);
      palette.setColor(QPalette::Highlight, highlight);
      return palette;
    };
    QTest::newRow("dark") << make(QColor(53, 53, 53), QColor(42, 42, 42), Qt::white,
                                  QColor(42, 130, 218));
    QTest::newRow("dark, bright highlight") << make(QColor(35, 38, 41), QColor(27, 30, 32),
                                                    QColor(252, 252, 252), QColor(61, 174, 233));
    QTest::newRow("light, bright highlight")
        << make(QColor(239, 240, 241), Qt::white, QColor(35, 38, 39), QColor(61, 174, 233));
    QTest::newRow("high contrast") << make(Qt::black, Qt::black, Qt::white, Qt::yellow);
  }
  void CurrentRowStaysLegible() {
    QFETCH(QPalette, palette);
    Start("[Channels]\n145500000=   \n150000000=   маяк\n");
    // A default palette stands for the program's own, and the grid is then left as the program set
    // it up.
    if (palette != QPalette())
      Grid()->setPalette(palette);
    ShowPage();
    QCOMPARE(Current(), QPoint(0, 1));  // 150 MHz, where the program started
    const QImage drawn = Drawn();
    // One selected and one unselected cell of the current row, so both backgrounds are measured.
    // The points are column first, then row.
    for (const QPoint& at : {QPoint(0, 1), QPoint(3, 1)}) {
      const QRect cell = Cell(at.y(), at.x());
      // Behind the text: the bottom right corner, where no text reaches.
      const QColor behind = drawn.pixelColor(cell.right() - 1, cell.bottom() - 1);
      const colour_contrast::Rgb back{behind.red(), behind.green(), behind.blue()};
      // The text: its pixel that stands out most from what is behind it.
      double best = 1.0;
      QColor text;
      for (int y = cell.top(); y <= cell.bottom(); ++y) {
        for (int x = cell.left(); x <= cell.right(); ++x) {
          const QColor c = drawn.pixelColor(x, y);
          // The contrast ratio is 1 for equal colours and grows with the difference, so the
          // highest one belongs to a pixel at the core of a stroke and not to its smoothed edge.
          // If nothing is drawn, `best` stays at 1 and fails the limit below.
          const double ratio = colour_contrast::ContrastRatio({c.red(), c.green(), c.blue()}, back);
          if (ratio > best) {
            best = ratio;
            text = c;
          }
        }
      }
      // Shown only on failure: the column, the two colours found and their ratio.
      const QByteArray what = QStringLiteral("cell %1: %2 on %3, %4:1")
                                  .arg(at.x())
                                  .arg(text.name(), behind.name())
                                  .arg(best, 0, 'f', 2)
                                  .toUtf8();
      QVERIFY2(best >= 4.5, what.constData());
      // Still the current frequency's green.
      QVERIFY2(text.green() > text.red() && text.green() > text.blue(), what.constData());
    }
    // The selected cell is drawn as selected: its background is the
    // highlight's hue, not the base's.
    const QRect selected = Cell(1, 0);
    const QColor behind = drawn.pixelColor(selected.right() - 1, selected.bottom() - 1);
    const QColor highlight = Grid()->palette().color(QPalette::Highlight);
    QVERIFY(behind != Grid()->palette().color(QPalette::Base));
    // Greys, black and white have no hue and hsvHue() gives -1 for them, so the comparison is left
    // out there. Otherwise 10 degrees are allowed, for yellow 50 to 70.
    if (highlight.hsvHue() >= 0)
      QVERIFY(qAbs(behind.hsvHue() - highlight.hsvHue()) <= 10);
  }

  void Hints_data() {
    QTest::addColumn<int>("x");
    QTest::addColumn<QString>("hint");
    const QString frequency = QStringLiteral("Частота, МГц");
    const QString known = QStringLiteral("\"Опознанность\" частоты");
    const QString ignore = QStringLiteral("Пропускать при сканировании");
    const QString comment = QStringLiteral("Комментарий к частоте");
    // The first and last pixel of each column are tried: 63 is the last of the frequency, 64 the
    // first of the known mark, and so on up to 385.
    QTest::newRow("0") << 0 << frequency;
    QTest::newRow("63") << 63 << frequency;
    QTest::newRow("64") << 64 << known;
    QTest::newRow("79") << 79 << known;
    QTest::newRow("80") << 80 << ignore;
    QTest::newRow("96") << 96 << ignore;
    QTest::newRow("97") << 97 << comment;
    QTest::newRow("385") << 385 << comment;
    // Past the last column the hint stays what it was (the comment's here).
    QTest::newRow("386") << 386 << comment;
    QTest::newRow("410") << 410 << comment;
  }
  void Hints() {
    QFETCH(int, x);
    QFETCH(QString, hint);
    Start("[Channels]\n145500000=   \n");
    ShowPage();
    QWidget* viewport = Grid()->viewport();
    // Starts in the comment column, so the hint is the comment's before the move under test. That
    // is why 386 and 410, beyond the last column, expect the comment's hint.
    QTest::mouseMove(viewport, QPoint(200, 5));
    QTest::mouseMove(viewport, QPoint(x, 5));
    QCOMPARE(Grid()->toolTip(), hint);
    // And that is what the user sees when the mouse rests there.
    QHelpEvent rest(QEvent::ToolTip, QPoint(x, 5), viewport->mapToGlobal(QPoint(x, 5)));
    QApplication::sendEvent(viewport, &rest);
    QTRY_COMPARE(QToolTip::text(), hint);
    // Hidden again so that the next row doesn't find this tooltip's text still showing.
    QToolTip::hideText();
  }

  void Delete_data() {
    QTest::addColumn<QByteArray>("channels");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<double>("asked");  // the frequency the question names
    QTest::addColumn<QList<double>>("frequencies");
    QTest::addColumn<int>("current");
    const QByteArray three("[Channels]\n145500000=   \n146250000=   \n150000000=   \n");
    // Deleting row 2 of three leaves rows 0 and 1, so the selection falls back to the new last
    // row.
    QTest::newRow("the last row") << three << 2 << true << 150.0 << QList<double>{145.5, 146.25}
                                  << 1;
    // Here the selection keeps its row number, and row 1 now shows 150 MHz, the entry that
    // followed the deleted one.
    QTest::newRow("a middle row") << three << 1 << true << 146.25 << QList<double>{145.5, 150.0}
                                  << 1;
    QTest::newRow("answered No") << three << 1 << false << 146.25
                                 << QList<double>{145.5, 146.25, 150.0} << 1;
    QTest::newRow("the only entry") << QByteArray("[Channels]\n145500000=*  маяк\n") << 0 << true
                                    << 145.5 << QList<double>() << 0;
  }
  void Delete() {
    QFETCH(QByteArray, channels);
    QFETCH(int, row);
    QFETCH(bool, yes);
    QFETCH(double, asked);
    QFETCH(QList<double>, frequencies);
    QFETCH(int, current);
    Start(channels);
    ShowPage();
    Click(row, 3);
    box_->notices.confirm_answers = {yes};
    QTest::mouseClick(Child<QToolButton>("DelRow_SpeedButton"), Qt::LeftButton);
    QCOMPARE(box_->notices.confirmations,
             QStringList{Mhz(asked) + QStringLiteral(" МГц\nУдалить запись?")});
    QCOMPARE(Frequencies(), frequencies);
    // An empty catalogue still shows one blank row, so the count never falls below 1.
    QCOMPARE(Rows(), std::max<int>(1, frequencies.size()));
    // A deletion moves the selection to column 0, while an answer of No leaves it on the clicked
    // cell in column 3.
    QCOMPARE(Current(), QPoint(yes ? 0 : 3, current));
    if (frequencies.isEmpty()) {
      const QImage drawn = Drawn();
      for (int column = 0; column < 4; ++column)
        QCOMPARE(Colours(drawn, Cell(0, column)).size(), 1);
    }
  }

  void StoreFreqInfoRepaintsWithoutNewRows() {
    Start("[Channels]\n145500000=   \n150000000=   \n");
    ShowPage();
    PaintCounter counter(Grid()->viewport());
    // Paints left over from showing the page are given 50 ms to finish before the count is reset.
    // The quiet 250 ms after that let the later paint be put down to StoreFreqInfo.
    QTest::qWait(50);
    counter.paints = 0;
    QTest::qWait(250);
    QCOMPARE(counter.paints, 0);  // nothing else paints it meanwhile
    TheCatalogue().StoreFreqInfo(1, 0, QStringLiteral("новая"), 100.0);
    QTRY_VERIFY(counter.paints > 0);
    // Three entries are stored but the grid keeps its two rows. 100 MHz sorts to the front, so
    // they show 100 and 145.5, and 150 drops off the end until the next show counts the rows
    // again.
    QCOMPARE(Rows(), 2);
    QCOMPARE(Grid()->model()->index(0, 0).data().toString(), QStringLiteral("100"));
    QCOMPARE(Grid()->model()->index(1, 0).data().toString(), Mhz(145.5));
    ShowPage();
    QCOMPARE(Rows(), 3);
  }

  void CellsSpeakTheirTextAndState() {
    Start("[Channels]\n145500000=*  ретранслятор\n150000000= ! \n");
    ShowPage();
    QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(Grid());
    QVERIFY(grid != nullptr);
    QCOMPARE(grid->role(), QAccessible::Table);
    QAccessibleTableInterface* table = grid->tableInterface();
    QVERIFY(table != nullptr);
    QCOMPARE(table->rowCount(), 2);
    QCOMPARE(table->columnCount(), 4);
    // A mark cell has no text of its own, so its state is put into words, and the unset state is
    // spoken as well. An empty comment gives an empty name. 150 is a whole number and so needs no
    // separator.
    const QStringList words[2] = {{Mhz(145.5) + QStringLiteral(" МГц"), QStringLiteral("опознана"),
                                   QStringLiteral("не пропускать"), QStringLiteral("ретранслятор")},
                                  {QStringLiteral("150 МГц"), QStringLiteral("не опознана"),
                                   QStringLiteral("пропускать при сканировании"), QString()}};
    for (int row = 0; row < 2; ++row) {
      for (int column = 0; column < 4; ++column) {
        QAccessibleInterface* cell = table->cellAt(row, column);
        QVERIFY(cell != nullptr);
        QCOMPARE(cell->role(), QAccessible::Cell);
        QCOMPARE(cell->text(QAccessible::Name), words[row][column]);
        // The green of the current frequency's row, in words.
        QCOMPARE(cell->text(QAccessible::Description),
                 row == 1 ? QStringLiteral("текущая частота приемника") : QString());
      }
    }
    QVERIFY(table->cellAt(1, 0)->state().selected);
    QVERIFY(!table->cellAt(0, 0)->state().selected);
  }

  // Add a frequency with a comment, tune to it, toggle its flags, delete
  // another, close the program: the catalogue file holds the result sorted,
  // or is left as it was when "Сохранить при выходе из программы" is cleared.
  void WholeSession_data() {
    QTest::addColumn<bool>("save");
    QTest::newRow("saved") << true;
    QTest::newRow("not saved") << false;
  }
  void WholeSession() {
    QFETCH(bool, save);
    const QByteArray before(
        "[Channels]\n150000000=   старт\n145500000=*  ретранслятор\n147000000= ! помеха\n");
    Start(before);
    ShowPage();
    // Two dialogs follow one another on Add: the frequency first, then the comment.
    DialogAnswerer<TInputForm> answerer({Type(QStringLiteral("146,2")), Type("маяк")});
    QTest::mouseClick(Child<QToolButton>("Add_SpeedButton"), Qt::LeftButton);
    // With 146.2 added the order is 145.5, 146.2, 147, 150, so the new entry is row 1.
    QCOMPARE(Current(), QPoint(0, 1));

    DoubleClick(1, 0);
    QCOMPARE(Received(), std::int64_t(146200000));
    QImage drawn = Drawn();
    QVERIFY(Colours(drawn, Cell(1, 0)).contains(kLime));
    QVERIFY(Colours(drawn, Cell(1, 3)).contains(kGreen));

    // Both marks start clear on a new entry, so one double click on each sets them.
    DoubleClick(1, 1);
    DoubleClick(1, 2);
    drawn = Drawn();
    const ImageList& images = form_->Images();
    QVERIFY(ShowsPicture(drawn, Cell(1, 1), images.Pixmap(ImageList::kCheck).toImage(), -1, 0));
    QVERIFY(ShowsPicture(drawn, Cell(1, 2), images.Pixmap(ImageList::kCross).toImage(), 1, 0));

    // Row 2 is 147 MHz, the entry to be deleted. The click makes it current, and that is the row
    // the delete button acts on.
    Click(2, 0);
    box_->notices.confirm_answers = {true};
    QTest::mouseClick(Child<QToolButton>("DelRow_SpeedButton"), Qt::LeftButton);
    QCOMPARE(Frequencies(), (QList<double>{145.5, 146.2, 150.0}));

    // The box is ticked at the start, so one click clears it.
    if (!save)
      QTest::mouseClick(Child<QCheckBox>("FreqListSave_CheckBox"), Qt::LeftButton);
    form_->close();
    // The form is gone before the file is read, so anything written while it is destroyed would be
    // seen too.
    form_.reset();
    QVERIFY(box_->notices.notices.isEmpty());

    QFile file(ChannelsPath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray after = file.readAll();
    if (save) {
      // Sorted by frequency, though the file began unsorted: 146.2 carries both marks, 147 is
      // gone, and the untouched entries keep their marks and comments.
      QCOMPARE(after, QByteArray("[Channels]\n145500000=*  ретранслятор\n146200000=*! маяк\n"
                                 "150000000=   старт\n"));
    } else {
      QCOMPARE(after, before);
    }
  }

  // The page with 100 000 entries: each step the user takes works and is
  // drawn. The time of each step is printed for a look, not asserted: the
  // speed goals live in the benchmarks, and a loaded or sanitizer build must
  // not fail here.
  void LargeCatalogueStaysResponsive() {
    // No catalogue file, as the entries are appended below. The system clock lets the receiver's
    // loops lock while the test waits in real time.
    Start(QByteArray(), true);
    constexpr int kEntries = 100000;
    // 1 kHz apart from 100 MHz, the current 150 MHz in the middle, appended
    // in a scrambled order so that the show has the whole sort to do.
    std::vector<std::uint32_t> hz(kEntries);
    // Entry i is 100 MHz + i kHz, so i = 50000 is 150 MHz and becomes row kEntries / 2 once
    // sorted.
    for (int i = 0; i < kEntries; ++i)
      hz[static_cast<size_t>(i)] = 100000000u + static_cast<std::uint32_t>(i) * 1000u;
    // The fixed seed gives the same scrambled order on each run with the same library, which keeps
    // the printed times comparable.
    std::shuffle(hz.begin(), hz.end(), std::mt19937(7));
    for (const std::uint32_t h : hz)
      TheCatalogue().Append(number_text::HzToMHz(h));

    QElapsedTimer timer;
    QStringList figures;
    // Pending events are processed and the viewport repainted at once, so each figure includes the
    // drawing and not just the handling of the input.
    const auto measure = [&](const char* step, const std::function<void()>& action) {
      timer.start();
      action();
      QCoreApplication::processEvents();
      Grid()->viewport()->repaint();
      const double ms = double(timer.nsecsElapsed()) / 1e6;
      figures.append(QStringLiteral("%1 %2 ms").arg(QString::fromLatin1(step)).arg(ms, 0, 'f', 1));
    };

    measure("show", [&] { form_->MainPageControl().setCurrentWidget(&form_->FreqSheet()); });
    QCOMPARE(Rows(), kEntries);
    QCOMPARE(Current(), QPoint(0, kEntries / 2));
    measure("scroll bar to the end",
            [&] { Grid()->verticalScrollBar()->setValue(Grid()->verticalScrollBar()->maximum()); });
    // Looks two pixels above the lower edge, where one of the last two rows must stand. rowAt
    // gives -1 when no row is there, which fails as well.
    QVERIFY(Grid()->rowAt(Grid()->viewport()->height() - 2) >= kEntries - 2);
    measure("Ctrl+Home", [&] { QTest::keyClick(Grid(), Qt::Key_Home, Qt::ControlModifier); });
    measure("Ctrl+End", [&] { QTest::keyClick(Grid(), Qt::Key_End, Qt::ControlModifier); });
    QCOMPARE(Grid()->currentIndex().row(), kEntries - 1);
    // 199.975 MHz, on the LC72131's grid, so that the receiver gets there exactly.
    const int row = kEntries - 25;
    // Row 99975 holds 100000 kHz + 99975 kHz, or 199.975 MHz. It is scrolled into view because a
    // double click needs a cell that is visible in the window.
    Grid()->scrollTo(Grid()->model()->index(row, 0));
    measure("double click on a mark", [&] { DoubleClick(row, 1); });
    QCOMPARE(TheCatalogue().At(row)->Known, 1);
    measure("double click on a frequency", [&] { DoubleClick(row, 0); });
    QCOMPARE(form_->Settings().CurrentFrequency(), 199975000u);
    // Polls until the frequency is received. Received() can't be used for this, as it only moves
    // the sandbox's own clock.
    QTRY_COMPARE(Sim().View().reception.frequency_hz.value_or(-1), std::int64_t(199975000));
    box_->notices.confirm_answers = {true};
    // Deletes the row that the double clicks above made current.
    measure("delete",
            [&] { QTest::mouseClick(Child<QToolButton>("DelRow_SpeedButton"), Qt::LeftButton); });
    QCOMPARE(TheCatalogue().Size(), kEntries - 1);
    // Brings the catalogue back to kEntries entries, with the new one in front, as 99.5 MHz is
    // below all the others.
    measure("store of a new entry", [&] { TheCatalogue().StoreFreqInfo(0, 0, QString(), 99.5); });
    // Created only now because none of the earlier steps opens an input dialog.
    DialogAnswerer<TInputForm> answerer({Type(QStringLiteral("250")), Type(QStringLiteral("x"))});
    measure("add (two dialogs answered by a 5 ms timer)",
            [&] { QTest::mouseClick(Child<QToolButton>("Add_SpeedButton"), Qt::LeftButton); });
    QCOMPARE(Rows(), kEntries + 1);
    // 250 MHz is above every other entry, so the new row is the last one, with index kEntries.
    QCOMPARE(Current(), QPoint(0, kEntries));
    qInfo("Frequencies page with %d entries: %s", kEntries, qPrintable(figures.join("; ")));
  }
};

VEXA_REGISTER_TEST(FreqPageTest)
#include "freq_page_test.moc"
