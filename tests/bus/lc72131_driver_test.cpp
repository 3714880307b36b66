/*
 * Sets the LC72131 choices in the settings, asks the synthesizer driver for a frequency, and
 * compares its return value with what the simulated chip latched, with the panel text and with the
 * message line. The frequency returned is the one reached, which lies below the request when the
 * request is off the grid, and stays the old one when the divider would not fit. The tests on
 * latch counts depend on call order, because the driver compares a request with the frequency it
 * reached last. Each test or table row builds its own ReceiverChain, so counts start afresh.
 */
#include "bus/receiver_chain.h"
#include "support/test_registry.h"

#include <QTest>

class Lc72131DriverTest : public QObject {
  Q_OBJECT

 private slots:
  void Programs_data() {
    QTest::addColumn<uint>("hz");
    QTest::addColumn<bool>("fmin");
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("p");
    QTest::addColumn<int>("r");
    QTest::addColumn<qint64>("reached");
    QTest::addColumn<QString>("panel");
    QTest::addColumn<QString>("warning");
    const QString off =
        QStringLiteral("LC72131: Установка частоты %1 кГц невозможна при данных настройках!");
    QTest::newRow("10.7 MHz AMIN") << 10700000u << false << 3 << 856 << 4 << 10700000LL << "10700"
                                   << "";
    // Through FMIN one count of the divider is worth two steps: 10 700 000 / 25 000 = 428, against
    // 10 700 000 / 12 500 = 856 through AMIN.
    QTest::newRow("10.7 MHz FMIN") << 10700000u << true << 3 << 428 << 4 << 10700000LL << "10700"
                                   << "";
    // The divider is rounded down: 10 712 300 / 12 500 = 856.98 gives 856, so 10 700 000 Hz is
    // reached. The panel shows that frequency, while the warning quotes the one requested.
    QTest::newRow("off the grid") << 10712300u << false << 3 << 856 << 4 << 10700000LL << "10700"
                                  << off.arg("10712,3");
    // 10 712 500 Hz is 857 steps of 12.5 kHz, but FMIN can reach only even numbers of steps. 857 /
    // 2 is cut to 428, hence 10 700 000 Hz and a warning that AMIN, in the next row, does not
    // give.
    QTest::newRow("FMIN odd quotient")
        << 10712500u << true << 3 << 428 << 4 << 10700000LL << "10700" << off.arg("10712,5");
    QTest::newRow("12.5 kHz grid point")
        << 10712500u << false << 3 << 857 << 4 << 10712500LL << "10712,5"
        << "";
    QTest::newRow("1 kHz step") << 27301000u << false << 0 << 27301 << 11 << 27301000LL << "27301"
                                << "";
    QTest::newRow("3.125 kHz step")
        << 27303125u << false << 1 << 8737 << 6 << 27303125LL << "27303,125"
        << "";
    QTest::newRow("6.25 kHz step")
        << 27306250u << false << 2 << 4369 << 5 << 27306250LL << "27306,25"
        << "";
  }
  void Programs() {
    QFETCH(uint, hz);
    QFETCH(bool, fmin);
    QFETCH(int, step);
    QFETCH(int, p);
    QFETCH(int, r);
    QFETCH(qint64, reached);
    QFETCH(QString, panel);
    QFETCH(QString, warning);
    ReceiverChain chain;
    // LcMode checked selects AMIN, the opposite sense of the chip's dvs bit, which is set for
    // FMIN; hence the negation here and none in the comparison below.
    chain.rig.settings.SetChecked(Setting::LcMode, !fmin);
    chain.rig.settings.SetChoice(Setting::LcStep, step);
    QCOMPARE(static_cast<qint64>(chain.synthesizer.SetSynthesizerFrequency(hz, true)), reached);
    const Lc72131View view = chain.View().lc72131;
    QCOMPARE(view.p, p);
    QVERIFY(view.sns);
    QCOMPARE(view.dvs, fmin);
    QVERIFY(!view.cte);
    QVERIFY(view.xs);  // "7,2 МГц"
    QCOMPARE(view.r, r);
    QCOMPARE(view.frequency_hz, reached);
    QCOMPARE(chain.rig.notices.panels[1], panel);
    QCOMPARE(chain.rig.notices.status_message, warning);
    // The loop needs time after the latch, so the lock is looked at only after the wait; the
    // registers above can be read at once.
    chain.rig.Wait(10);
    QVERIFY(chain.View().lc72131.locked);
  }

  void SecondRegisterSetsPortsAndDo() {
    ReceiverChain chain;
    chain.rig.settings.SetChecked(Setting::LcBo1, true);
    chain.rig.settings.SetChecked(Setting::LcBo2, false);
    chain.rig.settings.SetChecked(Setting::LcBo3, false);
    chain.rig.settings.SetChecked(Setting::LcBo4, false);
    chain.rig.settings.SetChoice(Setting::LcXtal, 0);
    chain.synthesizer.SetSynthesizerFrequency(10700000, true);
    const Lc72131View view = chain.View().lc72131;
    QCOMPARE(view.in2_latches, 1);
    QVERIFY(!view.ioc1 && !view.ioc2 && !view.io1 && !view.io2);
    // Checked means low ("OFF = low"): the bit sent is 0.
    QVERIFY(!view.bo1 && view.bo2 && view.bo3 && view.bo4);
    QCOMPARE(view.doc, 1);  // DO low while unlocked
    QCOMPARE(view.ul, 2);
    QVERIFY(view.ifs);
    QCOMPARE(view.test, 0);
    QVERIFY(!view.xs);
    // DO reads low until the loop locks, through the program's own line.
    QCOMPARE(chain.rig.lines.ReadDoLine(), 0);
    // The wait carries the loop past its lock time, after which the same line must read high.
    chain.rig.Wait(10);
    QCOMPARE(chain.rig.lines.ReadDoLine(), 1);
  }

  void SkipsOnlyTheFrequencyReached() {
    ReceiverChain chain;
    chain.synthesizer.SetSynthesizerFrequency(10700000, false);
    // The request equals the frequency just reached and is not forced, so the latch count stays at
    // 1.
    chain.synthesizer.SetSynthesizerFrequency(10700000, false);
    QCOMPARE(chain.View().lc72131.in1_latches, 1);
    // An off-grid request never matches what was reached: sent every time.
    chain.synthesizer.SetSynthesizerFrequency(10712300, false);
    chain.synthesizer.SetSynthesizerFrequency(10712300, false);
    QCOMPARE(chain.View().lc72131.in1_latches, 3);
    // The two off-grid requests also ended at 10 700 000 Hz, so without force this one would be
    // skipped; force is what brings the count to 4.
    chain.synthesizer.SetSynthesizerFrequency(10700000, true);
    QCOMPARE(chain.View().lc72131.in1_latches, 4);
  }

  // The divider has 16 bits: 65 535 is sent, 65 536 is not (the chip keeps
  // its frequency, which is returned, and the message line says why).
  void DividerLimit_data() {
    QTest::addColumn<bool>("fmin");
    QTest::addColumn<uint>("hz");
    QTest::addColumn<bool>("sent");
    QTest::newRow("AMIN 65 535") << false << 65535000u << true;
    QTest::newRow("AMIN 65 536") << false << 65536000u << false;
    // At a 1 kHz step FMIN counts in 2 kHz: 131 070 000 / 2 000 = 65 535 still fits, and 131 072
    // 000 / 2 000 = 65 536 is the first that does not.
    QTest::newRow("FMIN 65 535") << true << 131070000u << true;
    QTest::newRow("FMIN 65 536") << true << 131072000u << false;
  }
  void DividerLimit() {
    QFETCH(bool, fmin);
    QFETCH(uint, hz);
    QFETCH(bool, sent);
    ReceiverChain chain;
    chain.rig.settings.SetChoice(Setting::LcStep, 0);  // 1 kHz
    chain.rig.settings.SetChecked(Setting::LcMode, !fmin);
    // A first accepted frequency gives a refusal something to keep: divider 27 300 through AMIN,
    // or 13 650 through FMIN.
    chain.synthesizer.SetSynthesizerFrequency(27300000, true);
    // Asking for the refusal must not send anything itself; the latch count below would otherwise
    // exceed 2 for an accepted frequency, or 1 for a refused one.
    QVERIFY(chain.synthesizer.Refusal(hz, true).isEmpty() == sent);
    QCOMPARE(chain.synthesizer.SetSynthesizerFrequency(hz, true), sent ? hz : 27300000u);
    const Lc72131View view = chain.View().lc72131;
    QCOMPARE(view.in1_latches, sent ? 2 : 1);
    QCOMPARE(view.p, sent ? 65535 : (fmin ? 13650 : 27300));
    QCOMPARE(chain.rig.notices.status_message.contains(QStringLiteral("65536, больше 65535")),
             !sent);
  }
};

VEXA_REGISTER_TEST(Lc72131DriverTest)
#include "lc72131_driver_test.moc"
