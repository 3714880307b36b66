#include "core/profile_file.h"
#include "core/file_write_error.h"
#include "core/text_encoding.h"
#include "support/file_bytes.h"
#include "support/test_registry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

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
    // Read whole, a repeated key reads its first value too.
    const auto entries = file.ReadSectionEntries("receiver");
    QCOMPARE(entries.size(), 10);
    QCOMPARE(entries[7], std::make_pair(QStringLiteral("Empty"), QString()));
    QCOMPARE(entries.front(), std::make_pair(QStringLiteral("IF1"), QStringLiteral("38000")));
    QCOMPARE(entries.back(), std::make_pair(QStringLiteral("IF1"), QStringLiteral("38000")));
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
