/*
 * Checks how an imported list is compared with the user's catalogue and then merged into it. A
 * plan is built from the catalogue, the list and the reception limits; it sorts the entries into
 * new, equal and conflicting and can describe them as text. Apply then changes the catalogue,
 * either keeping or replacing entries that are already there. The catalogue may change between the
 * two steps, so the tests also cover a plan that is out of date when it is applied.
 */
#include "exchange/import_plan.h"
#include "catalogue/catalogue.h"
#include "core/number_text.h"
#include "exchange_fixtures.h"
#include "support/test_registry.h"

#include <QTest>

using exchange_fixtures::Entries;
using exchange_fixtures::Problems;

namespace {

// The limits are in Hz, 40 and 900 MHz, and the summary text below shows them in MHz.
constexpr std::uint32_t kMin = 40000000;
constexpr std::uint32_t kMax = 900000000;

// The catalogue keeps MHz as a double and the comparisons show 17 digits, so stored and expected
// values must go through the same conversion to match.
double Mhz(std::uint32_t hz) {
  return number_text::HzToMHz(hz);
}

// The catalogue the user has: one entry of every kind the list meets.
void Fill(Catalogue& catalogue) {
  catalogue.Append(Mhz(145500000), 1, 0, QStringLiteral("R1"));          // equal
  catalogue.Append(Mhz(145600000), 1, 0, QStringLiteral("старый"));      // comment differs
  catalogue.Append(Mhz(145700000), 0, 0, QStringLiteral("флаги"));       // flags differ
  catalogue.Append(Mhz(433075000), 0, 1, QStringLiteral("не в файле"));  // untouched
}

ExchangeList List() {
  ExchangeList list;
  list.format = ExchangeFormat::kGqrx;
  list.entries = {
      {145500000, 1, 0, QStringLiteral("R1"), 3},
      {145600000, 1, 0, QStringLiteral("новый"), 4},
      {145700000, 0, 1, QStringLiteral("флаги"), 5},
      {27185000, 1, 0, QStringLiteral("CB, вне пределов"), 6},
      {146000000, 0, 0, QString(), 7},
      {145600000, 0, 0, QStringLiteral("повтор"), 9},
      {1296000000, 1, 1, QStringLiteral("тоже вне"), 10},
  };
  list.problems = {{8, QStringLiteral("нет частоты")}, {2, QStringLiteral("плохая строка")}};
  return list;
}

}  // namespace

class ImportPlanTest : public QObject {
  Q_OBJECT

 private slots:
  void CountsNewEqualConflictAndOutside() {
    Catalogue catalogue;
    Fill(catalogue);
    const ImportPlan plan(catalogue, List(), kMin, kMax, QLatin1Char(','));
    // The new ones are 27.185, 146 and 1296 MHz. Being outside the limits is a separate mark, not
    // a fourth kind, so two of these three are counted again by OutsideCount. The kinds add up to
    // 3 + 1 + 2 = 6 of the seven entries; the seventh is the repeat.
    QCOMPARE(plan.Count(ImportPlan::Kind::kNew), 3);
    QCOMPARE(plan.Count(ImportPlan::Kind::kEqual), 1);
    QCOMPARE(plan.Count(ImportPlan::Kind::kConflict), 2);
    QCOMPARE(plan.OutsideCount(), 2);
    // A repeated frequency counts once and is reported at its later line.
    QCOMPARE(Problems(plan.Problems()),
             (QStringList{"2: плохая строка", "8: нет частоты",
                          "9: частота 145,6 МГц уже была в строке 4; строка пропущена"}));
    // The three unread lines are the two problems of the list plus the repeated frequency.
    QCOMPARE(
        plan.Summary(QLatin1Char(',')),
        (QStringList{"Новых частот: 3", "Совпадают с каталогом: 1", "Расходятся с каталогом: 2",
                     "Вне пределов приема (40–900 МГц): 2", "Не прочитано строк: 3"}));
  }

  // The limits are inclusive, as everywhere in the program.
  void LimitsAreInclusive() {
    Catalogue catalogue;
    ExchangeList list;
    // The values sit one hertz below, on, on and one hertz above the limits, so an exclusive
    // comparison on either side would show.
    list.entries = {{kMin - 1, 0, 0, {}, 1},
                    {kMin, 0, 0, {}, 2},
                    {kMax, 0, 0, {}, 3},
                    {qint64(kMax) + 1, 0, 0, {}, 4}};
    const ImportPlan plan(catalogue, list, kMin, kMax, QLatin1Char(','));
    QList<bool> outside;
    for (const ImportPlan::Item& item : plan.Items())
      outside.append(item.outside);
    QCOMPARE(outside, (QList<bool>{true, false, false, true}));
  }

  // Keeping loses nothing of the catalogue; replacing changes only the
  // conflicting entries. New entries come in sorted either way, those
  // outside the limits too.
  void AppliesKeepingOrReplacing_data() {
    QTest::addColumn<bool>("replace");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<qsizetype>("replaced");
    const auto entry = [](std::uint32_t hz, bool known, bool ignore, const QString& comment) {
      FreqInfo info(Mhz(hz), known, ignore, comment);
      return exchange_fixtures::Entry(info);
    };
    const QStringList kept{entry(27185000, 1, 0, "CB, вне пределов"),
                           entry(145500000, 1, 0, "R1"),
                           entry(145600000, 1, 0, "старый"),
                           entry(145700000, 0, 0, "флаги"),
                           entry(146000000, 0, 0, ""),
                           entry(433075000, 0, 1, "не в файле"),
                           entry(1296000000, 1, 1, "тоже вне")};
    QStringList replaced = kept;
    // Index 2 differs in its comment and index 3 in its flags alone; either difference is enough
    // for a replacement.
    replaced[2] = entry(145600000, 1, 0, "новый");
    replaced[3] = entry(145700000, 0, 1, "флаги");
    // Qt Test demands the exact type given to addColumn, and a plain 0 would be an int, hence the
    // qsizetype casts.
    QTest::newRow("keep") << false << kept << qsizetype(0);
    QTest::newRow("replace") << true << replaced << qsizetype(2);
  }
  void AppliesKeepingOrReplacing() {
    QFETCH(bool, replace);
    QFETCH(QStringList, after);
    QFETCH(qsizetype, replaced);
    Catalogue catalogue;
    Fill(catalogue);
    const ImportPlan plan(catalogue, List(), kMin, kMax, QLatin1Char(','));
    const ImportPlan::Result result = plan.Apply(catalogue, replace);
    // The number added is the same in both modes, as the choice concerns just the conflicts.
    QCOMPARE(result.added, 3);
    QCOMPARE(result.replaced, replaced);
    QCOMPARE(Entries(catalogue), after);
  }

  // An entry made after the plan (the carrier-found dialog, say) is never
  // overwritten unless the user chose to replace.
  void AnEntryMadeMeanwhileIsKept() {
    Catalogue catalogue;
    ExchangeList list;
    list.entries = {{145500000, 1, 0, QStringLiteral("из файла"), 1}};
    const ImportPlan plan(catalogue, list, kMin, kMax, QLatin1Char(','));
    QCOMPARE(plan.Count(ImportPlan::Kind::kNew), 1);
    // The plan counted this frequency as new, and now it is taken. Apply must therefore look at
    // the catalogue as it is now, not at the kind found earlier.
    catalogue.Append(Mhz(145500000), 0, 1, QStringLiteral("свое"));
    QCOMPARE(plan.Apply(catalogue, false).added, 0);
    QCOMPARE(Entries(catalogue), QStringList{exchange_fixtures::Entry(
                                     FreqInfo(Mhz(145500000), 0, 1, QStringLiteral("свое")))});
    // The same plan is applied a second time, now replacing. The size of 1 below shows that the
    // entry was overwritten and not added beside the old one.
    QCOMPARE(plan.Apply(catalogue, true).replaced, 1);
    QCOMPARE(catalogue.At(0)->Comment, QStringLiteral("из файла"));
    QCOMPARE(catalogue.Size(), 1);
  }

  void DetailsNameEveryConflictOutsiderAndLine() {
    Catalogue catalogue;
    Fill(catalogue);
    const ImportPlan plan(catalogue, List(), kMin, kMax, QLatin1Char(','));
    // The catalogue is passed again because a conflict shows both sides. Equal entries and new
    // ones within the limits are not listed, and an entry without flags gets no brackets, as with
    // 145,7 МГц.
    QCOMPARE(plan.Details(catalogue, QLatin1Char(','), 100),
             (QStringList{
                 "Расходятся с каталогом:",
                 "  145,6 МГц: в каталоге «старый» (опознана), в файле «новый» (опознана)",
                 "  145,7 МГц: в каталоге «флаги», в файле «флаги» (пропускать при сканировании)",
                 "Вне пределов приема (будут импортированы):",
                 "  27,185 МГц «CB, вне пределов» (опознана) (строка 6)",
                 "  1296 МГц «тоже вне» (опознана, пропускать при сканировании) (строка 10)",
                 "Не прочитаны:", "  строка 2: плохая строка", "  строка 8: нет частоты",
                 "  строка 9: частота 145,6 МГц уже была в строке 4; строка пропущена"}));
    // A long part is cut, and what is left out is counted.
    const QStringList short_details = plan.Details(catalogue, QLatin1Char('.'), 1);
    // With a limit of 1 per part, the three unread lines leave 3 - 1 = 2 to be counted; the other
    // two parts leave one each.
    QVERIFY(short_details.contains(QStringLiteral("  … и еще 2")));
    // The plan was built with a comma, yet the frequency shows a point: the separator given to
    // Details decides here.
    QVERIFY(short_details.contains(
        QStringLiteral("  27.185 МГц «CB, вне пределов» (опознана) (строка 6)")));
  }
};

VEXA_REGISTER_TEST(ImportPlanTest)
#include "import_plan_test.moc"
