#include "core/conversion_error.h"
#include "core/number_text.h"
#include "core/profile_file.h"
#include "core/text_encoding.h"
#include "support/growth_check.h"
#include "support/test_registry.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstdint>

// A single line of 10 MB through the readers of settings files, text and
// numbers: time linear in its size, memory a small multiple of it.
class LongLineTest : public QObject {
  Q_OBJECT

  QTemporaryDir dir_;

  QString Path() const { return dir_.filePath(QStringLiteral("vexa.ini")); }

  void PutFile(const QByteArray& bytes) {
    QFile file(Path());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
  }

  // Memory is counted per byte of a file, per character of a text.
 private slots:
  void init() { VEXA_SKIP_UNLESS_GROWTH_MEASURABLE(); }

  // A value of 10 MB, and a file that is one line without a line end or '='.
  void SettingsFile_data() {
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<char>("fill");
    QTest::newRow("value") << QByteArray("[Receiver]\r\nName=") << 'x';
    QTest::newRow("no line end, no '='") << QByteArray() << 'k';
    QTest::newRow("header without bracket") << QByteArray("[") << 'S';
  }
  void SettingsFile() {
    QFETCH(QByteArray, head);
    QFETCH(char, fill);
    qint64 size = 0;
    QString value;
    const auto prepare = [&](qint64 bytes) {
      size = bytes;
      PutFile(head + QByteArray(bytes - head.size(), fill));
    };
    const auto work = [&] {
      ProfileFile file(Path());
      value = file.ReadString(QStringLiteral("Receiver"), QStringLiteral("Name"), QString());
      file.ReadSection(QString());
    };
    VEXA_CHECK_GROWTH("settings file", 10'000'000, 10, prepare, work);
    if (!head.isEmpty() && head.endsWith('='))
      QCOMPARE(value.size(), size - head.size());
  }

  // Cyrillic text in UTF-8, and the same bytes broken so that they read as
  // code page 1251.
  void Decoding_data() {
    QTest::addColumn<bool>("broken");
    QTest::newRow("UTF-8") << false;
    QTest::newRow("CP1251") << true;
  }
  void Decoding() {
    QFETCH(bool, broken);
    QByteArray bytes;
    TextEncoding::Decoded decoded;
    const auto prepare = [&](qint64 size) {
      bytes = QStringLiteral("ретранслятор ").toUtf8().repeated(size / 25);
      if (broken)
        bytes.append('\xFF');
    };
    const auto work = [&] { decoded = TextEncoding::Decode(bytes); };
    VEXA_CHECK_GROWTH("text", 10'000'000, 5, prepare, work);
    QCOMPARE(decoded.kind, broken ? TextEncoding::Kind::Cp1251 : TextEncoding::Kind::Utf8);
  }

  // Numbers of 10 MB: a long fraction reads, digits beyond every range fail.
  void Numbers_data() {
    QTest::addColumn<QString>("head");
    QTest::addColumn<QChar>("fill");
    QTest::addColumn<bool>("real");
    QTest::newRow("fraction") << QStringLiteral("145,") << QChar('5') << true;
    QTest::newRow("digits beyond range") << QStringLiteral("1") << QChar('0') << true;
    QTest::newRow("blanks before a digit") << QString() << QChar(' ') << false;
    QTest::newRow("whole number digits") << QStringLiteral("1") << QChar('0') << false;
  }
  void Numbers() {
    QFETCH(QString, head);
    QFETCH(QChar, fill);
    QFETCH(bool, real);
    QString text;
    int failures = 0;
    const auto prepare = [&](qint64 size) {
      text = head + QString(size - head.size() - 1, fill) + QLatin1Char('7');
      failures = 0;
    };
    const auto work = [&] {
      if (real) {
        try {
          number_text::ParseDecimal(text, QLatin1Char(','));
        } catch (const ConversionError&) {
          ++failures;
        }
      } else {
        std::int32_t value = 0;
        if (!number_text::TryParseWholeNumber(text, &value))
          ++failures;
      }
    };
    VEXA_CHECK_GROWTH("number", 10'000'000, 10, prepare, work);
    // Only the number beyond every range fails.
    QCOMPARE(failures > 0, fill == QChar('0'));
  }
};

VEXA_REGISTER_TEST(LongLineTest)
#include "long_line_test.moc"
