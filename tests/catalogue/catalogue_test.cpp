/*
 * Exercises Catalogue in memory, without files. A long random run compares its lookup and its list
 * with a plain vector of entry pointers that goes through the same steps. The shorter tests pin
 * down single rules: signed zero and NaN, what storing does to an existing and to a new entry, and
 * the results of the comparison.
 */
#include "catalogue/catalogue.h"
#include "core/number_text.h"
#include "support/test_registry.h"

#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

class CatalogueTest : public QObject {
  Q_OBJECT

  // The first entry in list order whose frequency equals `mhz`: what the
  // lookup must give, found the slow way.
  static FreqInfo* FirstInListOrder(const Catalogue& catalogue, double mhz) {
    // The plain == sets the rules for the lookup too: 0.0 finds -0.0, and NaN equals nothing, so
    // it gives null.
    for (qsizetype i = 0; i < catalogue.Size(); ++i) {
      if (catalogue.At(i)->Frequency == mhz)
        return catalogue.At(i);
    }
    return nullptr;
  }

 private slots:
  // Appends, removals, sorts and stores in a long pseudo-random run over a few
  // frequencies that many entries share: after every step the lookup agrees
  // with a walk of the list, and the list holds the very entries a plain model
  // of it holds (so entry pointers stay valid).
  void LookupFollowsListOrder() {
    // Seven values but five distinct frequencies: 145.5 comes as a literal and from Hz, and zero
    // with both signs. Duplicates therefore pile up quickly.
    const double pool[] = {145.5, number_text::HzToMHz(145500000), 0.0,  -0.0,
                           7.1,   number_text::HzToMHz(433075000), -10.0};
    const double misses[] = {145.5000001, 1.0, std::numeric_limits<double>::quiet_NaN()};
    // The fixed seed makes every run take the same steps, so a failure can be repeated.
    std::mt19937 random(20240601);
    Catalogue catalogue;
    std::vector<FreqInfo*> model;
    for (int step = 0; step < 3000; ++step) {
      const double mhz = pool[random() % std::size(pool)];
      // 0 to 4 append, 5 to 7 remove, 8 sorts and 9 stores. With an empty list 5 to 7 fall through
      // to the store. Appends outnumber removals, so the list keeps growing over the run.
      const unsigned op = random() % 10;
      if (op < 5) {
        model.push_back(catalogue.Append(mhz, 0, 0, QString::number(step)));
      } else if (op < 8 && !model.empty()) {
        const size_t at = random() % model.size();
        catalogue.RemoveAt(static_cast<qsizetype>(at));
        model.erase(model.begin() + static_cast<std::ptrdiff_t>(at));
      } else if (op == 8) {
        catalogue.Sort();
        // The sort has to be stable as in the catalogue, or entries of equal frequency could
        // change places and the pointer comparison below would fail.
        std::stable_sort(model.begin(), model.end(), [](const FreqInfo* a, const FreqInfo* b) {
          return a->Frequency < b->Frequency;
        });
      } else {
        // Must be found before the store, which decides by it: an existing entry is edited in
        // place, otherwise a new one is added and the whole list sorted.
        FreqInfo* before = FirstInListOrder(catalogue, mhz);
        catalogue.StoreFreqInfo(1, 0, QStringLiteral("stored"), mhz);
        if (before == nullptr) {
          // No other entry has this frequency, so the walk can only find the new one.
          model.push_back(FirstInListOrder(catalogue, mhz));
          std::stable_sort(model.begin(), model.end(), [](const FreqInfo* a, const FreqInfo* b) {
            return a->Frequency < b->Frequency;
          });
        } else {
          QCOMPARE(before->Comment, QStringLiteral("stored"));
        }
      }
      QCOMPARE(catalogue.Size(), static_cast<qsizetype>(model.size()));
      for (size_t i = 0; i < model.size(); ++i)
        QCOMPARE(catalogue.At(static_cast<qsizetype>(i)), model[i]);
      for (const double f : pool)
        QCOMPARE(catalogue.FindFreqInfo(f), FirstInListOrder(catalogue, f));
      for (const double f : misses)
        QCOMPARE(catalogue.FindFreqInfo(f), static_cast<FreqInfo*>(nullptr));
    }
  }

  void ZeroAndNegativeZeroAreOneFrequency() {
    Catalogue catalogue;
    FreqInfo* zero = catalogue.Append(0.0);
    QCOMPARE(catalogue.FindFreqInfo(-0.0), zero);
    catalogue.Append(std::numeric_limits<double>::quiet_NaN());
    // NaN is neither below nor above zero, so a sort by "<" alone would have no defined place for
    // it; it must end up last.
    catalogue.Sort();
    QCOMPARE(catalogue.At(0), zero);
    QVERIFY(std::isnan(catalogue.At(1)->Frequency));
    QCOMPARE(catalogue.FindFreqInfo(std::numeric_limits<double>::quiet_NaN()),
             static_cast<FreqInfo*>(nullptr));
  }

  void StoreFreqInfo_data() {
    QTest::addColumn<double>("mhz");
    QTest::addColumn<bool>("existing");
    QTest::addColumn<qsizetype>("index");  // of a new entry after the sort
    QTest::newRow("existing entry") << 145.5 << true << qsizetype{1};
    QTest::newRow("same frequency from Hz")
        << number_text::HzToMHz(145500000) << true << qsizetype{1};
    // Among 7.1, 145.5 and 433.075 the value 100 belongs at index 1. For the rows with an existing
    // entry the index is not read.
    QTest::newRow("new entry lands in order") << 100.0 << false << qsizetype{1};
    QTest::newRow("new entry below all") << -10.0 << false << qsizetype{0};
  }
  void StoreFreqInfo() {
    QFETCH(double, mhz);
    QFETCH(bool, existing);
    QFETCH(qsizetype, index);
    Catalogue catalogue;
    // Appended out of order, as the control page's save leaves it.
    FreqInfo* high = catalogue.Append(433.075, 0, 1, QStringLiteral("433"));
    FreqInfo* entry = catalogue.Append(145.5, 0, 1, QStringLiteral("old"));
    FreqInfo* low = catalogue.Append(7.1, 1, 0, QStringLiteral("7"));
    // Attached after the appends, so the count covers the store alone.
    QSignalSpy repaint(&catalogue, &Catalogue::RepaintNeeded);

    catalogue.StoreFreqInfo(1, 0, QStringLiteral("маяк"), mhz);

    QCOMPARE(repaint.count(), 1);
    FreqInfo* stored = catalogue.FindFreqInfo(mhz);
    QVERIFY(stored != nullptr);
    QCOMPARE(stored->Known, std::uint8_t{1});
    QCOMPARE(stored->Ignore, std::uint8_t{0});
    QCOMPARE(stored->Comment, QStringLiteral("маяк"));
    if (existing) {
      QCOMPARE(stored, entry);
      QCOMPARE(catalogue.Size(), 3);
      // An edit of an existing entry does not sort.
      QCOMPARE(catalogue.At(0), high);
      QCOMPARE(catalogue.At(2), low);
    } else {
      QCOMPARE(catalogue.Size(), 4);
      // The strict "<" also rules out a second entry of the same frequency.
      for (qsizetype i = 1; i < catalogue.Size(); ++i)
        QVERIFY(catalogue.At(i - 1)->Frequency < catalogue.At(i)->Frequency);
      QCOMPARE(catalogue.IndexOf(stored), index);
    }
  }

  void CompareFreqInfo_data() {
    QTest::addColumn<double>("a");
    QTest::addColumn<double>("b");
    QTest::addColumn<int>("result");
    QTest::newRow("below") << 7.1 << 145.5 << -1;
    QTest::newRow("above") << 145.5 << 7.1 << 1;
    QTest::newRow("equal") << 145.5 << 145.5 << 0;
    QTest::newRow("negative below zero") << -10.0 << 0.0 << -1;
    QTest::newRow("zero and negative zero") << 0.0 << -0.0 << 0;
  }
  void CompareFreqInfo() {
    QFETCH(double, a);
    QFETCH(double, b);
    QFETCH(int, result);
    // Expects exactly -1, 0 or 1, not just a number of the right sign.
    QCOMPARE(Catalogue::CompareFreqInfo(FreqInfo(a), FreqInfo(b)), result);
  }
};

VEXA_REGISTER_TEST(CatalogueTest)
#include "catalogue_test.moc"
