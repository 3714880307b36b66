/*
 * Checks how the text of a band file becomes stations and messages, and how one station is picked
 * for a tuned frequency. RfBand::FromText keeps good lines as stations and reports bad ones
 * without stopping, so a single parse can fill both lists. StationAt drops stations outside the
 * filter or in the off part of their pattern, then prefers the higher level and, between equals,
 * the nearer one. The built-in band is held to the same form and to the limits of the receiver.
 */
#include "sim/rf_band.h"
#include "support/test_registry.h"

#include <QTest>

class RfBandTest : public QObject {
  Q_OBJECT

 private slots:
  // A line holds whole hertz, a level from 0 to 4 and an optional on/off pattern in milliseconds.
  // Without a pattern both times are 0, which means a steady station. The frequency must be above
  // zero and is not scaled, so 145.5 is an error and not 145.5 MHz. A pattern needs both halves
  // and an on time above zero. Where hz is -1, the columns after it are not checked.
  void Lines_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("hz");  // -1: the line is skipped and reported
    QTest::addColumn<int>("level");
    QTest::addColumn<qint64>("on_ms");
    QTest::addColumn<qint64>("off_ms");
    QTest::newRow("plain") << "145500000 2" << qint64(145500000) << 2 << qint64(0) << qint64(0);
    QTest::newRow("pattern and comment") << "  145525000\t3  2000/8000 # repeater"
                                         << qint64(145525000) << 3 << qint64(2000) << qint64(8000);
    QTest::newRow("level 0") << "433500000 0" << qint64(433500000) << 0 << qint64(0) << qint64(0);
    QTest::newRow("no level") << "145500000" << qint64(-1) << 0 << qint64(0) << qint64(0);
    QTest::newRow("level 5") << "145500000 5" << qint64(-1) << 0 << qint64(0) << qint64(0);
    QTest::newRow("frequency in MHz") << "145.5 2" << qint64(-1) << 0 << qint64(0) << qint64(0);
    QTest::newRow("zero frequency") << "0 2" << qint64(-1) << 0 << qint64(0) << qint64(0);
    QTest::newRow("negative frequency") << "-5 2" << qint64(-1) << 0 << qint64(0) << qint64(0);
    QTest::newRow("pattern without off")
        << "145500000 2 2000" << qint64(-1) << 0 << qint64(0) << qint64(0);
    QTest::newRow("pattern never on")
        << "145500000 2 0/1000" << qint64(-1) << 0 << qint64(0) << qint64(0);
    QTest::newRow("something after the pattern")
        << "145500000 2 10/10 x" << qint64(-1) << 0 << qint64(0) << qint64(0);
  }
  void Lines() {
    QFETCH(QString, text);
    QFETCH(qint64, hz);
    QFETCH(int, level);
    QFETCH(qint64, on_ms);
    QFETCH(qint64, off_ms);
    const RfBand band = RfBand::FromText("# a band\n\n" + text + "\n", QStringLiteral("b.txt"));
    // A bad line must leave exactly one message, naming the file and line and quoting the text;
    // the checks further down need a station and do not apply.
    if (hz < 0) {
      QVERIFY(band.Stations().empty());
      QCOMPARE(band.Errors().size(), 1);
      QVERIFY(band.Errors()[0].contains(QStringLiteral("«b.txt», строка 3")));
      QVERIFY(band.Errors()[0].contains(text.trimmed()));
      return;
    }
    QVERIFY(band.Errors().isEmpty());
    QCOMPARE(band.Stations().size(), std::size_t(1));
    const RfBand::Station& station = band.Stations()[0];
    QCOMPARE(station.hz, hz);
    QCOMPARE(station.level, level);
    QCOMPARE(station.on_ms, on_ms);
    QCOMPARE(station.off_ms, off_ms);
    QCOMPARE(station.line, 3);
  }

  // A hostile file is told in a few short messages: a long line is quoted by
  // its start, and beyond twenty bad lines one message counts the rest.
  void ManyBadLinesAreCounted() {
    QString text = QStringLiteral("145500000 2 ") + QString(500, QLatin1Char('/')) +
                   QStringLiteral("\n145525000 3\n");
    for (int i = 0; i < 24; ++i)
      text += QStringLiteral("bad %1\n").arg(i);
    const RfBand band = RfBand::FromText(text, QStringLiteral("b.txt"));
    QCOMPARE(band.Stations().size(), std::size_t(1));
    QCOMPARE(band.Stations()[0].line, 2);
    QCOMPARE(band.Errors().size(), 21);
    QVERIFY(band.Errors()[0].contains(QStringLiteral("«145500000 2 ") + QString(68, '/') +
                                      QStringLiteral("…»")));
    QVERIFY(band.Errors()[19].contains(QStringLiteral("строка 21: «bad 18»")));
    QCOMPARE(band.Errors()[20],
             QStringLiteral("Файл диапазона «b.txt»: пропущено еще строк с ошибками: 5."));
  }

  // The bandwidth is the full width, half to each side with the edge included: 12000 reaches 6000
  // Hz, so 149994000 finds 150000000 and 1 Hz lower finds nothing. In the first row 8000 reaches
  // only 4000 Hz, which keeps out the stronger station 5000 Hz away.
  void StationAt_data() {
    QTest::addColumn<qint64>("hz");
    QTest::addColumn<qint64>("bandwidth");
    QTest::addColumn<qint64>("now_ms");
    QTest::addColumn<qint64>("found");  // -1: none
    QTest::newRow("on the frequency")
        << qint64(150000000) << qint64(8000) << qint64(0) << qint64(150000000);
    QTest::newRow("at the filter edge")
        << qint64(149994000) << qint64(12000) << qint64(0) << qint64(150000000);
    QTest::newRow("past the filter edge")
        << qint64(149993999) << qint64(12000) << qint64(0) << qint64(-1);
    // Level goes before distance: level 3 is 1000 Hz away and level 4 is 4000 Hz away, and the
    // latter wins.
    QTest::newRow("the stronger of two in the filter")
        << qint64(150001000) << qint64(12000) << qint64(0) << qint64(150005000);
    // Both stations have level 2, so 2000 Hz away beats 4000 Hz away.
    QTest::newRow("the nearer of two as strong")
        << qint64(160003000) << qint64(12000) << qint64(0) << qint64(160005000);
    // 2000/8000 repeats every 10000 ms, beginning with its on part: on from 0 to 1999, off from
    // 2000 to 9999, on again at 10000.
    QTest::newRow("pattern on") << qint64(145525000) << qint64(12000) << qint64(1999)
                                << qint64(145525000);
    QTest::newRow("pattern off") << qint64(145525000) << qint64(12000) << qint64(2000)
                                 << qint64(-1);
    QTest::newRow("pattern on again")
        << qint64(145525000) << qint64(12000) << qint64(10000) << qint64(145525000);
    // Both stations are 5000 Hz away. At 5000 ms the level 3 one is off and must be dropped before
    // levels are compared, or it would hide the level 1 one.
    QTest::newRow("off pattern leaves the weaker")
        << qint64(145530000) << qint64(12000) << qint64(5000) << qint64(145535000);
  }
  void StationAt() {
    QFETCH(qint64, hz);
    QFETCH(qint64, bandwidth);
    QFETCH(qint64, now_ms);
    QFETCH(qint64, found);
    const RfBand band = RfBand::FromText(QStringLiteral("150000000 3\n"
                                                        "150005000 4\n"
                                                        "159999000 2\n"
                                                        "160005000 2\n"
                                                        "145525000 3 2000/8000\n"
                                                        "145535000 1\n"),
                                         QStringLiteral("fixture"));
    const std::optional<RfBand::Station> station = band.StationAt(hz, bandwidth, now_ms);
    QCOMPARE(station ? station->hz : -1, found);
  }

  void BuiltInBandFitsTheReceiver() {
    const RfBand band = RfBand::BuiltIn();
    QVERIFY(band.Errors().isEmpty());
    QVERIFY(band.Stations().size() >= 6);
    bool strong = false;
    bool steady = false;
    bool patterned = false;
    // The flags gather over the whole list, so one station of each kind is enough, while the range
    // and the 12.5 kHz grid must hold for every station.
    for (const RfBand::Station& station : band.Stations()) {
      QVERIFY2(station.hz >= 40000000 && station.hz <= 900000000,
               qPrintable(QString::number(station.hz)));
      QCOMPARE(station.hz % 12500, 0);
      strong = strong || station.level == 4;
      steady = steady || station.off_ms == 0;
      patterned = patterned || station.off_ms > 0;
    }
    QVERIFY(strong && steady && patterned);
    // An empty path is the built-in band too.
    QCOMPARE(RfBand::Load(QString()).Stations().size(), band.Stations().size());
  }
};

VEXA_REGISTER_TEST(RfBandTest)
#include "rf_band_test.moc"
