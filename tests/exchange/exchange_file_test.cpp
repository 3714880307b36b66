/*
 * Checks reading and writing of frequency lists at the level of whole files and raw bytes.
 * Fixtures built in memory go through a temporary folder to ExchangeFile::Read, or straight to
 * ExchangeFile::Parse, and the entries that come back are compared as text rows. Qt Test runs a
 * slot once for each row that the slot of the same name plus _data adds. Files that cannot be read
 * or written must end in an exception, while a list stopped by its progress callback must come
 * back as an empty optional.
 */
#include "exchange/exchange_file.h"
#include "core/file_read_error.h"
#include "core/file_write_error.h"
#include "core/text_encoding.h"
#include "exchange_fixtures.h"
#include "support/faulty_disk.h"
#include "support/file_bytes.h"
#include "support/test_registry.h"

#include <QTemporaryDir>
#include <QTest>

using exchange_fixtures::Row;
using exchange_fixtures::Rows;

namespace {

// The quoted comment holds a semicolon, the separator of gqrx, so the mere presence of one cannot
// decide which kind a file is.
const QString kChirp = QStringLiteral(
    "Location,Name,Frequency,Skip,Comment\r\n1,Маяк,145.500000,S,\"ул. Ленина; крыша\"\r\n");
// The frequency here is in Hz, while the CHIRP fixture has 145.500000 in MHz; both must read as
// 145500000.
const QString kGqrx = QStringLiteral(
    "# Tag name          ;  color\nUntagged            ; #c0c0c0\n\n"
    "   145500000; Маяк                     ; Narrow FM           ;      10000; Untagged\n");

QByteArray Cp1251(const QString& text) {
  QByteArray bytes;
  // QVERIFY returns without a value when it fails, so a helper that returns bytes cannot use it;
  // qFatal ends the run instead.
  if (!TextEncoding::EncodeCp1251(text, &bytes))
    qFatal("the fixture has a character CP1251 lacks");
  return bytes;
}

// A CHIRP list of `rows` memories: a header and one line each.
QByteArray ChirpRows(int rows) {
  // The header is a line too: 9999 rows make exactly 10 000 lines.
  QByteArray bytes = "Location,Name,Frequency\n";
  for (int i = 0; i < rows; ++i)
    bytes += QByteArray::number(i) + ",x," + QByteArray::number(100 + i) + ".5\n";
  return bytes;
}

// There is no header, so 10000 rows are 10 000 lines, one fewer than ChirpRows gives for the same
// argument.
QByteArray GqrxRows(int rows) {
  QByteArray bytes;
  for (int i = 0; i < rows; ++i)
    bytes += QByteArray::number(100000000 + i) + "; x; FM; 1; Untagged\n";
  return bytes;
}

}  // namespace

// The slots share one temporary directory that lives as long as the object, so files of earlier
// slots are still there. Names that must be absent, such as missing.csv and the folder missing,
// must not be created by another slot.
class ExchangeFileTest : public QObject {
  Q_OBJECT

  QTemporaryDir dir_;

 private slots:
  void ReadsEitherKindInEitherEncoding_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("format");
    QTest::addColumn<QStringList>("rows");
    // The CHIRP name and comment become one text with a line feed between them, and the S under
    // Skip sets the ignore flag, hence 1, 1. The gqrx bookmark has a name but no skip tag, hence
    // 1, 0.
    const QStringList chirp_rows{Row(145500000, 1, 1, "Маяк\nул. Ленина; крыша")};
    const QStringList gqrx_rows{Row(145500000, 1, 0, "Маяк")};
    QTest::newRow("CHIRP, UTF-8") << kChirp.toUtf8() << int(ExchangeFormat::kChirp) << chirp_rows;
    QTest::newRow("CHIRP, UTF-8 with a byte-order mark")
        << "\xEF\xBB\xBF" + kChirp.toUtf8() << int(ExchangeFormat::kChirp) << chirp_rows;
    // In CP1251 «Маяк» is the bytes CC E0 FF EA, which are not valid UTF-8, so the reader has to
    // fall back to the other encoding.
    QTest::newRow("CHIRP, CP1251") << Cp1251(kChirp) << int(ExchangeFormat::kChirp) << chirp_rows;
    QTest::newRow("gqrx, UTF-8") << kGqrx.toUtf8() << int(ExchangeFormat::kGqrx) << gqrx_rows;
    QTest::newRow("gqrx, UTF-8 with a byte-order mark")
        << "\xEF\xBB\xBF" + kGqrx.toUtf8() << int(ExchangeFormat::kGqrx) << gqrx_rows;
    QTest::newRow("gqrx, CP1251") << Cp1251(kGqrx) << int(ExchangeFormat::kGqrx) << gqrx_rows;
  }
  void ReadsEitherKindInEitherEncoding() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, format);
    QFETCH(QStringList, rows);
    // Both kinds are stored under the same .csv name, so the format has to come from the contents.
    const QString path = WriteFileBytes(dir_.filePath(QStringLiteral("list.csv")), bytes);
    const std::optional<ExchangeList> list = ExchangeFile::Read(path);
    QVERIFY(list.has_value());
    QCOMPARE(int(list->format), format);
    QCOMPARE(Rows(list->entries), rows);
  }

  void RefusesWhatIsNoList_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");
    QTest::newRow("empty") << QByteArray() << "файл пуст";
    QTest::newRow("blank") << QByteArray(" \r\n\n") << "файл пуст";
    QTest::newRow("another CSV") << QByteArray("Channel Number,Receive Frequency\n1,145.5\n")
                                 << "это не список CHIRP (CSV) и не закладки gqrx";
    QTest::newRow("CHIRP header without Frequency")
        << QByteArray("Location,Name\n1,a\n") << "в заголовке списка CHIRP нет столбца Frequency";
  }
  void RefusesWhatIsNoList() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    const QString path = WriteFileBytes(dir_.filePath(QStringLiteral("bad.csv")), bytes);
    // The exception is caught by hand because its reason and path are compared too; QFAIL keeps a
    // Read that returns normally from passing.
    try {
      ExchangeFile::Read(path);
      QFAIL("read as a list");
    } catch (const FileReadError& error) {
      QCOMPARE(error.Reason(), reason);
      QCOMPARE(error.Path(), path);
    }
  }

  void MissingFileIsAReadError() {
    QVERIFY_THROWS_EXCEPTION(FileReadError,
                             ExchangeFile::Read(dir_.filePath(QStringLiteral("missing.csv"))));
  }

  // Only lists of more than 10 000 lines tell their progress; saying stop
  // gives no list at all.
  void ProgressOnlyForLargeFiles_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("told");
    QTest::newRow("CHIRP, 10 000 lines") << ChirpRows(9999) << false;
    QTest::newRow("CHIRP, 10 001 lines") << ChirpRows(10000) << true;
    QTest::newRow("gqrx, 10 000 lines") << GqrxRows(10000) << false;
    QTest::newRow("gqrx, 10 001 lines") << GqrxRows(10001) << true;
  }
  void ProgressOnlyForLargeFiles() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, told);
    qsizetype last = 0;
    qsizetype total = 0;
    int calls = 0;
    const std::optional<ExchangeList> list =
        ExchangeFile::Parse(bytes, QStringLiteral("x.csv"), [&](qsizetype done, qsizetype all) {
          ++calls;
          // As last starts at 0, the first report must be above 0 and later ones must rise
          // strictly; done may equal all.
          if (done <= last || done > all)
            qFatal("progress went back or past its end");
          last = done;
          total = all;
          return true;
        });
    QVERIFY(list.has_value());
    QCOMPARE(calls > 0, told);
    if (told) {
      QCOMPARE(total, bytes.count('\n'));
      // One call for each full thousand lines: 10 001 / 1000 gives 10.
      QCOMPARE(calls, int(total / 1000));
    }

    // This callback says stop at the first report of 5000 lines or more. A file of 10 000 lines
    // makes no report, so it is still read whole.
    const std::optional<ExchangeList> stopped = ExchangeFile::Parse(
        bytes, QStringLiteral("x.csv"), [](qsizetype done, qsizetype) { return done < 5000; });
    QCOMPARE(stopped.has_value(), !told);
  }

  void WritesUtf8WithoutMark() {
    const QList<ExchangeEntry> entries{{145500000, 1, 0, QStringLiteral("Маяк"), 0}};
    for (const ExchangeFormat format : {ExchangeFormat::kChirp, ExchangeFormat::kGqrx}) {
      // Both formats use the same path, so the second pass overwrites the first export; bytes left
      // over from it would break the comparison with Encode.
      const QString path = dir_.filePath(QStringLiteral("out.csv"));
      ExchangeFile::Write(path, format, entries);
      const QByteArray bytes = ReadFileBytes(path);
      QVERIFY(!bytes.startsWith("\xEF\xBB\xBF"));
      QVERIFY(bytes.contains(QStringLiteral("Маяк").toUtf8()));
      QCOMPARE(bytes, ExchangeFile::Encode(format, entries));
    }
  }

  void AFileThatCannotBeWrittenIsAWriteErrorAndTheOldOneStays() {
    const QString path = dir_.filePath(QStringLiteral("missing/out.csv"));
    QVERIFY_THROWS_EXCEPTION(FileWriteError, ExchangeFile::Write(path, ExchangeFormat::kChirp, {}));
    // A folder where the file should be: nothing replaces it.
    QVERIFY(QDir(dir_.path()).mkpath(QStringLiteral("taken.csv")));
    QVERIFY_THROWS_EXCEPTION(
        FileWriteError,
        ExchangeFile::Write(dir_.filePath(QStringLiteral("taken.csv")), ExchangeFormat::kGqrx, {}));
    QVERIFY(QFileInfo(dir_.filePath(QStringLiteral("taken.csv"))).isDir());
    // A full disk: the old export stays whole, and the error says why.
    const QString old_export = WriteFileBytes(dir_.filePath(QStringLiteral("old.csv")), "old\r\n");
    // The faulty disk is handed to this one Write, which makes it fail with ENOSPC without filling
    // a real disk.
    FaultyDisk full(FaultyDisk::Fault::kWrite, ENOSPC, 3);
    try {
      ExchangeFile::Write(old_export, ExchangeFormat::kChirp,
                          {{145500000, 1, 0, QStringLiteral("Маяк"), 0}}, full);
      QFAIL("a write to a full disk was taken for done");
    } catch (const FileWriteError& error) {
      QVERIFY2(error.Message().contains(old_export), qPrintable(error.Message()));
      QVERIFY2(error.Reason().contains(QStringLiteral("на диске нет свободного места")),
               qPrintable(error.Reason()));
    }
    // A Write that emptied or partly overwrote its target before failing would be caught here.
    QCOMPARE(ReadFileBytes(old_export), QByteArray("old\r\n"));
  }
};

VEXA_REGISTER_TEST(ExchangeFileTest)
#include "exchange_file_test.moc"
