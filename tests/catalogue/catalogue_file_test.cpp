/*
 * Runs CatalogueFile against real files in a temporary directory. A test writes raw bytes or fills
 * a Catalogue, lets a Session load the file, saves through the store, and then compares the bytes
 * on disk, a second Session, or what ReadAsWindows makes of the file. Slots ending in _data supply
 * the rows for the slot of the same name, several of them once per decimal separator. A reload
 * always goes through a new Session, so the checks see what reached the disk and not what was
 * still in memory.
 */
#include "catalogue/catalogue_file.h"
#include "catalogue/catalogue.h"
#include "core/file_write_error.h"
#include "core/number_text.h"
#include "core/profile_file.h"
#include "core/text_encoding.h"
#include "support/file_bytes.h"
#include "support/recording_notices.h"
#include "support/test_registry.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <optional>

class CatalogueFileTest : public QObject {
  Q_OBJECT

  QTemporaryDir dir_;
  // Grows over the whole run, because Qt Test uses one object for all slots and rows. That keeps a
  // row from finding a file that an earlier row left in the shared directory.
  int files_ = 0;

  // Only makes up a name and creates nothing: the first call gives channels1.ini, the next
  // channels2.ini. Tests that start without a file depend on this.
  QString NewPath() { return dir_.filePath(QStringLiteral("channels%1.ini").arg(++files_)); }
  QString Write(const QByteArray& bytes) { return WriteFileBytes(NewPath(), bytes); }
  static QByteArray Read(const QString& path) { return ReadFileBytes(path); }

  // One start of the program over a file: the catalogue as it loads.
  struct Session {
    // The load is part of construction, so notices raised by it are already recorded when a test
    // first looks at them.
    Session(const QString& path, QChar separator) : file(path), store(file, notices, separator) {
      store.LoadCatalogue(catalogue);
    }
    // Members are built in the order they are declared, whatever the initializer list says. file
    // and notices must therefore stay above store, whose constructor takes both.
    ProfileFile file;
    RecordingNotices notices;
    Catalogue catalogue;
    CatalogueFile store;
  };

  // How the Windows program reads an entry: the profile reader, then the
  // flags looked for twice and the leading blanks dropped.
  static FreqInfo ReadAsWindows(const QString& path, const QString& key) {
    // A ProfileFile of its own makes this read the file as it is on disk at the time of the call,
    // so calls before and after a save can give different results.
    ProfileFile file(path);
    QString value = file.ReadString(QStringLiteral("Channels"), key, QString());
    FreqInfo info(0);
    // Two passes let the flags stand in either order, and one pass takes at most one mark. "*! x"
    // loses the star, then the bang, and leaves " x". In "*  *abc" the second pass meets a blank
    // and takes nothing, so the later star stays in the comment.
    for (int pass = 0; pass < 2; ++pass) {
      if (value.startsWith(QLatin1Char('*'))) {
        info.Known = 1;
        value.remove(0, 1);
      } else if (value.startsWith(QLatin1Char('!'))) {
        info.Ignore = 1;
        value.remove(0, 1);
      }
    }
    // Runs after the flag passes, so a star or bang behind a blank is already out of their reach
    // and counts as text. Only the plain space is dropped; a tab would stay.
    while (value.startsWith(QLatin1Char(' ')))
      value.remove(0, 1);
    info.Comment = value;
    return info;
  }

  // Just the two decimal separators, as the only column.
  static void SeparatorRows() {
    QTest::addColumn<QChar>("separator");
    QTest::newRow(",") << QChar(QLatin1Char(','));
    QTest::newRow(".") << QChar(QLatin1Char('.'));
  }
  // Adds rows but no columns: the caller must have declared "separator" as its first column and
  // the others in the order in which fill streams them, since values are matched to columns by
  // position. fill runs before this returns, so it may capture locals by reference.
  static void AddSeparatorRows(const char* name, const std::function<void(QTestData&)>& fill) {
    for (const QChar sep : {QLatin1Char(','), QLatin1Char('.')}) {
      QTestData& row = QTest::newRow(QStringLiteral("%1 %2").arg(name).arg(sep).toUtf8());
      row << sep;
      fill(row);
    }
  }

  // The line the Windows program writes for an entry: flag, flag, blank,
  // comment, as they stand.
  static QString WindowsLine(bool known, bool ignore, const QString& comment) {
    // Nothing is quoted or escaped here, so blanks, quotes and marks of the comment reach the file
    // bare. A known entry with comment "x" gives "7100000=*  x".
    return QStringLiteral("7100000=") + (known ? QLatin1Char('*') : QLatin1Char(' ')) +
           (ignore ? QLatin1Char('!') : QLatin1Char(' ')) + QLatin1Char(' ') + comment;
  }
  // Comments whose first characters a reader could mistake for something
  // else: the line-break mark, the flags, quotes and blanks.
  static QStringList TrickyComments() {
    // A doubled backslash in these literals is one backslash in the comment, so "\\n" is a
    // backslash and the letter n. None of these comments holds a real line break, which lets
    // WindowsLine put each of them on one line.
    return {"\\x",     "\\abc",   "\\",    "\\\\n", "\\ x  ",  "\\n", "a\\nb",     "*abc",
            "!abc",    "* \\abc", "! \\x", "*!\\x", "\"abc\"", "\"a", "'b'",       "  lead",
            "trail  ", "",        " ",     "*",     "!",       "*!",  "\" \\x \"", "=x"};
  }
  static void AddFlagRows(const QStringList& comments) {
    QTest::addColumn<bool>("known");
    QTest::addColumn<bool>("ignore");
    QTest::addColumn<QString>("comment");
    // Bit 0 is the known flag and bit 1 the ignore flag, so every comment is tried with all four
    // combinations: 24 comments give 96 rows.
    for (int flags = 0; flags < 4; ++flags) {
      for (const QString& comment : comments) {
        QString name = comment;
        // Real line breaks become visible marks in the row name only, which keeps the name on one
        // line of the test log; the comment column gets the untouched text.
        name.replace(QLatin1Char('\n'), QLatin1String("<LF>"))
            .replace(QLatin1Char('\r'), QLatin1String("<CR>"));
        // With flags 1 and the comment "*abc" the row is called "*_ [*abc]". The casts to bool are
        // needed because the streamed type has to match the column type, and flags & 2 is an int.
        QTest::addRow("%c%c [%s]", flags & 1 ? '*' : '_', flags & 2 ? '!' : '_',
                      name.toUtf8().constData())
            << bool(flags & 1) << bool(flags & 2) << comment;
      }
    }
  }

 private slots:
  void ReadForms_data() {
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<QString>("line");
    QTest::addColumn<uint>("hz");
    QTest::addColumn<int>("known");
    QTest::addColumn<int>("ignore");
    QTest::addColumn<QString>("comment");
    const struct {
      const char* name;
      const char* line;
      uint hz;
      int known, ignore;
      const char* comment;
    } rows[] = {
        {"both flags", "145500000=*! ретранслятор", 145500000, 1, 1, "ретранслятор"},
        {"flags in other order", "145500000=!* ретранслятор", 145500000, 1, 1, "ретранслятор"},
        {"known", "145500000=*  ретранслятор", 145500000, 1, 0, "ретранслятор"},
        {"ignore", "145500000= ! ретранслятор", 145500000, 0, 1, "ретранслятор"},
        {"no flag", "145500000=   ретранслятор", 145500000, 0, 0, "ретранслятор"},
        {"known, no comment", "145500000=*  ", 145500000, 1, 0, ""},
        {"key with ,0", "145500000,0=*  a", 145500000, 1, 0, "a"},
        {"key with .0", "145500000.0=*  a", 145500000, 1, 0, "a"},
        {"blanked key", " 433075000 = ! b ", 433075000, 0, 1, "b"},
        {"star comment of the Windows program", "7100000=   *abc", 7100000, 1, 0, "abc"},
        {"quoted comment of the Windows program", "7100000=   \"abc\"", 7100000, 0, 0, "abc"},
        {"backslash as third character", "7100000=*!\\a\\nb\\\\c\\q", 7100000, 1, 1, "a\nb\\c\\q"},
        {"backslash after the skip flag", "7100000= !\\a\\r\\n", 7100000, 0, 1, "a\r\n"},
    };
    for (const auto& r : rows) {
      AddSeparatorRows(r.name, [&](QTestData& row) {
        row << QString::fromUtf8(r.line) << r.hz << r.known << r.ignore
            << QString::fromUtf8(r.comment);
      });
    }
  }
  void ReadForms() {
    QFETCH(QChar, separator);
    QFETCH(QString, line);
    QFETCH(uint, hz);
    QFETCH(int, known);
    QFETCH(int, ignore);
    QFETCH(QString, comment);
    // The row holds just the entry, so the section header and the line ends are added here;
    // without the header the entry would belong to no section.
    Session session(Write(("[Channels]\r\n" + line + "\r\n").toUtf8()), separator);
    QCOMPARE(session.catalogue.Size(), 1);
    const FreqInfo* entry = session.catalogue.At(0);
    // Lookup needs equal doubles, so this also shows that a key such as "145500000,0" loads as
    // exactly the value HzToMHz gives for 145500000. Comparing pointers proves it is the same
    // entry and not an equal one.
    QCOMPARE(session.catalogue.FindFreqInfo(number_text::HzToMHz(hz)), entry);
    QCOMPARE(entry->Known, known);
    QCOMPARE(entry->Ignore, ignore);
    QCOMPARE(entry->Comment, comment);
    QVERIFY(session.notices.notices.isEmpty());
  }

  // An entry saved and loaded again, and the same file as the Windows program
  // reads it.
  void WriteForms_data() {
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<double>("mhz");
    QTest::addColumn<int>("known");
    QTest::addColumn<int>("ignore");
    QTest::addColumn<QString>("comment");
    QTest::addColumn<QString>("line");     // with S for the separator
    QTest::addColumn<QString>("back");     // the comment as it loads again
    QTest::addColumn<QString>("windows");  // the comment the Windows program shows
    // 5000 Cyrillic letters take 10000 bytes in UTF-8, which would expose a fixed-size buffer
    // anywhere on the way out or back.
    const QString long_comment(5000, QChar(0x044F));
    // Quotes go round a value that the profile reader would otherwise change. Bare, "   *abc"
    // would be trimmed and its star taken for a flag; in quotes the blanks survive and the star
    // stays text. The columns back and windows differ only for escaped comments, which the Windows
    // program shows with their backslashes.
    const struct {
      const char* name;
      double mhz;
      int known, ignore;
      QString comment, line, back, windows;
    } rows[] = {
        {"both flags", 145.5, 1, 1, "ретранслятор", "145500000=*! ретранслятор", "ретранслятор",
         "ретранслятор"},
        {"known", 145.5, 1, 0, "ретранслятор", "145500000=*  ретранслятор", "ретранслятор",
         "ретранслятор"},
        {"ignore", 145.5, 0, 1, "ретранслятор", "145500000= ! ретранслятор", "ретранслятор",
         "ретранслятор"},
        {"no flag", 145.5, 0, 0, "ретранслятор", "145500000=   ретранслятор", "ретранслятор",
         "ретранслятор"},
        {"known, no comment", 145.5, 1, 0, "", "145500000=*  ", "", ""},
        {"nothing at all", 145.5, 0, 0, "", "145500000=   ", "", ""},
        {"fractional Hz", 145.01234567, 0, 1, "x", "145012345S67= ! x", "x", "x"},
        {"below 1 MHz", 0.5, 1, 0, "x", "500000=*  x", "x", "x"},
        {"star comment", 7.1, 0, 0, "*abc", "7100000=\"   *abc\"", "*abc", "*abc"},
        {"bang comment", 7.1, 0, 0, "!abc", "7100000=\"   !abc\"", "!abc", "!abc"},
        {"star comment with a flag", 7.1, 1, 0, "*abc", "7100000=*  *abc", "*abc", "*abc"},
        {"comment in quotes", 7.1, 0, 0, "\"abc\"", "7100000=\"\"abc\"\"", "\"abc\"", "\"abc\""},
        {"comment in single quotes", 7.1, 0, 0, "'abc'", "7100000=\"'abc'\"", "'abc'", "'abc'"},
        {"quote inside", 7.1, 1, 0, "say \"hi\"", "7100000=*  say \"hi\"", "say \"hi\"",
         "say \"hi\""},
        {"trailing blanks", 7.1, 1, 0, "abc  ", "7100000=\"*  abc  \"", "abc  ", "abc  "},
        {"trailing blank, skip flag", 7.1, 0, 1, "abc ", "7100000=\"! abc \"", "abc ", "abc "},
        {"trailing blank, no flag", 7.1, 0, 0, "abc ", "7100000=\"abc \"", "abc ", "abc "},
        {"leading blanks kept in the escaped form", 7.1, 1, 0, "  abc", "7100000=* \\  abc",
         "  abc", "\\  abc"},
        {"backslashes of an ordinary comment", 7.1, 1, 0, "C:\\new\\t", "7100000=*  C:\\new\\t",
         "C:\\new\\t", "C:\\new\\t"},
        {"line break", 7.1, 0, 0, "строка 1\nстрока 2", "7100000=  \\строка 1\\nстрока 2",
         "строка 1\nстрока 2", "\\строка 1\\nстрока 2"},
        {"line break, skip flag", 7.1, 0, 1, "a\nb", "7100000= !\\a\\nb", "a\nb", "\\a\\nb"},
        {"pasted lines with flags", 7.1, 1, 1, " a\r\nb\\n ", "7100000=*!\\ a\\r\\nb\\\\n ",
         " a\r\nb\\n ", "\\ a\\r\\nb\\\\n"},
        {"long comment", 7.1, 1, 0, long_comment, "7100000=*  " + long_comment, long_comment,
         long_comment},
    };
    for (const auto& r : rows) {
      AddSeparatorRows(r.name, [&](QTestData& row) {
        row << r.mhz << r.known << r.ignore << r.comment << r.line << r.back << r.windows;
      });
    }
  }
  void WriteForms() {
    QFETCH(QChar, separator);
    QFETCH(double, mhz);
    QFETCH(int, known);
    QFETCH(int, ignore);
    QFETCH(QString, comment);
    QFETCH(QString, line);
    QFETCH(QString, back);
    QFETCH(QString, windows);
    const QString path = NewPath();
    {
      // The block ends this session before the reload below, so nothing but the file links the
      // two.
      Session session(path, separator);
      session.catalogue.Append(mhz, static_cast<std::uint8_t>(known),
                               static_cast<std::uint8_t>(ignore), comment);
      session.store.SaveCatalogue(session.catalogue, true);
    }
    // Turns "145012345S67" into "145012345,67" or "145012345.67". It replaces every capital S of
    // the line, so no comment in the rows may contain one.
    line.replace(QLatin1Char('S'), separator);
    // Compares the whole file, so a stray blank line, a second section or a bare line feed fails
    // as well.
    QCOMPARE(QString::fromUtf8(Read(path)), "[Channels]\r\n" + line + "\r\n");

    Session again(path, separator);
    QCOMPARE(again.catalogue.Size(), 1);
    const FreqInfo* entry = again.catalogue.At(0);
    QCOMPARE(entry->Frequency, mhz);
    QCOMPARE(entry->Known, known);
    QCOMPARE(entry->Ignore, ignore);
    QCOMPARE(entry->Comment, back);

    // The key is cut from the expected line up to its first "=", after the separator was put in,
    // so the fractional row is looked up under the spelling that was really written.
    const FreqInfo seen = ReadAsWindows(path, line.section(QLatin1Char('='), 0, 0));
    QCOMPARE(seen.Known, known);
    QCOMPARE(seen.Ignore, ignore);
    QCOMPARE(seen.Comment, windows);
  }

  void SavesInListOrder() {
    const QString path = NewPath();
    Session session(path, QLatin1Char(','));
    session.catalogue.Append(7.1);
    session.catalogue.Append(433.075);
    session.catalogue.Append(0.5);
    session.store.SaveCatalogue(session.catalogue, true);
    // ReadSection lists the keys in file order, which here must be the order of the appends and
    // not that of the frequencies.
    QCOMPARE(ProfileFile(path).ReadSection(QStringLiteral("Channels")),
             QStringList({"7100000", "433075000", "500000"}));
    // Saving once more over the same file shows that the old lines do not hold their places: the
    // section follows the new list order.
    session.catalogue.Sort();
    session.store.SaveCatalogue(session.catalogue, true);
    QCOMPARE(ProfileFile(path).ReadSection(QStringLiteral("Channels")),
             QStringList({"500000", "7100000", "433075000"}));
  }

  // Other sections stay; the catalogue's section is rewritten whole.
  void RewritesOnlyItsSection() {
    const QString path =
        Write("[Channels]\r\n145500000=*  a\r\n7100000=   b\r\n\r\n[Other]\r\nKeep=1\r\n");
    Session session(path, QLatin1Char(','));
    // Index 1 is the 7100000 line, as entries load in file order. Its absence below shows that a
    // save also drops lines whose entry is gone.
    session.catalogue.RemoveAt(1);
    session.store.SaveCatalogue(session.catalogue, true);
    // The rewritten section goes to the end of the file, behind [Other], with one blank line
    // between them.
    QCOMPARE(Read(path), QByteArray("[Other]\r\nKeep=1\r\n\r\n[Channels]\r\n145500000=*  a\r\n"));
  }

  void ClearCheckBoxKeepsTheFile() {
    const QByteArray bytes = "[Channels]\r\n145500000=*  a\r\n7100000=   b\r\n";
    const QString path = Write(bytes);
    Session session(path, QLatin1Char(','));
    // One removal, one new entry and one edit follow, so each kind of change would show in the
    // bytes if a save with false wrote anything.
    session.catalogue.RemoveAt(0);
    session.catalogue.Append(433.075, 1, 1, QStringLiteral("new"));
    session.catalogue.StoreFreqInfo(1, 1, QStringLiteral("changed"), 7.1);
    session.store.SaveCatalogue(session.catalogue, false);
    QCOMPARE(Read(path), bytes);

    // Without a file the same call must not create one, not even an empty one.
    const QString missing = NewPath();
    Session fresh(missing, QLatin1Char(','));
    fresh.catalogue.Append(7.1);
    fresh.store.SaveCatalogue(fresh.catalogue, false);
    QVERIFY(!QFile::exists(missing));
  }

  void KeysThatAreNoNumberStay_data() { SeparatorRows(); }
  void KeysThatAreNoNumberStay() {
    QFETCH(QChar, separator);
    // Four keys are no usable number: "abc", "12x", "1,2.3" with both separators at once, and
    // "1e400", which is beyond the range of a double. They are mixed with two real entries to show
    // that bad lines do not stop the load.
    const QString path = Write(
        "[Channels]\r\n"
        "abc=   текст\r\n"
        "145500000=*  a\r\n"
        "12x=\"  keep  \"\r\n"
        "1,2.3=*  z\r\n"
        "1e400=   too big\r\n"
        "7100000= ! b\r\n");
    // These are the values as the profile reader returns them, without outer quotes and blanks.
    // The star in "*  z" stays, because no flags are taken from a line that is not an entry.
    const QString kept[][2] = {
        {"abc", "текст"}, {"12x", "  keep  "}, {"1,2.3", "*  z"}, {"1e400", "too big"}};
    // The second start reads what the first one saved. The kept lines must still be there and
    // raise the notice again, and the entry appended in the first round makes the size 3 instead
    // of 2.
    for (int start = 0; start < 2; ++start) {
      Session session(path, separator);
      QCOMPARE(session.notices.notices.size(), 1);
      QCOMPARE(session.notices.notices[0].first, 1);
      QVERIFY(session.notices.notices[0].second.contains(QStringLiteral("всего: 4")));
      QVERIFY(session.notices.notices[0].second.contains(QStringLiteral("«abc»")));
      QCOMPARE(session.catalogue.Size(), 2 + start);
      QCOMPARE(session.catalogue.At(0)->Comment, QStringLiteral("a"));
      QCOMPARE(session.catalogue.At(1)->Comment, QStringLiteral("b"));
      if (start == 0)
        session.catalogue.Append(0.5, 0, 0, QStringLiteral("added"));
      session.store.SaveCatalogue(session.catalogue, true);
      ProfileFile file(path);
      for (const auto& [key, value] : kept)
        QCOMPARE(file.ReadString(QStringLiteral("Channels"), key, QStringLiteral("lost")), value);
    }
  }

  void SharedFrequencies_data() { SeparatorRows(); }
  void SharedFrequencies() {
    QFETCH(QChar, separator);
    // Three spellings of 145.5 MHz load as three entries beside 7.1 MHz; the load itself merges
    // nothing.
    const QString path = Write(
        "[Channels]\r\n"
        "145500000.0= ! second\r\n"
        "7100000=   other\r\n"
        "145500000=*  first\r\n"
        "145500000,0=*! third\r\n");
    Session session(path, separator);
    QCOMPARE(session.catalogue.Size(), 4);
    const FreqInfo* found = session.catalogue.FindFreqInfo(number_text::HzToMHz(145500000));
    QCOMPARE(found, session.catalogue.At(0));
    // The sort must leave equal frequencies in their order. The list becomes other, second, first,
    // third, so the lookup still gives the entry that stood first before.
    session.catalogue.Sort();
    QCOMPARE(session.catalogue.FindFreqInfo(145.5), found);
    // The sort moved the entry from index 0 to 1, hence IndexOf. Once it is removed, the lookup
    // has to pass on to the next entry of that frequency.
    session.catalogue.RemoveAt(session.catalogue.IndexOf(found));
    QCOMPARE(session.catalogue.FindFreqInfo(145.5)->Comment, QStringLiteral("first"));
    // Three keys of one text: one line, the entry every lookup finds.
    session.store.SaveCatalogue(session.catalogue, true);
    QCOMPARE(Read(path), QByteArray("[Channels]\r\n7100000=   other\r\n145500000=*  first\r\n"));
  }

  void Cp1251FileStaysCp1251() {
    QByteArray original;
    // Cyrillic letters take one byte each in CP1251 and two in UTF-8, so a save that changed the
    // encoding could not match the expected bytes below.
    QVERIFY(TextEncoding::EncodeCp1251(
        QStringLiteral("[Channels]\r\n145500000=*  ретранслятор\r\n"), &original));
    const QString path = Write(original);
    Session session(path, QLatin1Char(','));
    QCOMPARE(session.catalogue.At(0)->Comment, QStringLiteral("ретранслятор"));
    // The added comment has Cyrillic text too, which shows that new entries are written in the
    // encoding of the file and not only old ones carried over.
    session.catalogue.Append(7.1, 0, 1, QStringLiteral("маяк"));
    session.store.SaveCatalogue(session.catalogue, true);
    QByteArray expected;
    QVERIFY(TextEncoding::EncodeCp1251(
        QStringLiteral("[Channels]\r\n145500000=*  ретранслятор\r\n7100000= ! маяк\r\n"),
        &expected));
    QCOMPARE(Read(path), expected);
  }

  // Every line the Windows program writes reads here as it reads there,
  // whatever its comment begins with.
  void WindowsLinesReadAsThere_data() { AddFlagRows(TrickyComments()); }
  void WindowsLinesReadAsThere() {
    QFETCH(bool, known);
    QFETCH(bool, ignore);
    QFETCH(QString, comment);
    const QString path =
        Write(("[Channels]\r\n" + WindowsLine(known, ignore, comment) + "\r\n").toUtf8());
    // Must be read before the save, which may write the line differently. The expectation is this
    // result and not the row itself: without flags the comment "*abc" reads there as known with
    // comment "abc".
    const FreqInfo windows = ReadAsWindows(path, QStringLiteral("7100000"));
    Session session(path, QLatin1Char(','));
    QCOMPARE(session.catalogue.Size(), 1);
    const FreqInfo* entry = session.catalogue.At(0);
    QCOMPARE(entry->Known, windows.Known);
    QCOMPARE(entry->Ignore, windows.Ignore);
    QCOMPARE(entry->Comment, windows.Comment);
    // Saved again, it reads the same in both programs.
    session.store.SaveCatalogue(session.catalogue, true);
    const FreqInfo again = ReadAsWindows(path, QStringLiteral("7100000"));
    QCOMPARE(again.Known, windows.Known);
    QCOMPARE(again.Ignore, windows.Ignore);
    QCOMPARE(again.Comment, windows.Comment);
    Session reloaded(path, QLatin1Char(','));
    QCOMPARE(reloaded.catalogue.At(0)->Comment, windows.Comment);
  }

  // What this program saves comes back unchanged, and the Windows program
  // reads the same flags and, for a comment of one line without leading
  // blanks, the same comment; any other comment stays one line of the file
  // there.
  void CommentsReadTheSameInBothPrograms_data() {
    QStringList comments = TrickyComments();
    // The added comments hold real line breaks, which no line written by WindowsLine could carry.
    // They bring the list to 34 comments and 136 rows.
    comments << "a\nb"
             << " a\r\nb "
             << "\n"
             << "\r\n\\n"
             << "  \nx"
             << "\\\nx"
             << "\"q\nq\""
             << "x\n  "
             << "*\n!"
             << "строка 1\r\nстрока 2";
    AddFlagRows(comments);
  }
  void CommentsReadTheSameInBothPrograms() {
    QFETCH(bool, known);
    QFETCH(bool, ignore);
    QFETCH(QString, comment);
    const QString path = NewPath();
    {
      Session session(path, QLatin1Char(','));
      session.catalogue.Append(7.1, known, ignore, comment);
      session.store.SaveCatalogue(session.catalogue, true);
    }
    // Line breaks and leading blanks, which no line of the Windows program
    // can carry, come back too.
    const bool escaped = comment.contains(QLatin1Char('\n')) ||
                         comment.contains(QLatin1Char('\r')) ||
                         comment.startsWith(QLatin1Char(' '));
    const QString expected = comment;

    Session again(path, QLatin1Char(','));
    QCOMPARE(again.catalogue.Size(), 1);
    QCOMPARE(again.catalogue.At(0)->Known, known);
    QCOMPARE(again.catalogue.At(0)->Ignore, ignore);
    QCOMPARE(again.catalogue.At(0)->Comment, expected);

    // One line feed ends the header and one the entry. A break of the comment written as it is
    // would add a third and cut the entry in two.
    QCOMPARE(Read(path).count('\n'), 2);
    const FreqInfo windows = ReadAsWindows(path, QStringLiteral("7100000"));
    QCOMPARE(bool(windows.Known), known);
    QCOMPARE(bool(windows.Ignore), ignore);
    // An escaped comment appears there with its backslashes, "a\nb" as \a\nb on one line, so for
    // those rows only the flags are compared.
    if (!escaped)
      QCOMPARE(windows.Comment, expected);
  }

  // Lines written by hand or by another program, with "\\" and blanks near
  // the flags: what loads comes back after a save exactly as it loaded, and
  // a second save writes the same file.
  void OddLinesSurviveASave_data() {
    QTest::addColumn<QString>("value");
    for (const char* value :
         {"!\\ \"", " !\\  x", "*\\  y ", "  \\ z", "*!\\   ", "\\n  w", "\"! \\  q\""})
      QTest::newRow(value) << QString::fromLatin1(value);
  }
  void OddLinesSurviveASave() {
    QFETCH(QString, value);
    const QString path = Write(("[Channels]\r\n7100000=" + value + "\r\n").toUtf8());
    std::optional<FreqInfo> loaded;
    {
      Session session(path, QLatin1Char(','));
      QCOMPARE(session.catalogue.Size(), 1);
      // Copies the entry out, since the catalogue goes away with the session at the end of the
      // block. What loaded is itself the expectation here; the rows do not say how such a line
      // should read.
      loaded.emplace(*session.catalogue.At(0));
      session.store.SaveCatalogue(session.catalogue, true);
    }
    const QByteArray saved = Read(path);
    Session again(path, QLatin1Char(','));
    QCOMPARE(again.catalogue.Size(), 1);
    QCOMPARE(again.catalogue.At(0)->Known, loaded->Known);
    QCOMPARE(again.catalogue.At(0)->Ignore, loaded->Ignore);
    QCOMPARE(again.catalogue.At(0)->Comment, loaded->Comment);
    again.store.SaveCatalogue(again.catalogue, true);
    // The first save may respell the line, but from then on a load and a save must change no byte.
    QCOMPARE(Read(path), saved);
  }

  // Lines that are no entry and hold a carriage return that ends no line
  // (the profile reader splits lines at line feeds) go back as they stood,
  // and a second save writes the same file.
  void KeptLinesKeepTheirCarriageReturns_data() {
    // In the last row one of the two carriage returns belongs to the line end and the other to the
    // value. The first two rows have no "=" and no final line end, so the key runs to the end of
    // the file.
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("inside a key") << QByteArray("[Channels]\n\rJ");
    QTest::newRow("a key of one CR") << QByteArray("[Channels]\n\r\r");
    QTest::newRow("in a key and in a value") << QByteArray("[Channels]\r\nab\rc=x\ry\r\n");
    QTest::newRow("ending a value") << QByteArray("[Channels]\r\nab=   x\r\r\n");
  }
  void KeptLinesKeepTheirCarriageReturns() {
    QFETCH(QByteArray, bytes);
    const QString path = Write(bytes);
    // Opens the file anew on each call, so the list taken after the save comes from the disk.
    const auto kept = [&path] {
      return ProfileFile(path).ReadSectionEntries(QStringLiteral("Channels"), true);
    };
    const auto before = kept();
    // Without this check two empty lists would compare equal below and the row would prove
    // nothing.
    QVERIFY(!before.isEmpty());
    {
      Session session(path, QLatin1Char(','));
      session.store.SaveCatalogue(session.catalogue, true);
    }
    QCOMPARE(kept(), before);
    const QByteArray saved = Read(path);
    Session again(path, QLatin1Char(','));
    again.store.SaveCatalogue(again.catalogue, true);
    QCOMPARE(Read(path), saved);
  }

  // A second section of the catalogue, in any letter case, loads after the
  // first, and the save keeps every entry of both.
  void EverySectionLoads() {
    const QString path = Write(
        "[Channels]\r\n145500000=*  a\r\n\r\n[Other]\r\nKeep=1\r\n\r\n"
        "[CHANNELS]\r\n7100000= ! b\r\n433075000=   c\r\n");
    {
      Session session(path, QLatin1Char(','));
      QCOMPARE(session.catalogue.Size(), 3);
      QCOMPARE(session.catalogue.At(0)->Comment, QStringLiteral("a"));
      QCOMPARE(session.catalogue.At(1)->Comment, QStringLiteral("b"));
      QCOMPARE(session.catalogue.At(1)->Ignore, 1);
      QCOMPARE(session.catalogue.At(2)->Comment, QStringLiteral("c"));
      session.store.SaveCatalogue(session.catalogue, true);
    }
    // Both sections end up under a single [Channels] header in load order, and the section between
    // them now stands first. The second header is gone, so the next load finds each entry once.
    QCOMPARE(Read(path),
             QByteArray("[Other]\r\nKeep=1\r\n\r\n"
                        "[Channels]\r\n145500000=*  a\r\n7100000= ! b\r\n433075000=   c\r\n"));
  }

  void RefusedWriteReachesTheCaller() {
    const QByteArray bytes = "[Channels]\r\n145500000=*  a\r\n";
    const QString path = Write(bytes);
    Session session(path, QLatin1Char(','));
    session.catalogue.Append(7.1);
    // With write permission taken away the save has to fail, and the failure must come out as an
    // exception instead of being swallowed by the store.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadUser);
    QVERIFY_THROWS_EXCEPTION(FileWriteError, session.store.SaveCatalogue(session.catalogue, true));
    // Write permission comes back before the comparison, so that a failed check does not leave a
    // read-only file for the cleanup of the temporary directory.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    // The refused save must leave the old content whole, neither emptied nor half written.
    QCOMPARE(Read(path), bytes);
  }

  void LargeCatalogueRoundTrip_data() { SeparatorRows(); }
  void LargeCatalogueRoundTrip() {
    QFETCH(QChar, separator);
    constexpr int kEntries = 100000;
    // Steps of 8.3 kHz from 30 MHz give distinct frequencies up to 859991700 Hz, which fits a
    // 32-bit uint. Being distinct, each lookup below has exactly one right answer.
    const auto hz_of = [](int i) { return 30000000u + static_cast<uint>(i) * 8300u; };
    const QString path = NewPath();
    {
      Session session(path, separator);
      for (int i = 0; i < kEntries; ++i) {
        session.catalogue.Append(number_text::HzToMHz(hz_of(i)), i % 2, i % 3 == 0,
                                 QStringLiteral("канал %1").arg(i));
      }
      session.store.SaveCatalogue(session.catalogue, true);
    }
    Session again(path, separator);
    QCOMPARE(again.catalogue.Size(), kEntries);
    for (int i = 0; i < kEntries; ++i) {
      // Looks up every entry of the list. If each lookup walked the list from the start, this loop
      // would visit about five billion entries.
      const FreqInfo* entry = again.catalogue.FindFreqInfo(number_text::HzToMHz(hz_of(i)));
      QVERIFY(entry != nullptr);
      QCOMPARE(again.catalogue.At(i), entry);
      QCOMPARE(entry->Known, i % 2);
      QCOMPARE(entry->Ignore, i % 3 == 0);
      QCOMPARE(entry->Comment, QStringLiteral("канал %1").arg(i));
    }
  }
};

VEXA_REGISTER_TEST(CatalogueFileTest)
#include "catalogue_file_test.moc"
