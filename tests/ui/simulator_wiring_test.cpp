/*
 * Runs the main window against a settings file written into a sandbox, then checks the port it
 * picked, the files it left and the notices it raised. One test closes the window and reads the
 * trace and settings back. The other feeds a bad path per data row and expects a single warning.
 * Both write the settings before Make() creates the window.
 */
#include "core/profile_file.h"
#include "platform/port_access.h"
#include "support/program_sandbox.h"
#include "support/test_registry.h"
#include "ui/vexa_main.h"

#include <QFile>
#include <QTest>

// The main window on the simulated receiver, with the bus trace and the
// simulator's own section of the settings file.
class SimulatorWiringTest : public QObject {
  Q_OBJECT

  std::unique_ptr<ProgramSandbox> box_;

 private slots:
  // Qt Test calls this before each test and each data row, so notices and settings never carry
  // over.
  void init() { box_ = std::make_unique<ProgramSandbox>(); }

  void TraceAndSimulatorSection() {
    const QString trace = box_->Path(QStringLiteral("bus.vcd"));
    QVERIFY(box_->WriteSettings("[Port]\nTrace=" + trace.toUtf8() + "\n[Simulator]\nLockTime=9\n"));
    {
      // The block destroys the window before the files are read, so output written on close or
      // destruction is included.
      auto form = box_->Make();
      QVERIFY(form->Port().IsSimulated());
      QVERIFY(form->Port().SdaBusLevel() >= 0);
      form->close();
    }
    QVERIFY(box_->notices.notices.isEmpty());
    QFile file(trace);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray vcd = file.readAll();
    // The surrounding spaces keep " CL " from matching inside " SCL ".
    for (const char* name : {" SCL ", " SDA_OUT ", " SDA_IN ", " CE ", " CL ", " DI ", " DO ",
                             " CD ", " MUTE ", " SDA "}) {
      QVERIFY2(vcd.contains(name), name);
    }
    ProfileFile settings(box_->SettingsPath());
    QCOMPARE(settings.ReadInteger("Simulator", "LockTime", 0), 9);
    // The test never wrote SCL and the fallback is -1, so 3 must come from the program's own
    // write.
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
    QVERIFY(box_->WriteSettings(settings));
    auto form = box_->Make();
    form->show();
    // Runs the event loop until the notice arrives; the size check also guards the [0] accesses
    // below.
    QTRY_COMPARE(box_->notices.notices.size(), 1);
    QCOMPARE(box_->notices.notices[0].first, int(Notices::kWarning));
    QVERIFY2(box_->notices.notices[0].second.contains(text),
             qPrintable(box_->notices.notices[0].second));
    QVERIFY(form->Port().IsSimulated());
  }
};

VEXA_REGISTER_TEST(SimulatorWiringTest)
#include "simulator_wiring_test.moc"
