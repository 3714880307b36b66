/*
 * Tunes the whole receiver and checks the result at the far end: what the simulated receiver
 * hears, not merely what the drivers were asked for. A requested frequency becomes a first
 * oscillator on the selector's 50 kHz grid and a second one on the LC72131, which makes up what
 * the first grid left over; without a selector the LC72131 alone serves as the oscillator. The
 * tests cover exact and off-grid tuning, skipped and forced writes, plans refused before a chip is
 * touched, and a sweep of the grid. The last one records the bus lines to a file and has sigrok
 * decode them.
 */
#include "bus/receiver_chain.h"
#include "platform/trace_port.h"
#include "support/test_registry.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

class TunerTest : public QObject {
  Q_OBJECT

 private slots:
  void ReceivesWhatItTunes_data() {
    QTest::addColumn<uint>("hz");
    QTest::addColumn<int>("if2");
    QTest::addColumn<qint64>("received");
    QTest::addColumn<qint64>("lo1");
    QTest::addColumn<qint64>("lo2");
    QTest::addColumn<QString>("panel");
    QTest::addColumn<bool>("warned");
    QTest::addColumn<bool>("fmin");
    // With a first IF of 38 MHz, the first oscillator is 150 + 38 = 188 MHz and the second is 188
    // - 150 - 10.7 = 27.3 MHz.
    QTest::newRow("150 MHz") << 150000000u << 10700 << 150000000LL << 188000000LL << 27300000LL
                             << " F (МГц): 150" << false << false;
    // The first oscillator would be 183 512 500 Hz and is rounded down to 183 500 000. The second
    // takes up the difference: 183 500 000 - 145 512 500 - 10 700 000 = 27 287 500 Hz, so
    // reception is still exact.
    QTest::newRow("145 512 500 Hz") << 145512500u << 10700 << 145512500LL << 183500000LL
                                    << 27287500LL << " F (МГц): 145,5125" << false << false;
    // The second oscillator should be 27 290 000 Hz but is rounded down to 27 287 500. It is
    // subtracted from the first, so an oscillator 2 500 Hz too low means reception 2 500 Hz too
    // high.
    QTest::newRow("off the LC72131 grid") << 145510000u << 10700 << 145512500LL << 183500000LL
                                          << 27287500LL << " F (МГц): 145,5125" << true << false;
    // 48,7 MHz is beyond the AMIN input: such a receiver uses FMIN.
    QTest::newRow("negative IF2: LO2 above the first IF")
        << 150000000u << -10700 << 150000000LL << 188000000LL << 48700000LL << " F (МГц): 150"
        << false << true;
  }
  void ReceivesWhatItTunes() {
    QFETCH(uint, hz);
    QFETCH(int, if2);
    QFETCH(qint64, received);
    QFETCH(qint64, lo1);
    QFETCH(qint64, lo2);
    QFETCH(QString, panel);
    QFETCH(bool, warned);
    QFETCH(bool, fmin);
    SimSettings sim;
    // The simulated receiver has its own second IF, apart from the program's setting; both get the
    // same value, or a correct plan would be heard on the wrong frequency.
    sim.if2_khz = if2;
    ReceiverChain chain(sim);
    chain.rig.settings.SetText(Setting::RxIf2, QString::number(if2));
    chain.rig.settings.SetChecked(Setting::LcMode, !fmin);
    chain.Tune(hz);
    const SimView view = chain.View();
    QCOMPARE(view.selector.oscillator_hz, lo1);
    QCOMPARE(view.lc72131.frequency_hz, lo2);
    QVERIFY(view.selector.locked && view.lc72131.locked);
    // The frequency is optional, and -1 stands in when nothing is received, so that case fails the
    // comparison.
    QCOMPARE(view.reception.frequency_hz.value_or(-1), received);
    QCOMPARE(static_cast<qint64>(chain.rig.settings.CurrentFrequency()), received);
    QCOMPARE(chain.rig.notices.panels[5], panel);
    QCOMPARE(chain.rig.notices.status_message.startsWith(QStringLiteral("LC72131: ")), warned);
  }

  void WithoutSelector() {
    SimSettings sim;
    sim.no_ks = true;
    sim.if2_khz = 455;
    ReceiverChain chain(sim);
    chain.rig.settings.SetChecked(Setting::RxNoKs, true);
    chain.rig.settings.SetText(Setting::RxIf2, QStringLiteral("455"));
    // The oscillator has to be 10 000 + 455 = 10 455 kHz, which is not a multiple of 12.5 kHz but
    // is one of 1 kHz.
    chain.rig.settings.SetChoice(Setting::LcStep, 0);  // 1 kHz
    chain.Tune(10000000);
    QCOMPARE(chain.View().lc72131.frequency_hz, 10455000LL);
    QCOMPARE(chain.View().reception.frequency_hz.value_or(-1), 10000000LL);
    QCOMPARE(chain.rig.settings.CurrentFrequency(), 10000000u);
    QCOMPARE(chain.View().selector.writes, 0);
  }

  void SkipsUnlessForced() {
    ReceiverChain chain;
    chain.Tune(150000000, false);
    // A frequency that was never tuned, together with the emptied panels, shows whether the next
    // call really sets them again or just leaves the old values.
    chain.rig.settings.SetCurrentFrequency(1);
    chain.rig.notices.panels.clear();
    chain.Tune(150000000, false);
    QCOMPARE(chain.View().lc72131.in1_latches, 1);
    QCOMPARE(chain.View().selector.writes, 1);
    // Nothing sent, yet the frequency and panel 5 are set again.
    QCOMPARE(chain.rig.settings.CurrentFrequency(), 150000000u);
    QCOMPARE(chain.rig.notices.panels[5], QStringLiteral(" F (МГц): 150"));
    chain.Tune(150000000, true);
    QCOMPARE(chain.View().lc72131.in1_latches, 2);
    QCOMPARE(chain.View().selector.writes, 2);
  }

  // A plan that either chip cannot take is refused as a whole before either
  // chip is written: the receiver stays where it was, and so do the current
  // frequency and the status panels, while the message line says why.
  void RefusedPlanWritesNeitherChip_data() {
    QTest::addColumn<bool>("no_ks");
    QTest::addColumn<bool>("first");  // the first tuning after start: no chip was set yet
    QTest::addColumn<QString>("if1");
    QTest::addColumn<QString>("if2");
    QTest::addColumn<int>("step");  // the LC72131 step choice after the first tuning
    QTest::addColumn<uint>("hz");
    QTest::addColumn<QString>("why");
    // 150,455 MHz at a 1 kHz step needs divider 150 455.
    QTest::newRow("no selector: LC72131 divider")
        << true << false << "38000"
        << "455" << 0 << 150000000u << "нужен делитель 150455, больше 65535";
    // The second oscillator at 68 MHz, 1 kHz step: divider 68 000.
    QTest::newRow("LC72131 divider")
        << false << false << "38000"
        << "-30000" << 0 << 150000000u << "нужен делитель 68000, больше 65535";
    // 1 738 000 kHz needs selector divider 34 760.
    QTest::newRow("selector divider")
        << false << false << "38000"
        << "10700" << 3 << 1700000000u << "нужен делитель 34760, больше 32767";
    // -1 leaves the step list without a choice, so there is no reference from which a divider
    // could be worked out.
    QTest::newRow("no LC72131 step")
        << false << false << "38000"
        << "10700" << -1 << 145500000u << "не выбран минимальный шаг LC72131";
    // The first oscillator is 145.5 + 20 = 165.5 MHz, which puts the second at 165.5 - 145.5 - 25
    // = -5 MHz. Held in an unsigned type, that would turn into a huge frequency.
    QTest::newRow("IF2 above IF1") << false << false << "20000"
                                   << "25000" << 3 << 145500000u << "нулевой или отрицательной";
    // On the 50 kHz grid the second oscillator comes out at exactly 0.
    QTest::newRow("IF2 equal to IF1") << false << false << "38000"
                                      << "38000" << 3 << 150000000u << "нулевой или отрицательной";
    // The request itself fits in 32 bits, but adding 38 000 000 gives 4 332 000 000, above 4 294
    // 967 295. A sum that wrapped round would look like an ordinary low frequency.
    QTest::newRow("first oscillator beyond 32 bits")
        << false << false << "38000"
        << "10700" << 3 << 4294000000u << "частота гетеродина селектора выходит за пределы счета";
    QTest::newRow("no selector: oscillator beyond 32 bits")
        << true << false << "38000"
        << "455" << 0 << 4294967000u << "частота синтезатора выходит за пределы счета";
    QTest::newRow("no selector: first tuning, LC72131 divider")
        << true << true << "38000"
        << "455" << 0 << 150000000u << "нужен делитель 150455, больше 65535";
    QTest::newRow("first tuning, LC72131 divider")
        << false << true << "38000"
        << "-30000" << 0 << 150000000u << "нужен делитель 68000, больше 65535";
  }
  void RefusedPlanWritesNeitherChip() {
    QFETCH(bool, no_ks);
    QFETCH(bool, first);
    QFETCH(QString, if1);
    QFETCH(QString, if2);
    QFETCH(int, step);
    QFETCH(uint, hz);
    QFETCH(QString, why);
    SimSettings sim;
    sim.no_ks = no_ks;
    ReceiverChain chain(sim);
    ReceiverSettings& settings = chain.rig.settings;
    settings.SetChecked(Setting::RxNoKs, no_ks);
    // The first tuning has to be one the driver accepts, so that the refused plan has a working
    // state to preserve. Without a selector it uses 10 MHz and a 455 kHz IF, a divider of 10 455
    // at the 1 kHz step.
    if (!first && no_ks) {
      settings.SetText(Setting::RxIf2, QStringLiteral("455"));
      settings.SetChoice(Setting::LcStep, 0);
      QVERIFY(chain.tuner.TuneReceiver(10000000, true));
    } else if (!first) {
      QVERIFY(chain.tuner.TuneReceiver(150000000, true));
    }
    // Lets the loops settle before the snapshot; a lock arriving later would change the reception
    // and look like an effect of the refused plan.
    chain.rig.Wait(10);
    const SimView before = chain.View();
    const std::uint32_t current = settings.CurrentFrequency();
    // A copy, not a reference, since the comparison at the end needs the panels as they were
    // before the refusal.
    const auto panels = chain.rig.notices.panels;

    settings.SetText(Setting::RxIf1, if1);
    settings.SetText(Setting::RxIf2, if2);
    settings.SetChoice(Setting::LcStep, step);
    QVERIFY(!chain.tuner.TuneReceiver(hz, true));
    // Gives a mistaken write time to show up in the reception as well as in the counters.
    chain.rig.Wait(10);
    const SimView after = chain.View();
    // Counting latches also catches a write that repeats the old contents, which the received
    // frequency alone would not reveal.
    QCOMPARE(after.lc72131.in1_latches, before.lc72131.in1_latches);
    QCOMPARE(after.lc72131.in2_latches, before.lc72131.in2_latches);
    QCOMPARE(after.selector.writes, before.selector.writes);
    QCOMPARE(after.reception.frequency_hz, before.reception.frequency_hz);
    QCOMPARE(settings.CurrentFrequency(), current);
    QVERIFY(chain.rig.notices.panels == panels);
    // The message line is kept apart from the panels, so it may change while they must not.
    const QString& message = chain.rig.notices.status_message;
    QVERIFY2(message.startsWith(QStringLiteral("Установка частоты ")), qPrintable(message));
    QVERIFY2(message.contains(why), qPrintable(message));
  }

  // Every frequency on the 12,5 kHz grid within the default limits is
  // received exactly.
  void EveryGridFrequencyWithinTheLimits() {
    ReceiverChain chain;
    qint64 wrong = 0;
    QString first_wrong;
    // Four neighbouring frequencies share one first oscillator: 40.0000 to 40.0375 MHz use 78 MHz,
    // while the second steps through 27.3, 27.2875, 27.275 and 27.2625 MHz. The sweep makes 68 801
    // tunings on one chain, so each starts from the state the one before it left.
    for (std::uint32_t hz = 40000000; hz <= 900000000; hz += 12500) {
      chain.Tune(hz, false);
      if (chain.View().reception.frequency_hz.value_or(-1) != hz ||
          chain.rig.settings.CurrentFrequency() != hz) {
        // Failures are counted and only the first frequency is kept, so the sweep runs to its end
        // and reports one starting point.
        if (wrong++ == 0)
          first_wrong = QString::number(hz);
      }
    }
    QVERIFY2(wrong == 0, qPrintable(first_wrong));
  }

  // The trace of a real tuning decodes with sigrok's own I2C and SPI decoders.
  void TraceDecodesWithSigrok() {
    if (QStandardPaths::findExecutable(QStringLiteral("sigrok-cli")).isEmpty()) {
      QSKIP("sigrok-cli is not installed");
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tune.vcd"));
    {
      FakeTimeBase time;
      ReceiverSettings settings;
      RecordingNotices notices;
      MainState state;
      QString error;
      // The wrapper takes ownership of the simulated receiver, and the objects below hold on to
      // the port, so it is declared before them and destroyed after them. The end of this block
      // destroys it before sigrok opens the file.
      std::unique_ptr<PortAccess> port = TracePort::Wrap(
          std::make_unique<SimReceiver>(SimSettings(), time), path, settings, time, &error);
      QVERIFY(error.isEmpty());
      PortLines lines(*port, settings, time, notices);
      I2cMaster i2c(lines, settings);
      SelectorDriver selector(i2c, settings, notices, state);
      Lc72131Driver synthesizer(lines, settings, notices, QLatin1Char(','));
      Tuner tuner(settings, selector, synthesizer, notices, QLatin1Char(','));
      tuner.TuneReceiver(150000000, true);
      // CL rests high after a transfer; its very first rise, from the
      // power-on level, is a stray bit before the first address byte that the
      // chip shifts out but a decoder keeps. The second tuning is clean.
      tuner.TuneReceiver(145512500, true);
    }
    QProcess i2c;
    i2c.start(QStringLiteral("sigrok-cli"), {"-i", path, "-I", "vcd", "-P", "i2c:scl=SCL:sda=SDA",
                                             "-A", "i2c=address-write:data-write"});
    QVERIFY(i2c.waitForFinished(60000));
    const QString decoded = QString::fromUtf8(i2c.readAllStandardOutput());
    QVERIFY2(decoded.contains(QStringLiteral("Address write: 61")), qPrintable(decoded));
    // The decoder shows the 7-bit address, 0xC2 without its read/write bit being 0x61. 0E B0 is
    // the divider 3760, that is 188 MHz / 50 kHz, followed by the control byte 80 and the band
    // byte 02. Each byte is looked for anywhere in the output, so their order is not tested.
    for (const char* byte : {"0E", "B0", "80", "02"}) {
      QVERIFY2(decoded.contains(QStringLiteral("Data write: ") + QLatin1String(byte)),
               qPrintable(decoded));
    }
    // The LC72131's address byte: chip select active low, 8 bits, LSB first.
    QProcess ccb;
    // The address is sent with CE low and the data with CE high, so the active-low select makes
    // the decoder keep the address bytes alone.
    ccb.start(QStringLiteral("sigrok-cli"),
              {"-i", path, "-I", "vcd", "-P",
               "spi:clk=CL:mosi=DI:cs=CE:cs_polarity=active-low:bitorder=lsb-first:wordsize=8",
               "-A", "spi=mosi-data"});
    QVERIFY(ccb.waitForFinished(60000));
    const QString addresses = QString::fromUtf8(ccb.readAllStandardOutput());
    // 28 and 29 address the chip's two input registers, in the order they are written. Only the
    // end of the output is compared, which leaves the first tuning and its stray bit out of the
    // test.
    QVERIFY2(addresses.trimmed().endsWith(QStringLiteral("spi-1: 28\nspi-1: 29")),
             qPrintable(addresses));
  }
};

VEXA_REGISTER_TEST(TunerTest)
#include "tuner_test.moc"
