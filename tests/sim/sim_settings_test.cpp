/*
 * Pins down how the simulator's settings are loaded from and saved to an INI file. One test loads
 * from a file that does not exist and compares the result with the program's own defaults; the
 * other takes a written file through Load, a change, Save and a second Load.
 */
#include "sim/sim_settings.h"
#include "core/profile_file.h"
#include "core/receiver_settings.h"
#include "support/file_bytes.h"
#include "support/test_registry.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class SimSettingsTest : public QObject {
  Q_OBJECT

  QTemporaryDir dir_;

  // Gives back the full path, or a null string when the file cannot be opened.
  QString Write(const QString& name, const QByteArray& bytes) {
    return WriteFileBytes(dir_.filePath(name), bytes);
  }

 private slots:
  // Out of the box the simulated receiver is wired and built as the program
  // expects by default.
  void DefaultsAreTheProgramsDefaults() {
    // Nothing creates this file, so each value compared below is a default.
    ProfileFile file(dir_.filePath("none.ini"));
    const SimSettings sim = SimSettings::Load(file);
    const ReceiverSettings program;
    QCOMPARE(sim.scl, program.Choice(Setting::KsScl));
    QCOMPARE(sim.sda_in, program.Choice(Setting::KsSdaIn));
    QCOMPARE(sim.sda_out, program.Choice(Setting::KsSdaOut));
    QCOMPARE(sim.ce, program.Choice(Setting::LcCe));
    QCOMPARE(sim.cl, program.Choice(Setting::LcCl));
    QCOMPARE(sim.di, program.Choice(Setting::LcDi));
    QCOMPARE(sim.do_line, program.Choice(Setting::LcDo));
    QCOMPARE(sim.cd, program.Choice(Setting::RxCd));
    QCOMPARE(sim.mute, program.Choice(Setting::RxMute));
    QCOMPARE(sim.as, program.Choice(Setting::KsAs));
    QCOMPARE(sim.no_ks, program.NoKS());
    QCOMPARE(sim.xtal, program.Choice(Setting::LcXtal));
    QCOMPARE(sim.if1_khz, program.Number(Setting::RxIf1));
    QCOMPARE(sim.if2_khz, program.Number(Setting::RxIf2));
    QCOMPARE(sim.ifbw_khz, 12);
    QCOMPARE(sim.lock_time_ms, 5);
    QVERIFY(sim.band.isEmpty());
    // An empty band name stays empty instead of turning into the settings folder's path.
    QVERIFY(sim.BandPath().isEmpty());
  }

  void ValuesReadAndWritten() {
    const QString path = Write("sim.ini",
                               "[Simulator]\r\nSCL=5\r\nSDA-out=2\r\nSDA-in=9\r\nAS=7\r\n"
                               "NoKS=1\r\nIF2=-455\r\nLockTime=20\r\nBand=bands/2m.txt\r\n");
    ProfileFile file(path);
    SimSettings sim = SimSettings::Load(file);
    QCOMPARE(sim.scl, 5);
    QCOMPARE(sim.sda_out, 2);
    QCOMPARE(sim.sda_in, -1);  // no such status line: unwired
    QCOMPARE(sim.as, 1);       // no such address: the default
    QVERIFY(sim.no_ks);
    QCOMPARE(sim.if2_khz, -455);
    QCOMPARE(sim.lock_time_ms, 20);
    QCOMPARE(sim.BandPath(), dir_.filePath("bands/2m.txt"));  // beside the settings file

    sim.cd = 4;
    sim.band = QStringLiteral("/abs/band.txt");
    sim.Save(file);
    // A second ProfileFile on the same path makes the values come from what Save wrote, not from
    // what `file` holds.
    ProfileFile again(path);
    const SimSettings reread = SimSettings::Load(again);
    QCOMPARE(reread.scl, 5);
    QCOMPARE(reread.cd, 4);
    // Unwired has to survive saving as -1, not come back as a default line.
    QCOMPARE(reread.sda_in, -1);
    QCOMPARE(reread.if2_khz, -455);
    QCOMPARE(reread.BandPath(), QStringLiteral("/abs/band.txt"));
    // Every key is there for the user to find.
    const QStringList keys = again.ReadSection(QStringLiteral("Simulator"));
    // The fixture had eight of these seventeen keys, so Save has to write the untouched defaults
    // too. A failure names the key.
    for (const char* key : {"SCL", "SDA-in", "SDA-out", "CE", "CL", "DI", "DO", "CD", "MUTE", "AS",
                            "NoKS", "XTAL", "IF1", "IF2", "IFBW", "LockTime", "Band"}) {
      QVERIFY2(keys.contains(QString::fromLatin1(key)), key);
    }
  }
};

VEXA_REGISTER_TEST(SimSettingsTest)
#include "sim_settings_test.moc"
