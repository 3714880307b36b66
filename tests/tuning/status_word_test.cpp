/*
 * Checks that a receiver's status byte and three further inputs pack into one byte-wide word and
 * read back from it. Pack_data() supplies the inputs with the expected word; Pack() compares that
 * word first and then what the reader functions take out of it, so a wrong layout is told apart
 * from a wrong reader.
 */
#include "tuning/status_word.h"
#include "support/test_registry.h"

#include <QTest>

class StatusWordTest : public QObject {
  Q_OBJECT

 private slots:
  void Pack_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("use_adc");
    QTest::addColumn<int>("do_level");
    QTest::addColumn<int>("cd_level");
    QTest::addColumn<int>("word");
    QTest::addColumn<int>("selector_state");
    QTest::addColumn<int>("adc_level");

    // 0x7D ends in 101, level 5, which goes to bits 5-3 as 0x28; use_adc adds 0x40 and selector
    // state 0 adds nothing: 0x68.
    QTest::newRow("locked, S-meter on") << 0x7D << true << 1 << 0 << 0x68 << 0 << 5;
    QTest::newRow("answered, not locked") << 0x3A << false << 1 << 0 << 0x11 << 1 << 2;
    QTest::newRow("one fixed bit is an answer") << 0x08 << false << 1 << 0 << 0x01 << 1 << 0;
    QTest::newRow("no answer") << 0x00 << false << 1 << 0 << 0x02 << 2 << 0;
    // Bits 5-3 clear: not a reply, whatever its lock flag says.
    QTest::newRow("lock flag without fixed bits") << 0x47 << false << 1 << 0 << 0x3A << 2 << 7;
    // 0xEC is that 0x68 plus 0x04 for DO low and 0x80 for CD high.
    QTest::newRow("DO low, CD high") << 0x7D << true << 0 << 1 << 0xEC << 0 << 5;
    QTest::newRow("power-on flag ignored") << 0xFF << true << 1 << 0 << 0x78 << 0 << 7;
    QTest::newRow("as before the first tick") << 0x00 << false << 0 << 0 << 6 << 2 << 0;
  }
  void Pack() {
    QFETCH(int, status);
    QFETCH(bool, use_adc);
    QFETCH(int, do_level);
    QFETCH(int, cd_level);
    QFETCH(int, word);
    QFETCH(int, selector_state);
    QFETCH(int, adc_level);

    const std::int32_t packed =
        StatusWord::Pack(static_cast<std::uint8_t>(status), use_adc, do_level, cd_level);
    QCOMPARE(packed, word);
    QCOMPARE(StatusWord::SelectorState(packed), selector_state);
    QCOMPARE(StatusWord::AdcLevel(packed), adc_level);
    QCOMPARE(StatusWord::SynthUnlocked(packed), do_level == 0);
    QCOMPARE(StatusWord::UseAdc(packed), use_adc);
    QCOMPARE(StatusWord::CarrierPresent(packed), cd_level != 0);
    // Bit 7 may be set, as in 0xEC, but must not spread upwards as a sign.
    QCOMPARE(packed & ~0xFF, 0);
  }
};

VEXA_REGISTER_TEST(StatusWordTest)
#include "status_word_test.moc"
