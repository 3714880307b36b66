/*
 * Checks the gqrx bookmark format on decoded text, in both directions and without touching the
 * disk. Parsing turns lines into entries and numbered problems, taking the two flags from tags or,
 * in lists without this program's tags, from the presence of a name. Formatting escapes comments
 * so that they fit into one name field, and parsing undoes the escapes. The last slot joins the
 * two directions: what Format writes, Parse must give back unchanged.
 */
#include "exchange/gqrx_bookmarks.h"
#include "exchange/exchange_file.h"
#include "exchange_fixtures.h"
#include "support/test_registry.h"

#include <QTest>

using exchange_fixtures::Problems;
using exchange_fixtures::Row;
using exchange_fixtures::Rows;
using exchange_fixtures::Visible;

namespace {

// A bookmarks file as gqrx writes it, with its own tags.
const QString kGqrxFile = QStringLiteral(
    "# Tag name          ;  color\n"
    "Marine              ; #0000ff\n"
    "Untagged            ; #c0c0c0\n"
    "\n"
    "# Frequency ; Name                     ; Modulation          ;  Bandwidth; Tags\n"
    "   156800000; Channel 16               ; Narrow FM           ;      10000; Marine\n"
    "   144800000;                          ; Narrow FM           ;      10000; Untagged\n"
    "   433920000; Брелок, гараж            ; AM                  ;      10000; Untagged,Marine\n");

// The parser takes the line count as an argument, so it is worked out from the same text first. No
// progress callback is passed.
ExchangeList Parse(const QString& text) {
  return GqrxBookmarks::Parse(text, ExchangeFile::CountLines(text));
}

}  // namespace

class GqrxBookmarksTest : public QObject {
  Q_OBJECT

 private slots:
  void Reads_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("problems");

    // None of this program's tags occurs here, so the name decides: "Channel 16" gives known = 1
    // and the empty name gives 0. Foreign tags such as Marine change nothing.
    QTest::newRow("gqrx's own file: a name makes it known")
        << kGqrxFile
        << QStringList{Row(156800000, 1, 0, "Channel 16"), Row(144800000, 0, 0, ""),
                       Row(433920000, 1, 0, "Брелок, гараж")}
        << QStringList{};
    // Once the known tag is in the list, a name no longer counts as known: 145525000 has one but
    // reads as 0. The skip tag works though the header does not declare it, and the blank after
    // the comma in "Marine, " is no part of the tag.
    QTest::newRow("this program's tags carry the flags")
        << QStringLiteral(
               "# Tag name          ;  color\n"
               "Опознана            ; #00c000\n\n"
               "145500000; R1 ; Narrow FM; 10000; Опознана\n"
               "145525000; named but not known ; Narrow FM; 10000; Untagged\n"
               "145550000; ; Narrow FM; 10000; Пропускать при сканировании,Опознана\n"
               "145575000; x ; WFM (stereo); 160000; Marine, Пропускать при "
               "сканировании\n")
        << QStringList{Row(145500000, 1, 0, "R1"), Row(145525000, 0, 0, "named but not known"),
                       Row(145550000, 1, 1, ""), Row(145575000, 0, 1, "x")}
        << QStringList{};
    // One bookmark with the tag switches the rule for the whole list, so b is not known despite
    // its name.
    QTest::newRow("the known tag used without being declared still counts")
        << QStringLiteral("145500000; a; FM; 1; Опознана\n145525000; b; FM; 1; Untagged\n")
        << QStringList{Row(145500000, 1, 0, "a"), Row(145525000, 0, 0, "b")} << QStringList{};
    // Splitting gives seven pieces. The first is the frequency and the last three are modulation,
    // bandwidth and tags, so the three in between are the name, with the blanks around its inner
    // semicolon kept.
    QTest::newRow("a name with semicolons of its own, CR LF ends, no empty line")
        << QStringLiteral("Untagged ; #c0c0c0\r\n145500000; a; b ;c; FM; 10000; Untagged\r\n")
        << QStringList{Row(145500000, 1, 0, "a; b ;c")} << QStringList{};
    QTest::newRow("lines that cannot be read")
        << QStringLiteral(
               "# Tag name ; color\n\n"
               "145500000; short; FM\n"
               "145.5; point; FM; 10000; Untagged\n"
               "-145500000; sign; FM; 10000; Untagged\n"
               "0; zero; FM; 10000; Untagged\n"
               "145500000; two fields\n"
               "145600000; ok; FM; 10000; Untagged\n")
        << QStringList{Row(145600000, 1, 0, "ok")}
        << QStringList{
               "3: ожидается пять полей через «;» (частота; имя; модуляция; полоса; метки), а их 3",
               "4: частота «145.5» не является целым числом Гц",
               "5: частота «-145500000» не является целым числом Гц", "6: частота равна нулю",
               "7: ожидается пять полей через «;» (частота; имя; модуляция; полоса; метки), а их "
               "2"};
  }
  void Reads() {
    QFETCH(QString, text);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, problems);
    const ExchangeList list = Parse(text);
    QCOMPARE(list.format, ExchangeFormat::kGqrx);
    QCOMPARE(Rows(list.entries), rows);
    QCOMPARE(Problems(list.problems), problems);
  }

  // What gqrx does with a line: trim it, split it at every ";", trim the
  // name. An escaped comment must survive that and come back whole.
  void NamesSurviveGqrxsSplittingAndTrimming_data() {
    QTest::addColumn<QString>("comment");
    // The comment itself names its row, with line breaks and tabs made visible so that the test
    // log stays readable.
    for (const QString& comment : exchange_fixtures::HardComments())
      QTest::newRow(qPrintable(Visible(comment))) << comment;
  }
  void NamesSurviveGqrxsSplittingAndTrimming() {
    QFETCH(QString, comment);
    const QString name = GqrxBookmarks::EscapeName(comment);
    QVERIFY2(!name.contains(QLatin1Char(';')), qPrintable(name));
    QVERIFY2(!name.contains(QLatin1Char('\n')) && !name.contains(QLatin1Char('\r')),
             qPrintable(name));
    // QString::trimmed also strips tabs and no-break spaces, so those at the ends must be escaped
    // as well, not just plain blanks.
    QCOMPARE(name.trimmed(), name);
    QCOMPARE(GqrxBookmarks::UnescapeName(name), comment);
  }

  void EscapesReadAsGqrxShowsThem_data() {
    QTest::addColumn<QString>("comment");
    QTest::addColumn<QString>("name");
    QTest::newRow("semicolon") << "a; b"
                               << "a； b";
    // An ordinary semicolon is written as the full-width one, so a full-width one that was there
    // from the start needs a backslash; otherwise both would read back as the same character.
    QTest::newRow("full-width semicolon") << "a；b"
                                          << "a\\；b";
    QTest::newRow("line break") << "a\nb"
                                << "a\\nb";
    QTest::newRow("backslash") << "a\\b"
                               << "a\\\\b";
    // Blanks inside the text stay as they are, since trimming cannot reach them.
    QTest::newRow("blanks at the ends only") << " a b "
                                             << "\\sa b\\s";
    QTest::newRow("no-break space at the end") << "a\u00a0"
                                               << "a\\u00a0";
    QTest::newRow("Cyrillic and commas stay") << "Маяк, 2 м"
                                              << "Маяк, 2 м";
  }
  void EscapesReadAsGqrxShowsThem() {
    QFETCH(QString, comment);
    QFETCH(QString, name);
    QCOMPARE(GqrxBookmarks::EscapeName(comment), name);
  }

  // Names of gqrx's own lists stand as they are; in this program's lists a
  // backslash that starts none of its escapes stays too.
  void ForeignBackslashesStay() {
    // The list has none of this program's tags, so its names are not unescaped: the \n in
    // C:\temp\new must not turn into a line break.
    const ExchangeList foreign =
        Parse(QStringLiteral("145500000; C:\\temp\\new \\s ；; FM; 10000; Untagged\n"));
    QCOMPARE(Rows(foreign.entries), QStringList{Row(145500000, 1, 0, "C:\\temp\\new \\s ；")});
    QCOMPARE(GqrxBookmarks::UnescapeName(u"C:\\x \\u12 \\u00zz \\"),
             QStringLiteral("C:\\x \\u12 \\u00zz \\"));
  }

  // The four entries cover the four flag pairs; with neither flag the tag is Untagged. Entries
  // keep their given order, so 27185000 comes last. Padding is a minimum width: frequencies fill
  // 12 characters, while the 27-character skip tag runs past its 20-character column uncut.
  void WritesGqrxsLayout() {
    const QList<ExchangeEntry> entries = {
        {145500000, 1, 0, QStringLiteral("R1; Москва"), 0},
        {446006250, 0, 1, QStringLiteral("PMR"), 0},
        {1296000000, 1, 1, QString(), 0},
        {27185000, 0, 0, QStringLiteral("CB 19"), 0},
    };
    QCOMPARE(GqrxBookmarks::Format(entries),
             QStringLiteral(
                 "# Tag name          ;  color\n"
                 "Опознана            ; #00c000\n"
                 "Пропускать при сканировании; #ff0000\n"
                 "Untagged            ; #c0c0c0\n"
                 "\n"
                 "# Frequency ; Name                     ; Modulation          ;  Bandwidth; "
                 "Tags\n"
                 "   145500000; R1； Москва               ; Narrow FM           ;      10000; "
                 "Опознана\n"
                 "   446006250; PMR                      ; Narrow FM           ;      10000; "
                 "Пропускать при сканировании\n"
                 "  1296000000;                          ; Narrow FM           ;      10000; "
                 "Опознана,Пропускать при сканировании\n"
                 "    27185000; CB 19                    ; Narrow FM           ;      10000; "
                 "Untagged\n"));
  }

  void EveryHardCommentComesBack() {
    QList<ExchangeEntry> entries;
    qint64 hz = 145000000;
    int flags = 0;
    for (const QString& comment : exchange_fixtures::HardComments()) {
      ++flags;
      // The two low bits of the counter are the flags: 1 gives known, 2 ignore, 3 both, 4 neither,
      // and so on. The first entry is thus a known one with an empty comment, which the tag alone
      // can carry. The casts are needed because braces do not allow narrowing from int.
      entries.append(
          {hz += 12500, std::uint8_t(flags & 1), std::uint8_t((flags >> 1) & 1), comment, 0});
    }
    // Some entries are known, so the known tag is in the text; that makes Parse unescape the names
    // instead of treating them as foreign.
    const ExchangeList list = Parse(GqrxBookmarks::Format(entries));
    QCOMPARE(Problems(list.problems), QStringList());
    QCOMPARE(Rows(list.entries), Rows(entries));
  }
};

// The .moc file included below holds the meta-object code for the Q_OBJECT class; as the class is
// defined in a .cpp file, the test would not link without it.
VEXA_REGISTER_TEST(GqrxBookmarksTest)
#include "gqrx_bookmarks_test.moc"
