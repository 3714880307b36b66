/*
 * Runs the scan task list in its two roles: an editable model with check marks, and the source of
 * a scan, where CheckLines parses the lines, counts the checked ranges and singles, and deletes
 * lines that do not parse. Lists are written in the tests as text with a plus sign for a check
 * mark. Fill turns that form into rows and Lines turns rows back into it, so one comparison covers
 * text, order and marks. Tests that parse take the parser and the recorded notices from a Fixture.
 */
#include "scan/scan_task_list.h"
#include "core/conversion_error.h"
#include "core/receiver_settings.h"
#include "scan/scan_entry_parser.h"
#include "support/recording_notices.h"
#include "support/test_registry.h"
#include "tuning/frequency_limits.h"

#include <QSignalSpy>
#include <QTest>

#include <utility>

namespace {

// Expected once for each deleted line, and compared in full, so it must match the program's
// wording to the letter.
const QString kBadLineNotice =
    QStringLiteral("В списке найдена строка с некорректными данными.\nОна будет удалена.");

// A list given as lines of text, a leading '+' marking a checked line.
void Fill(ScanTaskList& list, const QStringList& lines) {
  // The mark is passed for unchecked lines too, since Append without that argument adds a checked
  // line.
  for (const QString& line : lines) {
    const bool checked = line.startsWith(QLatin1Char('+'));
    list.Append(checked ? line.mid(1) : line, checked);
  }
}

// The reverse of Fill: a list filled from some lines and left alone gives the same lines back.
QStringList Lines(const ScanTaskList& list) {
  QStringList lines;
  for (int row = 0; row < list.Count(); ++row)
    lines.append((list.IsChecked(row) ? QStringLiteral("+") : QString()) + list.Text(row));
  return lines;
}

// The parser with the default receive limits and a comma separator.
struct Fixture {
  // The order of the members matters: they are initialized as declared, and limits and parser are
  // built from the ones above them.
  ReceiverSettings settings;
  RecordingNotices notices;
  FrequencyLimits limits{settings, notices, QLatin1Char(',')};
  ScanEntryParser parser{limits, notices, QLatin1Char(',')};
  ScanTaskList list;
};

}  // namespace

class ScanTaskListTest : public QObject {
  Q_OBJECT

 private slots:
  void Check_data() {
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("ranges");
    QTest::addColumn<int>("singles");
    QTest::addColumn<bool>("can_scan");
    QTest::addColumn<QStringList>("remaining");
    QTest::addColumn<QStringList>("notices");
    QTest::newRow("empty") << QStringList() << 0 << 0 << false << QStringList() << QStringList();
    // One checked range is enough for a scan. The next two rows show that singles need at least
    // two.
    QTest::newRow("one checked range") << QStringList{"+145,5 - 146 - 12,5"} << 1 << 0 << true
                                       << QStringList{"+145,5 - 146 - 12,5"} << QStringList();
    QTest::newRow("one checked single") << QStringList{"+145,5", "146"} << 0 << 1 << false
                                        << QStringList{"+145,5", "146"} << QStringList();
    QTest::newRow("two checked singles") << QStringList{"+145,5", "+146"} << 0 << 2 << true
                                         << QStringList{"+145,5", "+146"} << QStringList();
    QTest::newRow("unchecked lines never count")
        << QStringList{"145,5 - 146 - 12,5", "145", "146"} << 0 << 0 << false
        << QStringList{"145,5 - 146 - 12,5", "145", "146"} << QStringList();
    // Two bad lines in a row are both reported and deleted in one check; the
    // one with a step below 1 kHz is reported by the parser first.
    QTest::newRow("consecutive bad lines")
        << QStringList{"+145", "+1 - 2 - 3 - 4", "+145 - 146 - 0,5", "+146", "150 - 151 - 1 - 2"}
        << 0 << 2 << true << QStringList{"+145", "+146"}
        << QStringList{kBadLineNotice,
                       QStringLiteral("Ошибка!\nЗначение шага не может быть меньше 1 кГц."),
                       kBadLineNotice, kBadLineNotice};
    // 950 is above the upper limit of 900, so the range is deleted after two notices, the parser's
    // and then the list's. The single that remains is not enough to scan.
    QTest::newRow("bad checked range leaves nothing to scan")
        << QStringList{"+145 - 950 - 25", "+146"} << 0 << 1 << false << QStringList{"+146"}
        << QStringList{QStringLiteral("Внимание, введена недопустимая частота 950 МГц!\n"
                                      "Допустимы значения от 40 до 900 Мгц.\n\n"
                                      "Данные пределы могут быть изменены на странице "
                                      "настроек программы."),
                       kBadLineNotice};
  }
  // With the consecutive bad lines, three of five lines go, the unchecked one included, which
  // leaves two checked singles. There are four notices because the step of 0,5 brings one from the
  // parser and one from the list.
  void Check() {
    QFETCH(QStringList, lines);
    QFETCH(int, ranges);
    QFETCH(int, singles);
    QFETCH(bool, can_scan);
    QFETCH(QStringList, remaining);
    QFETCH(QStringList, notices);
    Fixture f;
    Fill(f.list, lines);
    // The check changes the list itself, so the remaining lines can be compared only after it.
    const ScanTaskList::CheckResult result = f.list.CheckLines(f.parser, f.notices);
    QCOMPARE(result.checked_ranges, ranges);
    QCOMPARE(result.checked_singles, singles);
    QCOMPARE(result.CanScan(), can_scan);
    QCOMPARE(Lines(f.list), remaining);
    QCOMPARE(f.notices.NoticeTexts(), notices);
  }

  // A line whose number does not convert stops the check there: the error
  // propagates, the line stays, and the bad lines before it are gone.
  void ConversionErrorStopsTheCheck() {
    Fixture f;
    // The second line has too many parts and is deleted with a notice. The empty third line raises
    // the error, so the fourth, as bad as the second, is never reached and stays.
    Fill(f.list, {"+145", "1 - 2 - 3 - 4", "", "+146 - 1 - 2 - 3"});
    QVERIFY_THROWS_EXCEPTION(ConversionError, f.list.CheckLines(f.parser, f.notices));
    QCOMPARE(Lines(f.list), (QStringList{"+145", "", "+146 - 1 - 2 - 3"}));
    QCOMPARE(f.notices.NoticeTexts(), QStringList{kBadLineNotice});
  }

  void MovesKeepTheCheckMark() {
    ScanTaskList list;
    Fill(list, {"+a", "b", "+c"});
    // The first line cannot go up, the last cannot go down, and row -1, which an invalid model
    // index gives, is refused. None of these calls may change the list.
    QVERIFY(!list.MoveUp(0));
    QVERIFY(!list.MoveDown(2));
    QVERIFY(!list.MoveUp(-1));
    QVERIFY(!list.MoveDown(-1));
    QCOMPARE(Lines(list), (QStringList{"+a", "b", "+c"}));
    // A checked and an unchecked line change places, so a mark left behind on its row would show.
    QVERIFY(list.MoveDown(0));
    QCOMPARE(Lines(list), (QStringList{"b", "+a", "+c"}));
    QVERIFY(list.MoveUp(2));
    QCOMPARE(Lines(list), (QStringList{"b", "+c", "+a"}));
    // What a view gets through the model roles must agree with Text and IsChecked after the moves.
    QCOMPARE(list.data(list.index(1), Qt::DisplayRole).toString(), QStringLiteral("c"));
    QCOMPARE(list.data(list.index(1), Qt::CheckStateRole).toInt(), int(Qt::Checked));
    QCOMPARE(list.data(list.index(0), Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
  }

  void EditingOperations() {
    Fixture f;
    ScanTaskList& list = f.list;
    Fill(list, {"+a", "b", "+c"});
    QVERIFY(!list.Remove(-1));
    QVERIFY(list.Remove(1));
    QCOMPARE(Lines(list), (QStringList{"+a", "+c"}));
    // Append returns the row of the new line, here 2 after the two that are left.
    QCOMPARE(list.Append(QStringLiteral("d")), 2);
    QVERIFY(list.IsChecked(2));  // a line added by the user is checked

    // The toggle a list view makes through the model.
    QSignalSpy toggled(&list, &ScanTaskList::CheckMarkChanged);
    // The signal must come once for one toggle and carry the row that changed.
    QVERIFY(list.setData(list.index(0), Qt::Unchecked, Qt::CheckStateRole));
    QCOMPARE(Lines(list), (QStringList{"a", "+c", "+d"}));
    QCOMPARE(toggled.size(), 1);
    QCOMPARE(toggled.at(0).at(0).toInt(), 0);

    // An opened file replaces everything, every line unchecked, so nothing
    // can be scanned until lines are checked.
    list.Replace({"145,5 - 146 - 12,5", "145", "146"}, TextEncoding::Kind::Cp1251);
    QCOMPARE(Lines(list), (QStringList{"145,5 - 146 - 12,5", "145", "146"}));
    QCOMPARE(list.FileEncoding(), TextEncoding::Kind::Cp1251);
    QVERIFY(!list.CheckLines(f.parser, f.notices).CanScan());

    // Clearing also puts the encoding back to UTF-8, so the CP1251 of the opened file does not
    // outlast its lines.
    list.Clear();
    QCOMPARE(list.Count(), 0);
    QCOMPARE(list.FileEncoding(), TextEncoding::Kind::Utf8);
  }
};

VEXA_REGISTER_TEST(ScanTaskListTest)
#include "scan_task_list_test.moc"
