/*
 * Checks how CHIRP's CSV lists are turned into ExchangeEntry values and back, entirely on strings
 * in memory. Reading goes through Recognizes, which judges the header, and Parse, which yields
 * entries, problems for single rows and a failure for the list as a whole. Writing goes through
 * Format. SplitComment and JoinComment link the two directions, mapping one catalogue comment to
 * the Name and Comment columns, and the last tests require that nothing is lost on the way round.
 */
#include "exchange/chirp_csv.h"
#include "exchange/exchange_file.h"
#include "exchange_fixtures.h"
#include "support/test_registry.h"

#include <QTest>

using exchange_fixtures::Problems;
using exchange_fixtures::Row;
using exchange_fixtures::Rows;

namespace {

// CHIRP's header as its generic CSV driver writes it.
const QString kHeader = QStringLiteral(
    "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,DtcsPolarity,"
    "Mode,TStep,Skip,Comment,URCALL,RPT1CALL,RPT2CALL,DVCODE\r\n");

// A row as CHIRP writes it; tones and a shift, which the receiver drops.
QString ChirpRow(int location, const QString& name, const QString& frequency, const QString& skip,
                 const QString& comment) {
  // Nothing is quoted here: a field with a comma or a line break must be passed with its quotes.
  // The four texts go in with one arg call, so a "%" in one of them is not taken for a
  // placeholder. The row has 18 fields, as many as kHeader.
  return QStringLiteral("%1,%2,%3,-,0.600000,TSQL,88.5,100.0,023,NN,FM,5.00,%4,%5,,,,\r\n")
      .arg(location)
      .arg(name, frequency, skip, comment);
}

// Parse wants the number of lines beside the text; taking it from the same text keeps the two in
// step.
ExchangeList Parse(const QString& text) {
  return ChirpCsv::Parse(text, ExchangeFile::CountLines(text));
}

}  // namespace

class ChirpCsvTest : public QObject {
  Q_OBJECT

 private slots:
  void Reads_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("problems");

    // Without a Known column an entry is known when it has a name; a comment alone does not make
    // it so. Skip S sets ignore, whereas P is accepted and leaves it 0.
    QTest::newRow("as CHIRP writes: known by its name, skip S, tones dropped")
        << kHeader + ChirpRow(0, "R1", "145.500000", "", "") +
               ChirpRow(1, "", "145.525000", "S", "") + ChirpRow(7, "Маяк", "433.075000", "P", "") +
               ChirpRow(8, "", "446.006250", "", "только комментарий")
        << QStringList{Row(145500000, 1, 0, "R1"), Row(145525000, 0, 1, ""),
                       Row(433075000, 1, 0, "Маяк"), Row(446006250, 0, 0, "только комментарий")}
        << QStringList{};
    QTest::newRow("name and comment are joined by a line break")
        << kHeader + ChirpRow(1, "R1", "145.600000", "", "\"Москва, центр\"")
        << QStringList{Row(145600000, 1, 0, "R1\nМосква, центр")} << QStringList{};
    QTest::newRow("quoted fields: commas, quotes, line breaks; lines counted through them")
        << kHeader +
               "1,\"a, \"\"b\"\"\",145.500000,,,,88.5,88.5,023,NN,FM,5.00,,\"раз\r\nдва\nтри\","
               ",,,\r\n" +
               ChirpRow(2, "x", "145", "", "") + "3,y,abc,,,,88.5,88.5,023,NN,FM,5.00,,,,,,\r\n"
        << QStringList{Row(145500000, 1, 0, "a, \"b\"\nраз\r\nдва\nтри"), Row(145000000, 1, 0, "x")}
        << QStringList{
               "6: частота «abc» не читается: ожидаются МГц с точкой и не больше шести "
               "знаков после нее"};
    QTest::newRow("text after a closing quote belongs to the field, as in Python")
        << kHeader + "1,\"ab\"cd,145.5,,,,88.5,88.5,023,NN,FM,5.00,,,,,,\r\n"
        << QStringList{Row(145500000, 1, 0, "abcd")} << QStringList{};
    // Six decimals of a MHz are single hertz: 1296.000001 must give 1296000001 exactly. A unit
    // after the number scales it, so "7100 kHz" gives 7100000. Reading applies no reception
    // limits, hence 0.5 MHz is accepted.
    QTest::newRow("frequency texts CHIRP reads")
        << kHeader + ChirpRow(1, "a", "145.5", "", "") + ChirpRow(2, "b", " 27.185 ", "", "") +
               ChirpRow(3, "c", ".5", "", "") + ChirpRow(4, "d", "145.5 MHz", "", "") +
               ChirpRow(5, "e", "7100 kHz", "", "") + ChirpRow(6, "f", "1296.000001", "", "")
        << QStringList{Row(145500000, 1, 0, "a"), Row(27185000, 1, 0, "b"),
                       Row(500000, 1, 0, "c"),    Row(145500000, 1, 0, "d"),
                       Row(7100000, 1, 0, "e"),   Row(1296000001, 1, 0, "f")}
        << QStringList{};
    QTest::newRow("unreadable rows are listed with their line and reason, the rest read")
        << kHeader + ChirpRow(1, "a", "145.1234567", "", "") + ChirpRow(2, "b", "", "", "") +
               ChirpRow(3, "c", "0.000000", "", "") + ChirpRow(4, "d", "-145.5", "", "") +
               ChirpRow(5, "e", "145.5", "X", "") + "6,short\r\n" +
               ChirpRow(7, "ok", "145.7", "", "")
        << QStringList{Row(145700000, 1, 0, "ok")}
        << QStringList{
               "2: частота «145.1234567» не читается: ожидаются МГц с точкой и не "
               "больше шести знаков после нее",
               "3: нет частоты",
               "4: частота равна нулю",
               "5: частота «-145.5» не читается: ожидаются МГц с точкой и не больше "
               "шести знаков после нее",
               "6: в столбце Skip «X»: ожидается S, P или пусто",
               "7: в строке нет столбца Frequency (полей: 2, в заголовке: 18)"};
    QTest::newRow("a quote never closed")
        << kHeader + ChirpRow(1, "a", "145.5", "", "") + "2,\"open,145.6,,,\r\n3,b,145.7\r\n"
        << QStringList{Row(145500000, 1, 0, "a")}
        << QStringList{"3: кавычка не закрыта до конца файла"};
    // When the column is there the name no longer matters: "named" with 0 is not known, the
    // nameless row with 1 is, and an empty cell means 0 even for the named row x.
    QTest::newRow("the known column of this program's lists decides the flag")
        << QStringLiteral(
               "Location,Name,Frequency,Skip,Comment,Known\n"
               "1,named,145.5,,,0\n2,,145.6,,,1\n3,x,145.7,,,\n4,y,145.8,,,да\n")
        << QStringList{Row(145500000, 0, 0, "named"), Row(145600000, 1, 0, ""),
                       Row(145700000, 0, 0, "x")}
        << QStringList{"5: в столбце Known «да»: ожидается 1, 0 или пусто"};
    // Skip and Comment stand at other positions here than in kHeader, so reading by fixed index
    // would pick the wrong cells. The blank lines produce neither entries nor problems.
    QTest::newRow("columns found by name: a newer CHIRP's order, blank lines, LF ends")
        << QStringLiteral(
               "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,"
               "DtcsCode,DtcsPolarity,RxDtcsCode,CrossMode,Mode,TStep,Skip,Power,"
               "Comment,URCALL,RPT1CALL,RPT2CALL,DVCODE\n\n"
               "0,PMR1,446.006250,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,NFM,"
               "6.25,S,0.5W,канал 1,,,,\n\n")
        << QStringList{Row(446006250, 1, 1, "PMR1\nканал 1")} << QStringList{};
    // The header settles the separator for the whole list, so the comma in "x, y" is plain text.
    // It does not make a decimal comma valid: "145,5" is still refused.
    QTest::newRow("semicolons where a spreadsheet saved the list so")
        << QStringLiteral(
               "Location;Name;Frequency;Skip;Comment\r\n1;\"a;b\";145,5;;\r\n"
               "2;Маяк;145.5;S;x, y\r\n")
        << QStringList{Row(145500000, 1, 1, "Маяк\nx, y")}
        << QStringList{
               "2: частота «145,5» не читается: ожидаются МГц с точкой и не больше "
               "шести знаков после нее"};
  }
  void Reads() {
    QFETCH(QString, text);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, problems);
    QVERIFY(ChirpCsv::Recognizes(text));
    const ExchangeList list = Parse(text);
    // An empty failure is expected even in the rows with problems: bad rows do not make the list
    // fail.
    QCOMPARE(list.failure, QString());
    QCOMPARE(list.format, ExchangeFormat::kChirp);
    QCOMPARE(Rows(list.entries), rows);
    QCOMPARE(Problems(list.problems), problems);
  }

  void EntriesKnowTheirLines() {
    const ExchangeList list = Parse(kHeader + ChirpRow(1, "a", "145.5", "", "\"x\ny\"") + "\r\n" +
                                    ChirpRow(2, "b", "145.6", "", ""));
    QCOMPARE(list.entries.size(), 2);
    QCOMPARE(list.entries.at(0).line, 2);
    QCOMPARE(list.entries.at(1).line, 5);
  }

  void RecognizesOnlyItsHeader_data() {
    // Spaces, quotes and blank lines before the header are tolerated, but the column name must
    // match whole, and Location without any further column is not enough.
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("chirp");
    QTest::newRow("CHIRP") << kHeader << true;
    QTest::newRow("quoted, after blank lines") << "\n \"Location\",\"Frequency\"\n" << true;
    QTest::newRow("semicolons") << "Location;Frequency\n" << true;
    QTest::newRow("gqrx") << "# Tag name          ;  color\nUntagged            ; #c0c0c0\n"
                          << false;
    QTest::newRow("RT Systems") << "Channel Number,Receive Frequency\n" << false;
    QTest::newRow("a word that starts alike") << "Locations,Frequency\n" << false;
    QTest::newRow("Location alone") << "Location\n" << false;
  }
  void RecognizesOnlyItsHeader() {
    QFETCH(QString, text);
    QFETCH(bool, chirp);
    QCOMPARE(ChirpCsv::Recognizes(text), chirp);
  }

  void HeaderWithoutFrequencyFailsAsAWhole() {
    // Without the column no row could be read, so one failure stands for the list instead of a
    // problem for every row.
    const ExchangeList list = Parse(QStringLiteral("Location,Name\n1,a\n"));
    QCOMPARE(list.failure, QStringLiteral("в заголовке списка CHIRP нет столбца Frequency"));
    QVERIFY(list.entries.isEmpty());
  }

  void WritesChirpsColumnsAndOurKnownColumn() {
    // The fields are hertz, known, ignore, comment and line. The line is 0 because these entries
    // were not read from a file.
    const QList<ExchangeEntry> entries = {
        {145500000, 1, 0, QStringLiteral("R1\nМосква, \"центр\""), 0},
        {446006250, 0, 1, QStringLiteral("PMR 1"), 0},
        {1296000000, 0, 0, QString(), 0},
    };
    // Location is numbered from 1, and the tone, mode and step cells get the same fixed values in
    // every row. The second entry shows why Known is written: it has a name but is not known, and
    // by the name alone it would come back as known.
    QCOMPARE(ChirpCsv::Format(entries),
             QStringLiteral(
                 "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,"
                 "DtcsPolarity,Mode,TStep,Skip,Comment,URCALL,RPT1CALL,RPT2CALL,DVCODE,Known\r\n"
                 "1,R1,145.500000,,,,88.5,88.5,023,NN,FM,5.00,,\"Москва, \"\"центр\"\"\",,,,,1\r\n"
                 "2,PMR 1,446.006250,,,,88.5,88.5,023,NN,FM,5.00,S,,,,,,0\r\n"
                 "3,,1296.000000,,,,88.5,88.5,023,NN,FM,5.00,,,,,,,0\r\n"));
  }

  // Whatever the comment, Name and Comment give it back whole; it is split
  // at its first line break only.
  void CommentSplitsIntoNameAndCommentAndBack_data() {
    // The cut is made at an LF only when joining with an LF restores the comment. "R1\n" stays
    // whole in the rest, since a name with an empty rest joins to "R1" and the break would be
    // lost. A CR LF would come back as LF, and an empty first line would leave no name to mark the
    // cut, so those stay whole too.
    QTest::addColumn<QString>("comment");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("rest");
    QTest::newRow("one line") << "R1, Москва"
                              << "R1, Москва"
                              << "";
    QTest::newRow("empty") << ""
                           << ""
                           << "";
    QTest::newRow("two lines") << "R1\nМосква"
                               << "R1"
                               << "Москва";
    QTest::newRow("three lines") << "R1\nа\nб"
                                 << "R1"
                                 << "а\nб";
    QTest::newRow("CR LF") << "R1\r\nМосква"
                           << ""
                           << "R1\r\nМосква";
    QTest::newRow("CR alone") << "R1\rМосква"
                              << ""
                              << "R1\rМосква";
    QTest::newRow("empty first line") << "\nМосква"
                                      << ""
                                      << "\nМосква";
    QTest::newRow("break at the end") << "R1\n"
                                      << ""
                                      << "R1\n";
    // Only the first break is consumed; the second stays at the head of the rest, and joining
    // gives "R1\n\nМосква" again.
    QTest::newRow("two breaks") << "R1\n\nМосква"
                                << "R1"
                                << "\nМосква";
  }
  void CommentSplitsIntoNameAndCommentAndBack() {
    QFETCH(QString, comment);
    QFETCH(QString, name);
    QFETCH(QString, rest);
    const auto [split_name, split_rest] = ChirpCsv::SplitComment(comment);
    QCOMPARE(split_name, name);
    QCOMPARE(split_rest, rest);
    // Joins what the split really returned, not the expected columns, so this checks the round
    // trip itself.
    QCOMPARE(ChirpCsv::JoinComment(split_name, split_rest), comment);
  }

  void EveryHardCommentComesBack() {
    QList<ExchangeEntry> entries;
    // Each entry gets its own frequency, 145012500 for the first, so a lost or swapped row shows
    // up. Known is 1 throughout, even where the split leaves Name empty, so the flag must survive
    // through the Known column.
    qint64 hz = 145000000;
    for (const QString& comment : exchange_fixtures::HardComments())
      entries.append({hz += 12500, 1, 0, comment, 0});
    const QString text = ChirpCsv::Format(entries);
    const ExchangeList list = Parse(text);
    QCOMPARE(Problems(list.problems), QStringList());
    QCOMPARE(Rows(list.entries), Rows(entries));
  }
};

VEXA_REGISTER_TEST(ChirpCsvTest)
#include "chirp_csv_test.moc"
