#include "core/profile_file.h"
#include "platform/port_access.h"
#include "support/fake_time_base.h"
#include "support/recording_notices.h"
#include "support/test_registry.h"
#include "ui/vexa_main.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// The main window on the simulated receiver, with the bus trace and the
// simulator's own section of the settings file.
class SimulatorWiringTest : public QObject {
  Q_OBJECT

  std::unique_ptr<QTemporaryDir> dir_;
  RecordingNotices notices_;
  FakeTimeBase time_;

  QString SettingsPath() const { return dir_->filePath(QStringLiteral("test_ui.ini")); }
  void WriteSettings(const QByteArray& text) {
    QFile file(SettingsPath());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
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

  void TraceAndSimulatorSection() {
    const QString trace = dir_->filePath(QStringLiteral("bus.vcd"));
    WriteSettings("[Port]\nTrace=" + trace.toUtf8() + "\n[Simulator]\nLockTime=9\n");
    {
      auto form = Make();
      QVERIFY(form->Port().IsSimulated());
      QVERIFY(form->Port().SdaBusLevel() >= 0);
      form->close();
    }
    QVERIFY(notices_.notices.isEmpty());
    QFile file(trace);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray vcd = file.readAll();
    for (const char* name : {" SCL ", " SDA_OUT ", " SDA_IN ", " CE ", " CL ", " DI ", " DO ",
                             " CD ", " MUTE ", " SDA "}) {
      QVERIFY2(vcd.contains(name), name);
    }
    ProfileFile settings(SettingsPath());
    QCOMPARE(settings.ReadInteger("Simulator", "LockTime", 0), 9);
    QCOMPARE(settings.ReadInteger("Simulator", "SCL", -1), 3);
    QVERIFY(settings.KeyExists("Simulator", "Band"));
  }

  void ProblemsAreShown_data() {
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<QString>("text");
    QTest::newRow("band file missing")
        << QByteArray("[Simulator]\nBand=missing_band.txt\n") << QStringLiteral("missing_band.txt");
    QTest::newRow("trace folder missing")
        << QByteArray("[Port]\nTrace=/nonexistent/folder/bus.vcd\n")
        << QStringLiteral("Не удалось создать файл записи шины /nonexistent/folder/bus.vcd");
  }
  void ProblemsAreShown() {
    QFETCH(QByteArray, settings);
    QFETCH(QString, text);
    WriteSettings(settings);
    auto form = Make();
    form->show();
    QTRY_COMPARE(notices_.notices.size(), 1);
    QCOMPARE(notices_.notices[0].first, int(Notices::kWarning));
    QVERIFY2(notices_.notices[0].second.contains(text), qPrintable(notices_.notices[0].second));
    QVERIFY(form->Port().IsSimulated());
  }
};

VEXA_REGISTER_TEST(SimulatorWiringTest)
#include "simulator_wiring_test.moc"
