#include "tuning/status_monitor.h"
#include "bus/receiver_chain.h"
#include "support/test_registry.h"
#include "tuning/status_word.h"

#include <QTest>

// The status poll on a simulated receiver (its built-in band: 127 825 000 Hz
// at converter level 3 and 145 500 000 Hz at level 2 are always on the air,
// 150 MHz is quiet). What the poll did is read off the simulated chips.
class StatusMonitorTest : public QObject {
  Q_OBJECT

  struct Rig {
    explicit Rig(const SimSettings& sim = SimSettings())
        : chain(sim), monitor(chain.rig.settings, chain.state, chain.selector, chain.rig.lines) {}
    int SelectorReads() { return chain.View().selector.reads; }
    ReceiverSettings& Settings() { return chain.rig.settings; }

    ReceiverChain chain;
    StatusMonitor monitor;
  };

 private slots:
  // `script`: w = the selector is written (a forced tuning), T = a tick. The
  // selector reads of every tick, in order, are `reads`.
  void SelectorReads_data() {
    QTest::addColumn<bool>("monitoring");
    QTest::addColumn<bool>("scan");
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("reads");
    QTest::newRow("monitoring off: two reads after a write") << false << false << "TwTTTT"
                                                             << "01100";
    QTest::newRow("monitoring off: each write opens the window again")
        << false << false << "wTTTwTTT"
        << "110110";
    QTest::newRow("a write between the two ticks does not extend it") << false << false << "wTwTTT"
                                                                      << "1100";
    QTest::newRow("monitoring on: every tick") << true << false << "TTwTT"
                                               << "1111";
    QTest::newRow("scan: the selector is the scan's") << true << true << "wTTTT"
                                                      << "0000";
  }
  void SelectorReads() {
    QFETCH(bool, monitoring);
    QFETCH(bool, scan);
    QFETCH(QString, script);
    QFETCH(QString, reads);
    Rig rig;
    rig.Settings().SetChecked(Setting::RxKsMonitor, monitoring);
    rig.chain.state.ScanActive = scan;
    QString seen;
    std::uint32_t hz = 145500000;
    for (const QChar step : script) {
      if (step == QLatin1Char('w')) {
        rig.chain.Tune(hz);
        hz += 25000;
        continue;
      }
      const int before = rig.SelectorReads();
      rig.monitor.Timer1Timer();
      seen.append(QString::number(rig.SelectorReads() - before));
    }
    QCOMPARE(seen, reads);
    QCOMPARE(rig.chain.View().selector.writes, static_cast<int>(script.count(QLatin1Char('w'))));
  }

  // The word as the receiver really stands, monitoring on.
  void WordFollowsTheReceiver_data() {
    QTest::addColumn<int>("sim_as");
    QTest::addColumn<uint>("hz");
    QTest::addColumn<bool>("settled");
    QTest::addColumn<bool>("use_adc");
    QTest::addColumn<int>("word");
    // Locked on a level-3 station: SelectorState 0, AdcLevel 3, carrier.
    QTest::newRow("on a station, S-meter on") << 1 << 127825000u << true << true << 0xD8;
    QTest::newRow("on a station, S-meter off") << 1 << 145500000u << true << false << 0x90;
    QTest::newRow("quiet frequency") << 1 << 150000000u << true << true << 0x40;
    // Read at once: neither loop has locked, nothing is received yet.
    QTest::newRow("before the loops lock") << 1 << 127825000u << false << true << 0x45;
    // A selector at another address never answers; nothing is received.
    QTest::newRow("selector does not answer") << 2 << 127825000u << true << true << 0x42;
  }
  void WordFollowsTheReceiver() {
    QFETCH(int, sim_as);
    QFETCH(uint, hz);
    QFETCH(bool, settled);
    QFETCH(bool, use_adc);
    QFETCH(int, word);
    SimSettings sim;
    sim.as = sim_as;
    Rig rig(sim);
    rig.Settings().SetChecked(Setting::RxKsMonitor, true);
    rig.Settings().SetChecked(Setting::RxUseAdc, use_adc);
    rig.chain.tuner.TuneReceiver(hz, true);
    if (settled)
      rig.chain.rig.Wait(10);
    QVERIFY(rig.monitor.Timer1Timer());
    QCOMPARE(rig.monitor.Word(), word);
  }

  // During a scan the selector is left alone, but DO and CD are read and the
  // mute line is driven on every tick; the word shows the scan's own reads.
  void ScanKeepsTheLinesPolled() {
    Rig rig;
    rig.Settings().SetChecked(Setting::RxKsMonitor, true);
    MainState& state = rig.chain.state;
    state.ScanActive = true;
    state.Muted = true;
    const int mute = rig.Settings().Choice(Setting::RxMute);

    rig.chain.tuner.TuneReceiver(127825000, false);
    rig.monitor.Timer1Timer();
    // Never read: no answer yet; the LC72131 has not locked.
    QCOMPARE(rig.monitor.Word(), 0x06);
    QCOMPARE(rig.chain.View().reception.mute, 1);

    rig.chain.rig.Wait(10);
    rig.chain.rig.lines.SetDataLine(mute, 0);  // someone else let the line go
    rig.monitor.Timer1Timer();
    QCOMPARE(rig.monitor.Word(), 0x82);  // locked, with a carrier
    QCOMPARE(rig.chain.View().reception.mute, 1);

    QVERIFY(rig.chain.selector.SelectorLocked());  // the scan's lock test
    rig.monitor.Timer1Timer();
    QCOMPARE(rig.monitor.Word(), 0x98);
    QCOMPARE(rig.SelectorReads(), 1);

    // A pause on the carrier: the mute line follows at the next tick.
    state.Muted = false;
    state.ScanActive = false;
    rig.monitor.Timer1Timer();
    QCOMPARE(rig.chain.View().reception.mute, 0);
    QCOMPARE(rig.SelectorReads(), 2);
  }

  // The panels repaint only on a change: a tick reports one only when the
  // word differs from the last.
  void ReportsOnlyChanges() {
    Rig rig;
    rig.Settings().SetChecked(Setting::RxKsMonitor, true);
    QCOMPARE(rig.monitor.Word(), StatusWord::kInitial);
    rig.chain.Tune(150000000);
    QVERIFY(rig.monitor.Timer1Timer());
    QVERIFY(!rig.monitor.Timer1Timer());
    QVERIFY(!rig.monitor.Timer1Timer());
    rig.chain.Tune(145500000);
    QVERIFY(rig.monitor.Timer1Timer());
    QCOMPARE(rig.monitor.Word(), 0x90);
    QVERIFY(!rig.monitor.Timer1Timer());
    rig.Settings().SetChecked(Setting::RxUseAdc, true);
    QVERIFY(rig.monitor.Timer1Timer());
    QCOMPARE(rig.monitor.Word(), 0xD0);
  }
};

VEXA_REGISTER_TEST(StatusMonitorTest)
#include "status_monitor_test.moc"
