#include "sim/rf_band.h"
#include "support/growth_check.h"
#include "support/test_registry.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// A band file of 10 MB, a single line or millions of bad ones: read in time
// linear in its size, memory a small multiple of it.
class LongBandLineTest : public QObject {
  Q_OBJECT

  QTemporaryDir dir_;

 private slots:
  void init() { VEXA_SKIP_UNLESS_GROWTH_MEASURABLE(); }

  // A station followed by megabytes of blanks and a comment; one number of
  // megabytes of digits; a schedule of megabytes of slashes; millions of
  // words; and millions of short bad lines.
  void OneLine_data() {
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<QByteArray>("fill");
    QTest::addColumn<QByteArray>("tail");
    QTest::addColumn<int>("stations");
    QTest::addColumn<int>("messages");
    QTest::newRow("blanks") << QByteArray("145525000 3") << QByteArray(" ") << QByteArray("# end")
                            << 1 << 0;
    QTest::newRow("digits") << QByteArray("1") << QByteArray("0") << QByteArray(" 3") << 0 << 1;
    QTest::newRow("slashes") << QByteArray("145525000 3 ") << QByteArray("/") << QByteArray() << 0
                             << 1;
    QTest::newRow("words") << QByteArray("145525000 3") << QByteArray(" x") << QByteArray() << 0
                           << 1;
    QTest::newRow("bad lines") << QByteArray() << QByteArray("x\n") << QByteArray() << 0 << 21;
  }
  void OneLine() {
    QFETCH(QByteArray, head);
    QFETCH(QByteArray, fill);
    QFETCH(QByteArray, tail);
    QFETCH(int, stations);
    QFETCH(int, messages);
    const QString path = dir_.filePath(QStringLiteral("band.txt"));
    RfBand band;
    const auto prepare = [&](qint64 size) {
      QFile file(path);
      QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
      file.write(head + fill.repeated((size - head.size() - tail.size()) / fill.size()) + tail);
    };
    const auto work = [&] { band = RfBand::Load(path); };
    VEXA_CHECK_GROWTH("band file", 10'000'000, 10, prepare, work);
    QCOMPARE(static_cast<int>(band.Stations().size()), stations);
    QCOMPARE(band.Errors().size(), messages);
  }
};

VEXA_REGISTER_TEST(LongBandLineTest)
#include "long_band_line_test.moc"
