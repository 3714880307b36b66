#include "core/paint_pace.h"
#include "scan/ignore_list.h"
#include "scan/scan_engine.h"
#include "scan/scan_item.h"
#include "scan/scan_skip_adapter.h"
#include "support/program_sandbox.h"
#include "support/scan_script.h"
#include "support/test_registry.h"
#include "ui/freq_form.h"
#include "ui/scan.h"
#include "ui/status_panels.h"
#include "ui/vexa_main.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <map>

namespace {

constexpr std::uint32_t kStart = 145000000;
constexpr std::uint32_t kStep = 12500;
constexpr std::uint32_t kStop = kStart + 999 * kStep;

// Counts the paint events of the widgets with the given object names.
class PaintCounter : public QObject {
 public:
  explicit PaintCounter(QStringList names) : names_(std::move(names)) {
    qApp->installEventFilter(this);
  }
  ~PaintCounter() override { qApp->removeEventFilter(this); }
  int Count(const QString& name) const {
    const auto found = counts_.find(name);
    return found == counts_.end() ? 0 : found->second;
  }

 protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    if (event->type() == QEvent::Paint && names_.contains(object->objectName()))
      ++counts_[object->objectName()];
    return false;
  }

 private:
  QStringList names_;
  std::map<QString, int> counts_;
};

}  // namespace

// The scan window and the status bar while the program scans faster than
// anyone can read: they paint at the display's pace, the stop button and Esc
// still act within one frequency, and a pause shows the frequency in hand.
class ScanWindowPaceTest : public QObject {
  Q_OBJECT

  std::unique_ptr<ProgramSandbox> box_;
  IgnoreList ignore_;
  ScanSkipAdapter skip_{ignore_, {}};

  // The program on the simulated receiver with `band`, the loops locking at
  // once and the shortest bus delay.
  std::unique_ptr<TForm1> Open(const QByteArray& band) {
    if (!box_->Write(QStringLiteral("band.txt"), band) ||
        !box_->WriteSettings("[Simulator]\nBand=band.txt\nLockTime=0\n")) {
      return nullptr;
    }
    auto form = box_->Make();
    form->Settings().SetChoice(Setting::RxHwDelay, 0);
    form->Settings().SetChoice(Setting::RxHwDelayMul, 0);
    form->show();
    return form;
  }
  // The channels of the range scanned so far, counted from the pass and the
  // frequency tuned last.
  static long Channels(TForm1& form) {
    return (form.ScanWindow()->Engine().Pass() - 1) * 1000L +
           (form.Settings().CurrentFrequency() - kStart) / kStep + 1;
  }
  template <typename T>
  static T* Child(QWidget* window, const char* name) {
    return window == nullptr ? nullptr : window->findChild<T*>(QString::fromLatin1(name));
  }

 private slots:
  void init() { box_ = std::make_unique<ProgramSandbox>(); }

  // Thousands of channels on a clock that moves only as the program reads
  // it: the frequency, the progress bar, the running time and the status
  // bar each paint at most once a frame of that clock.
  void PaintsAtTheDisplayPace() {
    auto form = Open("# nothing on the air\n");
    QVERIFY(form != nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    // 50 µs at every read: a channel takes about 2 ms of this clock.
    box_->time.tick = 50;
    const QStringList names = {"ScanF_MaskEdit", "Scan_ProgressBar", "ScanTime_Label"};
    PaintCounter counter(names);
    StatusPanels& bar = form->StatusBar();
    const int bar_before = bar.PaintCount();
    long channels = 0;
    const std::int64_t began_us = box_->time.now_us;
    const QStringList failures =
        RunScanScript(*form, {ScanItem{kStart, kStop, kStep}}, skip_, [&](QStringList&) {
          TScanForm* scan = form->ScanWindow();
          if (scan == nullptr || scan->Engine().Pass() < 3 || channels != 0)
            return;
          channels = Channels(*form);
          scan->ScanStop_BitBtnClick();
        });
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
    const std::int64_t elapsed_ms = (box_->time.now_us - began_us) / 1000;
    const int frames = int(elapsed_ms / PaintPace::kFrameMs) + 1;
    QVERIFY2(channels > 10 * frames,
             qPrintable(QStringLiteral("%1 channels in %2 ms").arg(channels).arg(elapsed_ms)));
    // Beyond the frames: the window's first paint when it is shown, and the
    // last frequency when the scan stops.
    for (const QString& name : names) {
      QVERIFY2(counter.Count(name) <= frames + 2,
               qPrintable(QStringLiteral("%1: %2 paints in %3 frames")
                              .arg(name)
                              .arg(counter.Count(name))
                              .arg(frames)));
    }
    // The frequency kept moving on screen.
    QVERIFY(counter.Count(QStringLiteral("ScanF_MaskEdit")) >= 3);
    QVERIFY(bar.PaintCount() - bar_before <= frames + 2);
  }

  // The stop button, Esc and the dialog's "Стоп", queued as input is while
  // the scan works, act at the next pump at the latest: the scan ends with
  // the frequency in hand or the next one.
  void StopActsWithinOneFrequency_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<QByteArray>("band");
    QTest::newRow("Прервать процесс сканирования") << "button" << QByteArray("# quiet\n");
    QTest::newRow("Esc") << "Esc" << QByteArray("# quiet\n");
    QTest::newRow("Стоп in the dialog") << "dialog" << QByteArray("145900000 3\n");
  }
  void StopActsWithinOneFrequency() {
    QFETCH(QString, how);
    QFETCH(QByteArray, band);
    auto form = Open(band);
    QVERIFY(form != nullptr);
    box_->time.tick = 50;
    std::uint32_t in_hand = 0;
    const QStringList failures =
        RunScanScript(*form, {ScanItem{kStart, kStop, kStep}}, skip_, [&](QStringList&) {
          TScanForm* scan = form->ScanWindow();
          if (scan == nullptr || in_hand != 0)
            return;
          if (how == QStringLiteral("dialog")) {
            if (TFreqForm* dialog = scan->FreqForm()) {
              in_hand = form->Settings().CurrentFrequency();
              QMetaObject::invokeMethod(Child<QPushButton>(dialog, "Stop_BitBtn"),
                                        &QPushButton::click, Qt::QueuedConnection);
            }
            return;
          }
          if (Channels(*form) < 200)
            return;
          in_hand = form->Settings().CurrentFrequency();
          if (how == QStringLiteral("Esc")) {
            QCoreApplication::postEvent(
                scan, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
            QCoreApplication::postEvent(
                scan, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier));
          } else {
            QMetaObject::invokeMethod(Child<QPushButton>(scan, "ScanStop_BitBtn"),
                                      &QPushButton::click, Qt::QueuedConnection);
          }
        });
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
    QVERIFY(in_hand != 0);
    const std::uint32_t last = form->Settings().CurrentFrequency();
    QVERIFY2(last == in_hand || (how != QStringLiteral("dialog") && last == in_hand + kStep),
             qPrintable(QStringLiteral("%1 after %2").arg(last).arg(in_hand)));
    QVERIFY(form->ScanWindow() == nullptr);
  }

  // After a quick quiet stretch the scan pauses on a station: the scan window
  // shows that frequency, its place in the range, the pass and the skipped
  // count while the dialog is open.
  void PauseShowsTheFrequencyInHand() {
    auto form = Open("145500000 3\n");
    QVERIFY(form != nullptr);
    ignore_.Insert(QStringLiteral("145%1025").arg(form->Separator()));
    QString shown, progress, pass, skipped;
    const QStringList failures =
        RunScanScript(*form, {ScanItem{kStart, kStop, kStep}}, skip_, [&](QStringList&) {
          TScanForm* scan = form->ScanWindow();
          TFreqForm* dialog = scan != nullptr ? scan->FreqForm() : nullptr;
          if (dialog == nullptr || !shown.isEmpty())
            return;
          shown = Child<QLineEdit>(scan, "ScanF_MaskEdit")->displayText();
          progress = QString::number(Child<QProgressBar>(scan, "Scan_ProgressBar")->value());
          pass = Child<QLabel>(scan, "Pass_Label")->text();
          skipped = Child<QLabel>(scan, "Ignore_Count_Label")->text();
          Child<QPushButton>(dialog, "Stop_BitBtn")->click();
        });
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
    QCOMPARE(shown, QStringLiteral("145.500.000"));
    QCOMPARE(progress, QString::number(ScanEngine::Progress({kStart, kStop, kStep}, 145500000)));
    QCOMPARE(pass, QStringLiteral("1"));
    QCOMPARE(skipped, QStringLiteral("1"));
  }
};

VEXA_REGISTER_TEST(ScanWindowPaceTest)
#include "scan_window_pace_test.moc"
