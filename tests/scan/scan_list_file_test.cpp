/*
 * Reads and writes scan lists as text files and compares the lines, the encoding or the raw bytes.
 * The data-driven slots take their rows from the slot with the _data suffix, place bytes in a
 * temporary directory through Store, and call ScanListFile on the path that comes back. Failure
 * cases pass a faulty disk into the same calls, so an error can be raised on a path that otherwise
 * works. The slots share the directory but use different file names, so none depends on what
 * another has left there.
 */
#include "scan/scan_list_file.h"
#include "core/file_read_error.h"
#include "core/file_write_error.h"
#include "support/faulty_disk.h"
#include "support/file_bytes.h"
#include "support/test_registry.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Lets the encoding stand in a test data column: addColumn and QFETCH carry their values in a
// QVariant.
Q_DECLARE_METATYPE(TextEncoding::Kind)

class ScanListFileTest : public QObject {
  Q_OBJECT

  QTemporaryDir dir_;

  // The result is used as the path of the stored file, so a call can stand directly in the
  // argument of Read.
  QString Store(const QString& name, const QByteArray& bytes) {
    return WriteFileBytes(dir_.filePath(name), bytes);
  }
  // Gives the bytes undecoded, so that line ends and byte-order marks take part in a comparison.
  static QByteArray Load(const QString& path) { return ReadFileBytes(path); }

 private slots:
  void Read_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<TextEncoding::Kind>("encoding");
    const auto utf8 = TextEncoding::Kind::Utf8;
    // The range line comes back as plain text: reading splits the file into lines and does not
    // parse what is in them.
    QTest::newRow("CR LF") << QByteArray("145\r\n146 - 147 - 25\r\n")
                           << QStringList{"145", "146 - 147 - 25"} << utf8;
    QTest::newRow("CR") << QByteArray("145\r146\r") << QStringList{"145", "146"} << utf8;
    QTest::newRow("LF") << QByteArray("145\n146\n") << QStringList{"145", "146"} << utf8;
    QTest::newRow("no final line end")
        << QByteArray("145\r\n146") << QStringList{"145", "146"} << utf8;
    // CR LF is one line end, but CR before CR LF is two. After "145\r\n" the lone "\n" ends an
    // empty line, "146\r" ends 146, and "\r\n" ends another empty line, which makes five lines
    // with the unfinished 147.
    QTest::newRow("empty lines kept")
        << QByteArray("145\r\n\n146\r\r\n147") << QStringList{"145", "", "146", "", "147"} << utf8;
    // One line end makes one empty line, while a file of no bytes has no lines at all.
    QTest::newRow("a line end alone") << QByteArray("\r\n") << QStringList{""} << utf8;
    QTest::newRow("empty file") << QByteArray() << QStringList() << utf8;
    // In UTF-8 the byte CC must be followed by a byte from 80 to BF. C3 is not one, so these bytes
    // cannot be UTF-8 text.
    QTest::newRow("CP1251") << QByteArray("145,5 \xCC\xC3\xF6\r\n")
                            << QStringList{QStringLiteral("145,5 МГц")}
                            << TextEncoding::Kind::Cp1251;
    QTest::newRow("UTF-8") << QStringLiteral("145,5 МГц\r\n").toUtf8()
                           << QStringList{QStringLiteral("145,5 МГц")} << utf8;
    // The mark is taken off the first line and the encoding is reported as ordinary UTF-8. The
    // literal is split because a hex escape takes in all the hex digits after it, and 145 would
    // become part of "\xBF".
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
    // The last line gets its CR LF too, and no byte-order mark is put in front.
    QTest::newRow("UTF-8") << TextEncoding::Kind::Utf8
                           << QStringList{"145,5 - 146 - 12,5", QStringLiteral("146 МГц")}
                           << QStringLiteral("145,5 - 146 - 12,5\r\n146 МГц\r\n").toUtf8();
    // The empty last line is written as a CR LF of its own; this is what brings it back when the
    // file is read.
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
    // The old text is longer than what replaces it, so a write that did not cut the file would
    // leave a tail for the byte comparison to find.
    const QString path = Store(QStringLiteral("write.lst"), "old contents, longer than the new");
    ScanListFile::Write(path, lines, encoding);
    QCOMPARE(Load(path), bytes);
    // Read is not told the encoding. In the row that falls back to UTF-8 it has to find the change
    // from the bytes alone.
    QCOMPARE(ScanListFile::Read(path).lines, lines);
  }

  void Failures() {
    const QString missing = dir_.filePath(QStringLiteral("missing.lst"));
    // A try block is used here because the caught error itself is examined: it must name the path
    // both as a field and within its message.
    try {
      ScanListFile::Read(missing);
      QFAIL("a missing file was read");
    } catch (const FileReadError& error) {
      QCOMPARE(error.Path(), missing);
      QVERIFY(error.Message().contains(missing));
    }
    // The parent directory does not exist, and the write must fail without creating it.
    const QString nowhere = dir_.filePath(QStringLiteral("no-such-dir/list.lst"));
    QVERIFY_THROWS_EXCEPTION(FileWriteError, ScanListFile::Write(nowhere, {QStringLiteral("145")},
                                                                 TextEncoding::Kind::Utf8));
    QVERIFY(!QFile::exists(nowhere));
  }

  // A list file that cannot be written whole stays as it was.
  void FailedWriteKeepsTheOldList_data() {
    QTest::addColumn<FaultyDisk::Fault>("fault");
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("reason");
    // The reason is looked for as a part of the failure's text, so other words may stand around
    // it.
    QTest::newRow("disk full") << FaultyDisk::Fault::kWrite << ENOSPC
                               << "на диске нет свободного места";
    QTest::newRow("sync fails") << FaultyDisk::Fault::kSync << EIO << "ошибка ввода-вывода";
  }
  void FailedWriteKeepsTheOldList() {
    QFETCH(FaultyDisk::Fault, fault);
    QFETCH(int, error);
    QFETCH(QString, reason);
    const QByteArray before = "145,5\r\n146 - 147 - 25\r\n";
    const QString path = Store(QStringLiteral("kept.lst"), before);
    // Only the Write below goes through this disk. The list was stored before it, and Load reads
    // the file without it.
    FaultyDisk disk(fault, error, 3);
    try {
      ScanListFile::Write(path, {QStringLiteral("433,075")}, TextEncoding::Kind::Utf8, disk);
      QFAIL("the write was taken for done");
    } catch (const FileWriteError& failure) {
      QVERIFY2(failure.Message().contains(path), qPrintable(failure.Message()));
      QVERIFY2(failure.Reason().contains(reason), qPrintable(failure.Reason()));
    }
    QCOMPARE(Load(path), before);
    // The file is present and whole here, so it is the read fault that must raise the error, not a
    // missing file.
    FaultyDisk broken(FaultyDisk::Fault::kRead, EIO);
    QVERIFY_THROWS_EXCEPTION(FileReadError, ScanListFile::Read(path, broken));
  }

  // A list whose first line begins with a byte-order mark's character (a
  // file that got its mark twice or more) keeps every one of them.
  void RepeatedMarksStay_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");
    const QString mark(QChar(0xFEFF));
    // The first three bytes are taken as the file's mark; the second three decode to U+FEFF and
    // stay at the head of the line.
    QTest::newRow("twice") << QByteArray(
                                  "\xEF\xBB\xBF\xEF\xBB\xBF"
                                  "145\r\n")
                           << QStringList{mark + "145"};
    // Nine bytes without a line end: one mark is taken off, and the other two form the only line.
    QTest::newRow("three times") << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF\xEF\xBB\xBF")
                                 << QStringList{mark + mark};
    // A second mark before a CP1251 body is three characters of that code
    // page.
    QTest::newRow("CP1251 body") << QByteArray(
                                        "\xEF\xBB\xBF\xEF\xBB\xBF"
                                        "145 \xCC\xC3\xF6\r\n")
                                 << QStringList{QStringLiteral("п»ї145 МГц")};
    // Code page 1251 text that begins as a UTF-16 mark does ("юя", "яю"):
    // its length turns even with the CR LF the write puts at the end.
    QTest::newRow("UTF-16 mark bytes, big end first, in CP1251")
        << QByteArray("\xFE\xFF\n") << QStringList{QStringLiteral("юя")};
    // The file is read as three bytes, FF FE 0D. Written back with CR LF it has four, FF FE 0D 0A,
    // which could also be a UTF-16 mark and one 16-bit unit, yet the text must still read as
    // CP1251.
    QTest::newRow("UTF-16 mark bytes, little end first, in CP1251")
        << QByteArray("\xFF\xFE\r") << QStringList{QStringLiteral("яю")};
  }
  void RepeatedMarksStay() {
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    const QString path = Store(QStringLiteral("marks.lst"), bytes);
    const ScanListFile::Contents read = ScanListFile::Read(path);
    QCOMPARE(read.lines, lines);
    // The encoding goes back exactly as Read gave it, so that value has to tell Write enough to
    // restore the marks.
    ScanListFile::Write(path, read.lines, read.encoding);
    QCOMPARE(ScanListFile::Read(path).lines, lines);
    QCOMPARE(ScanListFile::Read(path).encoding, read.encoding);
    // The second pass writes over the result of the first, so a mark gained or lost in one of the
    // writes would show.
    ScanListFile::Write(path, read.lines, read.encoding);
    QCOMPARE(ScanListFile::Read(path).lines, lines);
  }

  // A list in UTF-16, as Windows programs save it, reads and goes back so.
  void Utf16ListRoundTrip() {
    // The length is given because the text holds zero bytes; without it the array would end after
    // "1". It is 2 bytes of mark, 6 of digits and 4 of CR LF, 12 in all.
    const QByteArray bytes(
        "\xFF\xFE"
        "1\x00"
        "4\x00"
        "5\x00"
        "\r\x00\n\x00",
        12);
    const QString path = Store(QStringLiteral("utf16.lst"), bytes);
    const ScanListFile::Contents contents = ScanListFile::Read(path);
    QCOMPARE(contents.lines, QStringList{"145"});
    ScanListFile::Write(path, contents.lines, contents.encoding);
    QCOMPARE(Load(path), bytes);
  }
};

// The moc include that follows is needed because a class with Q_OBJECT is defined in a .cpp file.
VEXA_REGISTER_TEST(ScanListFileTest)
#include "scan_list_file_test.moc"
