/*
 * Drives the simulated selector PLL over I2C and checks its acknowledges, registers, oscillator
 * frequency and lock. Each test starts from a fresh SimRig, with the power-on flag set and the
 * counters at zero. rig.wire is the bus master: Write returns one acknowledge for each byte, and
 * Read returns the status byte, or -1 when nobody answers. The divider times the grid gives the
 * oscillator frequency, and lock shows only after rig.Wait.
 */
#include "sim_rig.h"
#include "support/test_registry.h"

#include <QTest>

#include <vector>

using Bytes = std::vector<std::uint8_t>;
// Lets a whole byte sequence serve as a test table column.
Q_DECLARE_METATYPE(Bytes)

class SelectorPllTest : public QObject {
  Q_OBJECT

 private slots:
  void FrequencyWriteIsLatchedAndAcknowledged() {
    SimRig rig;
    const std::vector<bool> acks = rig.wire.Write({0xC2, 0x0E, 0xB0, 0x80, 0x02});
    QCOMPARE(acks, std::vector<bool>(5, true));
    const SelectorView selector = rig.sim.View().selector;
    QCOMPARE(selector.address, 0xC2);
    // The two divider bytes join high byte first: 0x0EB0 = 14 x 256 + 176 = 3760, and 3760 x 50
    // kHz = 188 MHz.
    QCOMPARE(selector.divider, 3760);
    QCOMPARE(selector.control, 0x80);
    QCOMPARE(selector.band, 0x02);
    QCOMPARE(selector.writes, 1);
    QCOMPARE(selector.oscillator_hz, 188000000);
    // The master got SDA back at the end: the bus is idle.
    QCOMPARE(rig.sim.SdaBusLevel(), 1);
  }

  // The top bit of the first byte after the address tells the pairs apart: clear for the divider,
  // set for control. That is why the divider has 15 bits. Control bits 2 and 1 choose the grid: 00
  // and 10 give 50 kHz, 01 gives 31.25 kHz and 11 gives 62.5 kHz, so 3760 becomes 188, 117.5 or
  // 235 MHz.
  void WriteOrdersAndGrids_data() {
    QTest::addColumn<Bytes>("bytes");
    QTest::addColumn<int>("divider");
    QTest::addColumn<int>("control");
    QTest::addColumn<int>("band");
    QTest::addColumn<qint64>("oscillator");
    QTest::addColumn<int>("writes");
    QTest::newRow("control pair first")
        << Bytes{0xC2, 0x80, 0x02, 0x0E, 0xB0} << 3760 << 0x80 << 0x02 << qint64(188000000) << 1;
    QTest::newRow("31.25 kHz grid")
        << Bytes{0xC2, 0x0E, 0xB0, 0x82, 0x01} << 3760 << 0x82 << 0x01 << qint64(117500000) << 1;
    QTest::newRow("62.5 kHz grid")
        << Bytes{0xC2, 0x0E, 0xB0, 0x86, 0x04} << 3760 << 0x86 << 0x04 << qint64(235000000) << 1;
    QTest::newRow("RSA alone keeps 50 kHz")
        << Bytes{0xC2, 0x0E, 0xB0, 0xC4, 0x02} << 3760 << 0xC4 << 0x02 << qint64(188000000) << 1;
    QTest::newRow("15-bit divider")
        << Bytes{0xC2, 0x7F, 0xFF, 0x80, 0x01} << 32767 << 0x80 << 0x01 << qint64(1638350000) << 1;
    // A divider pair alone takes effect but is not counted in writes, and control and band keep
    // their 0. A lone high byte changes nothing.
    QTest::newRow("divider without control pair")
        << Bytes{0xC2, 0x0E, 0xB0} << 3760 << 0 << 0 << qint64(188000000) << 0;
    QTest::newRow("stop after the high byte") << Bytes{0xC2, 0x0E} << 0 << 0 << 0 << qint64(0) << 0;
  }
  void WriteOrdersAndGrids() {
    QFETCH(Bytes, bytes);
    QFETCH(int, divider);
    QFETCH(int, control);
    QFETCH(int, band);
    QFETCH(qint64, oscillator);
    QFETCH(int, writes);
    SimRig rig;
    // Even the write that stops early is acknowledged in full, so acknowledges alone do not prove
    // that a divider was taken.
    QCOMPARE(rig.wire.Write(bytes), std::vector<bool>(bytes.size(), true));
    const SelectorView selector = rig.sim.View().selector;
    QCOMPARE(selector.divider, divider);
    QCOMPARE(selector.control, control);
    QCOMPARE(selector.band, band);
    QCOMPARE(selector.oscillator_hz, oscillator);
    QCOMPARE(selector.writes, writes);
  }

  // The address that answers is 0xC0 + 2 x AS: AS 0 gives C0 and AS 3 gives C6.
  void OnlyItsOwnAddressIsAcknowledged_data() {
    QTest::addColumn<int>("as");
    QTest::addColumn<bool>("no_ks");
    QTest::addColumn<int>("address");
    QTest::addColumn<bool>("answers");
    QTest::newRow("C0 at AS 1") << 1 << false << 0xC0 << false;
    QTest::newRow("C4 at AS 1") << 1 << false << 0xC4 << false;
    QTest::newRow("C6 at AS 1") << 1 << false << 0xC6 << false;
    QTest::newRow("C2 without a selector") << 1 << true << 0xC2 << false;
    QTest::newRow("C0 at AS 0") << 0 << false << 0xC0 << true;
    QTest::newRow("C6 at AS 3") << 3 << false << 0xC6 << true;
  }
  void OnlyItsOwnAddressIsAcknowledged() {
    QFETCH(int, as);
    QFETCH(bool, no_ks);
    QFETCH(int, address);
    QFETCH(bool, answers);
    SimSettings settings;
    settings.as = as;
    settings.no_ks = no_ks;
    SimRig rig(settings);
    // The bytes go on clocking after a missing acknowledge, as a frequency write does.
    const std::vector<bool> acks =
        rig.wire.Write({static_cast<std::uint8_t>(address), 0x0E, 0xB0, 0x80, 0x02});
    QCOMPARE(acks, std::vector<bool>(5, answers));
    QCOMPARE(rig.sim.View().selector.divider, answers ? 3760 : 0);
    // Bit 0 of the address byte marks a read, so address + 1 reaches the same chip, which must
    // ignore reads wherever it ignores writes.
    QCOMPARE(rig.wire.Read(static_cast<std::uint8_t>(address + 1)) >= 0, answers);
  }

  // Bit 7 is POR and bit 6 is lock: 0xB8 is POR with the fixed bits, 0x38 the fixed bits alone and
  // 0x78 the fixed bits with lock. The order of the reads matters, since the first one clears POR.
  void StatusReadGivesPowerOnThenLock() {
    SimRig rig;
    rig.wire.Write({0xC2, 0x0E, 0xB0, 0x80, 0x02});
    QCOMPARE(rig.wire.Read(0xC3), 0xB8);  // POR, not yet locked, bits 5-3 set
    QCOMPARE(rig.wire.Read(0xC3), 0x38);  // the read cleared POR
    rig.Wait(5);
    QCOMPARE(rig.wire.Read(0xC3), 0x78);
    QCOMPARE(rig.wire.Read(0xC1), -1);
    // The unanswered read at 0xC1 is not counted.
    QCOMPARE(rig.sim.View().selector.reads, 3);
    // A new divider unlocks the loop for the lock time.
    rig.wire.Write({0xC2, 0x0E, 0xB1});
    // Lock is gone at once, but POR stays clear: a write does not bring it back.
    QCOMPARE(rig.wire.Read(0xC3), 0x38);
    rig.Wait(5);
    QCOMPARE(rig.wire.Read(0xC3), 0x78);
  }

  // Both limits are included: 1000 x 50 kHz = 50 MHz and 26000 x 50 kHz = 1300 MHz lock, and one
  // step beyond either does not. Each control value leaves bits 2 and 1 clear to keep the 50 kHz
  // grid.
  void LockNeedsRangeAndTuningVoltage_data() {
    QTest::addColumn<int>("divider");
    QTest::addColumn<int>("control");
    QTest::addColumn<bool>("locked");
    QTest::newRow("50 MHz") << 1000 << 0x80 << true;
    QTest::newRow("49.95 MHz") << 999 << 0x80 << false;
    QTest::newRow("1300 MHz") << 26000 << 0x80 << true;
    QTest::newRow("1300.05 MHz") << 26001 << 0x80 << false;
    QTest::newRow("tuning voltage off") << 3760 << 0x81 << false;
    QTest::newRow("test mode 001") << 3760 << 0x88 << true;
    QTest::newRow("test mode 010") << 3760 << 0x90 << false;
    QTest::newRow("charge pump bit") << 3760 << 0xC0 << true;
  }
  void LockNeedsRangeAndTuningVoltage() {
    QFETCH(int, divider);
    QFETCH(int, control);
    QFETCH(bool, locked);
    SimRig rig;
    // The largest divider, 26001, has the high byte 0x65; its top bit is clear, so the chip takes
    // it as a divider and not as control.
    rig.wire.Write({0xC2, static_cast<std::uint8_t>(divider >> 8),
                    static_cast<std::uint8_t>(divider & 0xFF), static_cast<std::uint8_t>(control),
                    0x01});
    rig.Wait(5);
    QCOMPARE(rig.sim.View().selector.locked, locked);
    QCOMPARE((rig.wire.Read(0xC3) & 0x40) != 0, locked);
  }

  // A master acknowledge asks for one more byte, and the status is formed anew for it, so POR
  // appears only in the first. Refusing the last byte makes the chip let go of SDA, which the
  // master needs for its stop.
  void ReadWithMasterAcknowledgeRepeatsTheStatus() {
    SimRig rig;
    rig.wire.Start();
    QVERIFY(rig.wire.WriteByte(0xC3));
    QCOMPARE(rig.wire.ReadByte(true), 0xB8);
    QCOMPARE(rig.wire.ReadByte(false), 0x38);
    rig.wire.Stop();
    QCOMPARE(rig.sim.SdaBusLevel(), 1);
  }
};

VEXA_REGISTER_TEST(SelectorPllTest)
#include "selector_pll_test.moc"
