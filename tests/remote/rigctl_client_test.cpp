/*
 * Runs the real rigctl program as a child process against a RigctlServer in this process, with
 * FakeRemoteRig as the receiver. Each data row sets the state of the fake, passes a list of
 * commands on the command line and compares what rigctl printed and what reached the fake. Server
 * and test share one thread, so the server answers only while the test runs the event loop.
 */
#include "fake_remote_rig.h"
#include "remote/rigctl_server.h"
#include "support/test_registry.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTest>

// Hamlib's own client, `rigctl -m 2` (the NET rigctl backend that gpredict,
// WSJT-X and fldigi use), against the server on the fake receiver.
class RigctlClientTest : public QObject {
  Q_OBJECT

  QString rigctl_;

 private slots:
  // Qt Test calls this once before the other slots; a skip here skips them all, so Commands can
  // rely on a path that is not empty.
  void initTestCase() {
    rigctl_ = QStandardPaths::findExecutable(QStringLiteral("rigctl"));
    if (rigctl_.isEmpty())
      QSKIP("rigctl is not installed (Debian package libhamlib-utils)");
  }

  void Commands_data() {
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<int>("level");  // -1: no reading
    QTest::addColumn<bool>("carrier");
    QTest::addColumn<bool>("scanning");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QString>("error");  // Hamlib's text of the error rigctl reports, or empty
    QTest::addColumn<QList<std::uint32_t>>("sets");
    QTest::addColumn<bool>("muted");
    using Hz = QList<std::uint32_t>;
    // Hamlib's wording for the answer RPRT -9.
    const QString rejected = QStringLiteral("Command rejected by the rig");
    // The receiver stands at 150 MHz on a 12.5 kHz grid.
    QTest::newRow("set and read back")
        << QStringList{"F", "145500000", "f"} << 3 << true << false << QByteArray("145500000\n")
        << QString() << Hz{145500000} << false;
    // 145510000 / 12500 = 11640.8 steps, and the fake goes down to 11640 × 12500 = 145500000. The
    // list of sets holds the frequency asked for, the answer to f the one reached.
    QTest::newRow("reads what was reached")
        << QStringList{"F", "145510000", "f"} << 3 << true << false << QByteArray("145500000\n")
        << QString() << Hz{145510000} << false;
    // The refused frequency does not reach the receiver, and the f after it is still answered with
    // the old one.
    QTest::newRow("below the limits") << QStringList{"F", "30000000", "f"} << 3 << true << false
                                      << QByteArray("150000000\n") << rejected << Hz{} << false;
    QTest::newRow("during a scan") << QStringList{"F", "145500000"} << 3 << true << true
                                   << QByteArray() << rejected << Hz{} << false;
    // Level 4 is S9, the zero point of STRENGTH, which counts in dB from there; RAWSTR gives the
    // level as it is.
    QTest::newRow("strong station") << QStringList{"l", "STRENGTH", "l", "RAWSTR"} << 4 << true
                                    << false << QByteArray("0\n4\n") << QString() << Hz{} << false;
    // 1 × 12 - 48 = -36 dB.
    QTest::newRow("weak station") << QStringList{"l", "STRENGTH", "l", "RAWSTR"} << 1 << true
                                  << false << QByteArray("-36\n1\n") << QString() << Hz{} << false;
    // Hamlib's wording for RPRT -11: a missing reading is an error, not a level of 0.
    QTest::newRow("no reading") << QStringList{"l", "STRENGTH"} << -1 << true << false
                                << QByteArray() << QStringLiteral("Feature not available") << Hz{}
                                << false;
    QTest::newRow("carrier") << QStringList{"get_dcd"} << 3 << true << false << QByteArray("1\n")
                             << QString() << Hz{} << false;
    QTest::newRow("no carrier") << QStringList{"get_dcd"} << 0 << false << false
                                << QByteArray("0\n") << QString() << Hz{} << false;
    QTest::newRow("mute") << QStringList{"U", "MUTE", "1", "u", "MUTE"} << 3 << true << false
                          << QByteArray("1\n") << QString() << Hz{} << true;
    // The answers run on without marks between them: m gives FM and 12000, v gives VFOA, s gives 0
    // and VFOA.
    QTest::newRow("mode and VFO") << QStringList{"m", "v", "s"} << 3 << true << false
                                  << QByteArray("FM\n12000\nVFOA\n0\nVFOA\n") << QString() << Hz{}
                                  << false;
  }
  void Commands() {
    QFETCH(QStringList, commands);
    QFETCH(int, level);
    QFETCH(bool, carrier);
    QFETCH(bool, scanning);
    QFETCH(QByteArray, out);
    QFETCH(QString, error);
    QFETCH(QList<std::uint32_t>, sets);
    QFETCH(bool, muted);

    FakeRemoteRig rig;
    rig.frequency = 150000000;
    rig.grid = 12500;
    // A level of 0 is a real reading, so the absence of one needs a value of its own.
    rig.level = level < 0 ? std::nullopt : std::optional<int>(level);
    rig.carrier = carrier;
    rig.scanning = scanning;
    // The server works on the rig itself, so the rig is declared first and destroyed last.
    RigctlServer server(rig);
    // Port 0 lets the system pick a free port, which Port() then reports to the command line
    // below.
    QVERIFY(server.Listen(QHostAddress::LocalHost, 0));

    QProcess rigctl;
    rigctl.start(
        rigctl_,
        QStringList{"-m", "2", "-r", QStringLiteral("127.0.0.1:%1").arg(server.Port())} + commands);
    // This wait does not serve the socket; if rigctl connects meanwhile, the connection stays
    // queued until the event loop runs.
    QVERIFY(rigctl.waitForStarted(5000));
    // The server answers from this event loop: wait by running it.
    QTRY_VERIFY_WITH_TIMEOUT(rigctl.state() == QProcess::NotRunning, 30000);

    // rigctl 4.5 reports a failed command on its standard output, with its
    // trace, before the answers of the commands after it.
    const QByteArray printed = rigctl.readAllStandardOutput();
    const QByteArray complaint = rigctl.readAllStandardError();
    // Even in the rows that expect an error, nothing may appear on standard error.
    QVERIFY2(complaint.isEmpty(), complaint.constData());
    if (error.isEmpty()) {
      QCOMPARE(printed, out);
    } else {
      // The trace around the error text is not fixed, so only its telling parts are looked for.
      QVERIFY2(printed.contains(": error = ") && printed.contains(error.toUtf8()),
               printed.constData());
      // The answers of the later commands follow an empty line. When out is empty, as during a
      // scan, the output just has to end with that empty line.
      QVERIFY2(printed.endsWith("\n\n" + out), printed.constData());
    }
    QCOMPARE(rig.sets, sets);
    QCOMPARE(rig.muted, muted);
    // rigctl said "q" and hung up.
    QTRY_COMPARE(server.ClientCount(), 0);
  }
};

VEXA_REGISTER_TEST(RigctlClientTest)
#include "rigctl_client_test.moc"
