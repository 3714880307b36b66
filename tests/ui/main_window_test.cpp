/*
 * Runs the main window inside a ProgramSandbox and checks what the user sees, what is taken from
 * the settings file at start and what is saved on closing. Tests that need settings write the file
 * before Make, since the form reads it while starting. close() does the saving, so the file is
 * read back only after it. Problems the program reports end up in the sandbox's notices and
 * errors, which the tests count.
 */
#include "core/conversion_error.h"
#include "core/profile_file.h"
#include "sim/sim_receiver.h"
#include "support/program_sandbox.h"
#include "support/test_registry.h"
#include "ui/status_panels.h"
#include "ui/vexa_application.h"
#include "ui/vexa_main.h"

#include <QFile>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

class MainWindowTest : public QObject {
  Q_OBJECT

  std::unique_ptr<ProgramSandbox> box_;

 private slots:
  // A new sandbox for each test function and data row, so the counts of notices and errors start
  // afresh.
  void init() { box_ = std::make_unique<ProgramSandbox>(); }

  void WindowAsTheUserSeesIt() {
    auto form = box_->Make();
    form->show();
    QCOMPARE(form->windowTitle(),
             QStringLiteral("Программа управления приемником на базе СК ТВ и LC72131"));
    QCOMPARE(form->size(), QSize(465, 402));
    QTabWidget& pages = form->MainPageControl();
    QCOMPARE(pages.count(), 4);
    // Captions and object names run in parallel, in tab order.
    const QStringList captions = {"Управление", "Сканирование", "Частоты", "Настройка"};
    const QStringList names = {"Control_TabSheet", "Scan_TabSheet", "Freq_TabSheet",
                               "Setup_TabSheet"};
    for (int i = 0; i < 4; ++i) {
      QCOMPARE(pages.tabText(i), captions[i]);
      QCOMPARE(pages.widget(i)->objectName(), names[i]);
    }
    QCOMPARE(pages.currentIndex(), 0);
    QCOMPARE(pages.geometry(), QRect(8, 8, 449, 345));
    auto* mark = form->findChild<QLabel*>(QStringLiteral("Simulator_Label"));
    QVERIFY(mark != nullptr && mark->isVisible());
    QCOMPARE(form->StatusBar().height(), 26);
    // QRect::bottom() is top + height - 1, so a bar 26 high starting at 376 ends at 401, the last
    // row of the 402-high window.
    QCOMPARE(form->StatusBar().geometry().bottom(), 401);
    QVERIFY(form->Timer1().isActive());
    QCOMPARE(form->Timer1().interval(), 100);
  }

  // The picture and the label exist only while there is a message: an empty text removes them, and
  // on an empty line it creates nothing.
  void MessageLine() {
    auto form = box_->Make();
    form->ShowStatusMessage(QString());
    QVERIFY(form->MessageImage() == nullptr && form->MessageLabel() == nullptr);
    form->ShowStatusMessage(QStringLiteral("первое"));
    form->ShowStatusMessage(QStringLiteral("второе"));
    // No events are processed between the two messages, so an old label merely waiting for
    // deleteLater would still be found and counted here.
    QCOMPARE(form->findChildren<QLabel*>(QStringLiteral("MessageImage")).size(), 1);
    QCOMPARE(form->findChildren<QLabel*>(QStringLiteral("MessageLabel")).size(), 1);
    QCOMPARE(form->MessageLabel()->text(), QStringLiteral("второе"));
    QCOMPARE(form->MessageImage()->geometry(), QRect(10, 358, 16, 16));
    QCOMPARE(form->MessageLabel()->pos(), QPoint(30, 360));
    form->ShowStatusMessage(QString());
    QVERIFY(form->MessageImage() == nullptr && form->MessageLabel() == nullptr);
  }

  // The rows sit on panel edges: 175 still belongs to panel 1 and 176 to panel 2, while 350 is the
  // last x of panel 5 and 351 lies beyond the panels.
  void StatusBarHints_data() {
    QTest::addColumn<int>("x");
    QTest::addColumn<bool>("muted");
    QTest::addColumn<QString>("hint");
    QTest::newRow("panel 0") << 0 << false
                             << QStringLiteral("Состояние и частота гетеродина селектора каналов");
    QTest::newRow("panel 1 at 175")
        << 175 << false << QStringLiteral("Состояние и частота настройки синтезатора LC72131");
    QTest::newRow("panel 1 at 88")
        << 88 << false << QStringLiteral("Состояние и частота настройки синтезатора LC72131");
    QTest::newRow("panel 2") << 176 << false
                             << QStringLiteral(
                                    "Индикатор уровня сигнала по данным с АЦП селектора");
    QTest::newRow("panel 3") << 260 << false << QStringLiteral("Индикатор срабатывания ШП");
    QTest::newRow("panel 4") << 280 << false << QStringLiteral("Звук включен");
    QTest::newRow("panel 4 muted") << 280 << true << QStringLiteral("Звук отключен");
    QTest::newRow("panel 5") << 350 << false
                             << QStringLiteral("Текущая частота настройки приемника");
    // "-" is the tool tip the bar starts with, so finding it again means the move changed nothing.
    QTest::newRow("beyond: unchanged") << 351 << false << QStringLiteral("-");
  }
  void StatusBarHints() {
    QFETCH(int, x);
    QFETCH(bool, muted);
    QFETCH(QString, hint);
    auto form = box_->Make();
    StatusPanels& bar = form->StatusBar();
    QCOMPARE(bar.toolTip(), QStringLiteral("-"));
    // Set before the move, because the move is what picks the hint for panel 4.
    form->State().Muted = muted;
    bar.MouseMoveAt(x);
    QCOMPARE(bar.toolTip(), hint);
  }

  // left and top are the saved values, x and y the place where the window must appear. Negative
  // values are raised to 0, each axis by itself: -40 and -1 both give 0.
  void WindowPosition_data() {
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::newRow("moved") << 599 << 449 << 599 << 449;
    QTest::newRow("negative") << -40 << -1 << 0 << 0;
  }
  void WindowPosition() {
    QFETCH(int, left);
    QFETCH(int, top);
    QFETCH(int, x);
    QFETCH(int, y);
    QVERIFY(box_->WriteSettings(
        QStringLiteral("[Window]\nLeft=%1\nTop=%2\n").arg(left).arg(top).toUtf8()));
    auto form = box_->Make();
    form->show();
    QCOMPARE(form->pos(), QPoint(x, y));
  }

  // From 600 across and 450 down the saved place is not used, while 599 and 449 in the rows above
  // still are. Where the window then appears is up to the platform, so the test can only say where
  // it is not.
  void EdgesAtTheLimitStayWhereTheyAre() {
    QVERIFY(box_->WriteSettings("[Window]\nLeft=600\nTop=450\n"));
    auto form = box_->Make();
    form->show();
    QVERIFY(form->x() != 600);
    QVERIFY(form->y() != 450);
  }

  // A saved frequency whose plan the chips cannot take with the saved
  // settings: start-up writes neither chip and says why on the message line,
  // and the frequency is saved back as it was, start after start.
  void RefusedPlanAtStartKeepsTheSavedFrequency_data() {
    QTest::addColumn<QByteArray>("settings");
    QTest::newRow("no selector, 1 kHz step")
        << QByteArray("[Receiver]\nNoKS=1\nIF2=455\n[Simulator]\nNoKS=1\nIF2=455\n");
    QTest::newRow("IF2 -30000, 1 kHz step")
        << QByteArray("[Receiver]\nIF2=-30000\n[Simulator]\nIF2=-30000\n");
  }
  void RefusedPlanAtStartKeepsTheSavedFrequency() {
    QFETCH(QByteArray, settings);
    // Each row's settings begin with a section header of their own, so they can be appended
    // without falling into [LC72131].
    QVERIFY(box_->WriteSettings("[RX]\nFrequency=150000000\n[LC72131]\nStep=0\n" + settings));
    // The second start reads the file saved by the first, so a frequency lost or altered on
    // closing would show up here.
    for (int start = 0; start < 2; ++start) {
      auto form = box_->Make();
      form->show();
      // The cast to a reference throws if the port is not the simulator, so the counts below
      // cannot come from anything else.
      const SimView wire = dynamic_cast<SimReceiver&>(form->Port()).View();
      QCOMPARE(wire.lc72131.in1_latches, 0);
      QCOMPARE(wire.selector.writes, 0);
      QCOMPARE(form->Settings().CurrentFrequency(), 150000000u);
      QVERIFY(form->MessageLabel() != nullptr);
      QVERIFY2(form->MessageLabel()->accessibleName().contains(QStringLiteral("больше 65535")),
               qPrintable(form->MessageLabel()->accessibleName()));
      // These are the panels that show frequencies: selector oscillator, synthesizer and receiver.
      // With nothing tuned they stay blank.
      for (int panel : {0, 1, 5})
        QVERIFY(form->StatusBar().PanelText(panel).isEmpty());
      form->close();
      ProfileFile file(box_->SettingsPath());
      QCOMPARE(file.ReadString(QStringLiteral("RX"), QStringLiteral("Frequency"), QString()),
               QStringLiteral("150000000"));
    }
  }

  // Closing writes every key of the table, keeps what it does not know, and
  // leaves NoKS as the file had it.
  void ShutDownWritesEverySetting() {
    QVERIFY(box_->WriteSettings("[Receiver]\nNoKS=1\nIF2=-10700\n[Mine]\nkey=value\n"));
    auto form = box_->Make();
    // Changed in memory only, so the 5 found in the file below can have come only from the saving.
    form->Settings().SetChoice(Setting::KsScl, 5);
    form->close();
    const QByteArray text = box_->ReadSettings();
    ProfileFile file(box_->SettingsPath());
    // Goes through the table by index, so a setting added to it is checked here too. This relies
    // on the Setting values running from 0 to kCount - 1 without gaps.
    for (int i = 0; i < ReceiverSettings::kCount; ++i) {
      const SettingInfo& info = ReceiverSettings::Info(static_cast<Setting>(i));
      QVERIFY2(file.KeyExists(info.section, info.key), info.key);
    }
    QCOMPARE(file.ReadInteger("KS-H-148", "SCL", 0), 5);
    QCOMPARE(file.ReadInteger("Receiver", "NoKS", 0), 1);
    QCOMPARE(file.ReadInteger("Receiver", "IF2", 0), -10700);
    QCOMPARE(file.ReadString("Mine", "key", QString()), QStringLiteral("value"));
    // The file written above has no [Window] or [Port] section, so these keys must come from the
    // program itself.
    QVERIFY(file.KeyExists("Window", "Left") && file.KeyExists("Window", "Top"));
    QCOMPARE(file.ReadString("Port", "Backend", QString()), QStringLiteral("sim"));
    QVERIFY(box_->notices.notices.isEmpty());
  }

  // A lone "-" is not a number. IF2 keeps the -10700 already in the file, a single notice names
  // the field as "ПЧ2", and the delay of 7 is saved all the same.
  void FieldWithoutNumberIsNamedAndTheRestSaved() {
    QVERIFY(box_->WriteSettings("[Receiver]\nIF2=-10700\n"));
    auto form = box_->Make();
    form->Settings().SetText(Setting::RxIf2, QStringLiteral("-"));
    form->Settings().SetChoice(Setting::RxHwDelay, 7);
    form->close();
    QCOMPARE(box_->notices.notices.size(), 1);
    QCOMPARE(box_->notices.notices[0].first, 1);
    QVERIFY(box_->notices.notices[0].second.contains(QStringLiteral("ПЧ2")));
    ProfileFile file(box_->SettingsPath());
    QCOMPARE(file.ReadInteger("Receiver", "IF2", 0), -10700);
    QCOMPARE(file.ReadInteger("Receiver", "HWDelay", 0), 7);
  }

  void RefusedSettingsFileIsReported() {
    const QByteArray before = "[RX]\nFrequency=145500000\n";
    QVERIFY(box_->WriteSettings(before));
    // Has to follow the write above; from here on the program can read the file but not save to
    // it.
    QFile::setPermissions(box_->SettingsPath(), QFile::ReadOwner);
    auto form = box_->Make();
    form->close();
    QCOMPARE(box_->notices.notices.size(), 1);
    // A refused file is reported with 2, a field without a number with 1.
    QCOMPARE(box_->notices.notices[0].first, 2);
    QVERIFY(box_->notices.notices[0].second.contains(box_->SettingsPath()));
    // The failed save must leave the old contents whole, neither emptied nor half written.
    QCOMPARE(box_->ReadSettings(), before);
  }

  void UncaughtConversionFailureReachesTheErrorBox() {
    bool after = false;
    // Thrown while the event loop delivers the timer, outside the test body, so it has to be
    // caught around event delivery to reach the error box.
    QTimer::singleShot(0, [] { throw ConversionError::NotAnInteger(QStringLiteral("-")); });
    // Queued behind the throwing timer, so it runs only if the event loop survives the exception.
    // QTRY_VERIFY keeps processing events until then or until it times out.
    QTimer::singleShot(0, [&] { after = true; });
    QTRY_VERIFY(after);  // the program goes on
    QCOMPARE(box_->errors.size(), 1);
    // The message quotes the text that could not be converted.
    QVERIFY(box_->errors[0].contains(QStringLiteral("«-»")));
  }
};

VEXA_REGISTER_TEST(MainWindowTest)
#include "main_window_test.moc"
