#include "core/profile_file.h"
#include "core/file_write_error.h"
#include "core/text_encoding.h"
#include "support/faulty_disk.h"
#include "support/file_bytes.h"
#include "support/test_registry.h"
#include "support/unreadable_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <malloc.h>
#include <unistd.h>

namespace {

QByteArray Utf16(const QString& text, bool big_endian) {
  QByteArray bytes = big_endian ? "\xFE\xFF" : "\xFF\xFE";
  for (const QChar c : text) {
    const char high = static_cast<char>(c.unicode() >> 8);
    const char low = static_cast<char>(c.unicode() & 0xFF);
    bytes.append(big_endian ? high : low).append(big_endian ? low : high);
  }
  return bytes;
}

QByteArray Cp1251(const QString& text) {
  QByteArray bytes;
  TextEncoding::EncodeCp1251(text, &bytes);
  return bytes;
}

// The bytes the heap holds for the program now.
qint64 HeapInUse() {
  const struct mallinfo2 info = ::mallinfo2();
  return static_cast<qint64>(info.uordblks + info.hblkhd);
}

}  // namespace

class ProfileFileTest : public QObject {
  Q_OBJECT

  QTemporaryDir dir_;

  QString Write(const QString& name, const QByteArray& bytes) {
    const QString path = dir_.filePath(name);
    QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    return WriteFileBytes(path, bytes);
  }
  static QByteArray Read(const QString& path) { return ReadFileBytes(path); }

 private slots:
  void WindowsReadingRules() {
    ProfileFile file(Write("rules.ini",
                           "[Receiver]\r\n"
                           "IF1 = 38000 \r\n"
                           "  Quoted=\"  padded  \"\r\n"
                           "Single='x'\r\n"
                           "Mismatch=\"x'\r\n"
                           "Hex=0x1F\r\n"
                           "Dollar=$10\r\n"
                           "Garbage=12abc\r\n"
                           "Empty=\"\"\r\n"
                           "Flag\r\n"
                           "IF1=99999\r\n"
                           "[receiver]\r\n"
                           "Second=1\r\n"));
    QCOMPARE(file.ReadString("RECEIVER", "if1", "x"), QStringLiteral("38000"));
    QCOMPARE(file.ReadString("Receiver", "Quoted", "x"), QStringLiteral("  padded  "));
    QCOMPARE(file.ReadString("Receiver", "Single", "x"), QStringLiteral("x"));
    QCOMPARE(file.ReadString("Receiver", "Mismatch", "x"), QStringLiteral("\"x'"));
    QCOMPARE(file.ReadInteger("Receiver", "Hex", 0), 31);
    QCOMPARE(file.ReadInteger("Receiver", "Dollar", 0), 16);
    QCOMPARE(file.ReadInteger("Receiver", "Garbage", 7), 7);
    QCOMPARE(file.ReadInteger("Receiver", "Missing", -1), -1);
    QCOMPARE(file.ReadString("Receiver", "Flag", "x"), QString());
    // A pair of quotes with nothing between them is an empty value.
    QCOMPARE(file.ReadString("Receiver", "Empty", "x"), QString());
    // The first of two equal keys and of two equal sections counts.
    QCOMPARE(file.ReadInteger("Receiver", "IF1", 0), 38000);
    QCOMPARE(file.ReadString("Receiver", "Second", "absent"), QStringLiteral("absent"));
    QCOMPARE(file.ReadSection("receiver"),
             QStringList({"IF1", "Quoted", "Single", "Mismatch", "Hex", "Dollar", "Garbage",
                          "Empty", "Flag", "IF1"}));
    QVERIFY(file.ReadSection("Nowhere").isEmpty());
    // Read whole, every line of every section of the name reads, each with
    // its own value, so that a list rewritten from it loses nothing.
    const auto entries = file.ReadSectionEntries("receiver");
    QCOMPARE(entries.size(), 11);
    QCOMPARE(entries[7], std::make_pair(QStringLiteral("Empty"), QString()));
    QCOMPARE(entries.front(), std::make_pair(QStringLiteral("IF1"), QStringLiteral("38000")));
    QCOMPARE(entries[9], std::make_pair(QStringLiteral("IF1"), QStringLiteral("99999")));
    QCOMPARE(entries.back(), std::make_pair(QStringLiteral("Second"), QStringLiteral("1")));
    QVERIFY(file.ReadBool("Receiver", "Hex", false));
    QVERIFY(file.ReadBool("Receiver", "Missing", true));
  }

  void WritingRules() {
    const QString path = Write("write.ini",
                               "; a comment\r\n"
                               "[A]\r\n"
                               "one=1\r\n"
                               "\r\n"
                               "[B]\r\n"
                               "Two=2\r\n");
    ProfileFile file(path);
    file.WriteString("a", "ONE", "11");   // in place, the key keeps its spelling
    file.WriteString("A", "three", "3");  // at the end of its section
    file.WriteString("C", "four", "4");   // a new section at the end of the file
    file.WriteInteger("B", "neg", -5);
    QCOMPARE(Read(path), QByteArray("; a comment\r\n"
                                    "[A]\r\n"
                                    "one=11\r\n"
                                    "three=3\r\n"
                                    "\r\n"
                                    "[B]\r\n"
                                    "Two=2\r\n"
                                    "neg=-5\r\n"
                                    "\r\n"
                                    "[C]\r\n"
                                    "four=4\r\n"));
    file.EraseSection("b");
    QCOMPARE(Read(path), QByteArray("; a comment\r\n"
                                    "[A]\r\n"
                                    "one=11\r\n"
                                    "three=3\r\n"
                                    "\r\n"
                                    "[C]\r\n"
                                    "four=4\r\n"));
    // Another reader of the same file sees every write at once.
    ProfileFile other(path);
    QCOMPARE(other.ReadString("C", "four", QString()), QStringLiteral("4"));
  }

  void NewFileAndBatch() {
    const QString path = dir_.filePath("new.ini");
    ProfileFile file(path);
    QCOMPARE(file.ReadString("X", "y", "dflt"), QStringLiteral("dflt"));
    QVERIFY(!QFile::exists(path));
    file.BeginUpdate();
    file.WriteString("X", "y", "1");
    file.WriteString("X", "z", "2");
    QVERIFY(!QFile::exists(path));  // written once, at the end of the batch
    file.EndUpdate();
    QCOMPARE(Read(path), QByteArray("[X]\r\ny=1\r\nz=2\r\n"));
  }

  // Garbage, binary bytes, NUL, an unterminated header and very long lines:
  // read without harm, and every line the program does not touch is written
  // back byte for byte.
  void BadInputSurvivesRewrite() {
    static const char kHead[] =
        "\x01\x02 binary \xff\xfe\x00 nul\r\n"
        "[Unterminated\r\n"
        "[Keep]\r\n"
        "junk line without equals sign\r\n"
        "=no key\r\n";
    QByteArray garbage(kHead, sizeof kHead - 1);
    garbage += "Long=" + QByteArray(200000, 'x') + "\r\n";
    garbage += "[Receiver]\r\nIF1=1\r\n";
    const QString path = Write("bad.ini", garbage);
    ProfileFile file(path);
    QCOMPARE(file.ReadString("Keep", "Long", QString()).size(), 200000);
    QCOMPARE(file.ReadInteger("Receiver", "IF1", 0), 1);
    file.WriteString("Receiver", "IF1", "2");
    QByteArray expected = garbage;
    expected.replace("IF1=1", "IF1=2");
    QCOMPARE(Read(path), expected);
  }

  void Cp1251RoundTrip() {
    // "ретранслятор" in code page 1251, as the Windows program writes it.
    const QByteArray cp1251 =
        "[Channels]\r\n145500000=*  \xF0\xE5\xF2\xF0\xE0\xED\xF1\xEB\xFF\xF2\xEE\xF0\r\n";
    const QString path = Write("cp.ini", cp1251);
    ProfileFile file(path);
    QCOMPARE(file.ReadString("Channels", "145500000", QString()),
             QStringLiteral("*  ретранслятор"));
    QCOMPARE(file.Encoding(), TextEncoding::Kind::Cp1251);
    file.WriteString("Channels", "145600000", QStringLiteral("   маяк"));
    QCOMPARE(Read(path), cp1251 + "145600000=   \xEC\xE0\xFF\xEA\r\n");
    // A character code page 1251 has no byte for: the file becomes UTF-8 and
    // nothing is lost.
    file.WriteString("Channels", "145700000", QStringLiteral("♫ музыка"));
    ProfileFile reread(path);
    QCOMPARE(reread.ReadString("Channels", "145500000", QString()),
             QStringLiteral("*  ретранслятор"));
    QCOMPARE(reread.ReadString("Channels", "145700000", QString()), QStringLiteral("♫ музыка"));
    QCOMPARE(reread.Encoding(), TextEncoding::Kind::Utf8);
  }

  void Utf8StaysUtf8() {
    const QString path = Write("utf.ini", "[A]\nk=ретранслятор\n");
    ProfileFile file(path);
    QCOMPARE(file.ReadString("A", "k", QString()), QStringLiteral("ретранслятор"));
    file.WriteString("A", "m", QStringLiteral("маяк"));
    QCOMPARE(Read(path), QByteArray("[A]\nk=ретранслятор\nm=маяк\n"));
  }

  void RefusedWriteLeavesFileWhole() {
    if (::geteuid() == 0) {
      // Root writes through permissions; a file system that refuses is needed.
      QSKIP("permissions do not bind root");
    }
    const QByteArray before = "[A]\r\nk=1\r\n";
    const QString path = Write("ro.ini", before);
    QFile::setPermissions(path, QFile::ReadOwner);
    ProfileFile file(path);
    bool thrown = false;
    try {
      file.WriteString("A", "k", "2");
    } catch (const FileWriteError& error) {
      thrown = true;
      QVERIFY(error.Message().contains(path));
    }
    QVERIFY(thrown);
    QCOMPARE(Read(path), before);
  }

  void ReadOnlyFileIsRefusedEvenForRoot() {
    // A read-only file is refused by the program itself, whoever runs it.
    const QByteArray before = "[A]\r\nk=1\r\n";
    const QString path = Write("ro2.ini", before);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadUser);
    ProfileFile file(path);
    file.BeginUpdate();
    file.WriteString("A", "k", "2");
    QVERIFY_THROWS_EXCEPTION(FileWriteError, file.EndUpdate());
    QCOMPARE(Read(path), before);
    file.DiscardChanges();
    QCOMPARE(file.ReadString("A", "k", QString()), QStringLiteral("1"));
  }

  // A file that stands there but cannot be read reads as empty and says why;
  // what the program writes stays in memory, and the file is never written
  // over.
  void UnreadableFileIsNeverWritten_data() { unreadable_file::AddRows(false); }
  void UnreadableFileIsNeverWritten() {
    QFETCH(QString, kind);
    QFETCH(FaultyDisk::Fault, fault);
    QFETCH(int, error);
    QFETCH(QString, reason);
    const QString path = dir_.filePath(QStringLiteral("unreadable-%1.ini").arg(kind));
    const QByteArray before = "[RX]\r\nFrequency=145500000\r\n";
    QVERIFY(unreadable_file::Make(kind, path, before));
    FaultyDisk disk(fault, error);
    ProfileFile file(path, disk);
    QCOMPARE(file.ReadInteger("RX", "Frequency", 7), 7);
    QVERIFY2(file.ReadProblem().contains(reason), qPrintable(file.ReadProblem()));
    file.BeginUpdate();
    file.WriteInteger("RX", "Frequency", 1);
    QCOMPARE(file.ReadInteger("RX", "Frequency", 7), 1);
    try {
      file.EndUpdate();
      QFAIL("a file that could not be read was written over");
    } catch (const FileWriteError& failure) {
      QVERIFY2(failure.Reason().contains(reason), qPrintable(failure.Reason()));
    }
    QVERIFY_THROWS_EXCEPTION(FileWriteError, file.WriteInteger("RX", "Frequency", 2));
    QCOMPARE(QFileInfo(path).isDir(), kind == QLatin1String("folder"));
    QCOMPARE(QFileInfo(path).isSymLink(), kind == QLatin1String("link"));
    if (kind == QLatin1String("file"))
      QCOMPARE(Read(path), before);
  }

  // A full disk, or a disk that fails to keep the bytes, leaves the file as
  // it was; the changes can be dropped and the file read again.
  void FailedWriteLeavesTheFile_data() {
    QTest::addColumn<FaultyDisk::Fault>("fault");
    QTest::addColumn<int>("room");
    QTest::newRow("full at once") << FaultyDisk::Fault::kWrite << 0;
    QTest::newRow("full half way") << FaultyDisk::Fault::kWrite << 20;
    QTest::newRow("sync fails") << FaultyDisk::Fault::kSync << 0;
    QTest::newRow("close fails") << FaultyDisk::Fault::kClose << 0;
  }
  void FailedWriteLeavesTheFile() {
    QFETCH(FaultyDisk::Fault, fault);
    QFETCH(int, room);
    const QByteArray before = "[RX]\r\nFrequency=145500000\r\nStep=12,5\r\n";
    const QString path = Write("full.ini", before);
    FaultyDisk disk(fault, ENOSPC, room);
    ProfileFile file(path, disk);
    file.BeginUpdate();
    file.WriteInteger("RX", "Frequency", 7100000);
    file.WriteString("New", "key", QStringLiteral("value"));
    QVERIFY_THROWS_EXCEPTION(FileWriteError, file.EndUpdate());
    QCOMPARE(Read(path), before);
    QVERIFY_THROWS_EXCEPTION(FileWriteError, file.WriteInteger("RX", "Frequency", 1));
    QCOMPARE(Read(path), before);
    file.DiscardChanges();
    QCOMPARE(file.ReadInteger("RX", "Frequency", 0), 145500000);
    disk.fault = FaultyDisk::Fault::kNone;
    file.WriteInteger("RX", "Frequency", 1);
    QCOMPARE(Read(path), QByteArray("[RX]\r\nFrequency=1\r\nStep=12,5\r\n"));
  }

  void MissingDirectoryIsRefused() {
    ProfileFile file(dir_.filePath("no/such/dir/x.ini"));
    QVERIFY_THROWS_EXCEPTION(FileWriteError, file.WriteString("A", "k", "1"));
  }

  // A section written whole reads and writes exactly as erasing it and
  // writing its keys one by one (a repeated key skipped) would.
  void WholeSectionWrite_data() {
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QStringList>("entries");  // "key=value"
    QTest::newRow("moved to the end") << QByteArray(
                                             "[A]\r\na=1\r\n\r\n[Channels]\r\nold=1\r\n\r\n"
                                             "[B]\r\nb=2\r\n")
                                      << QStringList{"145=x", "146=y"};
    QTest::newRow("twice, in other cases")
        << QByteArray("[channels]\r\nx=1\r\n[B]\r\nb=2\r\n[CHANNELS]\r\ny=2\r\n")
        << QStringList{"z=3"};
    QTest::newRow("keys repeated in any case")
        << QByteArray("[A]\r\na=1\r\n") << QStringList{"Key=1", "key=2", " KEY =3", "other=4"};
    QTest::newRow("blanks around a key")
        << QByteArray("[A]\r\na=1\r\n\r\n") << QStringList{"  a  = 1 ", "b=\"q\""};
    QTest::newRow("no entries: no section")
        << QByteArray("[Channels]\r\nold=1\r\n[B]\r\nb=2\r\n") << QStringList{};
    QTest::newRow("empty file") << QByteArray() << QStringList{"a=1", "b=2"};
    QTest::newRow("line feeds, no final one") << QByteArray("[A]\na=1") << QStringList{"a=1"};
  }
  void WholeSectionWrite() {
    QFETCH(QByteArray, before);
    QFETCH(QStringList, entries);
    QList<std::pair<QString, QString>> pairs;
    for (const QString& entry : entries)
      pairs.append({entry.section('=', 0, 0), entry.section('=', 1)});

    ProfileFile one_by_one(Write("one_by_one.ini", before));
    one_by_one.BeginUpdate();
    one_by_one.EraseSection("Channels");
    for (const auto& [key, value] : pairs) {
      if (!one_by_one.KeyExists("Channels", key))
        one_by_one.WriteString("Channels", key, value);
    }
    one_by_one.EndUpdate();
    ProfileFile whole(Write("whole.ini", before));
    whole.WriteSection("Channels", pairs);

    QCOMPARE(Read(whole.Path()), Read(one_by_one.Path()));
    // The written object reads as a fresh one does.
    ProfileFile fresh(whole.Path());
    QCOMPARE(whole.ReadSectionEntries("channels"), fresh.ReadSectionEntries("Channels"));
    for (const auto& [key, value] : pairs) {
      QCOMPARE(whole.ReadString("Channels", key, "absent"),
               fresh.ReadString("Channels", key, "absent"));
    }
    // And writes on as the other one does.
    for (ProfileFile* file : {&whole, &one_by_one}) {
      file->WriteString("B", "b", "3");
      file->WriteString("Channels", "new", "1");
      file->WriteString("Channels", "KEY", "again");
      // A section before it goes: the section moves up in the file.
      file->EraseSection("A");
      file->WriteString("Channels", "after", "1");
    }
    QCOMPARE(Read(whole.Path()), Read(one_by_one.Path()));
  }

  // Files in the encodings the Windows profile functions read and write: each
  // read with its text and written back in its own encoding, the bytes the
  // program does not touch unchanged.
  void Encodings_data() {
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    const QString text =
        QStringLiteral("[RX]\r\nFrequency=145500000\r\n\r\n[Mine]\r\nk=ретранслятор\r\n");
    QString changed = text;
    changed.replace(QStringLiteral("145500000"), QStringLiteral("7100000"));
    QTest::newRow("UTF-16, little end first") << Utf16(text, false) << Utf16(changed, false);
    QTest::newRow("UTF-16, big end first") << Utf16(text, true) << Utf16(changed, true);
    QTest::newRow("UTF-8 mark before code page 1251")
        << "\xEF\xBB\xBF" + Cp1251(text) << "\xEF\xBB\xBF" + Cp1251(changed);
    // The second mark is text of the first line, as for the Windows functions.
    QTest::newRow("UTF-8 mark twice") << "\xEF\xBB\xBF\xEF\xBB\xBF; note\r\n" + text.toUtf8()
                                      << "\xEF\xBB\xBF\xEF\xBB\xBF; note\r\n" + changed.toUtf8();
    QTest::newRow("UTF-8 with its mark")
        << "\xEF\xBB\xBF" + text.toUtf8() << "\xEF\xBB\xBF" + changed.toUtf8();
    QTest::newRow("code page 1251") << Cp1251(text) << Cp1251(changed);
    QTest::newRow("UTF-8") << text.toUtf8() << changed.toUtf8();
  }
  void Encodings() {
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    const QString path = Write("encoded.ini", before);
    ProfileFile file(path);
    QCOMPARE(file.ReadInteger("RX", "Frequency", 0), 145500000);
    QCOMPARE(file.ReadString("Mine", "k", QString()), QStringLiteral("ретранслятор"));
    file.WriteInteger("RX", "Frequency", 7100000);
    QCOMPARE(Read(path), after);
    ProfileFile reread(path);
    QCOMPARE(reread.ReadInteger("RX", "Frequency", 0), 7100000);
    QCOMPARE(reread.ReadString("Mine", "k", QString()), QStringLiteral("ретранслятор"));
  }

  // A file in code page 1251 stays code page 1251 when a write leaves bytes
  // that another encoding could claim: values the user never touched keep
  // their meaning at the next start.
  void Cp1251StaysCp1251_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("kept");  // a value the user never touched
    // "ДЁ" in code page 1251 is also valid UTF-8 ("Ĩ"); the step "а" is not.
    QTest::newRow("its last byte that is no UTF-8 goes")
        << QStringLiteral("[RX]\r\nStep=а\r\n[Mine]\r\nk=ДЁ\r\n") << QStringLiteral("ДЁ");
    // "яю" are the bytes of a UTF-16 mark; the file's length turns even.
    QTest::newRow("it begins with the bytes of a UTF-16 mark")
        << QStringLiteral("яю\r\n[RX]\r\nStep=а\r\n[Mine]\r\nk=ДЁ\r") << QStringLiteral("ДЁ");
  }
  void Cp1251StaysCp1251() {
    QFETCH(QString, text);
    QFETCH(QString, kept);
    const QByteArray before = Cp1251(text);
    const QString path = Write("cp-kept.ini", before);
    for (const char* step : {"25", "50", "12,5", "5"}) {
      ProfileFile file(path);
      QCOMPARE(file.ReadString("Mine", "k", QString()), kept);
      QCOMPARE(file.Encoding(), TextEncoding::Kind::Cp1251);
      file.WriteString("RX", "Step", QString::fromLatin1(step));
      QVERIFY(Read(path).startsWith(before.left(before.indexOf("Step="))));
    }
    ProfileFile reread(path);
    QCOMPARE(reread.ReadString("Mine", "k", QString()), kept);
    QCOMPARE(reread.ReadString("RX", "Step", QString()), QStringLiteral("5"));
  }

  // A carriage return that ends no line stays where it stood: a value read
  // with one writes back as it read, and the second write of the same value
  // leaves the file as the first wrote it.
  void CarriageReturnsThatEndNoLine_data() {
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("value");
    QTest::newRow("inside a value, before a control character")
        << QByteArray("[RX]\r\nStep=50\r\x0e") << "RX" << QStringLiteral("50\r\x0e");
    QTest::newRow("inside a value, line feeds")
        << QByteArray("[RX]\nStep=a\rb\n") << "RX" << QStringLiteral("a\rb");
    QTest::newRow("ending a value, CR LF lines")
        << QByteArray("[RX]\r\nStep=x\r\r\n") << "RX" << QStringLiteral("x\r");
    QTest::newRow("alone at the end of the file") << QByteArray("\n\r") << "A"
                                                  << "1";
  }
  void CarriageReturnsThatEndNoLine() {
    QFETCH(QByteArray, before);
    QFETCH(QString, section);
    QFETCH(QString, value);
    const QString path = Write("cr.ini", before);
    ProfileFile(path).WriteString(section, "Step", value);
    const QByteArray saved = Read(path);
    ProfileFile again(path);
    QCOMPARE(again.ReadString(section, "Step", QString()), value);
    again.WriteString(section, "Step", value);
    QCOMPARE(Read(path), saved);
  }

  // The memory a file takes stays within a small multiple of its size, for a
  // file of many small sections and for one large section.
  void MemoryStaysNearTheFileSize_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QByteArray sections;
    for (int i = 0; i < 200000; ++i)
      sections += "[" + QByteArray::number(i) + "]\nk=1\n";
    QTest::newRow("one-key sections") << sections << "199999"
                                      << "k";
    QByteArray channels = "[Channels]\r\n";
    for (int i = 0; i < 200000; ++i)
      channels += QByteArray::number(100000000 + i * 25) + "=*  c\r\n";
    QTest::newRow("one large section") << channels << "Channels"
                                       << "104999975";
  }
  void MemoryStaysNearTheFileSize() {
    QFETCH(QByteArray, text);
    QFETCH(QString, section);
    QFETCH(QString, key);
    const QString path = Write("memory.ini", text);
    const qint64 before = HeapInUse();
    ProfileFile file(path);
    QVERIFY(file.KeyExists(section, key));
    const qint64 taken = HeapInUse() - before;
    QVERIFY2(taken <= 10 * text.size(),
             qPrintable(QStringLiteral("%1 bytes for a file of %2").arg(taken).arg(text.size())));
  }

  void LargeSectionReadsInOnePass() {
    QByteArray text = "[Channels]\r\n";
    for (int i = 0; i < 100000; ++i)
      text += QByteArray::number(100000000 + i) + "=*  c\r\n";
    ProfileFile file(Write("big.ini", text));
    const auto entries = file.ReadSectionEntries("Channels");
    QCOMPARE(entries.size(), 100000);
    QCOMPARE(entries.back().first, QStringLiteral("100099999"));
    QCOMPARE(entries.back().second, QStringLiteral("*  c"));
  }
};

VEXA_REGISTER_TEST(ProfileFileTest)
#include "profile_file_test.moc"
