/*
 * Runs the program in a sandbox folder on a simulated receiver and checks what its scans leave in
 * the activity log and how the log's window shows it. Open() writes the band and the settings
 * before it makes the main form, so that the form starts on them. RunScanScript() then runs the
 * scan and keeps calling the test's lambda, which acts on the pause dialog as a user would or asks
 * for the stop; what goes wrong comes back as a list of failures. Afterwards the records are
 * compared with the window's models, the notices and the files.
 */
#include "../activity/activity_fixture.h"
#include "activity/activity_log.h"
#include "activity/activity_table_model.h"
#include "activity/frequency_summary_model.h"
#include "activity/hit_queries.h"
#include "activity/utc_text.h"
#include "catalogue/catalogue.h"
#include "core/number_text.h"
#include "scan/ignore_list.h"
#include "scan/scan_item.h"
#include "scan/scan_skip_adapter.h"
#include "support/dialog_answerer.h"
#include "support/file_bytes.h"
#include "support/input_form_answers.h"
#include "support/logged_records.h"
#include "support/program_sandbox.h"
#include "support/scan_script.h"
#include "support/test_registry.h"
#include "ui/activity_form.h"
#include "ui/control_page.h"
#include "ui/freq_form.h"
#include "ui/scan.h"
#include "ui/scan_page.h"
#include "ui/vexa_main.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScatterSeries>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <limits>

namespace {

// Finds a widget by object name at any depth below the window. A null window gives null, and so
// does a name or a type that does not match. The names are those set in the forms, so a control
// renamed there has to be renamed in these tests too.
template <typename T>
T* Child(QWidget* window, const char* name) {
  return window == nullptr ? nullptr : window->findChild<T*>(QString::fromLatin1(name));
}

// Null before the scan window exists and also while the scan runs between two pauses. The scripts
// rely on both: they return on null and wait for the next call, or take null as the sign that the
// scan has moved on.
TFreqForm* Dialog(TForm1& form) {
  return form.ScanWindow() != nullptr ? form.ScanWindow()->FreqForm() : nullptr;
}

// displayText() gives the text with the edit's mask applied, so the result reads as it does on the
// screen, such as 145.500.000 МГц. The dialog must not be null.
QString Shown(TFreqForm* dialog) {
  return Child<QLineEdit>(dialog, "F_MaskEdit")->displayText();
}

}  // namespace

// The activity log as the user meets it: a scan on the simulated receiver
// fills it, the window shows it, and what goes wrong with the file is told
// once while the scan goes on.
class ActivityWindowTest : public QObject {
  Q_OBJECT

  std::unique_ptr<ProgramSandbox> box_;
  // Declared before skip_, which is built from it, because members are initialised in order of
  // declaration. QtTest runs the slots on one object, so a list filled by one test would reach the
  // next; init() therefore clears it.
  IgnoreList ignore_;
  ScanSkipAdapter skip_{ignore_, {}};

  // The program on a band of its own, with the S-meter in use.
  std::unique_ptr<TForm1> Open(const QByteArray& band, bool system_clock) {
    // The settings name the band file, so both are on disk before Make(). The receiver settings
    // are then made through the form itself, before a test can start a scan. ScanFillsTheLog()
    // passes true for system_clock because it compares the log's times with the computer's own.
    box_->Write(QStringLiteral("band.txt"), band);
    box_->WriteSettings("[Simulator]\r\nBand=band.txt\r\n");
    auto form = box_->Make(system_clock);
    form->Settings().SetChoice(Setting::RxHwDelay, 0);
    form->Settings().SetChoice(Setting::RxHwDelayMul, 0);
    form->Settings().SetChecked(Setting::RxUseAdc, true);
    form->show();
    return form;
  }

 private slots:
  void init() {
    box_ = std::make_unique<ProgramSandbox>();
    ignore_.Clear();
  }
  // The main form is a local of each test that makes one, so it is gone before the sandbox is
  // destroyed, even when a failed check leaves the test early.
  void cleanup() { box_.reset(); }

  // Two stations that come on with the program and go off after 1,5 and
  // 4,5 seconds, a pause of one second: the scan stops on each, the pause
  // lasts until the carrier has gone and the countdown has run out, and the
  // log has one record for each with its frequency, level, comment and
  // task; the window shows them in table, summary and chart, and its CSV
  // export reads back as the log.
  void ScanFillsTheLog() {
    // Written before the program is made, so that its catalogue holds the comment. The second
    // station has no entry here, which covers a record without a comment as well.
    QVERIFY(box_->Write(QStringLiteral("channels.ini"), "[Channels]\n145500000=*  Вызывной\n"));
    // The simulator starts somewhere between before and after. A station's switch-off time is
    // therefore known only as a range, from before + off_ms to after + off_ms, and the checks
    // below use whichever end keeps them true on a slow start.
    const std::int64_t before = QDateTime::currentMSecsSinceEpoch();
    auto form = Open("145500000 3 1500/600000\n145600000 1 4500/600000\n", true);
    const std::int64_t after = QDateTime::currentMSecsSinceEpoch();
    form->Settings().SetText(Setting::RxScanDelay, QStringLiteral("1"));
    const QStringList failures = RunScanScript(
        *form, {ScanItem{145450000, 145650000, 12500}}, skip_,
        [&](QStringList&) {
          // The log may not be open yet on the early calls, so this is asked before the database
          // is used. The empty filter counts whatever has been logged, and the scan is stopped on
          // the second record rather than after a fixed time.
          if (form->Activity().Store().IsOpen() &&
              HitQueries(form->Activity().Store().Database()).Count({}) == 2) {
            form->ScanWindow()->RequestStop();
          }
        },
        30000);
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
    QVERIFY(box_->notices.notices.isEmpty());

    const std::vector<HitRecord> records = LoggedRecords(*form);
    QCOMPARE(records.size(), std::size_t(2));
    // The commas in this text are all decimal ones, so replacing them gives the form the program
    // writes: with a point as separator it becomes 145.45 - 145.65 and 12.5.
    const QString task = QStringLiteral("145,45 - 145,65 МГц (шаг 12,5 кГц)")
                             .replace(QLatin1Char(','), form->Separator());
    struct Expected {
      std::uint32_t hz;
      int level;
      std::int64_t off_ms;  // when the station goes off, after the simulator's start
      QString comment;
    };
    // The second station stays on until 4.5 s so that the scan, which leaves the first at about
    // 1.5 + 1 = 2.5 s, still finds it on the air.
    const Expected expected[2] = {{145500000, 3, 1500, QStringLiteral("Вызывной")},
                                  {145600000, 1, 4500, QString()}};
    for (int i = 0; i < 2; ++i) {
      const HitRecord& r = records[std::size_t(i)];
      const Expected& e = expected[i];
      QCOMPARE(r.frequency_hz, e.hz);
      QCOMPARE(r.outcome, QStringLiteral("timeout"));
      QCOMPARE(r.level, std::optional<int>(e.level));
      QCOMPARE(r.comment, e.comment);
      QCOMPARE(r.task, task);
      // Found while on the air; ended no sooner than a second after the
      // carrier went, and not much later (the countdown's ticks are at least
      // 10 ms each).
      QVERIFY2(r.started_ms < after + e.off_ms, qPrintable(utc_text::Format(r.started_ms)));
      // With the numbers put in, the first record must end between before + 2480 and after + 5500,
      // the second between before + 5480 and after + 8500. The 20 ms are slack for the lower
      // bound.
      QVERIFY2(r.ended_ms >= before + e.off_ms + 1000 - 20,
               qPrintable(QString::number(r.ended_ms - before)));
      QVERIFY2(r.ended_ms <= after + e.off_ms + 1000 + 3000,
               qPrintable(QString::number(r.ended_ms - after)));
      QVERIFY(r.DurationMs() >= 1000 - 20);
    }
    QVERIFY(records[0].ended_ms <= records[1].started_ms);

    // The window: both records, the summary, the chart.
    form->ShowActivityLog();
    TActivityForm* window = form->ActivityWindow();
    QVERIFY(window != nullptr && window->isVisible());
    QCOMPARE(window->Records().rowCount(), 2);
    QCOMPARE(window->Records().Record(0)->frequency_hz, 145600000u);  // newest first
    auto* pages = Child<QTabWidget>(window, "Pages_TabWidget");
    pages->setCurrentIndex(1);
    QCOMPARE(window->Summary().rowCount(), 2);
    for (int row = 0; row < 2; ++row)
      QCOMPARE(window->Summary().Row(row)->hits, std::int64_t(1));
    // The row is looked up by frequency, as nothing here fixes the order of the summary. The
    // selection matters for the next page: the timeline follows the selected frequency, while the
    // hours chart goes on counting both records.
    Child<QTableView>(window, "Summary_TableView")->selectRow(window->Summary().RowOf(145500000));
    pages->setCurrentIndex(2);
    auto* bars = qobject_cast<QBarSeries*>(window->HoursChart().series().value(0));
    QVERIFY(bars != nullptr);
    qreal hits = 0;
    // Which hour gets the hits depends on when the test runs, and a scan across a full hour may
    // split them between two bars, so the sum is checked and not a single bar.
    for (int h = 0; h < 24; ++h)
      hits += bars->barSets()[0]->at(h);
    QCOMPARE(hits, 2.0);
    auto* timeline = qobject_cast<QScatterSeries*>(window->TimelineChart().series().value(0));
    QVERIFY(timeline != nullptr);
    QCOMPARE(timeline->count(), 1);
    // A time in milliseconds fits a double exactly, so the point can be compared with the record
    // without a tolerance.
    QCOMPARE(timeline->at(0).x(), qreal(records[0].started_ms));

    // Export from the window, read back.
    const QString csv = box_->Path(QStringLiteral("export.csv"));
    box_->notices.file_answers = {csv};
    Child<QPushButton>(window, "Export_Button")->click();
    const QByteArray bytes = ReadFileBytes(csv);
    QVERIFY(bytes.startsWith(
        "started_utc,ended_utc,frequency_hz,level,outcome,comment,task,priority\r\n"));
    const QList<QByteArray> lines = bytes.split('\n');
    QCOMPARE(lines.size(), 4);  // header, two records, nothing after the last line end
    for (int i = 0; i < 2; ++i) {
      const HitRecord& r = records[std::size_t(i)];
      const QByteArray& line = lines[i + 1];
      QVERIFY2(line.startsWith(utc_text::Format(r.started_ms).toLatin1() + ',' +
                               utc_text::Format(r.ended_ms).toLatin1() + ',' +
                               QByteArray::number(r.frequency_hz) + ',' +
                               QByteArray::number(*r.level) + ",timeout,"),
               line.constData());
    }
    QVERIFY(Child<QLabel>(window, "Status_Label")->text().contains(QStringLiteral("2")));
  }

  // How each pause ended, as the user ended it in the dialog; the level is
  // the pause's own channel's, never the one before a channel button.
  void OutcomesOfThePauses() {
    auto form = Open("145500000 2\n145600000 1\n", false);
    form->Settings().SetText(Setting::RxScanDelay, QStringLiteral("1"));
    int step = 0;
    // A QPointer turns null when its dialog is deleted, so a new dialog that happens to get the
    // same address is not taken for the old one.
    QPointer<TFreqForm> last;
    QString last_shown;
    const QStringList failures = RunScanScript(
        *form, {ScanItem{145500000, 145600000, 12500}}, skip_, [&](QStringList& fail) {
          TFreqForm* dialog = Dialog(*form);
          if (dialog == nullptr)
            return;
          // The lambda is called many times during one pause and must act once. A pause counts as
          // new when either the dialog or its text has changed; the text is needed because a
          // channel button can change the frequency within the same dialog.
          const QString shown = Shown(dialog);
          if (dialog == last && shown == last_shown)
            return;
          // Stored before the click below, so that the change the click makes is seen as a new
          // step on a later call.
          last = dialog;
          last_shown = shown;
          // The switch has already advanced step when this runs, so a message numbers the pauses
          // from one: a wrong text in case 0 is told as step 1.
          const auto expect = [&](const char* text) {
            if (shown != QString::fromUtf8(text))
              fail << QStringLiteral("step %1 shows %2").arg(step).arg(shown);
          };
          switch (step++) {
            case 0:
              expect("145.500.000 МГц");
              Child<QPushButton>(dialog, "Continue_BitBtn")->click();
              break;
            case 1:
              expect("145.600.000 МГц");
              Child<QCheckBox>(dialog, "IgnoreNow_CheckBox")->click();
              Child<QPushButton>(dialog, "Continue_BitBtn")->click();
              break;
            // The next pass over the range. 145.5 MHz stops the scan again because it was merely
            // continued in case 0. The Up button then ends this pause and begins another one step
            // of 12.5 kHz higher, without the scan going on in between.
            case 2:
              expect("145.500.000 МГц");
              Child<QToolButton>(dialog, "Up_SpeedButton")->click();
              break;
            case 3:
              expect("145.512.500 МГц");
              Child<QPushButton>(dialog, "Stop_BitBtn")->click();
              break;
            default:
              fail << QStringLiteral("a pause too many: %1").arg(shown);
          }
        });
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
    // Four pauses and no more: a script that stalled would leave a smaller number, even with no
    // failure noted.
    QCOMPARE(step, 4);

    const std::vector<HitRecord> records = LoggedRecords(*form);
    QCOMPARE(records.size(), std::size_t(4));
    // One record for each case of the switch, in the same order. The last frequency, 145500000 +
    // 12500, has a record of its own although the scan never stopped there by itself.
    const std::uint32_t hz[4] = {145500000, 145600000, 145500000, 145512500};
    const char* outcomes[4] = {"continued", "skipped", "retuned", "stopped"};
    for (int i = 0; i < 4; ++i) {
      QCOMPARE(records[std::size_t(i)].frequency_hz, hz[i]);
      QCOMPARE(records[std::size_t(i)].outcome, QString::fromLatin1(outcomes[i]));
      QVERIFY(records[std::size_t(i)].DurationMs() >= 0);
      if (i > 0)
        QVERIFY(records[std::size_t(i)].started_ms >= records[std::size_t(i) - 1].ended_ms);
    }
    // The band gives 145.5 MHz level 2 and 145.6 MHz level 1. Having different levels is what
    // makes a value carried over from the previous pause visible.
    QCOMPARE(records[0].level, std::optional<int>(2));
    QCOMPARE(records[1].level, std::optional<int>(1));
    QCOMPARE(records[2].level, std::optional<int>(2));
    // Nothing on the air one channel up: a reading there shows no signal.
    QVERIFY(!records[3].level || *records[3].level == 0);
  }

  // A log that cannot be written: told once, the scan goes on and pauses as
  // ever, and the file is not written; a damaged one is moved aside only
  // on a yes, and then a new log takes the records.
  void FailuresLeaveTheFileAlone_data() {
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("said");
    QTest::newRow("locked") << "locked"
                            << "занят другой программой";
    QTest::newRow("write-protected") << "protected"
                                     << "недоступен для записи";
    QTest::newRow("damaged, no") << "damaged-no"
                                 << "поврежден";
    QTest::newRow("damaged, yes") << "damaged-yes"
                                  << "поврежден";
  }
  void FailuresLeaveTheFileAlone() {
    QFETCH(QString, fault);
    QFETCH(QString, said);
    const QString path = box_->Path(ActivityStore::FileName());
    const bool damaged = fault.startsWith(QStringLiteral("damaged"));
    if (damaged) {
      // Eight kilobytes of the letter x carry no database header, so the file exists but cannot be
      // opened as a log.
      QVERIFY(box_->Write(ActivityStore::FileName(), QByteArray(8192, 'x')));
    } else {
      // A real log with one record, so that there is content to lose. The store is destroyed at
      // the end of this block, before the bytes are read for comparison and before the program
      // opens the same file.
      ActivityStore store(path);
      QVERIFY(store.Open(ActivityStore::Mode::kWrite));
      HitRecord record;
      record.frequency_hz = 100000000;
      record.outcome = QStringLiteral("timeout");
      QVERIFY(store.Append(record));
    }
    const QByteArray before = ReadFileBytes(path);
    auto form = Open("145500000 2\n", false);
    form->Settings().SetText(Setting::RxScanDelay, QStringLiteral("1"));
    std::optional<OtherConnection> other;
    if (fault == QStringLiteral("locked")) {
      // The exclusive transaction is held for the whole scan, so the program's attempts to write
      // meet a lock. It changes nothing itself, and the COMMIT below leaves the bytes as they
      // were.
      other.emplace(path);
      QVERIFY(other->Exec(QStringLiteral("BEGIN EXCLUSIVE")));
    }
    // The fault is set up through the store's write mode; the permissions of the file on disk are
    // not touched.
    if (fault == QStringLiteral("protected"))
      form->Activity().SetWriteMode(ActivityStore::Mode::kProtected);
    // Queued for each fault, but it matters for the damaged ones, where the program asks a
    // question. Anything but damaged-yes answers no.
    box_->notices.confirm_answers = {fault == QStringLiteral("damaged-yes")};

    bool paused = false;
    const QStringList failures =
        RunScanScript(*form, {ScanItem{145475000, 145525000, 12500}}, skip_, [&](QStringList&) {
          if (TFreqForm* dialog = Dialog(*form)) {
            paused = true;
            Child<QPushButton>(dialog, "Stop_BitBtn")->click();
          }
        });
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
    QVERIFY(paused);
    if (other)
      QVERIFY(other->Exec(QStringLiteral("COMMIT")));

    // A locked or protected log is told in a notice, a damaged one in a question. Adding both
    // lists before counting also catches a fault that is told in both ways.
    const QStringList told = box_->notices.NoticeTexts() + box_->notices.confirmations;
    QCOMPARE(told.size(), 1);
    QVERIFY2(told[0].contains(said), qPrintable(told[0]));
    if (fault == QStringLiteral("damaged-yes")) {
      // The name of the moved file ends in something that varies, hence the pattern. Its bytes
      // must equal the damaged original, and the new log must hold this scan's record alone.
      const QStringList moved =
          QDir(box_->Folder())
              .entryList({ActivityStore::FileName() + QStringLiteral(".corrupt-*")});
      QCOMPARE(moved.size(), 1);
      QCOMPARE(ReadFileBytes(box_->Path(moved[0])), before);
      const std::vector<HitRecord> records = LoggedRecords(*form);
      QCOMPARE(records.size(), std::size_t(1));
      QCOMPARE(records[0].outcome, QStringLiteral("stopped"));
      // The path now holds the new log, so the comparison with the old bytes below would not
      // apply.
      return;
    }
    // The program is closed down before the file is read, so that a write made on the way out
    // would be noticed too.
    form.reset();
    QCOMPARE(ReadFileBytes(path), before);
    QVERIFY(QDir(box_->Folder())
                .entryList({ActivityStore::FileName() + QStringLiteral(".corrupt-*")})
                .isEmpty());
  }

  // The window opens from the scan page and from the main window, names
  // every control for screen readers, and comes back where it was left.
  void WindowOpensAndKeepsItsPlace() {
    auto form = Open("145500000 2\n", false);
    // The window is made when it is first asked for. Closing it later hides it without destroying
    // it, which is why the same pointer is expected again after the second button.
    QVERIFY(form->ActivityWindow() == nullptr);
    form->MainPageControl().setCurrentIndex(1);
    auto* from_scan_page = Child<QPushButton>(&form->ScanSheet(), "Activity_BitBtn");
    QVERIFY(from_scan_page != nullptr);
    QCOMPARE(from_scan_page->accessibleName(), QStringLiteral("Журнал активности"));
    from_scan_page->click();
    TActivityForm* window = form->ActivityWindow();
    QVERIFY(window != nullptr && window->isVisible());
    QCOMPARE(window->windowTitle(), QStringLiteral("Журнал активности"));
    window->close();
    QVERIFY(!window->isVisible());
    auto* from_main = Child<QToolButton>(form.get(), "Activity_Button");
    QVERIFY(from_main != nullptr);
    QCOMPARE(from_main->accessibleName(), QStringLiteral("Журнал активности"));
    from_main->click();
    QCOMPARE(form->ActivityWindow(), window);
    QVERIFY(window->isVisible());

    int named = 0;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
      const bool control =
          qobject_cast<QAbstractButton*>(widget) || qobject_cast<QLineEdit*>(widget) ||
          qobject_cast<QAbstractSpinBox*>(widget) || qobject_cast<QAbstractItemView*>(widget) ||
          qobject_cast<QChartView*>(widget) || qobject_cast<QTabWidget*>(widget);
      // Qt gives the inner parts of its composite widgets names that begin with qt_, such as the
      // line edit inside a spin box. They are not controls of this form and need no name of their
      // own, and neither do widgets without an object name.
      if (!control || widget->objectName().isEmpty() ||
          widget->objectName().startsWith(QStringLiteral("qt_"))) {
        continue;
      }
      QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
      QVERIFY(accessible != nullptr);
      QVERIFY2(!accessible->text(QAccessible::Name).trimmed().isEmpty(),
               qPrintable(widget->objectName()));
      ++named;
    }
    // Without a lower bound the loop would pass on a window in which it found no control to check.
    // The number has to follow when controls are taken away.
    QVERIFY(named >= 18);

    // Resized and moved, closed with the program, found again.
    window->setGeometry(QRect(60, 70, 720, 470));
    window->close();
    form->close();
    form.reset();
    const QString settings = QString::fromUtf8(box_->ReadSettings());
    QVERIFY2(settings.contains(QStringLiteral("[ActivityLog]")), qPrintable(settings));
    QVERIFY(settings.contains(QStringLiteral("Width=720")));
    QVERIFY(settings.contains(QStringLiteral("Height=470")));
    // Made directly and not through Open(), which would write its own settings first; this start
    // has to find what the first run saved.
    auto again = box_->Make();
    again->show();
    again->ShowActivityLog();
    // geometry() leaves out the window frame, as setGeometry() does, so the two rectangles can be
    // compared directly.
    QCOMPARE(again->ActivityWindow()->geometry(), QRect(60, 70, 720, 470));
  }

  // A log that cannot be opened at all, with the window open: asked once a
  // time, said in the window, and «Обновить» asks once again.
  void WindowOnADamagedLog() {
    QVERIFY(box_->Write(ActivityStore::FileName(), QByteArray(8192, 'x')));
    auto form = Open("145500000 2\n", false);
    form->ShowActivityLog();
    TActivityForm* window = form->ActivityWindow();
    QVERIFY(window->isVisible());
    // No answer has been queued for this question. As the last check shows, that leaves the file
    // where it is with its bytes unchanged, the same as a no.
    QCOMPARE(box_->notices.confirmations.size(), 1);
    QCOMPARE(window->Records().rowCount(), 0);
    QVERIFY(Child<QLabel>(window, "Status_Label")->text().contains(QStringLiteral("поврежден")));
    Child<QPushButton>(window, "Refresh_Button")->click();
    QCOMPARE(box_->notices.confirmations.size(), 2);
    // The damage is told by the question and the status label; a notice on top of them would tell
    // the user a second time.
    QVERIFY(box_->notices.notices.isEmpty());
    QCOMPARE(ReadFileBytes(box_->Path(ActivityStore::FileName())), QByteArray(8192, 'x'));
  }

  // The filter fields, the row actions and their refusals.
  void FiltersAndRowActions() {
    {
      // Written and closed in a block of its own, so that the program finds a finished log and no
      // second connection to it.
      ActivityStore store(box_->Path(ActivityStore::FileName()));
      QVERIFY(store.Open(ActivityStore::Mode::kWrite));
      // Chosen for the steps below: 145.6 MHz twice for the frequency filter, 30 MHz to be refused
      // on tuning, and starts a minute apart for the time span.
      const std::uint32_t freqs[] = {145500000, 145600000, 30000000, 145600000};
      for (int i = 0; i < 4; ++i) {
        HitRecord r;
        r.started_ms = 1714564800000 + i * 60000;
        r.ended_ms = r.started_ms + 5000;
        r.frequency_hz = freqs[i];
        r.outcome = QStringLiteral("timeout");
        r.comment = QStringLiteral("Канал %1").arg(i);
        r.task = QStringLiteral("задание");
        QVERIFY(store.Append(r));
      }
    }
    auto form = Open("145500000 2\n", false);
    form->ShowActivityLog();
    TActivityForm* window = form->ActivityWindow();
    QCOMPARE(window->Records().rowCount(), 4);

    auto* text = Child<QLineEdit>(window, "Text_Edit");
    // The stored comment is «Канал 3», so the match has to ignore case for Cyrillic letters as
    // well as Latin ones. The other three comments differ in the digit.
    text->setText(QStringLiteral("кАНАЛ 3"));
    QTest::keyClick(text, Qt::Key_Return);
    QCOMPARE(window->Records().rowCount(), 1);
    text->clear();
    auto* from = Child<QLineEdit>(window, "FreqFrom_Edit");
    // Clearing the text field takes effect together with this one, when Return applies the filter.
    // From 145.55 MHz upwards leaves the two records on 145.6 MHz.
    from->setText(QStringLiteral("145.55"));
    QTest::keyClick(from, Qt::Key_Return);
    QCOMPARE(window->Records().rowCount(), 2);
    // A field without a number: said, and the filter stays.
    from->setText(QStringLiteral("сто"));
    QTest::keyClick(from, Qt::Key_Return);
    QCOMPARE(window->Records().rowCount(), 2);
    QVERIFY(Child<QLabel>(window, "Status_Label")->text().contains(QStringLiteral("нет частоты")));
    // The time span: from the third record's start on.
    from->clear();
    // The limit includes its own value: the records on 30 and 145.6 MHz remain. With 145.55 still
    // in the frequency field there would be one, which is why that field was cleared first.
    auto* since = Child<QCheckBox>(window, "From_CheckBox");
    since->setChecked(true);
    Child<QDateTimeEdit>(window, "From_DateTimeEdit")
        ->setDateTime(QDateTime::fromMSecsSinceEpoch(1714564800000 + 2 * 60000));
    window->ApplyFilter();
    QCOMPARE(window->Records().rowCount(), 2);
    Child<QPushButton>(window, "Reset_Button")->click();
    QCOMPARE(window->Records().rowCount(), 4);
    QVERIFY(!since->isChecked());

    // The actions of a row, in the menu and on the buttons.
    QCOMPARE(window->RowActions().size(), 5);
    auto* table = Child<QTableView>(window, "Hits_TableView");
    // Selects the first row with this frequency, which is the newest record when there are
    // several. False means that the filter or the table does not show it.
    const auto select = [&](std::uint32_t hz) {
      for (int row = 0; row < window->Records().rowCount(); ++row) {
        if (window->Records().Record(row)->frequency_hz == hz) {
          table->selectRow(row);
          return true;
        }
      }
      return false;
    };
    QVERIFY(select(145600000));
    Child<QPushButton>(window, "Tune_Button")->click();
    QCOMPARE(form->Settings().CurrentFrequency(), 145600000u);
    // Enter on a row does the same.
    QVERIFY(select(145500000));
    // Return and the keypad's Enter are different keys in Qt, so both are tried. The frequency
    // alternates between the steps, so that a key that does nothing cannot pass on the value left
    // by the step before.
    QTest::keyClick(table, Qt::Key_Return);
    QCOMPARE(form->Settings().CurrentFrequency(), 145500000u);
    QVERIFY(select(145600000));
    QTest::keyClick(table, Qt::Key_Enter);
    QCOMPARE(form->Settings().CurrentFrequency(), 145600000u);
    QVERIFY(box_->notices.notices.isEmpty());
    // Below the receive limits: refused as the control page refuses it.
    QVERIFY(select(30000000));
    Child<QPushButton>(window, "Tune_Button")->click();
    QCOMPARE(form->Settings().CurrentFrequency(), 145600000u);
    QCOMPARE(box_->notices.notices.size(), 1);
    QVERIFY(box_->notices.notices[0].second.contains(QStringLiteral("недопустимая частота")));

    QVERIFY(select(145500000));
    {
      // Set up before the click, because the dialog has been opened, filled in and closed by the
      // time click() returns. The count proves that it was opened at all.
      DialogAnswerer<TInputForm> answer({input_form_answers::Type(QStringLiteral("Маяк"))});
      Child<QPushButton>(window, "Edit_Button")->click();
      QCOMPARE(answer.Answered(), 1);
    }
    // The catalogue is searched by megahertz, the log by hertz. Editing a row changes the
    // catalogue and not the record: the log keeps «Канал 0», while the summary shows the new
    // comment from the catalogue.
    const FreqInfo* entry = form->TheCatalogue().FindFreqInfo(number_text::HzToMHz(145500000));
    QVERIFY(entry != nullptr);
    QCOMPARE(entry->Comment, QStringLiteral("Маяк"));
    Child<QTabWidget>(window, "Pages_TabWidget")->setCurrentIndex(1);
    const int row = window->Summary().RowOf(145500000);
    QCOMPARE(window->Summary()
                 .data(window->Summary().index(row, FrequencySummaryModel::kComment))
                 .toString(),
             QStringLiteral("Маяк"));

    Child<QTableView>(window, "Summary_TableView")->selectRow(row);
    Child<QPushButton>(window, "Ignore_Button")->click();
    // The ignore list holds frequencies as text with the program's own decimal separator, so the
    // text has to be built the same way to be found.
    const QString text_hz = QStringLiteral("145,5").replace(QLatin1Char(','), form->Separator());
    QVERIFY(form->ScanSheet().Ignores().Contains(text_hz));
    QCOMPARE(form->ScanSheet().Ignores().Count(), 1);
    // A frequency that is already on the list is not added twice; the user is told so in the
    // status label.
    Child<QPushButton>(window, "Ignore_Button")->click();
    QCOMPARE(form->ScanSheet().Ignores().Count(), 1);
    QVERIFY(Child<QLabel>(window, "Status_Label")->text().contains(QStringLiteral("уже")));
  }

  // The window open during a scan: records appear as they are written, the
  // summary counts them, and tuning waits for a pause.
  void LiveDuringAScan() {
    auto form = Open("145500000 2\n145600000 1\n", false);
    form->Settings().SetText(Setting::RxScanDelay, QStringLiteral("1"));
    form->ShowActivityLog();
    TActivityForm* window = form->ActivityWindow();
    Child<QTabWidget>(window, "Pages_TabWidget")->setCurrentIndex(1);
    QCOMPARE(window->Summary().rowCount(), 0);
    int continued = 0;
    bool refused = false;
    QPointer<TFreqForm> last;
    const QStringList failures = RunScanScript(
        *form, {ScanItem{145500000, 145600000, 12500}}, skip_, [&](QStringList& fail) {
          TFreqForm* dialog = Dialog(*form);
          // A dialog is acted on once, and the scan shows two pauses. At the first there must be
          // no rows and at the second one, because a record is written when its pause ends and not
          // when it begins.
          if (dialog != nullptr && dialog != last && continued < 2) {
            last = dialog;
            if (window->Records().rowCount() != continued)
              fail << QStringLiteral("rows %1 after %2 pauses")
                          .arg(window->Records().rowCount())
                          .arg(continued);
            ++continued;
            // Skipped for the rest of the run: later passes scan on.
            Child<QCheckBox>(dialog, "IgnoreNow_CheckBox")->click();
            Child<QPushButton>(dialog, "Continue_BitBtn")->click();
          } else if (dialog == nullptr && continued == 2 && !refused && form->State().ScanActive) {
            // Reached between pauses with the scan still running, the state in which tuning has to
            // wait. Tuning needs a selected row, and the stop is asked for after the click, since
            // a stopping scan might no longer refuse.
            Child<QTabWidget>(window, "Pages_TabWidget")->setCurrentIndex(0);
            Child<QTableView>(window, "Hits_TableView")->selectRow(0);
            Child<QPushButton>(window, "Tune_Button")->click();
            refused = true;
            form->ScanWindow()->RequestStop();
          }
        });
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
    // This says merely that the click took place. The refusal itself is shown by the one notice
    // checked below.
    QVERIFY(refused);
    QCOMPARE(window->Records().rowCount(), 2);
    QCOMPARE(window->Records().Record(0)->frequency_hz, 145600000u);
    QCOMPARE(box_->notices.notices.size(), 1);
    QVERIFY(box_->notices.notices[0].second.startsWith(QStringLiteral("Идет сканирование")));
    Child<QTabWidget>(window, "Pages_TabWidget")->setCurrentIndex(1);
    QCOMPARE(window->Summary().rowCount(), 2);
    QVERIFY(window->Summary().RowOf(145600000) >= 0);
  }

  // The pictures of the window for the README, after a minute of scanning
  // the built-in band's stations that come and go: VEXA_SCREENSHOT_DIR names
  // the folder (the test is skipped without it).
  void Screenshots() {
    const QString folder = qEnvironmentVariable("VEXA_SCREENSHOT_DIR");
    if (folder.isEmpty())
      QSKIP("VEXA_SCREENSHOT_DIR is not set");
    // The pages of the program as it first starts, each showing the way into
    // the window beside its tabs.
    {
      // Closed and destroyed at the end of this block, before channels.ini is written: the program
      // saves its channels at shut-down and could otherwise overwrite the new file.
      auto fresh = box_->Make(true);
      fresh->show();
      const auto page = [&](int index, int setup, const char* name) {
        fresh->MainPageControl().setCurrentIndex(index);
        // A negative setup index means a page without inner tabs. The wait after the switch gives
        // the page time to be laid out and painted before it is grabbed.
        if (setup >= 0)
          Child<QTabWidget>(fresh.get(), "SetupPageControl")->setCurrentIndex(setup);
        QTest::qWait(300);
        QVERIFY(fresh->grab().save(QDir(folder).filePath(QString::fromLatin1(name))));
      };
      page(0, -1, "page_1_control.png");
      page(1, -1, "page_2_scan.png");
      page(2, -1, "page_3_frequencies.png");
      const char* setup[] = {"setup_1_selector.png", "setup_2_lc72131.png", "setup_3_receiver.png",
                             "setup_4_misc.png", "setup_5_port.png"};
      for (int i = 0; i < 5; ++i)
        page(3, i, setup[i]);
      fresh->close();
    }
    QVERIFY(box_->Write(QStringLiteral("channels.ini"),
                        "[Channels]\n121500000=*  Аварийная частота\n"
                        "145600000=*  Ретранслятор R4\n144800000=*  APRS\n"
                        "156800000=*  16 канал, вызов и бедствие\n"
                        "433075000=   LPD 1\n"));
    // Not made through Open(), which would replace the built-in band with one of the test's own.
    // The receiver settings are repeated here for that reason.
    auto form = box_->Make(true);
    form->Settings().SetChoice(Setting::RxHwDelay, 0);
    form->Settings().SetChoice(Setting::RxHwDelayMul, 0);
    form->Settings().SetChecked(Setting::RxUseAdc, true);
    form->Settings().SetText(Setting::RxScanDelay, QStringLiteral("1"));
    form->show();
    std::vector<ScanItem> items;
    for (std::uint32_t hz :
         {121500000u, 144800000u, 145600000u, 156800000u, 433075000u, 433500000u})
      items.push_back(ScanItem{hz, 0, 0});
    QElapsedTimer running;
    running.start();
    const QStringList failures = RunScanScript(
        *form, items, skip_,
        [&](QStringList&) {
          // Past 75 seconds the stop still waits until no pause is open, so that the last record
          // ends as it would have without the script and not as stopped.
          if (running.elapsed() > 75000 && Dialog(*form) == nullptr)
            form->ScanWindow()->RequestStop();
        },
        // A minute of the clock, however many passes that takes.
        120000, std::numeric_limits<int>::max());
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
    const std::vector<HitRecord> records = LoggedRecords(*form);
    QVERIFY(records.size() >= 10);

    form->ShowActivityLog();
    TActivityForm* window = form->ActivityWindow();
    window->resize(900, 560);
    auto* pages = Child<QTabWidget>(window, "Pages_TabWidget");
    auto* table = Child<QTableView>(window, "Hits_TableView");
    // The third row exists, as at least ten records have just been checked.
    table->selectRow(2);
    const auto shoot = [&](int page, const char* name) {
      pages->setCurrentIndex(page);
      QTest::qWait(200);
      QVERIFY(window->grab().save(QDir(folder).filePath(QString::fromLatin1(name))));
    };
    shoot(0, "activity_log.png");
    auto* summary = Child<QTableView>(window, "Summary_TableView");
    pages->setCurrentIndex(1);
    // Selected for the chart picture as well, because the timeline there shows the frequency
    // selected in the summary.
    summary->selectRow(window->Summary().RowOf(433500000u));
    shoot(1, "activity_log_summary.png");
    shoot(2, "activity_log_chart.png");
  }
};

VEXA_REGISTER_TEST(ActivityWindowTest)
#include "activity_window_test.moc"
