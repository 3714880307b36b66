#include "scan/scan_list_file.h"
#include "core/file_read_error.h"
#include "core/file_write_error.h"
#include "support/file_bytes.h"
#include "support/test_registry.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

Q_DECLARE_METATYPE(TextEncoding::Kind)

class ScanListFileTest : public QObject {
  Q_OBJECT

  QTemporaryDir dir_;

  QString Store(const QString& name, const QByteArray& bytes) {
    return WriteFileBytes(dir_.filePath(name), bytes);
  }
  static QByteArray Load(const QString& path) { return ReadFileBytes(path); }

 private slots:
  void Read_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<TextEncoding::Kind>("encoding");
    const auto utf8 = TextEncoding::Kind::Utf8;
    QTest::newRow("CR LF") << QByteArray("145\r\n146 - 147 - 25\r\n")
                           << QStringList{"145", "146 - 147 - 25"} << utf8;
    QTest::newRow("CR") << QByteArray("145\r146\r") << QStringList{"145", "146"} << utf8;
    QTest::newRow("LF") << QByteArray("145\n146\n") << QStringList{"145", "146"} << utf8;
    QTest::newRow("no final line end")
        << QByteArray("145\r\n146") << QStringList{"145", "146"} << utf8;
    QTest::newRow("empty lines kept")
        << QByteArray("145\r\n\n146\r\r\n147") << QStringList{"145", "", "146", "", "147"} << utf8;
    QTest::newRow("a line end alone") << QByteArray("\r\n") << QStringList{""} << utf8;
    QTest::newRow("empty file") << QByteArray() << QStringList() << utf8;
    QTest::newRow("CP1251") << QByteArray("145,5 \xCC\xC3\xF6\r\n")
                            << QStringList{QStringLiteral("145,5 МГц")}
                            << TextEncoding::Kind::Cp1251;
    QTest::newRow("UTF-8") << QStringLiteral("145,5 МГц\r\n").toUtf8()
                           << QStringList{QStringLiteral("145,5 МГц")} << utf8;
    QTest::newRow("UTF-8 with a byte-order mark") << QByteArray(
                                                         "\xEF\xBB\xBF"
                                                         "145\r\n")
                                                  << QStringList{"145"} << utf8;
  }
  void Read() {
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    QFETCH(TextEncoding::Kind, encoding);
    const ScanListFile::Contents contents =
        ScanListFile::Read(Store(QStringLiteral("read.lst"), bytes));
    QCOMPARE(contents.lines, lines);
    QCOMPARE(contents.encoding, encoding);
  }

  void Write_data() {
    QTest::addColumn<TextEncoding::Kind>("encoding");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("UTF-8") << TextEncoding::Kind::Utf8
                           << QStringList{"145,5 - 146 - 12,5", QStringLiteral("146 МГц")}
                           << QStringLiteral("145,5 - 146 - 12,5\r\n146 МГц\r\n").toUtf8();
    QTest::newRow("CP1251") << TextEncoding::Kind::Cp1251
                            << QStringList{QStringLiteral("145,5 МГц"), ""}
                            << QByteArray("145,5 \xCC\xC3\xF6\r\n\r\n");
    // A character CP1251 cannot hold: nothing is lost, the file is UTF-8.
    QTest::newRow("CP1251 falls back")
        << TextEncoding::Kind::Cp1251 << QStringList{QStringLiteral("145 ♪")}
        << QStringLiteral("145 ♪\r\n").toUtf8();
  }
  void Write() {
    QFETCH(TextEncoding::Kind, encoding);
    QFETCH(QStringList, lines);
    QFETCH(QByteArray, bytes);
    const QString path = Store(QStringLiteral("write.lst"), "old contents, longer than the new");
    ScanListFile::Write(path, lines, encoding);
    QCOMPARE(Load(path), bytes);
    QCOMPARE(ScanListFile::Read(path).lines, lines);
  }

  void Failures() {
    const QString missing = dir_.filePath(QStringLiteral("missing.lst"));
    try {
      ScanListFile::Read(missing);
      QFAIL("a missing file was read");
    } catch (const FileReadError& error) {
      QCOMPARE(error.Path(), missing);
      QVERIFY(error.Message().contains(missing));
    }
    const QString nowhere = dir_.filePath(QStringLiteral("no-such-dir/list.lst"));
    QVERIFY_THROWS_EXCEPTION(FileWriteError, ScanListFile::Write(nowhere, {QStringLiteral("145")},
                                                                 TextEncoding::Kind::Utf8));
    QVERIFY(!QFile::exists(nowhere));
  }
};

VEXA_REGISTER_TEST(ScanListFileTest)
#include "scan_list_file_test.moc"
