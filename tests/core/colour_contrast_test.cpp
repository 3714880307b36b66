#include "core/colour_contrast.h"
#include "support/test_registry.h"

#include <QTest>

using colour_contrast::ContrastRatio;
using colour_contrast::Readable;
using colour_contrast::RelativeLuminance;
using colour_contrast::Rgb;

Q_DECLARE_METATYPE(Rgb)

namespace {

const Rgb kBlack{0, 0, 0};
const Rgb kWhite{255, 255, 255};
const Rgb kGreen{0, 128, 0};
const Rgb kLime{0, 255, 0};
// The highlight of Qt's own light palette, and of a common dark one.
const Rgb kLightHighlight{48, 140, 198};
const Rgb kDarkHighlight{42, 130, 218};
const Rgb kDarkBase{42, 42, 42};

QString Text(Rgb c) {
  return QStringLiteral("rgb(%1, %2, %3)").arg(c.red).arg(c.green).arg(c.blue);
}

}  // namespace

class ColourContrastTest : public QObject {
  Q_OBJECT

 private slots:
  // Reference values of the WCAG 2 formula.
  void Ratios_data() {
    QTest::addColumn<Rgb>("a");
    QTest::addColumn<Rgb>("b");
    QTest::addColumn<double>("ratio");
    QTest::newRow("black on white") << kBlack << kWhite << 21.0;
    QTest::newRow("white on black") << kWhite << kBlack << 21.0;
    QTest::newRow("same colour") << kGreen << kGreen << 1.0;
    QTest::newRow("#777 on white") << Rgb{119, 119, 119} << kWhite << 4.478;
    QTest::newRow("#767676 on white") << Rgb{118, 118, 118} << kWhite << 4.542;
    QTest::newRow("green on white") << kGreen << kWhite << 5.137;
    QTest::newRow("lime on the light highlight") << kLime << kLightHighlight << 2.689;
    QTest::newRow("pure red on white") << Rgb{255, 0, 0} << kWhite << 3.998;
    QTest::newRow("pure blue on black") << Rgb{0, 0, 255} << kBlack << 2.444;
  }
  void Ratios() {
    QFETCH(Rgb, a);
    QFETCH(Rgb, b);
    QFETCH(double, ratio);
    QVERIFY2(qAbs(ContrastRatio(a, b) - ratio) < 0.002,
             qPrintable(QString::number(ContrastRatio(a, b), 'f', 4)));
  }

  void Luminance() {
    QCOMPARE(RelativeLuminance(kBlack), 0.0);
    QCOMPARE(RelativeLuminance(kWhite), 1.0);
    // The channels weigh as the eye sees them: green most, blue least.
    QVERIFY(RelativeLuminance({0, 255, 0}) > RelativeLuminance({255, 0, 0}));
    QVERIFY(RelativeLuminance({255, 0, 0}) > RelativeLuminance({0, 0, 255}));
    // Linearised: mid grey is far below half the light.
    QVERIFY(qAbs(RelativeLuminance({128, 128, 128}) - 0.2158) < 0.001);
  }

  // A colour is changed only as far as the wanted ratio needs, in the
  // direction that needs less, and keeps its hue.
  void Readable_data() {
    QTest::addColumn<Rgb>("colour");
    QTest::addColumn<Rgb>("other");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<int>("direction");  // 0 kept, -1 darker, +1 lighter
    QTest::newRow("green on white, kept") << kGreen << kWhite << 4.5 << 0;
    QTest::newRow("light highlight behind lime") << kLightHighlight << kLime << 4.5 << -1;
    QTest::newRow("dark highlight behind lime") << kDarkHighlight << kLime << 4.5 << -1;
    QTest::newRow("green on a dark base") << kGreen << kDarkBase << 4.5 << 1;
    QTest::newRow("green on black, lightened") << kGreen << kBlack << 4.5 << 1;
    QTest::newRow("lime on white") << kLime << kWhite << 4.5 << -1;
    QTest::newRow("grey on mid grey, 7:1") << Rgb{100, 100, 100} << Rgb{128, 128, 128} << 7.0 << 0;
  }
  void Readable() {
    QFETCH(Rgb, colour);
    QFETCH(Rgb, other);
    QFETCH(double, ratio);
    QFETCH(int, direction);
    const Rgb readable = colour_contrast::Readable(colour, other, ratio);
    const double reached = ContrastRatio(readable, other);
    if (ContrastRatio(colour, other) >= ratio) {
      QCOMPARE(readable, colour);
      return;
    }
    if (ContrastRatio(kBlack, other) < ratio && ContrastRatio(kWhite, other) < ratio) {
      // Out of reach: the better of black and white.
      QCOMPARE(readable,
               ContrastRatio(kBlack, other) > ContrastRatio(kWhite, other) ? kBlack : kWhite);
      return;
    }
    QVERIFY2(reached >= ratio, qPrintable(Text(readable)));
    QVERIFY2(reached < ratio * 1.1, qPrintable(Text(readable)));  // no further than needed
    const double before = RelativeLuminance(colour);
    const double after = RelativeLuminance(readable);
    QVERIFY2(direction < 0 ? after < before : after > before, qPrintable(Text(readable)));
    // The strongest channel stays the strongest.
    const auto strongest = [](Rgb c) {
      return c.green >= c.red && c.green >= c.blue ? 1 : (c.blue >= c.red ? 2 : 0);
    };
    QCOMPARE(strongest(readable), strongest(colour));
  }
};

VEXA_REGISTER_TEST(ColourContrastTest)
#include "colour_contrast_test.moc"
