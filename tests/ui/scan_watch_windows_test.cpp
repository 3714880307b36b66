#include "activity/activity_log.h"
#include "activity/activity_store.h"
#include "activity/hit_queries.h"
#include "activity/hit_record.h"
#include "catalogue/catalogue.h"
#include "core/number_text.h"
#include "scan/ignore_list.h"
#include "scan/lockout_list.h"
#include "scan/priority_list.h"
#include "scan/scan_item.h"
#include "scan/scan_skip_adapter.h"
#include "scan/scan_watch_store.h"
#include "support/dialog_answerer.h"
#include "support/logged_records.h"
#include "support/program_sandbox.h"
#include "support/scan_script.h"
#include "support/test_registry.h"
#include "ui/activity_form.h"
#include "ui/catalogue_exchange_menu.h"
#include "ui/freq_form.h"
#include "ui/freq_inp.h"
#include "ui/freq_page.h"
#include "ui/lockout_menu.h"
#include "ui/scan.h"
#include "ui/scan_page.h"
#include "ui/vexa_main.h"
#include "ui/watch_form.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDateTimeEdit>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace {

constexpr std::uint32_t kStation = 145500000;

template <typename T>
T* Child(QWidget* window, const char* name) {
  return window == nullptr ? nullptr : window->findChild<T*>(QString::fromLatin1(name));
}

TFreqForm* Dialog(TForm1& form) {
  return form.ScanWindow() != nullptr ? form.ScanWindow()->FreqForm() : nullptr;
}

QString Shown(QWidget* window, const char* name) {
  return Child<QLineEdit>(window, name)->displayText();
}

// Every visible control of `root` lies inside its parent and shows its
// caption whole; neighbours do not cover each other.
void CheckNothingClipped(QWidget* root, const QString& where) {
  QList<QWidget*> widgets = root->findChildren<QWidget*>();
  widgets.append(root);
  for (QWidget* widget : widgets) {
    if (!widget->isVisible() || widget->isWindow())
      continue;
    QWidget* parent = widget->parentWidget();
    if (parent->inherits("QAbstractSpinBox") || parent->inherits("QAbstractScrollArea") ||
        widget->inherits("QScrollBar") || parent->inherits("QScrollBar"))
      continue;
    const QString what = where + QStringLiteral(": ") + widget->objectName() + QLatin1Char(' ') +
                         widget->metaObject()->className();
    QVERIFY2(parent->rect().contains(widget->geometry()), qPrintable(what));
    if (auto* frame = qobject_cast<QGroupBox*>(widget)) {
      QVERIFY2(frame->fontMetrics().horizontalAdvance(frame->title()) + 16 <= frame->width(),
               qPrintable(what));
    } else if (qobject_cast<QLabel*>(widget) != nullptr ||
               // A picture button has no caption to cut.
               (qobject_cast<QAbstractButton*>(widget) != nullptr &&
                !static_cast<QAbstractButton*>(widget)->text().isEmpty()) ||
               qobject_cast<QAbstractSpinBox*>(widget) != nullptr) {
      QVERIFY2(widget->sizeHint().width() <= widget->width(), qPrintable(what));
      QVERIFY2(widget->sizeHint().height() <= widget->height() + 2, qPrintable(what));
    }
    QList<QWidget*> siblings;
    for (QWidget* child : widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (child->isVisible() && !child->isWindow())
        siblings.append(child);
    }
    for (qsizetype a = 0; a < siblings.size(); ++a) {
      for (qsizetype b = a + 1; b < siblings.size(); ++b) {
        QVERIFY2(!siblings[a]->geometry().intersects(siblings[b]->geometry()),
                 qPrintable(where + QStringLiteral(": ") + siblings[a]->objectName() +
                            QStringLiteral(" / ") + siblings[b]->objectName()));
      }
    }
  }
}

void SaveShot(QWidget* window, const QString& name) {
  const QString dir = qEnvironmentVariable("VEXA_SCREENSHOT_DIR");
  if (!dir.isEmpty())
    window->grab().save(QDir(dir).filePath(name + QStringLiteral(".png")));
}

}  // namespace

// Timed lockouts and the priority watch as the user meets them: the
// carrier-found dialog's lockout button, the activity log's rows, the
// window of both lists, the frequencies grid's menu, the settings file, and
// scans on the simulated receiver that obey them.
class ScanWatchWindowsTest : public QObject {
  Q_OBJECT

  std::unique_ptr<ProgramSandbox> box_;
  IgnoreList ignore_;
  ScanSkipAdapter skip_{ignore_, {}};

  std::unique_ptr<TForm1> Open(const QByteArray& band, const QByteArray& settings = {}) {
    box_->Write(QStringLiteral("band.txt"), band);
    box_->WriteSettings("[Simulator]\r\nBand=band.txt\r\n" + settings);
    auto form = box_->Make();
    form->Settings().SetChoice(Setting::RxHwDelay, 0);
    form->Settings().SetChoice(Setting::RxHwDelayMul, 0);
    form->Settings().SetText(Setting::RxScanDelay, QStringLiteral("1"));
    form->show();
    return form;
  }

  QStringList Scan(TForm1& form, std::vector<ScanItem> items,
                   const std::function<void(QStringList&)>& script) {
    return RunScanScript(form, items, skip_, script);
  }

 private slots:
  void init() {
    box_ = std::make_unique<ProgramSandbox>();
    ignore_.Clear();
  }
  void cleanup() { box_.reset(); }

  // A lockout chosen in the carrier-found dialog ends the pause as
  // "Продолжить" does, keeps the frequency out of the rest of the scan, is
  // logged as an outcome of its own, and reaches the settings file at
  // shut-down with its end as ISO 8601 UTC text.
  void DialogLockout_data() {
    QTest::addColumn<int>("choice");
    QTest::addColumn<std::int64_t>("length_ms");
    QTest::newRow("10 минут") << 0 << LockoutMenu::kTenMinutesMs;
    QTest::newRow("1 час") << 1 << LockoutMenu::kOneHourMs;
    // Until 15:30 on the clock's day, given in local time.
    QTest::newRow("до указанного времени") << 2 << std::int64_t{3 * 3600000 + 30 * 60000};
  }
  void DialogLockout() {
    QFETCH(int, choice);
    QFETCH(std::int64_t, length_ms);
    auto form = Open("145500000 3\n");
    const std::int64_t clock_start = box_->time.utc_start_ms;
    std::int64_t chosen_at = 0;
    int pauses = 0;
    DialogAnswerer<QDialog> until({[&](QDialog* dialog) {
      auto* edit = Child<QDateTimeEdit>(dialog, "LockoutUntil_DateTimeEdit");
      QVERIFY(edit != nullptr);
      edit->setDateTime(QDateTime::fromMSecsSinceEpoch(clock_start + length_ms).toLocalTime());
      dialog->accept();
    }});
    const QStringList failures =
        Scan(*form, {ScanItem{145450000, 145650000, 12500}}, [&](QStringList& fail) {
          TFreqForm* dialog = Dialog(*form);
          TScanForm* scan = form->ScanWindow();
          if (scan == nullptr)
            return;
          if (dialog != nullptr && dialog->isVisible() && pauses == 0) {
            ++pauses;
            auto* button = Child<QToolButton>(dialog, "Lockout_SpeedButton");
            if (button == nullptr || button->menu() != &dialog->Lockouts()) {
              fail.append(QStringLiteral("no lockout button with its menu"));
              return;
            }
            chosen_at = form->UtcNowMs();
            QAction* actions[] = {dialog->Lockouts().TenMinutes(), dialog->Lockouts().OneHour(),
                                  dialog->Lockouts().Until()};
            actions[choice]->trigger();
            return;
          }
          if (dialog != nullptr && pauses > 0 && dialog->isVisible())
            fail.append(QStringLiteral("paused again on ") + Shown(dialog, "F_MaskEdit"));
          if (scan->Engine().Pass() >= 4)
            scan->RequestStop();
        });
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
    QCOMPARE(pauses, 1);
    QCOMPARE(until.Answered(), choice == 2 ? 1 : 0);

    const std::optional<std::int64_t> ends = form->Lockouts().Until(kStation);
    QVERIFY(ends.has_value());
    if (choice == 2) {
      QCOMPARE(*ends, clock_start + length_ms);
    } else {
      // From the moment it was chosen, on the program's clock.
      QVERIFY(*ends >= chosen_at + length_ms && *ends <= chosen_at + length_ms + 1000);
    }
    const std::vector<HitRecord> records = LoggedRecords(*form);
    QCOMPARE(records.size(), std::size_t(1));
    QCOMPARE(records[0].frequency_hz, kStation);
    QCOMPARE(records[0].outcome, QStringLiteral("lockedout"));
    QVERIFY(!records[0].priority);

    form->close();
    const QString line = QStringLiteral("145500000=") + ScanWatchStore::FormatUtc(*ends);
    QVERIFY2(QString::fromUtf8(box_->ReadSettings()).contains(QStringLiteral("[Lockouts]")),
             box_->ReadSettings().constData());
    QVERIFY2(QString::fromUtf8(box_->ReadSettings()).contains(line), qPrintable(line));
  }

  // A station on a priority frequency stops the scan there, in the same
  // dialog (its title says so), logged as priority; the scan window meanwhile
  // works on its range. The watch is set up through its window: the
  // frequency typed into the input dialog, the interval on the spin box.
  void PriorityPauseThroughTheWindows() {
    auto form = Open("145500000 3\n");
    Child<QPushButton>(&form->ScanSheet(), "Watch_BitBtn")->click();
    TWatchForm* watch = form->WatchWindow();
    QVERIFY(watch != nullptr && watch->isVisible());
    {
      DialogAnswerer<TFreqInputForm> answer({[](TFreqInputForm* dialog) {
        auto* edit = Child<QLineEdit>(dialog, "Edit2");
        QTest::keyClicks(edit, QStringLiteral("145.5"));
        QTest::keyClick(edit, Qt::Key_Return);
      }});
      Child<QPushButton>(watch, "PriorityAdd_BitBtn")->click();
      QCOMPARE(answer.Answered(), 1);
    }
    QCOMPARE(form->Priority().Frequencies(), (std::vector<std::uint32_t>{kStation}));
    auto* interval = Child<QSpinBox>(watch, "PriorityInterval_SpinBox");
    interval->setValue(0);
    QCOMPARE(interval->text(), QStringLiteral("выкл."));
    QCOMPARE(form->Priority().Interval(), 0);
    interval->setValue(1);
    QCOMPARE(form->Priority().Interval(), 1);

    QStringList titles;
    QStringList in_range;
    const QStringList failures =
        Scan(*form, {ScanItem{146000000, 146500000, 12500}}, [&](QStringList&) {
          TScanForm* scan = form->ScanWindow();
          if (scan == nullptr)
            return;
          TFreqForm* dialog = Dialog(*form);
          if (dialog != nullptr && dialog->isVisible() && dialog->isEnabled()) {
            if (Shown(dialog, "F_MaskEdit") != QStringLiteral("145.500.000 МГц"))
              return;
            titles.append(dialog->windowTitle());
            Child<QPushButton>(dialog, titles.size() < 2 ? "Continue_BitBtn" : "Stop_BitBtn")
                ->click();
            return;
          }
          const QString shown = Shown(scan, "ScanF_MaskEdit");
          if (shown.startsWith(QStringLiteral("146.")) && !in_range.contains(shown))
            in_range.append(shown);
        });
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
    QCOMPARE(titles.size(), 2);
    for (const QString& title : titles)
      QCOMPARE(title, QStringLiteral("Текущая частота (приоритетная)"));
    // Between the two looks the scan went on with its range.
    QVERIFY(in_range.size() >= 3);
    const std::vector<HitRecord> records = LoggedRecords(*form);
    QCOMPARE(records.size(), std::size_t(2));
    for (const HitRecord& record : records) {
      QCOMPARE(record.frequency_hz, kStation);
      QVERIFY(record.priority);
    }
    QCOMPARE(records[1].outcome, QStringLiteral("stopped"));

    form->close();
    const QString file = QString::fromUtf8(box_->ReadSettings());
    QVERIFY(file.contains(QStringLiteral("[Priority]")));
    const QString text = QStringLiteral("0=145,5").replace(QLatin1Char(','), form->Separator());
    QVERIFY2(file.contains(text), qPrintable(file));
    QVERIFY(file.contains(QStringLiteral("PriorityInterval=1")));
  }

  // A lockout lifted in the window while the scan runs: the scan stops on
  // the station from then on. The window is no part of the pages a scan
  // disables.
  void LiftInTheRunningScan() {
    auto form = Open("145500000 3\n");
    form->Lockouts().Lock(kStation, form->UtcNowMs() + LockoutMenu::kOneHourMs);
    form->ShowWatchWindow();
    TWatchForm* watch = form->WatchWindow();
    auto* lift = Child<QPushButton>(watch, "LockoutLift_BitBtn");
    auto* view = Child<QListView>(watch, "Lockouts_ListBox");
    QVERIFY(!lift->isEnabled());
    int lifted_at_pass = 0;
    int paused_at_pass = 0;
    const QStringList failures =
        Scan(*form, {ScanItem{145450000, 145650000, 12500}}, [&](QStringList& fail) {
          TScanForm* scan = form->ScanWindow();
          if (scan == nullptr)
            return;
          if (TFreqForm* dialog = Dialog(*form); dialog != nullptr && dialog->isVisible()) {
            if (paused_at_pass == 0)
              paused_at_pass = scan->Engine().Pass();
            Child<QPushButton>(dialog, "Stop_BitBtn")->click();
            return;
          }
          // A pass takes well under a millisecond here, so the script may
          // first see the scan in a later pass than the third.
          if (lifted_at_pass == 0 && scan->Engine().Pass() >= 3) {
            if (!watch->isEnabled() || !view->isEnabled()) {
              fail.append(QStringLiteral("the window is disabled during the scan"));
              return;
            }
            view->setCurrentIndex(form->Lockouts().index(0));
            if (!lift->isEnabled()) {
              fail.append(QStringLiteral("lift button disabled with a row selected"));
              return;
            }
            QTest::mouseClick(lift, Qt::LeftButton);
            lifted_at_pass = scan->Engine().Pass();
          }
        });
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
    QVERIFY(lifted_at_pass >= 3);
    QVERIFY(form->Lockouts().IsEmpty());
    // Not before it was lifted, and in the pass it was lifted or the next.
    QVERIFY2(paused_at_pass == lifted_at_pass || paused_at_pass == lifted_at_pass + 1,
             qPrintable(QStringLiteral("lifted in pass %1, paused in pass %2")
                            .arg(lifted_at_pass)
                            .arg(paused_at_pass)));
  }

  // Start-up reads both sections: a lockout that has ended is dropped, one
  // that has not is listed with the time it has left; priority texts with
  // either separator read, a repeated frequency once. Shut-down writes back
  // only what is still active.
  void SettingsFileAtStartAndShutDown() {
    const QByteArray settings =
        "[Lockouts]\r\n"
        "145500000=2026-12-15T11:00:00Z\r\n"  // ended an hour before the clock's start
        "145525000=2026-12-15T12:10:00Z\r\n"
        "433075000=2026-12-18T16:00:00Z\r\n"
        "[Priority]\r\n0=145,5\r\n1=433.075\r\n2=145.5\r\n3=не частота\r\n"
        "[Receiver]\r\nPriorityInterval=3\r\n";
    auto form = Open("", settings);
    QCOMPARE(form->Lockouts().Count(), 2);
    QVERIFY(!form->Lockouts().Until(145500000).has_value());
    QCOMPARE(form->Priority().Frequencies(), (std::vector<std::uint32_t>{145500000, 433075000}));
    QCOMPARE(form->Priority().Interval(), 3);

    form->ShowWatchWindow();
    TWatchForm* watch = form->WatchWindow();
    QCOMPARE(Child<QSpinBox>(watch, "PriorityInterval_SpinBox")->value(), 3);
    const QAbstractItemModel* rows = Child<QListView>(watch, "Lockouts_ListBox")->model();
    const QString sep = QString(form->Separator());
    QCOMPARE(rows->data(rows->index(0, 0)).toString(),
             QStringLiteral("145") + sep + QStringLiteral("525 — 10 мин 00 с"));
    QCOMPARE(rows->data(rows->index(1, 0)).toString(),
             QStringLiteral("433") + sep + QStringLiteral("075 — 3 дн. 4 ч"));
    QVERIFY(!Child<QLabel>(watch, "LockoutsEmpty_Label")->isVisible());
    // Eleven minutes on, the first one has run out and leaves the list.
    box_->time.now_us += 11 * 60 * 1000000LL;
    watch->Tick();
    QCOMPARE(form->Lockouts().Count(), 1);
    QCOMPARE(form->Lockouts().At(0).hz, 433075000u);

    form->close();
    const QString file = QString::fromUtf8(box_->ReadSettings());
    QVERIFY2(file.contains(QStringLiteral("[Lockouts]\r\n433075000=2026-12-18T16:00:00Z\r\n")),
             qPrintable(file));
    QVERIFY(!file.contains(QStringLiteral("145525000=")));
    QVERIFY(!file.contains(QStringLiteral("145500000=2026")));
    const QString priority =
        QStringLiteral("[Priority]\r\n0=145,5\r\n1=433,075\r\n").replace(QLatin1Char(','), sep);
    QVERIFY2(file.contains(priority), qPrintable(file));
  }

  // The lists' own buttons: delete a priority frequency, lift a lockout;
  // nothing happens without a selection.
  void WindowButtons() {
    auto form = Open("");
    form->Priority().Add(145500000);
    form->Priority().Add(433075000);
    form->Lockouts().Lock(145500000, form->UtcNowMs() + 60000);
    form->Lockouts().Lock(146000000, form->UtcNowMs() + 60000);
    form->ShowWatchWindow();
    TWatchForm* watch = form->WatchWindow();
    auto* del = Child<QToolButton>(watch, "PriorityDel_SpeedButton");
    del->click();
    QCOMPARE(form->Priority().Count(), 2);
    Child<QListView>(watch, "Priority_ListBox")->setCurrentIndex(form->Priority().index(0));
    del->click();
    QCOMPARE(form->Priority().Frequencies(), (std::vector<std::uint32_t>{433075000}));
    auto* lift = Child<QPushButton>(watch, "LockoutLift_BitBtn");
    Child<QListView>(watch, "Lockouts_ListBox")->setCurrentIndex(form->Lockouts().index(1));
    lift->click();
    QCOMPARE(form->Lockouts().Count(), 1);
    QCOMPARE(form->Lockouts().At(0).hz, 145500000u);
    QVERIFY(!lift->isEnabled());
    for (QWidget* widget : watch->findChildren<QWidget*>()) {
      if (qobject_cast<QAbstractButton*>(widget) || qobject_cast<QAbstractItemView*>(widget) ||
          qobject_cast<QAbstractSpinBox*>(widget))
        QVERIFY2(!widget->accessibleName().isEmpty(), qPrintable(widget->objectName()));
    }
    // Esc closes the window; the scan page's button brings it back.
    QTest::keyClick(watch, Qt::Key_Escape);
    QVERIFY(!watch->isVisible());
    Child<QPushButton>(&form->ScanSheet(), "Watch_BitBtn")->click();
    QCOMPARE(form->WatchWindow(), watch);
    QVERIFY(watch->isVisible());
  }

  // The activity log's row menu locks the row's frequency out and lifts the
  // lockout again; "Снять блокировку" is offered only for a locked frequency.
  void ActivityRowLockout() {
    {
      ActivityStore store(box_->Path(ActivityStore::FileName()));
      QVERIFY(store.Open(ActivityStore::Mode::kWrite));
      HitRecord r;
      r.started_ms = 1797335000000;
      r.ended_ms = r.started_ms + 5000;
      r.frequency_hz = 145600000;
      r.outcome = QStringLiteral("timeout");
      r.task = QStringLiteral("задание");
      QVERIFY(store.Append(r));
    }
    auto form = Open("");
    form->ShowActivityLog();
    TActivityForm* window = form->ActivityWindow();
    auto* table = Child<QTableView>(window, "Hits_TableView");
    table->selectRow(0);
    QAction* lift = window->findChild<QAction*>(QStringLiteral("Lift_Action"));
    QVERIFY(window->RowActions().contains(window->Lockouts().menuAction()));
    QVERIFY(window->RowActions().contains(lift));
    QVERIFY(!lift->isEnabled());
    const std::int64_t before = form->UtcNowMs();
    window->Lockouts().OneHour()->trigger();
    const std::optional<std::int64_t> ends = form->Lockouts().Until(145600000);
    QVERIFY(ends && *ends >= before + LockoutMenu::kOneHourMs &&
            *ends <= before + LockoutMenu::kOneHourMs + 1000);
    QVERIFY(lift->isEnabled());
    lift->trigger();
    QVERIFY(form->Lockouts().IsEmpty());
    QVERIFY(!lift->isEnabled());
  }

  // The frequencies grid's menu puts the current row's frequency into the
  // priority list and takes it out again.
  void FrequenciesMenuPriority() {
    QVERIFY(box_->Write(QStringLiteral("channels.ini"),
                        "[Channels]\n145500000=*  Вызывной\n433075000=   LPD 1\n"));
    auto form = Open("");
    FreqPage& page = form->FreqSheet();
    form->MainPageControl().setCurrentWidget(&page);
    page.Grid()->setCurrentIndex(page.Grid()->model()->index(1, 0));
    QMenu& menu = page.Exchange().Menu();
    QAction* action = page.PriorityAction();
    QCOMPARE(menu.actions().value(0), action);
    emit menu.aboutToShow();
    QCOMPARE(action->text(), QStringLiteral("Добавить в приоритетные"));
    action->trigger();
    QCOMPARE(form->Priority().Frequencies(), (std::vector<std::uint32_t>{433075000}));
    emit menu.aboutToShow();
    QCOMPARE(action->text(), QStringLiteral("Убрать из приоритетных"));
    action->trigger();
    QVERIFY(form->Priority().Frequencies().empty());
    // The window of both lists is a click away here too.
    QCOMPARE(menu.actions().value(1), page.WatchAction());
    page.WatchAction()->trigger();
    QVERIFY(form->WatchWindow() != nullptr && form->WatchWindow()->isVisible());
  }

  // Nothing is clipped or covered: the scan page with its new button, the
  // window with both lists filled (long rows included), the lockout-time
  // question, and the carrier-found dialog with its lockout button.
  void NothingClipped() {
    auto form = Open("");
    const std::int64_t now = form->UtcNowMs();
    for (int i = 0; i < 12; ++i) {
      form->Priority().Add(1200000000u + static_cast<std::uint32_t>(i) * 12345678u);
      form->Lockouts().Lock(1200000000u + static_cast<std::uint32_t>(i) * 12345678u,
                            now + (i + 1) * 9 * 86400000LL);
    }
    form->MainPageControl().setCurrentWidget(&form->ScanSheet());
    CheckNothingClipped(&form->ScanSheet(), QStringLiteral("scan page"));
    SaveShot(form.get(), QStringLiteral("scan_page_watch"));

    form->ShowWatchWindow();
    TWatchForm* watch = form->WatchWindow();
    CheckNothingClipped(watch, QStringLiteral("watch window"));
    // The longest row fits the list without a horizontal scroll.
    auto* view = Child<QListView>(watch, "Lockouts_ListBox");
    const QString longest = view->model()->data(view->model()->index(11, 0)).toString();
    QVERIFY2(view->fontMetrics().horizontalAdvance(longest) <= view->viewport()->width(),
             qPrintable(longest));
    SaveShot(watch, QStringLiteral("watch_window"));

    TFreqForm dialog(form.get(), form->TheCatalogue(), form->Settings(), form->Lines());
    dialog.show();
    CheckNothingClipped(&dialog, QStringLiteral("carrier-found dialog"));
    SaveShot(&dialog, QStringLiteral("carrier_dialog_lockout"));

    bool checked = false;
    DialogAnswerer<QDialog> until({[&](QDialog* asked) {
      CheckNothingClipped(asked, QStringLiteral("lockout time"));
      SaveShot(asked, QStringLiteral("lockout_until"));
      checked = true;
      asked->reject();
    }});
    QVERIFY(!LockoutMenu::AskUntil(&dialog, now).has_value());
    QVERIFY(checked);
  }
};

VEXA_REGISTER_TEST(ScanWatchWindowsTest)
#include "scan_watch_windows_test.moc"
