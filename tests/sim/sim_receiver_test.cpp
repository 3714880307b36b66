/*
 * Checks the simulated receiver through its port registers: which frequency it receives for given
 * chip contents, which carrier, level and line states it reports, and whether it still answers
 * after random port traffic. The tuning tests build a SimRig, program the chips over the wire,
 * move the fake clock past the lock time and then read the View snapshot, the status lines or the
 * selector's status byte. That wait is part of the order: until the loops have settled there is no
 * received frequency.
 */
#include "sim_rig.h"
#include "support/test_registry.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

class SimReceiverTest : public QObject {
  Q_OBJECT

  QTemporaryDir dir_;

  // A small band: a steady station, a weak one on the next channel, and one
  // that is on for a second out of every four.
  QString BandFile() {
    // Each call rewrites the same file in the shared folder. `file` is flushed and closed when it
    // goes out of scope, so the text is complete before a caller hands the path to the simulator.
    const QString path = dir_.filePath("band.txt");
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(
        "150000000 3\n"
        "150012500 1   # the next channel, weak\n"
        "145512500 4 1000/3000\n");
    return path;
  }

  static void ProgramSelector(SimRig& rig, int divider) {
    // The divider goes high byte first and has to fit 16 bits: 3760 is 0x0EB0, sent as 0x0E, 0xB0.
    const std::vector<bool> acks =
        rig.wire.Write({0xC2, static_cast<std::uint8_t>(divider >> 8),
                        static_cast<std::uint8_t>(divider & 0xFF), 0x80, 0x02});
    // One acknowledge for each of the five bytes, the address included. A mismatch fails the test
    // but returns from this helper only, so the caller carries on.
    QCOMPARE(acks, std::vector<bool>(5, true));
  }

  // Both oscillators for `hz` with IF1 38000 and IF2 10700 kHz and the
  // LC72131 on 12.5 kHz, pulse swallow.
  static void TuneTo(SimRig& rig, std::int64_t hz) {
    // The first oscillator moves in 50 kHz steps, so the remainder `r` is taken off the second
    // one, which starts from 27.3 MHz (38.0 - 10.7) and moves in 12.5 kHz steps. For 145512500 Hz,
    // `a` is 183512500 and `r` is 12500, giving divider 3670 and P 2183. `hz` has to be a multiple
    // of 12.5 kHz, or the division for P drops the rest.
    const std::int64_t a = hz + 38000000;
    const std::int64_t r = a % 50000;
    rig.wire.Ccb(kIn2Address, kIn2Normal);
    rig.wire.Ccb(kIn1Address,
                 In1Bits(static_cast<int>((27300000 - r) / 12500), true, false, true, 4));
    ProgramSelector(rig, static_cast<int>((a - r) / 50000));
  }

 private slots:
  void ReceivedFrequency_data() {
    QTest::addColumn<int>("if1");
    QTest::addColumn<int>("if2");
    QTest::addColumn<bool>("no_ks");
    QTest::addColumn<int>("divider");
    QTest::addColumn<QString>("in1");
    QTest::addColumn<qint64>("received");  // -1: nothing
    // The sum behind the selector rows is divider * 50 kHz - (P * 12.5 kHz + IF2); here 188.0 -
    // (27.3 + 10.7) = 150.0 MHz.
    QTest::newRow("plan 38000/10700") << 38000 << 10700 << false << 3760
                                      << In1Bits(2184, true, false, true, 4) << qint64(150000000);
    QTest::newRow("first IF off by the remainder")
        << 38000 << 10700 << false << 3670 << In1Bits(2183, true, false, true, 4)
        << qint64(145512500);
    // With DVS set, a step of P is worth 25 kHz: 1948 steps make 48.7 MHz, and 48.7 - 10.7 is
    // again a first IF of 38.0 MHz.
    QTest::newRow("second oscillator above the first IF")
        << 38000 << -10700 << false << 3760 << In1Bits(1948, true, true, true, 4)
        << qint64(150000000);
    // The sign of IF2 does not decide the side: 48.7 + 10.7 = 59.4 MHz is far from IF1, while the
    // difference, 38.0 MHz, fits it.
    QTest::newRow("above, IF2 written positive")
        << 38000 << 10700 << false << 3760 << In1Bits(1948, true, true, true, 4)
        << qint64(150000000);
    // P 2264 makes 28.3 MHz and so a first IF of 39.0 MHz, 1 MHz from IF1 and still let through.
    // One step more, 39.0125 MHz in the next row, is not.
    QTest::newRow("first IF at the filter edge")
        << 38000 << 10700 << false << 3760 << In1Bits(2264, true, false, true, 4)
        << qint64(149000000);
    QTest::newRow("first IF past the filter edge")
        << 38000 << 10700 << false << 3760 << In1Bits(2265, true, false, true, 4) << qint64(-1);
    // The oscillators still make a first IF of 38.0 MHz, 500 kHz from this IF1 and inside the
    // filter. The result follows the oscillators, not the IF1 setting.
    QTest::newRow("other first IF of the receiver")
        << 37500 << 10700 << false << 3760 << In1Bits(2184, true, false, true, 4)
        << qint64(150000000);
    QTest::newRow("selector below its range")
        << 38000 << 10700 << false << 999 << In1Bits(2184, true, false, true, 4) << qint64(-1);
    QTest::newRow("LC72131 unlocked")
        << 38000 << 10700 << false << 3760 << In1Bits(2184, true, false, true, 15) << qint64(-1);
    // Without a selector one oscillator sets the frequency: 10455 steps of 1 kHz less 455 kHz is
    // 10.0 MHz, and 9545 + 455 in the next row comes to the same. The divider column is not sent.
    QTest::newRow("no selector") << 38000 << 455 << true << 0
                                 << In1Bits(10455, true, false, true, 11) << qint64(10000000);
    QTest::newRow("no selector, oscillator below")
        << 38000 << -455 << true << 0 << In1Bits(9545, true, false, true, 11) << qint64(10000000);
    // 3896 * 12.5 kHz is the same 48.7 MHz as in the rows with P 1948, but with DVS clear the loop
    // does not lock there.
    QTest::newRow("no selector, unlocked")
        << 38000 << 455 << true << 0 << In1Bits(3896, true, false, true, 4) << qint64(-1);
  }
  void ReceivedFrequency() {
    QFETCH(int, if1);
    QFETCH(int, if2);
    QFETCH(bool, no_ks);
    QFETCH(int, divider);
    QFETCH(QString, in1);
    QFETCH(qint64, received);
    SimSettings settings;
    settings.if1_khz = if1;
    settings.if2_khz = if2;
    settings.no_ks = no_ks;
    SimRig rig(settings);
    rig.wire.Ccb(kIn2Address, kIn2Normal);
    rig.wire.Ccb(kIn1Address, in1);
    if (!no_ks)
      ProgramSelector(rig, divider);
    QVERIFY(!rig.sim.View().reception.frequency_hz.has_value());  // the loops settle first
    // Matches the simulator's default lock time of 5 ms.
    rig.Wait(5);
    const std::optional<std::int64_t> hz = rig.sim.View().reception.frequency_hz;
    QCOMPARE(hz.value_or(-1), received);
  }

  void CarrierAndLevelFollowTheStation_data() {
    QTest::addColumn<qint64>("hz");
    QTest::addColumn<int>("level");  // -1: no carrier
    QTest::newRow("steady station") << qint64(150000000) << 3;
    QTest::newRow("weak neighbour") << qint64(150012500) << 1;
    QTest::newRow("empty channel") << qint64(150025000) << -1;
    QTest::newRow("coming and going, on") << qint64(145512500) << 4;
  }
  void CarrierAndLevelFollowTheStation() {
    QFETCH(qint64, hz);
    QFETCH(int, level);
    SimSettings settings;
    settings.band = BandFile();
    SimRig rig(settings);
    TuneTo(rig, hz);
    rig.Wait(5);
    const ReceptionView reception = rig.sim.View().reception;
    QCOMPARE(reception.frequency_hz.value_or(-1), hz);
    QCOMPARE(reception.carrier, level >= 0);
    QCOMPARE(reception.level, std::max(level, 0));
    QCOMPARE(rig.lines.ReadCdLine(), level >= 0 ? 1 : 0);
    // The low three bits of the status byte carry the level: level 3 reads 0xFB, an empty channel
    // 0xF8.
    QCOMPARE(rig.wire.Read(0xC3), 0xC0 | 0x38 | std::max(level, 0));
  }

  void PatternStationComesAndGoes() {
    SimSettings settings;
    settings.band = BandFile();
    SimRig rig(settings);
    TuneTo(rig, 145512500);
    rig.Wait(5);
    QCOMPARE(rig.lines.ReadCdLine(), 1);
    // The three looks fall at about 5, 1005 and 4005 ms: on, off, and 5 ms into the next 4000 ms
    // period.
    rig.Wait(1000);
    QCOMPARE(rig.lines.ReadCdLine(), 0);
    QCOMPARE(rig.wire.Read(0xC3) & 7, 0);
    rig.Wait(3000);
    QCOMPARE(rig.lines.ReadCdLine(), 1);
    QCOMPARE(rig.wire.Read(0xC3) & 7, 4);
  }

  // The port inverts Strobe, Auto LF and Select In on the way out and BUSY on
  // the way in; the receiver answers on whichever lines it is wired to.
  void InvertedLines_data() {
    QTest::addColumn<int>("sda_out");
    QTest::addColumn<int>("sda_in");
    QTest::addColumn<int>("do_line");
    QTest::addColumn<int>("cd");
    // Each row puts SDA, DO and CD on three different inputs, so that each can be read by itself.
    QTest::newRow("SDA out Strobe, in BUSY") << 0 << 0 << 4 << 3;
    QTest::newRow("SDA out Init, in ACK; CD BUSY") << 2 << 1 << 2 << 0;
    QTest::newRow("SDA out Auto LF, in PE; DO BUSY") << 1 << 2 << 0 << 1;
    QTest::newRow("SDA out Select In, in ERROR") << 3 << 4 << 1 << 0;
  }
  void InvertedLines() {
    QFETCH(int, sda_out);
    QFETCH(int, sda_in);
    QFETCH(int, do_line);
    QFETCH(int, cd);
    SimSettings settings;
    settings.sda_out = sda_out;
    settings.sda_in = sda_in;
    settings.do_line = do_line;
    settings.cd = cd;
    settings.band = BandFile();
    SimRig rig(settings);
    TuneTo(rig, 150000000);
    QCOMPARE(rig.sim.View().selector.divider, 3760);
    // Before lock DO is low because kIn2Normal makes it show an unlocked loop, and CD is low
    // because nothing is received. Checking both levels, low here and high after the wait, catches
    // a wrong inversion either way.
    QCOMPARE(rig.lines.ReadDoLine(), 0);
    QCOMPARE(rig.lines.ReadCdLine(), 0);
    rig.Wait(5);
    QCOMPARE(rig.lines.ReadDoLine(), 1);
    QCOMPARE(rig.lines.ReadCdLine(), 1);
    QCOMPARE(rig.wire.Read(0xC3), 0xFB);
    TuneTo(rig, 150025000);
    rig.Wait(5);
    QCOMPARE(rig.lines.ReadCdLine(), 0);
  }

  void StatusRegisterAtRest_data() {
    QTest::addColumn<int>("wired");  // -1: nothing on the status lines
    QTest::addColumn<int>("status");
    QTest::newRow("nothing wired: all high") << -1 << 0x7F;
    QTest::newRow("defaults: no carrier pulls BUSY low") << 0 << 0xFF;
  }
  void StatusRegisterAtRest() {
    QFETCH(int, wired);
    QFETCH(int, status);
    SimSettings settings;
    if (wired < 0) {
      settings.sda_in = -1;
      settings.do_line = -1;
      settings.cd = -1;
    }
    FakeTimeBase time;
    // Built without SimRig, so no PortLines or WireMaster comes before the read. BUSY reads
    // inverted: high gives bit 7 as 0 (0x7F), pulled low gives 1 (0xFF).
    SimReceiver sim(settings, time);
    QCOMPARE(int(sim.ReadPortByte(PortAccess::kStatusAddress)), status);
  }

  void MuteLineIsRecorded() {
    SimRig rig;
    rig.lines.SetDataLine(4, 1);
    QCOMPARE(rig.sim.View().reception.mute, 1);
    rig.lines.SetDataLine(4, 0);
    QCOMPARE(rig.sim.View().reception.mute, 0);
  }

  void MissingBandFileIsReported() {
    SimSettings settings;
    settings.band = dir_.filePath("nowhere.txt");
    SimRig rig(settings);
    QCOMPARE(rig.sim.BandErrors().size(), 1);
    QVERIFY(rig.sim.BandErrors()[0].contains(settings.band));
    // The built-in band stands in for the missing file; only the number of stations is compared.
    QCOMPARE(rig.sim.Band().Stations().size(), RfBand::BuiltIn().Stations().size());
  }

  // Any pattern on the lines leaves both chips able to take the next proper
  // transfer once the master has freed the bus.
  void RandomLinePatternsLeaveTheChipsAnswering() {
    SimRig rig;
    // The fixed seed gives the same sequence on each run, so a failure can be repeated.
    QRandomGenerator random(20240611);
    for (int i = 0; i < 50000; ++i) {
      const auto value = static_cast<std::uint8_t>(random.bounded(256));
      switch (random.bounded(3)) {
        case 0:
          rig.sim.WritePortByte(PortAccess::kDataAddress, value);
          break;
        case 1:
          rig.sim.WritePortByte(PortAccess::kControlAddress, value);
          break;
        default:
          rig.sim.ReadPortByte(PortAccess::kStatusAddress);
          break;
      }
    }
    // The usual bus recovery: nine clocks with SDA released, then a stop.
    rig.wire.SdaOut(1);
    // A chip stopped in the middle of a read may be holding SDA low. Nine clocks cover eight data
    // bits and the acknowledge, which the released line leaves unanswered, so the chip stops
    // sending.
    for (int i = 0; i < 9; ++i) {
      rig.wire.Scl(0);
      rig.wire.Scl(1);
    }
    rig.wire.Stop();
    // The random writes may have left anything in the registers, so both chips are programmed
    // afresh before their contents are compared.
    TuneTo(rig, 150000000);
    rig.Wait(5);
    const SimView view = rig.sim.View();
    QCOMPARE(view.selector.divider, 3760);
    QCOMPARE(view.lc72131.p, 2184);
    QCOMPARE(view.reception.frequency_hz.value_or(-1), 150000000);
  }
};

VEXA_REGISTER_TEST(SimReceiverTest)
#include "sim_receiver_test.moc"
