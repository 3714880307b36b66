/*
 * Drives a simulated LC72131 PLL chip bit by bit over its CCB bus and checks the registers, the
 * lock state and the DO level that result. Each test builds a fresh SimRig, so the latch counts
 * start at zero; rig.wire sends address and data bits, rig.sim.View() gives the decoded state and
 * rig.lines reads DO. IN2 chooses what DO reports, while IN1 sets the divider and the reference. A
 * new IN1 never shows lock at once, so tests that expect lock call rig.Wait first.
 */
#include "sim_rig.h"
#include "support/test_registry.h"

#include <QTest>

using Input = Lc72131View::Input;
Q_DECLARE_METATYPE(Input)

class Lc72131ModelTest : public QObject {
  Q_OBJECT

  static SimSettings WithoutSelector() {
    // With no_ks set, no selector answers on the I2C bus, so these rows exercise the LC72131
    // alone.
    SimSettings settings;
    settings.no_ks = true;
    return settings;
  }

 private slots:
  // Fields travel lowest bit first, so the strings read backwards against the values checked. P
  // has bits 3, 4, 6, 8 and 9 set: 8 + 16 + 64 + 256 + 512 = 856. DOC arrives as 100 and reads 1;
  // UL arrives as 01 and reads 2.
  void In1AndIn2AreLatchedFieldByField() {
    SimRig rig;
    // 10.7 MHz at 12.5 kHz, pulse swallow: P = 856, SNS 1, DVS 0, CTE 0, XS 1, R = 0100.
    rig.wire.Ccb(QStringLiteral("00010100"), QStringLiteral("0001101011000000 1001 0010"));
    // Ports as inputs, BO1 open and BO2-BO4 low, DOC 001, UL 10, IFS 1.
    rig.wire.Ccb(QStringLiteral("10010100"), QStringLiteral("0000 0111 0100010000001000"));
    const Lc72131View lc = rig.sim.View().lc72131;
    QCOMPARE(lc.in1_latches, 1);
    QCOMPARE(lc.in2_latches, 1);
    QCOMPARE(lc.p, 856);
    QVERIFY(lc.sns);
    QVERIFY(!lc.dvs);
    QVERIFY(!lc.cte);
    QVERIFY(lc.xs);
    QCOMPARE(lc.r, 4);
    QVERIFY(!lc.ioc1 && !lc.ioc2 && !lc.io1 && !lc.io2);
    QVERIFY(!lc.bo1);
    QVERIFY(lc.bo2 && lc.bo3 && lc.bo4);
    QVERIFY(!lc.dnc);
    QCOMPARE(lc.doc, 1);
    QCOMPARE(lc.ul, 2);
    QCOMPARE(lc.dz, 0);
    QCOMPARE(lc.gt, 0);
    QVERIFY(!lc.tbc && !lc.dlc);
    QVERIFY(lc.ifs);
    QCOMPARE(lc.test, 0);
    // The input is derived, not sent: SNS 1 with DVS 0 selects pulse swallow, where P is the
    // divisor as it stands.
    QCOMPARE(lc.input, Input::kAminPulseSwallow);
    QCOMPARE(lc.divisor, 856);
    QCOMPARE(lc.reference_hz, 12500.0);
    QCOMPARE(lc.frequency_hz, 10700000);
    // Under DOC 001 DO stays low while the loop is unlocked and opens, read as 1, once it locks.
    // Checking before the wait proves that lock is not reported early.
    QVERIFY(!lc.locked);
    QCOMPARE(rig.lines.ReadDoLine(), 0);
    rig.Wait(5);
    QVERIFY(rig.sim.View().lc72131.locked);
    QCOMPARE(rig.lines.ReadDoLine(), 1);
  }

  // In1Bits takes P, SNS, DVS, XS and R in that order. FMIN doubles P, 428 giving 856; pulse
  // swallow uses P whole; direct mode drops the four low bits, so 16015 >> 4 = 1000. The
  // out-of-range rows still expect a divisor and a frequency: a limit blocks the lock, not the
  // decoding.
  void DividersAndReferences_data() {
    QTest::addColumn<QString>("in1");
    QTest::addColumn<Input>("input");
    QTest::addColumn<qint64>("divisor");
    QTest::addColumn<double>("reference");
    QTest::addColumn<qint64>("frequency");
    QTest::addColumn<bool>("locked");
    QTest::newRow("FMIN halves") << In1Bits(428, true, true, true, 4) << Input::kFmin << qint64(856)
                                 << 12500.0 << qint64(10700000) << true;
    QTest::newRow("pulse swallow")
        << In1Bits(2184, true, false, true, 4) << Input::kAminPulseSwallow << qint64(2184)
        << 12500.0 << qint64(27300000) << true;
    QTest::newRow("direct, P0-P3 ignored")
        << In1Bits((1000 << 4) | 0xF, false, false, true, 9) << Input::kAminDirect << qint64(1000)
        << 9000.0 << qint64(9000000) << true;
    QTest::newRow("1 kHz") << In1Bits(10455, true, false, true, 11) << Input::kAminPulseSwallow
                           << qint64(10455) << 1000.0 << qint64(10455000) << true;
    QTest::newRow("3.125 kHz, code 0111")
        << In1Bits(3424, true, false, true, 7) << Input::kAminPulseSwallow << qint64(3424) << 3125.0
        << qint64(10700000) << true;
    QTest::newRow("FMIN under 10 MHz") << In1Bits(300, true, true, true, 4) << Input::kFmin
                                       << qint64(600) << 12500.0 << qint64(7500000) << false;
    QTest::newRow("AMIN over 40 MHz")
        << In1Bits(3896, true, false, true, 4) << Input::kAminPulseSwallow << qint64(3896)
        << 12500.0 << qint64(48700000) << false;
    // 271 x 12.5 kHz = 3.3875 MHz is far below the 40 MHz limit of the row above, so that limit is
    // not what keeps this loop unlocked.
    QTest::newRow("swallow divisor under 272")
        << In1Bits(271, true, false, true, 4) << Input::kAminPulseSwallow << qint64(271) << 12500.0
        << qint64(3387500) << false;
    QTest::newRow("direct over 10 MHz")
        << In1Bits(1200 << 4, false, false, true, 9) << Input::kAminDirect << qint64(1200) << 9000.0
        << qint64(10800000) << false;
    // R 15 and R 14 give a reference of 0, hence a frequency of 0, though the divisor is still
    // decoded as 856.
    QTest::newRow("PLL off") << In1Bits(856, true, false, true, 15) << Input::kAminPulseSwallow
                             << qint64(856) << 0.0 << qint64(0) << false;
    QTest::newRow("PLL off, crystal stopped")
        << In1Bits(856, true, false, true, 14) << Input::kAminPulseSwallow << qint64(856) << 0.0
        << qint64(0) << false;
    // The receiver has the 7.2 MHz crystal; XS 0 makes the chip divide for 4.5 MHz.
    QTest::newRow("XS names the other crystal")
        << In1Bits(856, true, false, false, 4) << Input::kAminPulseSwallow << qint64(856) << 20000.0
        << qint64(17120000) << true;
  }
  void DividersAndReferences() {
    QFETCH(QString, in1);
    QFETCH(Input, input);
    QFETCH(qint64, divisor);
    QFETCH(double, reference);
    QFETCH(qint64, frequency);
    QFETCH(bool, locked);
    SimRig rig(WithoutSelector());
    // IN2 goes first so that DO already follows the unlock detector when IN1 starts the loop.
    rig.wire.Ccb(kIn2Address, kIn2Normal);
    rig.wire.Ccb(kIn1Address, in1);
    Lc72131View lc = rig.sim.View().lc72131;
    QCOMPARE(lc.input, input);
    QCOMPARE(lc.divisor, divisor);
    // With XS 0 the chip divides by 4.5 MHz / 12.5 kHz = 360, and the 7.2 MHz crystal then gives
    // 7.2 MHz / 360 = 20 kHz. The view must report this real reference, not the nominal one for R.
    QCOMPARE(lc.reference_hz, reference);
    QCOMPARE(lc.frequency_hz, frequency);
    QVERIFY(!lc.locked);
    QCOMPARE(rig.lines.ReadDoLine(), 0);
    rig.Wait(5);
    QCOMPARE(rig.sim.View().lc72131.locked, locked);
    QCOMPARE(rig.lines.ReadDoLine(), locked ? 1 : 0);
  }

  // A transfer needs 8 address bits and exactly 24 data bits. The rows miss each length by one
  // bit; a surplus leading address bit is pushed out by the later ones, so that transfer still
  // latches.
  void OnlyCompleteTransfersAreTaken_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("data");
    QTest::addColumn<int>("latches");
    const QString in1 = In1Bits(2184, true, false, true, 4);
    QTest::newRow("complete") << kIn1Address << in1 << 1;
    QTest::newRow("23 data bits") << kIn1Address << in1.left(23) << 0;
    QTest::newRow("25 data bits") << kIn1Address << in1 + "0" << 0;
    QTest::newRow("7 address bits") << kIn1Address.mid(1) << in1 << 0;
    QTest::newRow("OUT address") << QStringLiteral("01010100") << in1 << 0;
    QTest::newRow("9 address bits: the last 8 count") << "1" + kIn1Address << in1 << 1;
  }
  void OnlyCompleteTransfersAreTaken() {
    QFETCH(QString, address);
    QFETCH(QString, data);
    QFETCH(int, latches);
    SimRig rig;
    rig.wire.Ccb(kIn2Address, kIn2Normal);  // leaves CL high, as between transfers
    rig.wire.Ccb(address, data);
    const Lc72131View lc = rig.sim.View().lc72131;
    QCOMPARE(lc.in1_latches, latches);
    // A dropped transfer leaves P at 0, with no partial divider, and the count below shows that it
    // was not taken for IN2 either.
    QCOMPARE(lc.p, latches > 0 ? 2184 : 0);
    QCOMPARE(lc.in2_latches, 1);
  }

  // The groups are IOC1 IOC2 IO1 IO2, BO1-BO4, DNC, DOC, UL, DZ, GT, TBC, DLC, IFS and TEST, so
  // DOC 110 is written 011. In the rows with IO1 or IO2 as an output, lockable is set so that the
  // unlock detector would give the opposite level; a mix-up of the two sources therefore fails.
  void DoFunction_data() {
    QTest::addColumn<QString>("in2");
    QTest::addColumn<bool>("lockable");
    QTest::addColumn<int>("level");
    QTest::newRow("DOC 001 unlocked") << kIn2Normal << false << 0;
    QTest::newRow("DOC 001 locked") << kIn2Normal << true << 1;
    QTest::newRow("UL 00: no unlock detector")
        << QStringLiteral("0000 0000 0 100 00 00 00 0 0 1 000") << false << 1;
    QTest::newRow("DOC 000 open") << QStringLiteral("0000 0000 0 000 01 00 00 0 0 1 000") << false
                                  << 1;
    QTest::newRow("DOC 101, IO1 output low")
        << QStringLiteral("1010 0000 0 101 01 00 00 0 0 1 000") << true << 0;
    QTest::newRow("DOC 101, IO1 output open")
        << QStringLiteral("1000 0000 0 101 01 00 00 0 0 1 000") << false << 1;
    QTest::newRow("DOC 101, IO1 an input")
        << QStringLiteral("0010 0000 0 101 01 00 00 0 0 1 000") << true << 1;
    QTest::newRow("DOC 110, IO2 output low")
        << QStringLiteral("0101 0000 0 011 01 00 00 0 0 1 000") << true << 0;
  }
  void DoFunction() {
    QFETCH(QString, in2);
    QFETCH(bool, lockable);
    QFETCH(int, level);
    SimRig rig;
    rig.wire.Ccb(kIn2Address, in2);
    // 2184 x 12.5 kHz = 27.3 MHz can lock; 3896 gives 48.7 MHz, over the 40 MHz limit, and stays
    // unlocked however long the wait.
    rig.wire.Ccb(kIn1Address, In1Bits(lockable ? 2184 : 3896, true, false, true, 4));
    rig.Wait(5);
    QCOMPARE(rig.lines.ReadDoLine(), level);
    QCOMPARE(rig.sim.View().lc72131.do_level, level);
  }

  void DoIsOpenWhileAnInputTransferRuns() {
    SimRig rig;
    rig.wire.Ccb(kIn2Address, kIn2Normal);
    rig.wire.Ccb(kIn1Address, In1Bits(3896, true, false, true, 4));  // never locks
    QCOMPARE(rig.lines.ReadDoLine(), 0);
    // The address is clocked while CE is low. Raising CE then opens the data phase and releases
    // DO, although the unlocked loop would hold it at 0.
    rig.wire.CcbBits(kIn1Address);
    rig.wire.Ce(1);
    QCOMPARE(rig.lines.ReadDoLine(), 1);
    rig.wire.CcbBits(QStringLiteral("101"));
    QCOMPARE(rig.lines.ReadDoLine(), 1);
    rig.wire.Ce(0);  // three bits: dropped
    // The fall of CE ends the transfer and gives DO back to the unlock detector; the latch count
    // stays at the one complete IN1.
    QCOMPARE(rig.lines.ReadDoLine(), 0);
    QCOMPARE(rig.sim.View().lc72131.in1_latches, 1);
  }
};

VEXA_REGISTER_TEST(Lc72131ModelTest)
#include "lc72131_model_test.moc"
