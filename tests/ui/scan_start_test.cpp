/*
 * Clicks the scan page's start button in a sandboxed program and checks what the resulting scan
 * did. The click returns only once the scan is over, so a timer set up beforehand does the
 * observing: it samples the scan window, collects the frequencies shown and presses stop. The
 * checks after the click then judge what the timer gathered and the state the main form was left
 * in.
 */
#include "scan/ignore_list.h"
#include "scan/scan_engine.h"
#include "scan/scan_task_list.h"
#include "sim/sim_receiver.h"
#include "support/program_sandbox.h"
#include "support/test_registry.h"
#include "ui/scan.h"
#include "ui/scan_page.h"
#include "ui/vexa_main.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <set>

// "Пуск" on the scan page runs the scan with the page's own tasks, ignore
// list and skip options.
class ScanStartTest : public QObject {
  Q_OBJECT

  std::unique_ptr<ProgramSandbox> box_;

 private slots:
  void init() { box_ = std::make_unique<ProgramSandbox>(); }

  // `skipped` is the highest skip count expected: 146,5 is both in the range and in the ignore
  // list, so it gives 1, or 0 when the list is switched off.
  void StartButtonRunsThePagesTasks_data() {
    QTest::addColumn<bool>("not_use_ignore_list");
    QTest::addColumn<int>("skipped");
    QTest::newRow("ignore list used") << false << 1;
    QTest::newRow("Не пропускать") << true << 0;
  }
  void StartButtonRunsThePagesTasks() {
    QFETCH(bool, not_use_ignore_list);
    QFETCH(int, skipped);
    const std::unique_ptr<TForm1> owned = box_->Make();
    TForm1& form = *owned;
    form.Settings().SetChoice(Setting::RxHwDelay, 0);
    form.Settings().SetChoice(Setting::RxHwDelayMul, 0);
    form.show();
    ScanPage& page = form.ScanSheet();
    // Input texts use the form's separator, while the scan window's texts compared below are
    // grouped with dots.
    const QChar sep = form.Separator();
    // 146,5 - 146,55 - 12,5 kHz: five quiet channels of the built-in band.
    const auto with_sep = [sep](QString text) { return text.replace(QLatin1Char(','), sep); };
    page.ScanList().Append(with_sep(QStringLiteral("146,5 - 146,55 - 12,5")));
    page.ScanList().Append(with_sep(QStringLiteral("433,075")), false);  // unchecked
    page.Ignores().Insert(with_sep(QStringLiteral("146,5")));
    page.findChild<QCheckBox*>(QStringLiteral("NotUseIgnoreList_CheckBox"))
        ->setChecked(not_use_ignore_list);
    // The list was filled by code rather than by clicks, so the click handler is called directly.
    page.ScanList_CheckListBoxClickCheck();
    auto* start = page.findChild<QPushButton*>(QStringLiteral("ScanStart_BitBtn"));
    QVERIFY(start->isEnabled());

    // Starts below both expected values, so a run without any sample fails the comparison.
    int most_skipped = -1;
    bool runaway = false;
    int samples = 0;
    bool pages_disabled = false;
    std::set<QString> shown;  // every frequency the scan window shows from its first sight on
    QTimer watcher;
    watcher.setInterval(1);
    connect(&watcher, &QTimer::timeout, [&] {
      TScanForm* scan = form.ScanWindow();
      if (scan == nullptr)
        return;
      // Connects once, on the first sample; the signal also catches frequencies that come and go
      // between two ticks.
      if (samples++ == 0) {
        connect(scan->findChild<QLineEdit*>(QStringLiteral("ScanF_MaskEdit")),
                &QLineEdit::textChanged, [&](const QString& text) { shown.insert(text); });
      }
      pages_disabled = !form.MainPageControl().widget(0)->isEnabled();
      most_skipped =
          std::max(most_skipped,
                   scan->findChild<QLabel*>(QStringLiteral("Ignore_Count_Label"))->text().toInt());
      if (samples >= 20 && scan->Engine().Pass() >= 3) {
        QTest::mouseClick(scan->findChild<QPushButton*>(QStringLiteral("ScanStop_BitBtn")),
                          Qt::LeftButton);
      }
      // A scan that never gets to its third pass (a fault) is ended all the same.
      if (samples >= 20000 && scan->Engine().Running()) {
        // Ending the scan lets the blocked click return, so the test fails instead of hanging.
        runaway = true;
        scan->RequestStop();
      }
    });
    watcher.start();
    QTest::mouseClick(start, Qt::LeftButton);  // returns when the scan has ended
    watcher.stop();

    QVERIFY(!runaway);
    QVERIFY(pages_disabled);
    QVERIFY(form.MainPageControl().widget(0)->isEnabled());
    QVERIFY(form.ScanWindow() == nullptr);
    QVERIFY(!form.State().ScanActive && !form.State().Muted);
    QCOMPARE(most_skipped, skipped);
    QVERIFY(shown.count(QStringLiteral("146.512.500")));
    // With the list in use the count is 0, so `false` matches `false`; otherwise 1 gives `true`.
    QCOMPARE(shown.count(QStringLiteral("146.500.000")) == 1, not_use_ignore_list);
    QVERIFY(!shown.count(QStringLiteral("433.075.000")));  // the unchecked line is not scanned
    QVERIFY(box_->notices.notices.isEmpty());
  }
};

VEXA_REGISTER_TEST(ScanStartTest)
#include "scan_start_test.moc"
