#include "core/conversion_error.h"
#include "core/profile_file.h"
#include "support/fake_time_base.h"
#include "support/recording_notices.h"
#include "support/test_registry.h"
#include "ui/status_panels.h"
#include "ui/vexa_application.h"
#include "ui/vexa_main.h"

#include <QFile>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

class MainWindowTest : public QObject {
  Q_OBJECT

  std::unique_ptr<QTemporaryDir> dir_;
  RecordingNotices notices_;
  FakeTimeBase time_;

  // The executable's name with ".ini", in VEXA_CONFIG_DIR.
  QString SettingsPath() const { return dir_->filePath(QStringLiteral("test_ui.ini")); }
  void WriteSettings(const QByteArray& text) {
    QFile file(SettingsPath());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
  }
  QByteArray ReadSettings() const {
    QFile file(SettingsPath());
    file.open(QIODevice::ReadOnly);
    return file.readAll();
  }
  std::unique_ptr<TForm1> Make() {
    TForm1::Environment environment;
    environment.modal = &notices_;
    environment.time = &time_;
    return std::make_unique<TForm1>(environment);
  }

 private slots:
  void init() {
    dir_ = std::make_unique<QTemporaryDir>();
    qputenv("VEXA_CONFIG_DIR", dir_->path().toUtf8());
    notices_.Clear();
  }

  void WindowAsTheUserSeesIt() {
    auto form = Make();
    form->show();
    QCOMPARE(form->windowTitle(),
             QStringLiteral("Программа управления приемником на базе СК ТВ и LC72131"));
    QCOMPARE(form->size(), QSize(465, 402));
    QTabWidget& pages = form->MainPageControl();
    QCOMPARE(pages.count(), 4);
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
    QCOMPARE(form->StatusBar().geometry().bottom(), 401);
    QVERIFY(form->Timer1().isActive());
    QCOMPARE(form->Timer1().interval(), 100);
  }

  void MessageLine() {
    auto form = Make();
    form->ShowStatusMessage(QString());
    QVERIFY(form->MessageImage() == nullptr && form->MessageLabel() == nullptr);
    form->ShowStatusMessage(QStringLiteral("первое"));
    form->ShowStatusMessage(QStringLiteral("второе"));
    QCOMPARE(form->findChildren<QLabel*>(QStringLiteral("MessageImage")).size(), 1);
    QCOMPARE(form->findChildren<QLabel*>(QStringLiteral("MessageLabel")).size(), 1);
    QCOMPARE(form->MessageLabel()->text(), QStringLiteral("второе"));
    QCOMPARE(form->MessageImage()->geometry(), QRect(10, 358, 16, 16));
    QCOMPARE(form->MessageLabel()->pos(), QPoint(30, 360));
    form->ShowStatusMessage(QString());
    QVERIFY(form->MessageImage() == nullptr && form->MessageLabel() == nullptr);
  }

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
    QTest::newRow("beyond: unchanged") << 351 << false << QStringLiteral("-");
  }
  void StatusBarHints() {
    QFETCH(int, x);
    QFETCH(bool, muted);
    QFETCH(QString, hint);
    auto form = Make();
    StatusPanels& bar = form->StatusBar();
    QCOMPARE(bar.toolTip(), QStringLiteral("-"));
    form->State().Muted = muted;
    bar.MouseMoveAt(x);
    QCOMPARE(bar.toolTip(), hint);
  }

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
    WriteSettings(QStringLiteral("[Window]\nLeft=%1\nTop=%2\n").arg(left).arg(top).toUtf8());
    auto form = Make();
    form->show();
    QCOMPARE(form->pos(), QPoint(x, y));
  }

  void EdgesAtTheLimitStayWhereTheyAre() {
    WriteSettings("[Window]\nLeft=600\nTop=450\n");
    auto form = Make();
    form->show();
    QVERIFY(form->x() != 600);
    QVERIFY(form->y() != 450);
  }

  // Closing writes every key of the table, keeps what it does not know, and
  // leaves NoKS as the file had it.
  void ShutDownWritesEverySetting() {
    WriteSettings("[Receiver]\nNoKS=1\nIF2=-10700\n[Mine]\nkey=value\n");
    auto form = Make();
    form->Settings().SetChoice(Setting::KsScl, 5);
    form->close();
    const QByteArray text = ReadSettings();
    ProfileFile file(SettingsPath());
    for (int i = 0; i < ReceiverSettings::kCount; ++i) {
      const SettingInfo& info = ReceiverSettings::Info(static_cast<Setting>(i));
      QVERIFY2(file.KeyExists(info.section, info.key), info.key);
    }
    QCOMPARE(file.ReadInteger("KS-H-148", "SCL", 0), 5);
    QCOMPARE(file.ReadInteger("Receiver", "NoKS", 0), 1);
    QCOMPARE(file.ReadInteger("Receiver", "IF2", 0), -10700);
    QCOMPARE(file.ReadString("Mine", "key", QString()), QStringLiteral("value"));
    QVERIFY(file.KeyExists("Window", "Left") && file.KeyExists("Window", "Top"));
    QCOMPARE(file.ReadString("Port", "Backend", QString()), QStringLiteral("sim"));
    QVERIFY(notices_.notices.isEmpty());
  }

  void FieldWithoutNumberIsNamedAndTheRestSaved() {
    WriteSettings("[Receiver]\nIF2=-10700\n");
    auto form = Make();
    form->Settings().SetText(Setting::RxIf2, QStringLiteral("-"));
    form->Settings().SetChoice(Setting::RxHwDelay, 7);
    form->close();
    QCOMPARE(notices_.notices.size(), 1);
    QCOMPARE(notices_.notices[0].first, 1);
    QVERIFY(notices_.notices[0].second.contains(QStringLiteral("ПЧ2")));
    ProfileFile file(SettingsPath());
    QCOMPARE(file.ReadInteger("Receiver", "IF2", 0), -10700);
    QCOMPARE(file.ReadInteger("Receiver", "HWDelay", 0), 7);
  }

  void RefusedSettingsFileIsReported() {
    const QByteArray before = "[RX]\nFrequency=145500000\n";
    WriteSettings(before);
    QFile::setPermissions(SettingsPath(), QFile::ReadOwner);
    auto form = Make();
    form->close();
    QCOMPARE(notices_.notices.size(), 1);
    QCOMPARE(notices_.notices[0].first, 2);
    QVERIFY(notices_.notices[0].second.contains(SettingsPath()));
    QCOMPARE(ReadSettings(), before);
  }

  void UncaughtConversionFailureReachesTheErrorBox() {
    auto* app = qobject_cast<VexaApplication*>(QCoreApplication::instance());
    QVERIFY(app != nullptr);
    QStringList errors;
    app->SetErrorHandler([&](const QString& message) { errors.append(message); });
    bool after = false;
    QTimer::singleShot(0, [] { throw ConversionError::NotAnInteger(QStringLiteral("-")); });
    QTimer::singleShot(0, [&] { after = true; });
    QTRY_VERIFY(after);  // the program goes on
    app->SetErrorHandler(nullptr);
    QCOMPARE(errors.size(), 1);
    QVERIFY(errors[0].contains(QStringLiteral("«-»")));
  }
};

VEXA_REGISTER_TEST(MainWindowTest)
#include "main_window_test.moc"
