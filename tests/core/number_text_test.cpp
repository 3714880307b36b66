/*
 * Pins down how numbers are read from text, written to text and converted between MHz and Hz. Data
 * rows feed the parsers and formatters, and real numbers are tried with both comma and point as
 * the separator. A rejected text must raise ConversionError, or return false from
 * TryParseWholeNumber. The conversion tests then tie HzToMHz to the parser, so that a frequency
 * that was typed and one that was computed are the same double.
 */
#include "core/number_text.h"
#include "core/conversion_error.h"
#include "support/test_registry.h"

#include <QTest>

#include <cstdio>
#include <cstdlib>

using namespace number_text;

class NumberTextTest : public QObject {
  Q_OBJECT

 private slots:
  void ParseDecimalAccepts_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    for (const char* sep : {",", "."}) {
      const QByteArray s(sep);
      QTest::newRow("12,5 " + s) << QStringLiteral("12,5") << 12.5;
      QTest::newRow("12.5 " + s) << QStringLiteral("12.5") << 12.5;
      QTest::newRow("blanks " + s) << QStringLiteral(" 12,5 ") << 12.5;
      QTest::newRow("control chars " + s) << QStringLiteral("\t12.5\r\n") << 12.5;
      QTest::newRow("sign " + s) << QStringLiteral("-10") << -10.0;
      QTest::newRow("plus " + s) << QStringLiteral("+0,5") << 0.5;
      QTest::newRow("leading sep " + s) << QStringLiteral(".5") << 0.5;
      QTest::newRow("trailing sep " + s) << QStringLiteral("5.") << 5.0;
      QTest::newRow("exponent " + s) << QStringLiteral("1,5E3") << 1500.0;
      QTest::newRow("exponent sign " + s) << QStringLiteral("25e-3") << 0.025;
      QTest::newRow("145,5 " + s) << QStringLiteral("145,5") << 145.5;
    }
    // Whole numbers, the keys of a channels file, up to and beyond 18 digits.
    QTest::newRow("whole") << QStringLiteral("145500000") << 145500000.0;
    QTest::newRow("whole with blanks") << QStringLiteral(" 145500000\t") << 145500000.0;
    QTest::newRow("leading zeros") << QStringLiteral("0070") << 70.0;
    // Above 2^53 (9007199254740992) not every whole number has its own double. Neighbours are 16
    // apart here, so the expected literal is rounded as well.
    QTest::newRow("18 digits, rounded")
        << QStringLiteral("123456789012345678") << 123456789012345678.0;
    QTest::newRow("19 digits") << QStringLiteral("1234567890123456789") << 1234567890123456789.0;
    // Larger than an unsigned 64-bit integer can hold (18446744073709551615), so digits gathered
    // in one would overflow. The nearest double is 1e20.
    QTest::newRow("20 digits") << QStringLiteral("99999999999999999999") << 1e20;
  }
  void ParseDecimalAccepts() {
    QFETCH(QString, text);
    QFETCH(double, value);
    // The separator passed in does not limit what is read: "12,5" must also parse when it is a
    // point, and "12.5" when it is a comma. QCOMPARE on doubles allows a relative difference of
    // about 1e-12.
    QCOMPARE(ParseDecimal(text, QLatin1Char(',')), value);
    QCOMPARE(ParseDecimal(text, QLatin1Char('.')), value);
  }

  void ParseDecimalRejects_data() {
    QTest::addColumn<QString>("text");
    // Either sign may separate the fraction, but a number may hold just one of them.
    QTest::newRow("two separators") << QStringLiteral("1,2.3");
    QTest::newRow("empty") << QString();
    QTest::newRow("blank") << QStringLiteral("   ");
    QTest::newRow("letters") << QStringLiteral("abc");
    QTest::newRow("trailing letter") << QStringLiteral("12k");
    QTest::newRow("separator only") << QStringLiteral(",");
    QTest::newRow("exponent without digits") << QStringLiteral("1e");
    QTest::newRow("inner blank") << QStringLiteral("1 2");
    QTest::newRow("beyond extended range") << QStringLiteral("1e5000");
    // Fits an 80-bit extended value, which reaches about 1e4932, but not a double, which ends near
    // 1.8e308. It must be refused and not turn into infinity.
    QTest::newRow("beyond double range") << QStringLiteral("1e400");
  }
  void ParseDecimalRejects() {
    QFETCH(QString, text);
    QVERIFY_THROWS_EXCEPTION(ConversionError, ParseDecimal(text, QLatin1Char(',')));
    QVERIFY_THROWS_EXCEPTION(ConversionError, ParseDecimal(text, QLatin1Char('.')));
  }

  void FormatReal_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("comma");
    QTest::newRow("145.5") << 145.5 << QStringLiteral("145,5");
    QTest::newRow("146") << 146.0 << QStringLiteral("146");
    QTest::newRow("40") << 40.0 << QStringLiteral("40");
    QTest::newRow("145.0125") << 145.0125 << QStringLiteral("145,0125");
    QTest::newRow("Hz") << 145012500.0 << QStringLiteral("145012500");
    QTest::newRow("fraction of Hz") << 145012345.67 << QStringLiteral("145012345,67");
    QTest::newRow("zero") << 0.0 << QStringLiteral("0");
    QTest::newRow("negative") << -10.0 << QStringLiteral("-10");
    // The sum is stored as 0.30000000000000004. Rounded to 15 significant digits it is
    // 0.300000000000000, and the trailing zeros are dropped.
    QTest::newRow("15 digits") << 0.1 + 0.2 << QStringLiteral("0,3");
    QTest::newRow("small fixed") << 0.00001 << QStringLiteral("0,00001");
    // Fixed notation ends between 0.00001 and 0.000001. The exponent is written without padding
    // zeros, and without a plus when positive, as in 1E15.
    QTest::newRow("small exponent") << 0.000001 << QStringLiteral("1E-6");
    // 1e15 has 16 integer digits, one more than the 15 of precision, so it takes an exponent. The
    // next row, with 15 digits, stays in fixed notation.
    QTest::newRow("16 integer digits") << 1e15 << QStringLiteral("1E15");
    QTest::newRow("15 integer digits") << 999999999999999.0 << QStringLiteral("999999999999999");
  }
  void FormatReal() {
    QFETCH(double, value);
    QFETCH(QString, comma);
    // The namespace must be spelled out, because the slot of the same name hides the function
    // inside this class. NearestHz below needs it for the same reason.
    QCOMPARE(number_text::FormatReal(value, QLatin1Char(',')), comma);
    QString point = comma;
    point.replace(QLatin1Char(','), QLatin1Char('.'));
    QCOMPARE(number_text::FormatReal(value, QLatin1Char('.')), point);
    // Whatever FormatReal writes, ParseDecimal reads back.
    QCOMPARE(ParseDecimal(comma, QLatin1Char(',')), ParseDecimal(point, QLatin1Char('.')));
  }

  void FormatGeneralPrecision() {
    QCOMPARE(FormatGeneral(145.5, 9, QLatin1Char(',')), QStringLiteral("145,5"));
    QCOMPARE(FormatGeneral(12.5, 4, QLatin1Char('.')), QStringLiteral("12.5"));
    // Four significant digits round 12.4999 to 12.50, and the final zero is dropped.
    QCOMPARE(FormatGeneral(12.4999, 4, QLatin1Char('.')), QStringLiteral("12.5"));
    // Five integer digits do not fit a precision of 4, so the exponent form is used.
    QCOMPARE(FormatGeneral(10000, 4, QLatin1Char(',')), QStringLiteral("1E4"));
  }

  // For every multiple of 100 Hz from 1 MHz to 1 GHz, HzToMHz gives the double
  // nearest to the exact quotient, as a correctly rounding parser gives it for
  // the frequency typed in MHz.
  void HzToMHzMatchesTypedMHz() {
    char text[32];
    int misses = 0;
    for (std::uint32_t hz = 1000000; hz <= 1000000000; hz += 100) {
      // Zero padding keeps the place of the fraction digits: 145012500 becomes "145.012500", where
      // a plain %u would turn 1000100 into "1.100".
      std::snprintf(text, sizeof text, "%u.%06u", hz / 1000000, hz % 1000000);
      // Compared bit for bit, since the tolerance of QCOMPARE would hide an error in the last
      // place. Multiplying by 1e-6, which is itself inexact, could give such an error, while one
      // division by 1e6 rounds once.
      if (HzToMHz(hz) != std::strtod(text, nullptr))
        ++misses;
    }
    QCOMPARE(misses, 0);
    QCOMPARE(HzToMHz(145500000), ParseDecimal(QStringLiteral("145,5"), QLatin1Char(',')));
    QCOMPARE(HzToMHz(145500000), ParseDecimal(QStringLiteral("145.5"), QLatin1Char('.')));
  }

  void NearestHz() {
    QCOMPARE(number_text::NearestHz(145.5), 145500000u);
    QCOMPARE(number_text::NearestHz(HzToMHz(145012500)), 145012500u);
    QCOMPARE(number_text::NearestHz(145.4999994), 145499999u);
    QCOMPARE(number_text::NearestHz(145.4999996), 145500000u);
    // Below zero the low 32 bits of the truncated value.
    QCOMPARE(number_text::NearestHz(-10), static_cast<std::uint32_t>(-9999999));
  }

  void WholeNumbers_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("value");
    QTest::newRow("decimal") << QStringLiteral("38000") << true << 38000;
    QTest::newRow("signed") << QStringLiteral("-10700") << true << -10700;
    QTest::newRow("plus") << QStringLiteral("+400") << true << 400;
    QTest::newRow("leading blanks") << QStringLiteral("  5") << true << 5;
    QTest::newRow("hex dollar") << QStringLiteral("$1F") << true << 31;
    QTest::newRow("hex 0x") << QStringLiteral("0x1f") << true << 31;
    // Hex digits fill the 32 bits directly, so the top bit becomes the sign. The decimal
    // 2147483648 also needs that bit but is refused.
    QTest::newRow("hex all bits") << QStringLiteral("$FFFFFFFF") << true << -1;
    QTest::newRow("int min") << QStringLiteral("-2147483648") << true << INT32_MIN;
    QTest::newRow("above int max") << QStringLiteral("2147483648") << false << 0;
    QTest::newRow("empty") << QString() << false << 0;
    QTest::newRow("sign alone") << QStringLiteral("-") << false << 0;
    // Blanks are allowed before a whole number but not after it, whereas ParseDecimal takes them
    // on both sides.
    QTest::newRow("trailing blank") << QStringLiteral("5 ") << false << 0;
    QTest::newRow("decimal point") << QStringLiteral("1.5") << false << 0;
    QTest::newRow("letters") << QStringLiteral("12ab") << false << 0;
  }
  void WholeNumbers() {
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(int, value);
    std::int32_t parsed = 0;
    QCOMPARE(TryParseWholeNumber(text, &parsed), ok);
    if (ok) {
      QCOMPARE(parsed, value);
      QCOMPARE(ParseWholeNumber(text), value);
    } else {
      // Both entry points must agree: where TryParseWholeNumber returns false, ParseWholeNumber
      // throws. What the output variable holds after a failure is not checked.
      QVERIFY_THROWS_EXCEPTION(ConversionError, ParseWholeNumber(text));
    }
  }
};

VEXA_REGISTER_TEST(NumberTextTest)
#include "number_text_test.moc"
