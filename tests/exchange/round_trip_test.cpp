#include "catalogue/catalogue.h"
#include "core/number_text.h"
#include "exchange/catalogue_export.h"
#include "exchange/exchange_file.h"
#include "exchange/import_plan.h"
#include "exchange_fixtures.h"
#include "support/test_registry.h"

#include <QTemporaryDir>
#include <QTest>

using exchange_fixtures::Entries;

namespace {

QList<const FreqInfo*> All(const Catalogue& catalogue) {
  QList<const FreqInfo*> all;
  for (qsizetype i = 0; i < catalogue.Size(); ++i)
    all.append(catalogue.At(i));
  return all;
}

// Every hard comment under every combination of the flags, on frequencies
// as the program makes them: typed in MHz on the page ("Добавить"), from Hz
// (the control page, the scan) and read from a channels file key.
void Fill(Catalogue& catalogue) {
  QList<double> frequencies;
  for (const char* typed : {"0,1", "27,185", "145,5", "145,0125", "433,075", "999,9999"})
    frequencies.append(number_text::ParseDecimal(QString::fromLatin1(typed), QLatin1Char(',')));
  for (const std::uint32_t hz : {1u, 446006250u, 145012345u, 1296000000u, 4294967295u})
    frequencies.append(number_text::HzToMHz(hz));
  frequencies.append(static_cast<double>(static_cast<long double>(number_text::ParseDecimal(
                                             QStringLiteral("10000000000"), QLatin1Char(','))) *
                                         1e-6L));
  int n = 0;
  for (const QString& comment : exchange_fixtures::HardComments()) {
    for (int flags = 0; flags < 4; ++flags, ++n) {
      const double mhz = n < frequencies.size()
                             ? frequencies.at(n)
                             : number_text::HzToMHz(100000000u + std::uint32_t(n) * 12500u);
      catalogue.Append(mhz, flags & 1, (flags >> 1) & 1, comment);
    }
  }
  catalogue.Sort();
}

}  // namespace

class RoundTripTest : public QObject {
  Q_OBJECT

  QTemporaryDir dir_;

 private slots:
  // Export, then import into an empty catalogue: the same entries, for both
  // formats, whatever the comments hold.
  void ExportThenImportGivesEqualEntries_data() {
    QTest::addColumn<int>("format");
    QTest::newRow("CHIRP") << int(ExchangeFormat::kChirp);
    QTest::newRow("gqrx") << int(ExchangeFormat::kGqrx);
  }
  void ExportThenImportGivesEqualEntries() {
    QFETCH(int, format);
    Catalogue catalogue;
    Fill(catalogue);
    const CatalogueExport::Result exported = CatalogueExport::Make(All(catalogue));
    QVERIFY(exported.rounded.isEmpty());
    QVERIFY(exported.skipped.isEmpty());
    const QString path = dir_.filePath(QStringLiteral("list%1.csv").arg(format));
    ExchangeFile::Write(path, ExchangeFormat(format), exported.entries);

    const std::optional<ExchangeList> list = ExchangeFile::Read(path);
    QVERIFY(list.has_value());
    QCOMPARE(int(list->format), format);
    QCOMPARE(exchange_fixtures::Problems(list->problems), QStringList());
    Catalogue imported;
    const ImportPlan plan(imported, *list, 0, 0xFFFFFFFFu, QLatin1Char(','));
    QCOMPARE(plan.Count(ImportPlan::Kind::kNew), catalogue.Size());
    plan.Apply(imported, false);
    QCOMPARE(Entries(imported), Entries(catalogue));
    // Imported again, everything is equal: nothing new, nothing to replace.
    const ImportPlan again(imported, *list, 0, 0xFFFFFFFFu, QLatin1Char(','));
    QCOMPARE(again.Count(ImportPlan::Kind::kEqual), catalogue.Size());
  }

  // A frequency with a fraction of a Hz goes out rounded, one with no whole
  // Hz above zero not at all; both are reported.
  void WhatARadioListCannotHoldIsReported() {
    Catalogue catalogue;
    catalogue.Append(145.5);
    catalogue.Append(145.01234567, 1, 0, QStringLiteral("дробные герцы"));
    catalogue.Append(0);
    catalogue.Append(-10);
    catalogue.Append(0.0000004);
    const CatalogueExport::Result result = CatalogueExport::Make(All(catalogue));
    QCOMPARE(result.entries.size(), 2);
    QCOMPARE(result.entries.at(1).hz, 145012346);
    QCOMPARE(result.rounded, (QList<const FreqInfo*>{catalogue.At(1)}));
    QCOMPARE(result.skipped,
             (QList<const FreqInfo*>{catalogue.At(2), catalogue.At(3), catalogue.At(4)}));
    QCOMPARE(CatalogueExport::Warnings(result, QLatin1Char(','), 2),
             (QStringList{"Округлены до целых герц (1):", "  145,01234567 МГц → 145012346 Гц",
                          "Не выгружены: частоту нельзя записать в список (ноль, отрицательная "
                          "или слишком большая) (3):",
                          "  0 МГц", "  -10 МГц", "  … и еще 1"}));
    QVERIFY(CatalogueExport::Warnings(CatalogueExport::Make({catalogue.At(0)}), QLatin1Char(','), 2)
                .isEmpty());
  }
};

VEXA_REGISTER_TEST(RoundTripTest)
#include "round_trip_test.moc"
