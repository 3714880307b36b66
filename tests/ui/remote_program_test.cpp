/*
 * Runs Hamlib's rigctl as a separate process against the program's own remote server and compares
 * what it prints with the window, the settings and the simulated receiver. Before each test a port
 * is chosen and written to the settings, and the program is started on it, so the sandbox, the
 * window and the port number belong together. Client and server meet over the loopback address,
 * with the server living in the test process itself, so the event loop has to keep turning while a
 * client runs.
 */
#include "remote/rigctl_server.h"
#include "sim/sim_receiver.h"
#include "support/program_sandbox.h"
#include "support/test_registry.h"
#include "ui/control_page.h"
#include "ui/mask_edit.h"
#include "ui/vexa_main.h"

#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTest>

// Hamlib's own client against the whole program on the simulated receiver.
class RemoteProgramTest : public QObject {
  Q_OBJECT

  QString rigctl_;
  std::unique_ptr<ProgramSandbox> box_;
  std::unique_ptr<TForm1> form_;
  quint16 port_ = 0;

  // rigctl's standard output for `commands`.
  QByteArray Rigctl(const QStringList& commands) {
    QProcess rigctl;
    rigctl.start(rigctl_, QStringList{"-m", "2", "-r", QStringLiteral("127.0.0.1:%1").arg(port_)} +
                              commands);
    if (!rigctl.waitForStarted(5000))
      return "not started";
    // The program answers from this event loop: wait by running it.
    QElapsedTimer timer;
    timer.start();
    // The loop also gives up after 30 seconds, so a client that hangs ends in a failed comparison
    // of what it printed so far, not in a blocked run.
    while (rigctl.state() != QProcess::NotRunning && timer.elapsed() < 30000) {
      QTest::qWait(5);
    }
    return rigctl.readAllStandardOutput();
  }
  std::optional<std::int64_t> Received() {
    QTest::qWait(20);  // both loops lock
    // The cast to a reference throws if the port is not the simulator. Callers turn an empty
    // result into -1, which equals no expected frequency.
    return dynamic_cast<SimReceiver&>(form_->Port()).View().reception.frequency_hz;
  }

 private slots:
  void initTestCase() {
    rigctl_ = QStandardPaths::findExecutable(QStringLiteral("rigctl"));
    // A skip in initTestCase skips the remaining tests of the class too.
    if (rigctl_.isEmpty())
      QSKIP("rigctl is not installed (Debian package libhamlib-utils)");
  }

  void init() {
    box_ = std::make_unique<ProgramSandbox>();
    {
      // Port 0 lets the system choose. The inner block destroys the probe, which gives the port up
      // before the program has to listen on it.
      QTcpServer probe;  // a free port for the program's server
      QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
      port_ = probe.serverPort();
    }
    QVERIFY(box_->Write(QStringLiteral("band.txt"), "145500000 3\n"));
    QVERIFY(box_->WriteSettings(QStringLiteral("[Remote]\nEnabled=1\nAddress=127.0.0.1\nPort=%1\n"
                                               "[Simulator]\nBand=band.txt\nLockTime=1\n")
                                    .arg(port_)
                                    .toUtf8()));
    form_ = box_->Make(true);  // the server answers on the system clock
    form_->show();
    QVERIFY(form_->RemoteServer().IsListening());
  }
  void cleanup() {
    // The window goes before the sandbox it was made from.
    form_.reset();
    box_.reset();
  }

  void TunesAndReadsBack() {
    // F sets the frequency and prints nothing, f prints the current one, so a single line is
    // expected.
    QCOMPARE(Rigctl({"F", "145500000", "f"}), QByteArray("145500000\n"));
    QCOMPARE(form_->Settings().CurrentFrequency(), 145500000u);
    QCOMPARE(Received().value_or(-1), 145500000);
    // The control page shows the new frequency.
    QCOMPARE(form_->findChild<MaskEdit*>(QStringLiteral("Freq_MaskEdit"))->Value(),
             QStringLiteral("145500000"));
    QVERIFY(box_->notices.notices.isEmpty());
  }

  void OutOfLimitsIsRefusedWithoutABox() {
    const QByteArray printed = Rigctl({"F", "30000000", "f"});
    QVERIFY2(printed.contains("Command rejected by the rig"), printed.constData());
    // The read-back is the frequency the program started with, so the refused 30 MHz left no
    // trace.
    QVERIFY2(printed.endsWith("150000000\n"), printed.constData());
    QCOMPARE(form_->Settings().CurrentFrequency(), 150000000u);
    QVERIFY(box_->notices.notices.isEmpty());
  }

  // A frequency within the limits that the chips cannot take with these
  // settings (the LC72131 divider would need 17 bits) is rejected, and the
  // receiver stays where it was.
  void UntunablePlanIsRejected() {
    form_->Settings().SetText(Setting::RxIf2, QStringLiteral("-30000"));
    form_->Settings().SetChoice(Setting::LcStep, 0);
    // A copy, so the command that follows cannot change the values compared with it.
    const SimView before = dynamic_cast<SimReceiver&>(form_->Port()).View();
    const QByteArray printed = Rigctl({"F", "145500000", "f"});
    QVERIFY2(printed.contains("Command rejected by the rig"), printed.constData());
    QVERIFY2(printed.endsWith("150000000\n"), printed.constData());
    const SimView after = dynamic_cast<SimReceiver&>(form_->Port()).View();
    QCOMPARE(after.lc72131.in1_latches, before.lc72131.in1_latches);
    QCOMPARE(after.selector.writes, before.selector.writes);
    QCOMPARE(form_->Settings().CurrentFrequency(), 150000000u);
    QVERIFY(box_->notices.notices.isEmpty());
  }

  // The passband a client is told is the simulated receiver's IF bandwidth.
  void PassbandIsTheIfBandwidth() { QCOMPARE(Rigctl({"m"}), QByteArray("FM\n12000\n")); }

  void StrengthAndCarrierFollowTheStation() {
    // 146 MHz is away from the one station in band.txt, at 145.5 MHz: no carrier and raw level 0.
    QCOMPARE(Rigctl({"F", "146000000", "get_dcd", "l", "RAWSTR"}), QByteArray("0\n0\n"));
    QCOMPARE(Rigctl({"F", "145500000"}), QByteArray());
    QTest::qWait(20);
    // Level 3 is 12 dB below S9.
    QCOMPARE(Rigctl({"get_dcd", "l", "STRENGTH", "l", "RAWSTR"}), QByteArray("1\n-12\n3\n"));
  }

  void WindowShowsTheServer() {
    auto* mark = form_->findChild<QLabel*>(QStringLiteral("Remote_Label"));
    QVERIFY(mark->isVisible());
    QCOMPARE(mark->text(), QStringLiteral("0"));
    QCOMPARE(mark->accessibleName(),
             QStringLiteral("Сервер Hamlib (rigctld) ждет подключений на 127.0.0.1:%1; клиентов: 0")
                 .arg(port_));
    QProcess idle;
    // The last argument "-" makes rigctl read commands from its standard input, so it stays
    // connected until it is sent q.
    idle.start(rigctl_, {"-m", "2", "-r", QStringLiteral("127.0.0.1:%1").arg(port_), "-"});
    QVERIFY(idle.waitForStarted(5000));
    QTRY_COMPARE(mark->text(), QStringLiteral("1"));
    QVERIFY(mark->accessibleName().endsWith(QStringLiteral("клиентов: 1")));
    idle.write("q\n");
    idle.closeWriteChannel();
    QTRY_COMPARE(mark->text(), QStringLiteral("0"));
    // Lets the client end by itself: destroying a QProcess that still runs kills the process.
    idle.waitForFinished(5000);
  }
};

VEXA_REGISTER_TEST(RemoteProgramTest)
#include "remote_program_test.moc"
