/*
 * Operates the scan page through its real widgets and checks the task list, the ignore list, the
 * start button with its warning, and the list files. Tests usually put lines straight into the
 * task list, which runs no check, and then show the page or click a control, which does; the order
 * of these two steps decides what a test proves. Message boxes and file dialogs are answered and
 * recorded by the sandbox, the frequency dialog by a DialogAnswerer, and a start handler stores
 * the tasks in place of a scan. Each test gets a new sandbox and window.
 */
#include "ui/scan_page.h"
#include "scan/ignore_list.h"
#include "scan/scan_item_to_string.h"
#include "scan/scan_task_list.h"
#include "support/dialog_answerer.h"
#include "support/program_sandbox.h"
#include "support/test_registry.h"
#include "ui/freq_inp.h"
#include "ui/vexa_application.h"
#include "ui/vexa_main.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionViewItem>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <vector>

namespace {

// Expected once for each bad line that a check removes. For a step that is too small, kStepNotice
// comes before it.
const QString kBadLineNotice =
    QStringLiteral("В списке найдена строка с некорректными данными.\nОна будет удалена.");
const QString kStepNotice = QStringLiteral("Ошибка!\nЗначение шага не может быть меньше 1 кГц.");

using Answer = DialogAnswerer<TFreqInputForm>::Action;

}  // namespace

// QFETCH and addColumn need these types known to Qt's meta-type system. The macro has to stand at
// global scope, which is why the unnamed namespace is closed here and opened again below.
Q_DECLARE_METATYPE(QList<Answer>)
Q_DECLARE_METATYPE(std::vector<ScanItem>)

namespace {

// Typed key by key, so the text passes through the field's own input handling as a user's would.
// The field is cleared first because the keys add to what is already there.
void Fill(TFreqInputForm* form, const char* name, const QString& text) {
  auto* edit = form->findChild<QLineEdit*>(QString::fromLatin1(name));
  edit->clear();
  QTest::keyClicks(edit, text);
}

// A range typed into the dialog and accepted with Enter.
Answer TypeRange(const QString& lower, const QString& upper, const QString& step) {
  // Captures by value: the action runs later, when the dialog is up and the caller's strings may
  // be gone.
  return [=](TFreqInputForm* form) {
    Fill(form, "Edit1", lower);
    Fill(form, "Edit2", upper);
    Fill(form, "Edit3", step);
    QTest::keyClick(form->findChild<QLineEdit*>(QStringLiteral("Edit2")), Qt::Key_Return);
  };
}

// A frequency: frequency mode chosen first when the dialog offers the choice.
Answer TypeFrequency(const QString& mhz) {
  return [=](TFreqInputForm* form) {
    auto* single = form->findChild<QRadioButton*>(QStringLiteral("F_RadioButton"));
    // A dialog that offers no choice has the button disabled, and then the mode is left alone.
    // That lets the same action serve both the task list and the ignore list.
    if (single->isEnabled())
      QTest::mouseClick(single, Qt::LeftButton);
    Fill(form, "Edit2", mhz);
    QTest::keyClick(form->findChild<QLineEdit*>(QStringLiteral("Edit2")), Qt::Key_Return);
  };
}

Answer PressEscape() {
  return [](TFreqInputForm* form) {
    QTest::keyClick(form->findChild<QLineEdit*>(QStringLiteral("Edit2")), Qt::Key_Escape);
  };
}

}  // namespace

// Tests of the scan page inside a complete program window. The helpers come first; below them, a
// slot ending in _data supplies the rows for the slot of the same name.
class ScanPageTest : public QObject {
  Q_OBJECT

  std::unique_ptr<ProgramSandbox> box_;
  std::unique_ptr<TForm1> form_;
  // One entry for each start of a scan, holding the tasks handed over. It stays empty when a start
  // was refused.
  std::vector<std::vector<ScanItem>> started_;

  // Used by init and again by the restart test, so the window made after a restart reports its
  // starts to the same started_.
  std::unique_ptr<TForm1> MakeForm() {
    auto form = box_->Make();
    form->ScanSheet().SetStartHandler(
        [this](const std::vector<ScanItem>& items) { started_.push_back(items); });
    return form;
  }
  ScanPage& Page() { return form_->ScanSheet(); }
  ScanTaskList& List() { return Page().ScanList(); }
  template <typename T>
  T* Child(const char* name) {
    // A wrong name ends the run at once through qFatal, so callers can use the result without a
    // null check.
    T* child = form_->findChild<T*>(QString::fromLatin1(name));
    if (child == nullptr)
      qFatal("no control %s", name);
    return child;
  }
  // A real mouse click, so a disabled button ignores it. Tests of a refused start rely on this
  // difference from calling the handler directly.
  void Click(const char* name) { QTest::mouseClick(Child<QAbstractButton>(name), Qt::LeftButton); }
  // Bringing the page up makes it check the task list: bad lines are removed, and the start button
  // and the warning are set.
  void ShowPage() { form_->MainPageControl().setCurrentWidget(&Page()); }
  // Turns the comma of a literal into the decimal separator the program uses, so that expected
  // texts hold under either separator. Points are left as they are.
  QString Sep(const char* text) {
    return QString::fromUtf8(text).replace(QLatin1Char(','), form_->Separator());
  }

  // Lines as text, a leading '+' marking a checked line.
  void Put(const QStringList& lines) {
    // Appends to the list directly, without the page's check, so bad lines can be planted and stay
    // until something triggers one.
    for (const QString& line : lines) {
      const bool checked = line.startsWith(QLatin1Char('+'));
      List().Append(checked ? line.mid(1) : line, checked);
    }
  }
  QStringList Lines() {
    QStringList lines;
    // The reverse of Put: a list filled with Put and not changed since reads back as the same
    // strings.
    for (int row = 0; row < List().Count(); ++row)
      lines.append((List().IsChecked(row) ? QStringLiteral("+") : QString()) + List().Text(row));
    return lines;
  }
  QStringList IgnoreTexts() { return Page().Ignores().Texts(); }

  bool StartEnabled() { return Child<QPushButton>("ScanStart_BitBtn")->isEnabled(); }
  // The warning picture and both lines, shown or hidden together (on the
  // page, whether the page is up or not).
  bool WarningShown() {
    const bool image = !Child<QLabel>("ScanWarning_Image")->isHidden();
    const bool line1 = !Child<QLabel>("ScanWarning_Label1")->isHidden();
    const bool line2 = !Child<QLabel>("ScanWarning_Label2")->isHidden();
    if (image != line1 || image != line2)
      qFatal("warning parts out of step");
    return image;
  }

  // Clicks the check box of a line of the task list, where the view draws it.
  void ClickCheckMark(int row) {
    auto* view = Child<QListView>("ScanList_CheckListBox");
    const QModelIndex index = List().index(row);
    // The option repeats what the item view uses to lay out a line, with both a check box and a
    // text, so that the style returns the rectangle where the box is drawn. Without the check
    // indicator feature there would be no box to find.
    QStyleOptionViewItem option;
    option.initFrom(view);
    option.rect = view->visualRect(index);
    option.features |= QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    option.text = List().Text(row);
    const QRect box =
        view->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, view);
    // The rectangle is in the coordinates of the viewport, so the click must go to the viewport
    // and not to the view.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, box.center());
  }
  void SelectLine(const char* view_name, int row) {
    auto* view = Child<QListView>(view_name);
    // A negative row stands for no selection, as the selection getters of the page report it.
    if (row < 0) {
      view->selectionModel()->clear();
      return;
    }
    // Aims to the right of the line's middle, away from the check box at its start, so the click
    // selects the line without changing its mark.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      view->visualRect(view->model()->index(row, 0)).center() + QPoint(30, 0));
  }

 private slots:
  void init() {
    box_ = std::make_unique<ProgramSandbox>();
    // The test object is shared by all tests and data rows, so starts recorded by an earlier one
    // must be dropped.
    started_.clear();
    form_ = MakeForm();
    form_->show();
    // Later clicks are aimed at positions of widgets on the screen, so the window has to be up
    // first.
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
  }
  void cleanup() {
    // The window is destroyed before the sandbox whose folder and notices it was made with.
    form_.reset();
    box_.reset();
  }

  void CaptionsHintsAndPlaces_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("hint");
    const auto row = [](const char* name, const char* caption, const char* hint) {
      // Captions and hints hold Cyrillic text and are decoded as UTF-8; object names are plain
      // ASCII.
      QTest::newRow(name) << QString::fromLatin1(name) << QString::fromUtf8(caption)
                          << QString::fromUtf8(hint);
    };
    row("ScanList_New_SpeedButton", "", "Очистить список");
    row("ScanList_Open_SpeedButton", "", "Открыть файл списка");
    row("ScanList_Save_SpeedButton", "", "Сохранить список в файле");
    row("ScanListUp_SpeedButton", "", "Переместить строку вверх");
    row("ScanListDown_SpeedButton", "", "Переместить строку вниз");
    row("ScanList_Del_SpeedButton", "", "Удалить строку");
    row("ScanList_CheckListBox", "", "Будут использованы только отмеченные флажком строки");
    row("ScanList_AddFreq_BitBtn", "Добавить частоту/диапазон", "");
    row("IgnoreList_Add_BitBtn", "Добавить", "");
    row("IgnoreList_Del_SpeedButton", "", "Удалить строку");
    row("IgnoreList_ListBox", "", "");
    row("NotUseIgnoreList_CheckBox", "Не пропускать", "");
    row("Hint_SpeedButton", "?", "Подробнее...");
    row("IgnoreKnown_CheckBox", "Пропускать частоты, помеченные как опознанные", "");
    row("NotUseIgnoreFlag_CheckBox", "Игнорировать отметку \"Пропускать при сканировании\"", "");
    row("ScanWarning_Image", "", "");
    row("ScanWarning_Label1", "Перед началом сканирования выберите хотя бы один", "");
    row("ScanWarning_Label2", "интервал или хотя бы две частоты!", "");
    row("ScanStart_BitBtn", "Пуск", "");
  }
  void CaptionsHintsAndPlaces() {
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QString, hint);
    QCOMPARE(Page().objectName(), QStringLiteral("Scan_TabSheet"));
    auto* control = Page().findChild<QWidget*>(name);
    QVERIFY(control != nullptr);
    QString text;
    if (auto* button = qobject_cast<QAbstractButton*>(control))
      text = button->text();
    else if (auto* label = qobject_cast<QLabel*>(control))
      text = label->text();
    QCOMPARE(text, caption);
    QCOMPARE(control->toolTip(), hint);
    // Asked of each control in the table, including those with no caption, such as the picture and
    // the lists.
    QVERIFY(!control->accessibleName().isEmpty());
    // Whole inside the page area, whatever group holds it.
    ShowPage();
    // A control's own position is relative to its direct parent, which may be a group box. Mapping
    // it to the page gives one common frame, and the page is shown beforehand so that the layout
    // has placed it.
    const QRect on_page(control->mapTo(&Page(), QPoint(0, 0)), control->size());
    QVERIFY2(Page().rect().contains(on_page), qPrintable(name));
  }

  void StartButtonRule_data() {
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<bool>("can_scan");
    // The rule behind the rows: at least one checked range, or at least two checked single
    // frequencies. One checked frequency is too few, and unchecked lines add nothing even if a
    // range is among them.
    QTest::newRow("empty") << QStringList() << false;
    QTest::newRow("one checked range") << QStringList{"+145,5 - 146 - 12,5"} << true;
    QTest::newRow("one checked single") << QStringList{"+145,5"} << false;
    QTest::newRow("two checked singles") << QStringList{"+145,5", "+146"} << true;
    QTest::newRow("unchecked lines do not count")
        << QStringList{"+145,5", "146", "145 - 146 - 25"} << false;
  }
  void StartButtonRule() {
    QFETCH(QStringList, lines);
    QFETCH(bool, can_scan);
    Put(lines);
    // Until the first check the button is off, whatever the list holds.
    QVERIFY(!StartEnabled());
    QVERIFY(WarningShown());
    ShowPage();
    QCOMPARE(StartEnabled(), can_scan);
    QCOMPARE(WarningShown(), !can_scan);
    // None of the rows holds a bad line, so the check must leave texts, marks and order untouched.
    QCOMPARE(Lines(), lines);
    QVERIFY(box_->notices.notices.isEmpty());
  }

  void CheckMarkClickRunsTheCheck() {
    ShowPage();
    Put({"+145,5", "146"});
    // Bad since the last check: the click's check finds it.
    Put({"1 - 2 - 3 - 4"});
    ClickCheckMark(1);
    QCOMPARE(List().IsChecked(1), true);
    // Waits for the result instead of comparing at once, since the check need not have finished
    // when the click returns.
    QTRY_COMPARE(Lines(), (QStringList{"+145,5", "+146"}));
    QCOMPARE(box_->notices.NoticeTexts(), QStringList{kBadLineNotice});
    QVERIFY(StartEnabled());
    QVERIFY(!WarningShown());
    // Takes the mark off "145,5", which leaves one checked frequency and turns the button off
    // again.
    ClickCheckMark(0);
    QTRY_VERIFY(!StartEnabled());
    QVERIFY(WarningShown());
  }

  void ConsecutiveBadLinesAreAllReported() {
    // The two bad lines stand next to each other: removing the first moves the second into its
    // place, and it must not be skipped. The second has a step of 0,5 kHz, below the 1 kHz limit,
    // so it brings two notices where the first brings one.
    Put({"+145,5 - 146 - 12,5", "1 - 2 - 3 - 4", "+145,5 - 146 - 0,5", "+146"});
    ShowPage();
    QCOMPARE(Lines(), (QStringList{"+145,5 - 146 - 12,5", "+146"}));
    QCOMPARE(box_->notices.NoticeTexts(),
             (QStringList{kBadLineNotice, kStepNotice, kBadLineNotice}));
    for (const auto& notice : box_->notices.notices)
      QCOMPARE(notice.first, 2);
    QVERIFY(StartEnabled());
  }

  void UnreadableLineStopsTheCheck() {
    // The empty second line cannot be converted, unlike the third, which is merely bad. The check
    // stops there, so the third line is never reached and all three remain.
    Put({"+145,5 - 146 - 12,5", "", "1 - 2 - 3 - 4"});
    ShowPage();
    // The conversion error reaches the error box; the line stays, and so do
    // the lines after it.
    QCOMPARE(box_->errors.size(), 1);
    QCOMPARE(List().Count(), 3);
    // Off although the first line is a checked range: a check that was cut short does not enable
    // the start.
    QVERIFY(!StartEnabled());
  }

  void Moves_data() {
    QTest::addColumn<int>("selected");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("selected_after");
    // Expected wherever nothing may move: up from the first line, down from the last, and either
    // way without a selection.
    const QStringList before{"+145,5", "1 - 2 - 3 - 4", "146"};
    QTest::newRow("up") << 1 << "ScanListUp_SpeedButton"
                        << QStringList{"1 - 2 - 3 - 4", "+145,5", "146"} << 0;
    QTest::newRow("up from the first") << 0 << "ScanListUp_SpeedButton" << before << 0;
    QTest::newRow("down with the check mark")
        << 0 << "ScanListDown_SpeedButton" << QStringList{"1 - 2 - 3 - 4", "+145,5", "146"} << 1;
    QTest::newRow("down from the last") << 2 << "ScanListDown_SpeedButton" << before << 2;
    QTest::newRow("up, nothing selected") << -1 << "ScanListUp_SpeedButton" << before << -1;
    QTest::newRow("down, nothing selected") << -1 << "ScanListDown_SpeedButton" << before << -1;
  }
  void Moves() {
    QFETCH(int, selected);
    QFETCH(QString, button);
    QFETCH(QStringList, lines);
    QFETCH(int, selected_after);
    ShowPage();
    // The bad line stays: a move runs no check.
    Put({"+145,5", "1 - 2 - 3 - 4", "146"});
    SelectLine("ScanList_CheckListBox", selected);
    QCOMPARE(Page().ScanListSelection(), selected);
    Click(button.toLatin1().constData());
    QCOMPARE(Lines(), lines);
    QCOMPARE(Page().ScanListSelection(), selected_after);
    QVERIFY(box_->notices.notices.isEmpty());
  }

  void DeleteRunsTheCheck() {
    Put({"+145,5", "+146", "+147"});
    ShowPage();
    Click("ScanList_Del_SpeedButton");  // nothing selected
    QCOMPARE(List().Count(), 3);
    // Goes in behind the last check and is not the line being deleted, so its disappearance shows
    // that deleting runs the check.
    Put({"1 - 2 - 3 - 4"});
    SelectLine("ScanList_CheckListBox", 0);
    Click("ScanList_Del_SpeedButton");
    QCOMPARE(Lines(), (QStringList{"+146", "+147"}));
    QCOMPARE(box_->notices.NoticeTexts(), QStringList{kBadLineNotice});
    // The selection is cleared and does not pass to the next line, so a second click on the button
    // would delete nothing.
    QCOMPARE(Page().ScanListSelection(), -1);
    QVERIFY(StartEnabled());
    // Deletes "+147" and leaves one checked frequency, which is too few to scan.
    SelectLine("ScanList_CheckListBox", 1);
    Click("ScanList_Del_SpeedButton");
    QCOMPARE(Lines(), QStringList{"+146"});
    QVERIFY(!StartEnabled());
    QVERIFY(WarningShown());
    // Single lines go without a question, unlike clearing the whole list.
    QVERIFY(box_->notices.confirmations.isEmpty());
  }

  void ClearAsksFirst() {
    Put({"+145,5 - 146 - 12,5", "146"});
    ShowPage();
    QVERIFY(StartEnabled());
    // Used up in order: the first click is declined and leaves both lines, the second is confirmed
    // and empties the list.
    box_->notices.confirm_answers = {false, true};
    Click("ScanList_New_SpeedButton");
    QCOMPARE(List().Count(), 2);
    Click("ScanList_New_SpeedButton");
    QCOMPARE(List().Count(), 0);
    QCOMPARE(box_->notices.confirmations,
             (QStringList{QStringLiteral("Очистить список?"), QStringLiteral("Очистить список?")}));
    QVERIFY(!StartEnabled());
    QVERIFY(WarningShown());
  }

  void OpenLeavesEveryLineUnchecked() {
    const QString path = box_->Path(QStringLiteral("list.lst"));
    {
      QFile file(path);
      QVERIFY(file.open(QIODevice::WriteOnly));
      // Mixes both kinds of line ending. Neither may leave a stray carriage return in the lines
      // compared below.
      file.write("145.5 - 146 - 12.5\r\n1 - 2 - 3 - 4\n146\r\n");
    }
    Put({"+147 - 148 - 25"});
    ShowPage();
    QVERIFY(StartEnabled());
    box_->notices.file_answers = {path};
    Click("ScanList_Open_SpeedButton");
    // The file replaces the old list and does not add to it. Its decimal points stay as written,
    // and the bad line falls to the check that follows loading.
    QCOMPARE(Lines(), (QStringList{"145.5 - 146 - 12.5", "146"}));
    QCOMPARE(box_->notices.NoticeTexts(), QStringList{kBadLineNotice});
    // The file holds a range, but loaded lines carry no mark, so nothing counts towards a start
    // until the user marks something.
    QVERIFY(!StartEnabled());
    QVERIFY(WarningShown());
    QCOMPARE(box_->notices.file_dialogs.size(), 1);
    const RecordingNotices::FileDialog& dialog = box_->notices.file_dialogs[0];
    QCOMPARE(dialog.title, QStringLiteral("Открытие списка"));
    QCOMPARE(dialog.directory, QDir(box_->Folder()).absolutePath());
    QCOMPARE(dialog.filter, QStringLiteral("Список частот (*.lst *.txt);;Все файлы (*)"));
  }

  void OpenFailureKeepsTheList_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("notice");
    QTest::newRow("cancelled") << QString() << false;
    QTest::newRow("missing file") << QStringLiteral("missing.lst") << true;
  }
  void OpenFailureKeepsTheList() {
    QFETCH(QString, answer);
    QFETCH(bool, notice);
    Put({"+145,5 - 146 - 12,5", "146"});
    ShowPage();
    // An empty answer is a cancelled dialog and must stay empty: joined to the sandbox folder it
    // would become a path.
    box_->notices.file_answers = {answer.isEmpty() ? answer : box_->Path(answer)};
    Click("ScanList_Open_SpeedButton");
    // The old lines and their marks survive a failed opening, so the list may be replaced only
    // once the file has been read.
    QCOMPARE(Lines(), (QStringList{"+145,5 - 146 - 12,5", "146"}));
    QVERIFY(StartEnabled());
    QCOMPARE(box_->notices.notices.size(), notice ? 1 : 0);
    if (notice) {
      QCOMPARE(box_->notices.notices[0].first, 2);
      QVERIFY(box_->notices.notices[0].second.contains(answer));
    }
  }

  void SaveWritesEveryLineWithCrLf() {
    ShowPage();
    const QString path = box_->Path(QStringLiteral("out.lst"));
    box_->notices.file_answers = {path};
    // With no dialog opened, the answer set above is still there for the second click.
    Click("ScanList_Save_SpeedButton");  // an empty list: no dialog
    QVERIFY(box_->notices.file_dialogs.isEmpty());
    // The last line is no frequency at all, yet it is saved like the others: saving neither checks
    // the lines nor writes their marks. It also shows that the file is UTF-8.
    Put({"+145,5 - 146 - 12,5", "146", "+Привет"});
    Click("ScanList_Save_SpeedButton");
    QCOMPARE(box_->notices.file_dialogs.size(), 1);
    const RecordingNotices::FileDialog& dialog = box_->notices.file_dialogs[0];
    QCOMPARE(dialog.title, QStringLiteral("Сохранение списка"));
    QCOMPARE(dialog.suffix, QStringLiteral("lst"));
    QCOMPARE(dialog.directory, QDir(box_->Folder()).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(file.readAll()),
             QStringLiteral("145,5 - 146 - 12,5\r\n146\r\nПривет\r\n"));
    QVERIFY(box_->notices.notices.isEmpty());
  }

  void SaveFailureIsReported() {
    Put({"146"});
    ShowPage();
    // The parent folders do not exist, so the file cannot be created.
    const QString path = box_->Path(QStringLiteral("no/such/dir/out.lst"));
    box_->notices.file_answers = {path};
    Click("ScanList_Save_SpeedButton");
    QCOMPARE(box_->notices.notices.size(), 1);
    QCOMPARE(box_->notices.notices[0].first, 2);
    QVERIFY(box_->notices.notices[0].second.contains(path));
    // A failed save is told as a notice that names the path; it does not reach the error box.
    QVERIFY(box_->errors.isEmpty());
    QCOMPARE(Lines(), QStringList{"146"});
  }

  void AddTask_data() {
    QTest::addColumn<QList<Answer>>("answers");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<bool>("can_scan");
    // A line added through the dialog is checked from the start, so one range is enough to enable
    // the button.
    QTest::newRow("range") << QList<Answer>{TypeRange("145,5", "146", "12,5")}
                           << QStringList{"+145,5 - 146 - 12,5"} << true;
    // A point is accepted while typing, but the stored line uses the program's own separator.
    QTest::newRow("point range") << QList<Answer>{TypeRange("100.5", "101", "25")}
                                 << QStringList{"+100,5 - 101 - 25"} << true;
    QTest::newRow("one frequency")
        << QList<Answer>{TypeFrequency("145,5")} << QStringList{"+145,5"} << false;
    QTest::newRow("two frequencies")
        << QList<Answer>{TypeFrequency("145,5"), TypeFrequency("433.075")}
        << QStringList{"+145,5", "+433,075"} << true;
    // The step is stored with all its digits, not in exponent form such as 1.25e+04.
    QTest::newRow("large step kept readable") << QList<Answer>{TypeRange("100", "400", "12500")}
                                              << QStringList{"+100 - 400 - 12500"} << true;
    QTest::newRow("cancelled") << QList<Answer>{PressEscape()} << QStringList() << false;
  }
  void AddTask() {
    QFETCH(QList<Answer>, answers);
    QFETCH(QStringList, lines);
    QFETCH(bool, can_scan);
    ShowPage();
    for (const Answer& answer : answers) {
      // The answerer must exist before the click: the dialog opens and closes within it, as the
      // count compared right after the click shows.
      DialogAnswerer<TFreqInputForm> answerer({answer});
      Click("ScanList_AddFreq_BitBtn");
      QCOMPARE(answerer.Answered(), 1);
      // The new line is the selected one.
      if (List().Count() > 0)
        QCOMPARE(Page().ScanListSelection(), List().Count() - 1);
    }
    QStringList expected;
    for (const QString& line : lines)
      expected.append(Sep(line.toUtf8().constData()));
    QCOMPARE(Lines(), expected);
    QCOMPARE(StartEnabled(), can_scan);
    QCOMPARE(WarningShown(), !can_scan);
    QVERIFY(box_->notices.notices.isEmpty());
    QVERIFY(form_->isEnabled());
  }

  void AddToIgnoreListSortedAsText() {
    ShowPage();
    // Typed out of order, with one value twice and one with a point, to show sorting, duplicates
    // and the change of separator.
    for (const char* mhz : {"99", "145,5", "100.5", "145,5"}) {
      DialogAnswerer<TFreqInputForm> answerer({TypeFrequency(QString::fromLatin1(mhz))});
      Click("IgnoreList_Add_BitBtn");
      QCOMPARE(answerer.Answered(), 1);
      const int selected = Page().IgnoreListSelection();
      QVERIFY(selected >= 0);
      // After each addition the new entry is the selected one, wherever sorting has put it.
      QCOMPARE(IgnoreTexts().at(selected), Sep(mhz).replace(QLatin1Char('.'), form_->Separator()));
    }
    // Ordered by characters, not by value: "99" comes last because 9 sorts after 1, though it is
    // the lowest frequency. Both copies of 145,5 are kept.
    QCOMPARE(IgnoreTexts(), (QStringList{Sep("100,5"), Sep("145,5"), Sep("145,5"), "99"}));
    QVERIFY(Page().Ignores().Contains(Sep("145,5")));
    // Entries are matched as text, so the same frequency written with one more zero is not found.
    QVERIFY(!Page().Ignores().Contains(Sep("145,50")));
    {
      DialogAnswerer<TFreqInputForm> answerer({PressEscape()});
      Click("IgnoreList_Add_BitBtn");
      QCOMPARE(answerer.Answered(), 1);
    }
    QCOMPARE(IgnoreTexts().size(), 4);
    // Delete: the selected line only, nothing when none is selected.
    SelectLine("IgnoreList_ListBox", 0);
    Click("IgnoreList_Del_SpeedButton");
    QCOMPARE(IgnoreTexts(), (QStringList{Sep("145,5"), Sep("145,5"), "99"}));
    // Deleting leaves nothing selected, so the second click below has nothing to delete and three
    // entries remain.
    QCOMPARE(Page().IgnoreListSelection(), -1);
    Click("IgnoreList_Del_SpeedButton");
    QCOMPARE(IgnoreTexts().size(), 3);
    QVERIFY(box_->notices.notices.isEmpty());
    QVERIFY(box_->notices.confirmations.isEmpty());
  }

  void HintExplainsTheIgnoreList() {
    ShowPage();
    Click("Hint_SpeedButton");
    QCOMPARE(box_->notices.notices.size(), 1);
    QCOMPARE(box_->notices.notices[0].first, 3);
    QCOMPARE(box_->notices.notices[0].second,
             QStringLiteral(
                 "Данный список служит для указания частот, которые всегда\nнеобходимо "
                 "пропускать, например \"пораженных точек\". Для\nвременного пропуска прочих "
                 "частот используйте соответствующие\nвозможности на вкладке \"Частоты\".\n\n"
                 "Флажок \"Не пропускать\" позволяет на время отключить\nиспользование данного "
                 "списка."));
  }

  // A list check that ends on a line without a number leaves "Пуск" off,
  // with the page's hint: the lines checked before it count for nothing.
  void CheckEndingOnAConversionFailureLeavesStartOff() {
    // This range enables the button in the first check. The second check must switch it off again,
    // not leave the earlier result standing.
    Put({"+145,5 - 146 - 12,5"});
    ShowPage();
    QVERIFY(StartEnabled());
    Put({"146 - 147 - "});  // an unchecked line whose step is missing
    ClickCheckMark(0);      // the only task unchecked: the check runs
    QTRY_COMPARE(box_->errors.size(), 1);
    QVERIFY(!StartEnabled());
    QVERIFY(WarningShown());
    // The button is disabled, so the click has no effect and no tasks arrive.
    Click("ScanStart_BitBtn");
    QVERIFY(started_.empty());
  }

  // "Пуск" starts nothing without at least one range or two frequencies
  // among the checked lines, however it is reached; the hint says why.
  void StartRefusesTooFewTasks_data() {
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("no checked line") << QStringList{"145,5 - 146 - 12,5", "146"};
    QTest::newRow("one frequency") << QStringList{"+145,5", "146"};
  }
  void StartRefusesTooFewTasks() {
    QFETCH(QStringList, lines);
    Put(lines);
    ShowPage();
    // Calls the handler directly because a click would be stopped by the disabled button. The
    // handler must apply the rule itself and show the warning text as a notice.
    Page().ScanStart_BitBtnClick();
    QVERIFY(started_.empty());
    QVERIFY(WarningShown());
    QCOMPARE(box_->notices.notices.size(), 1);
    QCOMPARE(box_->notices.notices[0].first, int(Notices::kWarning));
    QCOMPARE(box_->notices.notices[0].second,
             QStringLiteral("Перед началом сканирования выберите хотя бы один\n"
                            "интервал или хотя бы две частоты!"));
  }

  void Start_data() {
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("added");  // after the check that enabled the button
    QTest::addColumn<std::vector<ScanItem>>("items");
    QTest::addColumn<QString>("notice");
    QTest::addColumn<int>("errors");
    // Lines are in MHz with the step in kHz, tasks in Hz: 145,5 - 146 - 12,5 becomes 145500000,
    // 146000000, 12500. A single frequency has 0 for both upper limit and step. The added bad line
    // is unchecked, so it is neither converted nor reported.
    QTest::newRow("checked lines only, top to bottom")
        << QStringList{"+145,5 - 146 - 12,5", "147", "+148"} << QStringList{"1 - 2 - 3 - 4"}
        << std::vector<ScanItem>{{145500000u, 146000000u, 12500u}, {148000000u, 0u, 0u}}
        << QString() << 0;
    // One bad checked line cancels the whole start: the good range and frequency before it are not
    // handed over.
    QTest::newRow("a bad checked line")
        << QStringList{"+145,5 - 146 - 12,5"} << QStringList{"+146", "+1 - 2 - 3 - 4"}
        << std::vector<ScanItem>() << QStringLiteral("Ошибка в задании на сканирование!") << 0;
    // The missing step is a conversion failure, so it is counted among the errors and brings no
    // notice.
    QTest::newRow("an unreadable checked line")
        << QStringList{"+145,5 - 146 - 12,5"} << QStringList{"+146 - 147 - "}
        << std::vector<ScanItem>() << QString() << 1;
  }
  void Start() {
    QFETCH(QStringList, lines);
    QFETCH(QStringList, added);
    QFETCH(std::vector<ScanItem>, items);
    QFETCH(QString, notice);
    QFETCH(int, errors);
    Put(lines);
    ShowPage();
    QVERIFY(StartEnabled());
    // Comes after the check that enabled the button, so the button is still on and the click meets
    // lines that no check has seen.
    Put(added);
    Click("ScanStart_BitBtn");
    QCOMPARE(box_->errors.size(), errors);
    // The two ways a start can fail exclude each other in the rows: either a notice or an error,
    // never both. With neither, exactly one start is expected.
    if (notice.isEmpty() && errors == 0) {
      QCOMPARE(started_.size(), size_t{1});
      QCOMPARE(started_[0].size(), items.size());
      for (size_t i = 0; i < items.size(); ++i)
        QCOMPARE(started_[0][i], items[i]);
      QVERIFY(box_->notices.notices.isEmpty());
    } else {
      QVERIFY(started_.empty());
      QCOMPARE(box_->notices.NoticeTexts(), notice.isEmpty() ? QStringList() : QStringList{notice});
    }
  }

  void ListsSurviveARestartOptionsDoNot() {
    Put({"+145,5 - 146 - 12,5", "146", "+147"});
    // Inserted in the reverse of their text order, so the list read after the restart also shows
    // the sorting.
    Page().Ignores().Insert(QStringLiteral("99"));
    Page().Ignores().Insert(Sep("100,5"));
    ShowPage();
    ClickCheckMark(1);
    ClickCheckMark(2);
    QTRY_COMPARE(Lines(), (QStringList{"+145,5 - 146 - 12,5", "+146", "147"}));
    const char* options[] = {"NotUseIgnoreList_CheckBox", "IgnoreKnown_CheckBox",
                             "NotUseIgnoreFlag_CheckBox"};
    for (const char* name : options)
      Click(name);
    QVERIFY(Page().NotUseIgnoreList() && Page().IgnoreKnown() && Page().NotUseIgnoreFlag());

    // Closing is what saves the lists. The second window is made from the same sandbox and so
    // reads them back from the same folder.
    form_->close();
    form_ = MakeForm();
    QCOMPARE(Lines(), (QStringList{"+145,5 - 146 - 12,5", "+146", "147"}));
    QCOMPARE(IgnoreTexts(), (QStringList{Sep("100,5"), "99"}));
    // The three options were on before closing and are off in the new window, so they last for one
    // run.
    QVERIFY(!Page().NotUseIgnoreList() && !Page().IgnoreKnown() && !Page().NotUseIgnoreFlag());
    // Restored lines wait for the page's check.
    QVERIFY(!StartEnabled());
    QVERIFY(WarningShown());
  }
};

// The .moc file included after this line holds the meta-object code that a Q_OBJECT class defined
// in a .cpp file needs, so it must come after the class.
VEXA_REGISTER_TEST(ScanPageTest)
#include "scan_page_test.moc"
