#include "bus/receiver_chain.h"
#include "support/test_registry.h"

#include <QTest>

class SelectorDriverTest : public QObject {
  Q_OBJECT

 private slots:
  void ProgramsDividerAndBandByte_data() {
    QTest::addColumn<uint>("hz");
    QTest::addColumn<int>("low_fmax");
    QTest::addColumn<int>("mid_fmax");
    QTest::addColumn<int>("divider");
    QTest::addColumn<int>("band");
    QTest::addColumn<QString>("panel");
    // Band bytes: LOW 1, MID 2, HIGH 4 (the defaults).
    QTest::newRow("188 MHz, mid band") << 188000000u << 184000 << 478000 << 3760 << 2 << "188000";
    QTest::newRow("below the low border")
        << 183999999u << 184000 << 478000 << 3679 << 1 << "183950";
    QTest::newRow("exactly the low border")
        << 184000000u << 184000 << 478000 << 3680 << 2 << "184000";
    QTest::newRow("exactly the mid border")
        << 478000000u << 184000 << 478000 << 9560 << 4 << "478000";
    QTest::newRow("mid border below low: high wins")
        << 150000000u << 200000 << 100000 << 3000 << 4 << "150000";
  }
  void ProgramsDividerAndBandByte() {
    QFETCH(uint, hz);
    QFETCH(int, low_fmax);
    QFETCH(int, mid_fmax);
    QFETCH(int, divider);
    QFETCH(int, band);
    QFETCH(QString, panel);
    ReceiverChain chain;
    chain.rig.settings.SetText(Setting::KsLowFmax, QString::number(low_fmax));
    chain.rig.settings.SetText(Setting::KsMidFmax, QString::number(mid_fmax));
    const std::uint32_t set = chain.selector.SetSelectorOscillator(hz, true);
    QCOMPARE(set, static_cast<std::uint32_t>(divider) * 50000u);
    const SelectorView view = chain.View().selector;
    QCOMPARE(view.address, 0xC2);  // AS choice 1
    QCOMPARE(view.divider, divider);
    QCOMPARE(view.control, 0x80);  // CB 0 with bit 7 set
    QCOMPARE(view.band, band);
    QCOMPARE(view.writes, 1);
    QCOMPARE(view.oscillator_hz, static_cast<qint64>(set));
    QCOMPARE(chain.rig.notices.panels[0], panel);
    QVERIFY(chain.state.SelectorJustWritten);
  }

  void ControlByteAlwaysCarriesBit7() {
    ReceiverChain chain;
    chain.rig.settings.SetByte(Setting::KsCb, 6);
    chain.selector.SetSelectorOscillator(188000000, true);
    QCOMPARE(chain.View().selector.control, 0x86);
  }

  void SkipsAnUnchangedRequestUnlessForced() {
    ReceiverChain chain;
    chain.selector.SetSelectorOscillator(188000000, false);
    chain.state.SelectorJustWritten = false;
    chain.rig.notices.panels.clear();
    QCOMPARE(chain.selector.SetSelectorOscillator(188000000, false), 188000000u);
    QCOMPARE(chain.View().selector.writes, 1);
    QVERIFY(chain.rig.notices.panels.empty());
    QVERIFY(!chain.state.SelectorJustWritten);
    chain.selector.SetSelectorOscillator(188000000, true);
    QCOMPARE(chain.View().selector.writes, 2);
  }

  void StatusAndLock() {
    SimSettings sim;
    sim.lock_time_ms = 5;
    ReceiverChain chain(sim);
    // Power-on flag in the first read, cleared by it; bits 5-3 always set.
    const int first = chain.selector.ReadSelectorStatus();
    QVERIFY(first & 0x80);
    QCOMPARE(first & 0x38, 0x38);
    QVERIFY(!(chain.selector.ReadSelectorStatus() & 0x80));
    chain.selector.SetSelectorOscillator(188000000, true);
    QVERIFY(!chain.selector.SelectorLocked());  // within the lock time
    chain.rig.Wait(6);
    QVERIFY(chain.selector.SelectorLocked());
    QCOMPARE(chain.selector.SelectorStatus() & 0x78, 0x78);
  }

  void SelectorThatDoesNotAnswer() {
    SimSettings sim;
    sim.as = 2;  // the selector's address pin differs from the program's choice
    ReceiverChain chain(sim);
    QCOMPARE(chain.selector.ReadSelectorStatus(), -1);
    QCOMPARE(chain.selector.SelectorStatus(), 0);
    QVERIFY(!chain.selector.SelectorLocked());
    // A write is not checked: the frequency counts as set, the panel shows it.
    QCOMPARE(chain.selector.SetSelectorOscillator(188000000, true), 188000000u);
    QCOMPARE(chain.rig.notices.panels[0], QStringLiteral("188000"));
    QCOMPARE(chain.View().selector.writes, 0);
  }

  void WithoutSelectorTheLockTestTouchesNoLine() {
    ReceiverChain chain;
    chain.rig.settings.SetChecked(Setting::RxNoKs, true);
    const int reads = chain.View().selector.reads;
    QVERIFY(chain.selector.SelectorLocked());
    QCOMPARE(chain.View().selector.reads, reads);
  }

  void DividerBeyond15BitsIsNotSent() {
    ReceiverChain chain;
    chain.selector.SetSelectorOscillator(188000000, true);
    // 1 638 400 kHz needs divider 32 768.
    QCOMPARE(chain.selector.SetSelectorOscillator(1638400000u, true), 188000000u);
    QCOMPARE(chain.View().selector.writes, 1);
    QCOMPARE(chain.View().selector.divider, 3760);
    QVERIFY(chain.rig.notices.status_message.contains(QStringLiteral("32767")));
  }
};

VEXA_REGISTER_TEST(SelectorDriverTest)
#include "selector_driver_test.moc"
