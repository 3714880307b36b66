#include "bus/receiver_chain.h"
#include "platform/port_access.h"
#include "support/test_registry.h"

#include <QTest>

namespace {

// The simulated receiver with a record of the two bus lines after every write
// to the port: SCL (a data line) and the true SDA level.
class BusRecorder : public PortAccess {
 public:
  BusRecorder(SimReceiver& sim, int scl_line) : sim_(sim), scl_line_(scl_line) {}
  std::uint8_t ReadPortByte(std::uint16_t address) override { return sim_.ReadPortByte(address); }
  void WritePortByte(std::uint16_t address, std::uint8_t value) override {
    sim_.WritePortByte(address, value);
    const int scl = (sim_.ReadPortByte(kDataAddress) >> scl_line_) & 1;
    const std::pair<int, int> levels{scl, sim_.SdaBusLevel()};
    if (levels_.empty() || levels_.back() != levels)
      levels_.push_back(levels);
  }
  QString Description() const override { return QStringLiteral("recorder"); }
  // (SCL, SDA) at every change.
  const std::vector<std::pair<int, int>>& Levels() const { return levels_; }

 private:
  SimReceiver& sim_;
  int scl_line_;
  std::vector<std::pair<int, int>> levels_;
};

}  // namespace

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

  // A read address that nobody acknowledges: the master ends the transfer
  // with a STOP (SDA rising while SCL is high) and leaves both lines high, so
  // the next transfer starts from an idle bus.
  void MissingAcknowledgeEndsWithAStop() {
    FakeTimeBase time;
    ReceiverSettings settings;
    RecordingNotices notices;
    MainState state;
    SimSettings sim_settings;
    sim_settings.as = 2;
    SimReceiver sim(sim_settings, time);
    BusRecorder port(sim, sim_settings.scl);
    PortLines lines(port, settings, time, notices);
    WireAsSimulated(settings, sim_settings);
    settings.SetChoice(Setting::RxHwDelay, 0);
    I2cMaster i2c(lines, settings);
    SelectorDriver selector(i2c, settings, notices, state);
    QCOMPARE(selector.ReadSelectorStatus(), -1);
    const std::vector<std::pair<int, int>>& levels = port.Levels();
    QVERIFY(levels.size() >= 3);
    // The ninth clock that found no acknowledge is the last rise of SCL.
    size_t ninth = 0;
    for (size_t i = 1; i < levels.size(); ++i) {
      if (levels[i].first == 1 && levels[i - 1].first == 0)
        ninth = i;
    }
    bool stop = false;
    for (size_t i = ninth + 1; i < levels.size(); ++i) {
      stop = stop ||
             (levels[i - 1] == std::pair<int, int>{1, 0} && levels[i] == std::pair<int, int>{1, 1});
    }
    QVERIFY2(stop, "no STOP after the missing acknowledge");
    QCOMPARE(levels.back(), (std::pair<int, int>{1, 1}));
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
