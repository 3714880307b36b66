#include "catalogue/catalogue.h"
#include "core/number_text.h"
#include "scan/ignore_list.h"
#include "scan/scan_engine.h"
#include "scan/scan_item.h"
#include "scan/scan_skip_adapter.h"
#include "sim/sim_receiver.h"
#include "support/program_sandbox.h"
#include "support/scan_script.h"
#include "support/test_registry.h"
#include "ui/control_page.h"
#include "ui/freq_form.h"
#include "ui/scan.h"
#include "ui/vexa_main.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <functional>
#include <optional>

// The scan as the user runs it: the main window on the simulated receiver
// with its built-in band, the scan window, and the carrier-found dialog,
// driven by a script that acts while the scan pumps messages.
class ScanWindowTest : public QObject {
  Q_OBJECT

  std::unique_ptr<ProgramSandbox> box_;
  IgnoreList ignore_;
  ScanSkipAdapter skip_{ignore_, {}};

  std::unique_ptr<TForm1> Open() {
    auto form = box_->Make();
    // The shortest bus delay, so that the simulated scan runs fast.
    form->Settings().SetChoice(Setting::RxHwDelay, 0);
    form->Settings().SetChoice(Setting::RxHwDelayMul, 0);
    form->show();
    return form;
  }
  static QWidget* Page(TForm1& form, const char* name) {
    return form.MainPageControl().findChild<QWidget*>(QString::fromLatin1(name));
  }
  static bool PagesEnabled(TForm1& form) {
    return Page(form, "Control_TabSheet")->isEnabled() &&
           Page(form, "Scan_TabSheet")->isEnabled() && Page(form, "Setup_TabSheet")->isEnabled();
  }
  static SimReceiver& Sim(TForm1& form) { return dynamic_cast<SimReceiver&>(form.Port()); }
  // Typing as the keyboard does it, Cyrillic included.
  static void Type(QWidget* widget, const QString& text) {
    for (const QChar c : text)
      QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
  }
  template <typename T>
  static T* Child(QWidget* window, const char* name) {
    return window == nullptr ? nullptr : window->findChild<T*>(QString::fromLatin1(name));
  }

  QStringList RunScript(TForm1& form, const std::vector<ScanItem>& items,
                        const std::function<void(QStringList&)>& script) {
    return RunScanScript(form, items, skip_, script);
  }

  // Runs the dialog on its own; should it not return by itself (a fault),
  // "Стоп" ends it after a few seconds and the run counts as failed.
  static int ExecuteBounded(TFreqForm& dialog, std::uint32_t hz, bool* bounded) {
    *bounded = false;
    QTimer guard;
    guard.setSingleShot(true);
    guard.setInterval(5000);
    connect(&guard, &QTimer::timeout, &dialog, [&] {
      *bounded = true;
      dialog.Stop_BitBtnClick();
    });
    guard.start();
    return dialog.Execute(hz);
  }

 private slots:
  void init() {
    box_ = std::make_unique<ProgramSandbox>();
    ignore_.Clear();
  }

  // The whole way: the scan stops on each station of the range, the dialog
  // shows the frequency and its description, counts down once the carrier
  // has gone, steps and re-tunes; the mute line is held while scanning and
  // released during a pause; stop ends the scan with the pages enabled.
  void MainPath() {
    QVERIFY(
        box_->Write(QStringLiteral("channels.ini"), "[Channels]\n145500000=*  Вызывной канал\n"));
    auto form = Open();
    form->Settings().SetText(Setting::RxScanDelay, QStringLiteral("1"));
    SimReceiver& sim = Sim(*form);
    const QChar sep = form->Separator();

    struct Seen {
      QString shown;
      std::optional<std::int64_t> received;
    };
    QList<Seen> dialogs;
    std::vector<int> countdown;
    int step = 0;
    auto script = [&](QStringList& fail) {
      TScanForm* scan = form->ScanWindow();
      if (scan == nullptr)
        return;
      TFreqForm* dialog = scan->FreqForm();
      const QString shown =
          dialog ? Child<QLineEdit>(dialog, "F_MaskEdit")->displayText() : QString();
      const auto check = [&](bool ok, const char* what) {
        if (!ok)
          fail.append(QStringLiteral("step %1: %2").arg(step).arg(what));
      };
      // A channel tuned inside the pause is not waited for: note what it
      // receives once its loops have locked.
      const auto note = [&] {
        const std::optional<std::int64_t> received = sim.View().reception.frequency_hz;
        if (!received)
          return false;
        dialogs.append({shown, received});
        return true;
      };
      switch (step) {
        case 0:
          if (dialog == nullptr || shown != QStringLiteral("145.500.000 МГц"))
            return;
          if (!note())
            return;
          check(Child<QPlainTextEdit>(dialog, "FComment_Memo")->toPlainText() ==
                    QStringLiteral("Вызывной канал"),
                "description");
          check(Child<QCheckBox>(dialog, "Known_CheckBox")->isChecked(), "known flag");
          check(!Child<QCheckBox>(dialog, "SaveFComment_CheckBox")->isChecked(), "save box");
          check(dialog->isVisible() && dialog->isEnabled(), "dialog usable");
          check(dialog->parentWidget() == form.get(), "dialog owned by the main window");
          check(!scan->isEnabled(), "scan window inert");
          check(Page(*form, "Control_TabSheet")->isEnabled(), "control page enabled");
          check(!Page(*form, "Setup_TabSheet")->isEnabled(), "setup page disabled");
          check(!form->State().Muted && !form->State().ScanActive, "state during the pause");
          check(Child<QLineEdit>(scan, "ScanF_MaskEdit")->displayText() ==
                    QStringLiteral("145.500.000"),
                "scan window frequency");
          check(Child<QLabel>(scan, "Pass_Label")->text() == QStringLiteral("1"), "pass");
          check(Child<QLabel>(scan, "SI_Label")->text() ==
                    QStringLiteral("145,45 - 145,65 МГц (шаг 12,5 кГц)").replace(',', sep),
                "task text");
          step = 1;
          break;
        case 1:
          // The carrier holds the countdown; the status timer releases the
          // mute line.
          check(Child<QProgressBar>(dialog, "Time_ProgressBar")->value() == 0, "held");
          if (sim.View().reception.mute != 0)
            return;
          Child<QCheckBox>(dialog, "IgnoreNow_CheckBox")->click();
          Child<QToolButton>(dialog, "Up_SpeedButton")->click();
          step = 2;
          break;
        case 2:
          if (shown != QStringLiteral("145.512.500 МГц"))
            return;
          if (!note())
            return;
          check(Child<QPlainTextEdit>(dialog, "FComment_Memo")->toPlainText().isEmpty(),
                "no description");
          check(!Child<QCheckBox>(dialog, "Known_CheckBox")->isChecked(), "flags cleared");
          check(Child<QCheckBox>(dialog, "IgnoreNow_CheckBox")->isChecked(),
                "skip box keeps its state");
          // Marking the channel stores it when the dialog returns.
          Child<QCheckBox>(dialog, "Known_CheckBox")->click();
          check(Child<QCheckBox>(dialog, "SaveFComment_CheckBox")->isChecked(), "save box");
          connect(Child<QProgressBar>(dialog, "Time_ProgressBar"), &QProgressBar::valueChanged,
                  [&](int value) { countdown.push_back(value); });
          Child<QToolButton>(dialog, "This_SpeedButton")->click();
          step = 3;
          break;
        case 3:
          // Tuned again: the new catalogue entry is shown, the save box is
          // clear, and the quiet channel counts down by itself.
          if (!Child<QCheckBox>(dialog, "Known_CheckBox")->isChecked())
            return;
          if (!note())
            return;
          check(!Child<QCheckBox>(dialog, "SaveFComment_CheckBox")->isChecked(), "save box");
          step = 4;
          break;
        case 4:
          if (shown != QStringLiteral("145.600.000 МГц"))
            return;
          if (!note())
            return;
          check(!Child<QCheckBox>(dialog, "IgnoreNow_CheckBox")->isChecked(),
                "a new dialog for a new pause");
          Child<QCheckBox>(dialog, "IgnoreNow_CheckBox")->click();
          Child<QPushButton>(dialog, "Continue_BitBtn")->click();
          step = 5;
          break;
        case 5:
          // Scanning on, both stations skipped for this run: the mute line is
          // held again, and the stop button ends the scan.
          check(dialog == nullptr, "no more pauses");
          if (!form->State().Muted || sim.View().reception.mute != 1)
            return;
          check(Child<QLabel>(scan, "Pass_Label")->text().toInt() >= 1, "pass counter");
          QTest::mouseClick(Child<QPushButton>(scan, "ScanStop_BitBtn"), Qt::LeftButton);
          step = 6;
          break;
        default:
          break;
      }
    };
    // With both stations skipped a pass takes no time on the test clock, and
    // the mute line follows the status timer's real 100 ms ticks: a fast
    // machine runs hundreds of passes before the first tick, so the bound on
    // passes is wide here.
    const QStringList failures =
        RunScanScript(*form, {ScanItem{145450000, 145650000, 12500}}, skip_, script, 3000, 3000);
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
    QCOMPARE(step, 6);

    QCOMPARE(dialogs.size(), 4);
    const QStringList expected = {"145.500.000 МГц", "145.512.500 МГц", "145.512.500 МГц",
                                  "145.600.000 МГц"};
    const std::int64_t received[] = {145500000, 145512500, 145512500, 145600000};
    for (int i = 0; i < 4; ++i) {
      QCOMPARE(dialogs[i].shown, expected[i]);
      QCOMPARE(dialogs[i].received, std::optional<std::int64_t>(received[i]));
    }
    // One second of quiet in ticks of 10 ms.
    QVERIFY(!countdown.empty());
    QCOMPARE(countdown.back(), 99);
    const FreqInfo* stored = form->TheCatalogue().FindFreqInfo(number_text::HzToMHz(145512500));
    QVERIFY(stored != nullptr);
    QCOMPARE(int(stored->Known), 1);

    QVERIFY(form->ScanWindow() == nullptr);
    QVERIFY(form->findChildren<TScanForm*>().isEmpty());
    QVERIFY(form->findChildren<TFreqForm*>().isEmpty());
    QVERIFY(PagesEnabled(*form));
    QVERIFY(!form->State().Muted && !form->State().ScanActive);
    QVERIFY(box_->notices.notices.isEmpty());
    QTRY_COMPARE(Sim(*form).View().reception.mute, 0);
  }

  // One pass over the whole range of the built-in band: the scan stops on
  // every station that never goes off the air, and nowhere without one.
  void WholeBuiltInBand() {
    auto form = Open();
    const std::vector<RfBand::Station>& stations = Sim(*form).Band().Stations();
    QVERIFY(!stations.empty());
    std::int64_t low = stations.front().hz, high = low;
    for (const RfBand::Station& station : stations) {
      low = std::min(low, station.hz);
      high = std::max(high, station.hz);
    }
    QStringList paused;
    const TFreqForm* answered = nullptr;
    const QStringList failures = RunScript(
        *form, {ScanItem{std::uint32_t(low), std::uint32_t(high), 12500}}, [&](QStringList&) {
          TScanForm* scan = form->ScanWindow();
          if (scan == nullptr)
            return;
          if (TFreqForm* dialog = scan->FreqForm()) {
            const QString shown = Child<QLineEdit>(dialog, "F_MaskEdit")->displayText();
            if (dialog == answered && paused.last() == shown)
              return;
            answered = dialog;
            paused.append(shown);
            Child<QPushButton>(dialog, "Continue_BitBtn")->click();
          } else if (Child<QLabel>(scan, "Pass_Label")->text() == QStringLiteral("2")) {
            scan->ScanStop_BitBtnClick();
          }
        });
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
    QStringList on_air;
    QStringList steady;
    for (const RfBand::Station& station : stations) {
      QString digits = QString::number(station.hz).rightJustified(9, ' ');
      const QString text =
          digits.left(3) + '.' + digits.mid(3, 3) + '.' + digits.mid(6) + QStringLiteral(" МГц");
      on_air.append(text);
      if (station.on_ms == 0)
        steady.append(text);
    }
    for (const QString& text : paused)
      QVERIFY2(on_air.contains(text), qPrintable(text));
    for (const QString& text : steady)
      QVERIFY2(paused.contains(text), qPrintable(text));
    QVERIFY(form->ScanWindow() == nullptr);
    QVERIFY(PagesEnabled(*form));
  }

  // "Стоп" with "Сохранить описание частоты" checked still stores the
  // description, then ends the scan.
  void StopStoresTheDescription() {
    auto form = Open();
    int step = 0;
    auto script = [&](QStringList&) {
      TFreqForm* dialog = form->ScanWindow() ? form->ScanWindow()->FreqForm() : nullptr;
      if (dialog == nullptr || step != 0)
        return;
      auto* memo = Child<QPlainTextEdit>(dialog, "FComment_Memo");
      memo->setFocus();
      Type(memo, QStringLiteral("Вызывной"));
      QTest::keyClick(memo, Qt::Key_Return);
      Type(memo, QStringLiteral(" канал"));
      Child<QCheckBox>(dialog, "Ignore_CheckBox")->click();
      QTest::mouseClick(Child<QPushButton>(dialog, "Stop_BitBtn"), Qt::LeftButton);
      step = 1;
    };
    const QStringList failures = RunScript(*form, {ScanItem{145475000, 145550000, 12500}}, script);
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
    QCOMPARE(step, 1);
    const FreqInfo* stored = form->TheCatalogue().FindFreqInfo(number_text::HzToMHz(145500000));
    QVERIFY(stored != nullptr);
    QCOMPARE(stored->Comment, QStringLiteral("Вызывной канал"));
    QCOMPARE(int(stored->Known), 0);
    QCOMPARE(int(stored->Ignore), 1);
    QVERIFY(form->ScanWindow() == nullptr);
    QVERIFY(PagesEnabled(*form));
  }

  // A delay field without a number ends the run cleanly, at its start or at
  // the first pause, and the notice names the field.
  void FieldWithoutNumber_data() {
    QTest::addColumn<int>("setting");
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("paused");
    QTest::newRow("lock wait") << int(Setting::RxPllTimeout)
                               << "максимальное время ожидания захвата частоты" << false;
    QTest::newRow("squelch delay")
        << int(Setting::RxSqlDelay) << "задержка между установкой частоты и проверкой ШП" << false;
    QTest::newRow("pause") << int(Setting::RxScanDelay)
                           << "длительность паузы перед продолжением сканирования" << true;
  }
  void FieldWithoutNumber() {
    QFETCH(int, setting);
    QFETCH(QString, field);
    QFETCH(bool, paused);
    auto form = Open();
    form->Settings().SetText(Setting(setting), QString());
    bool scanned = false;
    const QStringList failures =
        RunScript(*form, {ScanItem{145475000, 145550000, 12500}},
                  [&](QStringList&) { scanned = scanned || form->ScanWindow() != nullptr; });
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
    QCOMPARE(box_->notices.notices.size(), 1);
    QCOMPARE(box_->notices.notices[0].first, int(Notices::kError));
    QVERIFY2(box_->notices.notices[0].second.contains(field),
             qPrintable(box_->notices.notices[0].second));
    // Tuned up to the station when the pause failed, not at all otherwise.
    QCOMPARE(form->Settings().CurrentFrequency(), paused ? 145500000u : 150000000u);
    QVERIFY(form->ScanWindow() == nullptr);
    QVERIFY(form->findChildren<TScanForm*>().isEmpty());
    QVERIFY(form->findChildren<TFreqForm*>().isEmpty());
    QVERIFY(PagesEnabled(*form));
    QVERIFY(!form->State().Muted && !form->State().ScanActive);
  }

  // Closing the main window during a pause ends the scan as "Стоп" does;
  // the window closes once the scan has ended, settings saved.
  void ClosingDuringAPause() {
    auto form = Open();
    bool closed_during_scan = false;
    const QStringList failures =
        RunScript(*form, {ScanItem{145475000, 145550000, 12500}}, [&](QStringList&) {
          TScanForm* scan = form->ScanWindow();
          if (scan == nullptr || scan->FreqForm() == nullptr || closed_during_scan)
            return;
          closed_during_scan = true;
          form->close();
        });
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
    QVERIFY(closed_during_scan);
    QVERIFY(form->ScanWindow() == nullptr);
    QTRY_VERIFY(!form->isVisible());
    QVERIFY(QFile::exists(box_->SettingsPath()));
  }

  // The scan window's own look, and Esc as its stop button.
  void ScanWindowAsShown() {
    auto form = Open();
    QVERIFY(form->findChild<TScanForm*>() == nullptr);
    TScanForm* seen = nullptr;
    const QStringList failures = RunScript(
        *form, {ScanItem{433200000, 0, 0}, ScanItem{433300000, 0, 0}}, [&](QStringList& fail) {
          TScanForm* scan = form->ScanWindow();
          if (scan == nullptr || seen != nullptr)
            return;
          seen = scan;
          if (scan->windowTitle() != QStringLiteral("Сканирование"))
            fail.append("caption");
          if (scan->windowFlags() & (Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint))
            fail.append("title-bar buttons");
          auto* edit = Child<QLineEdit>(scan, "ScanF_MaskEdit");
          if (!edit->isReadOnly() || edit->focusPolicy() != Qt::NoFocus)
            fail.append("frequency field");
          if (Child<QProgressBar>(scan, "Scan_ProgressBar")->maximum() != 1000)
            fail.append("progress bar");
          auto* label = Child<QLabel>(scan, "SI_Label");
          auto* box = Child<QGroupBox>(scan, "ScanInfo_GroupBox");
          if (label->x() != (box->width() - label->width()) / 2)
            fail.append("task text not centred");
          if (Child<QPushButton>(scan, "ScanStop_BitBtn")->text() !=
              QStringLiteral("Прервать процесс сканирования"))
            fail.append("stop button");
          QTest::keyClick(scan, Qt::Key_Escape);
        });
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
    QVERIFY(seen != nullptr);
    QVERIFY(form->ScanWindow() == nullptr);
    QVERIFY(PagesEnabled(*form));
  }

  // Esc in the carrier-found dialog is its "Стоп": on a station that stays
  // on the air the dialog stays up, and Esc ends the scan, also from the
  // description.
  void EscInTheDialogStopsTheScan_data() {
    QTest::addColumn<bool>("in_memo");
    QTest::newRow("from the buttons") << false;
    QTest::newRow("from the description") << true;
  }
  void EscInTheDialogStopsTheScan() {
    QFETCH(bool, in_memo);
    auto form = Open();
    bool pressed = false;
    const QStringList failures =
        RunScript(*form, {ScanItem{145475000, 145550000, 12500}}, [&](QStringList&) {
          TScanForm* scan = form->ScanWindow();
          TFreqForm* dialog = scan != nullptr ? scan->FreqForm() : nullptr;
          if (dialog == nullptr || pressed)
            return;
          pressed = true;
          QWidget* target = dialog;
          if (in_memo) {
            target = Child<QPlainTextEdit>(dialog, "FComment_Memo");
            target->setFocus();
          }
          QTest::keyClick(target, Qt::Key_Escape);
        });
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
    QVERIFY(pressed);
    QVERIFY(form->ScanWindow() == nullptr);
    QVERIFY(PagesEnabled(*form));
    QVERIFY(!form->State().Muted && !form->State().ScanActive);
  }

  // "Пауза" down holds the countdown however long it stays down; once it is
  // up again, the pause counts down and the dialog returns by itself.
  void PauseButtonHoldsTheCountdown() {
    auto form = Open();
    form->Settings().SetText(Setting::RxScanDelay, QStringLiteral("1"));
    TFreqForm dialog(form.get(), form->TheCatalogue(), form->Settings(), form->Lines());
    auto* pause = Child<QToolButton>(&dialog, "Pause_SpeedButton");
    auto* bar = Child<QProgressBar>(&dialog, "Time_ProgressBar");
    QVERIFY(pause->isCheckable());
    int held_value = -1;
    bool released = false;
    QTimer::singleShot(0, &dialog, [&] { pause->click(); });
    // A good while later, measured in the dialog's own ticks of 10 ms: the
    // clock of the test moves only when read.
    QTimer::singleShot(200, &dialog, [&] {
      held_value = bar->value();
      pause->click();
      released = true;
    });
    const std::size_t sleeps = box_->time.sleeps.size();
    bool bounded = false;
    QCOMPARE(ExecuteBounded(dialog, 145500000, &bounded), 0);
    QVERIFY(!bounded);
    QVERIFY(released);
    QCOMPARE(held_value, 0);
    // The whole pause was counted after the release: 99 sleeps of 10 ms.
    QCOMPARE(box_->time.sleeps.size() - sleeps, std::size_t(99));
  }

  // The dialog on its own: each button's result code, the skip box, and a
  // pause of 0 seconds that returns at once.
  void DialogResults_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("skip");
    QTest::addColumn<QString>("delay");
    QTest::addColumn<int>("code");
    QTest::newRow("countdown elapsed") << QString() << false << "10" << 0;
    QTest::newRow("ScanDelay 0") << QString() << false << "0" << 0;
    QTest::newRow("Продолжить") << "Continue_BitBtn" << false << "10" << 0;
    QTest::newRow("Продолжить, skip this run") << "Continue_BitBtn" << true << "10" << 20;
    QTest::newRow("Стоп") << "Stop_BitBtn" << false << "10" << 2;
    QTest::newRow("Каналом ниже") << "Down_SpeedButton" << false << "10" << 10;
    QTest::newRow("Переустановить") << "This_SpeedButton" << false << "10" << 11;
    QTest::newRow("Каналом выше, skip") << "Up_SpeedButton" << true << "10" << 32;
  }
  void DialogResults() {
    QFETCH(QString, button);
    QFETCH(bool, skip);
    QFETCH(QString, delay);
    QFETCH(int, code);
    auto form = Open();
    form->Settings().SetText(Setting::RxScanDelay, delay);
    TFreqForm dialog(form.get(), form->TheCatalogue(), form->Settings(), form->Lines());
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Текущая частота"));
    Child<QCheckBox>(&dialog, "IgnoreNow_CheckBox")->setChecked(skip);
    if (!button.isEmpty()) {
      QTimer::singleShot(0, &dialog, [&] { dialog.findChild<QAbstractButton*>(button)->click(); });
    }
    const std::size_t sleeps = box_->time.sleeps.size();
    bool bounded = false;
    QCOMPARE(ExecuteBounded(dialog, 145500000, &bounded), code);
    QVERIFY(!bounded);
    QVERIFY(dialog.isVisible());
    if (delay == "0")
      QCOMPARE(box_->time.sleeps.size(), sleeps);
    // Nothing was marked, so nothing was stored.
    QVERIFY(form->TheCatalogue().FindFreqInfo(number_text::HzToMHz(145500000)) == nullptr);
  }

  // Typing checks the save box; entering the memo without typing holds the
  // countdown but does not.
  void EditingHoldsTheCountdown_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("saved");
    QTest::newRow("entered only") << QString() << false;
    QTest::newRow("typed") << "маяк" << true;
  }
  void EditingHoldsTheCountdown() {
    QFETCH(QString, typed);
    QFETCH(bool, saved);
    auto form = Open();
    form->Settings().SetText(Setting::RxScanDelay, QStringLiteral("1"));
    TFreqForm dialog(form.get(), form->TheCatalogue(), form->Settings(), form->Lines());
    auto* memo = Child<QPlainTextEdit>(&dialog, "FComment_Memo");
    auto* bar = Child<QProgressBar>(&dialog, "Time_ProgressBar");
    int held_value = -1;
    bool save_box = false;
    QTimer::singleShot(0, &dialog, [&] {
      QApplication::setActiveWindow(&dialog);
      memo->setFocus(Qt::MouseFocusReason);
      if (!typed.isEmpty())
        Type(memo, typed);
    });
    QTimer::singleShot(100, &dialog, [&] {
      held_value = bar->value();
      save_box = Child<QCheckBox>(&dialog, "SaveFComment_CheckBox")->isChecked();
      Child<QPushButton>(&dialog, "Continue_BitBtn")->click();
    });
    bool bounded = false;
    QCOMPARE(ExecuteBounded(dialog, 145500000, &bounded), 0);
    QVERIFY(!bounded);
    QCOMPARE(held_value, 0);
    QCOMPARE(save_box, saved);
    const FreqInfo* stored = form->TheCatalogue().FindFreqInfo(number_text::HzToMHz(145500000));
    QCOMPARE(stored != nullptr, saved);
    if (saved)
      QCOMPARE(stored->Comment, typed);
  }
};

VEXA_REGISTER_TEST(ScanWindowTest)
#include "scan_window_test.moc"
