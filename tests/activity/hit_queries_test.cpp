/*
 * Runs each query on a real SQLite log and compares the answer with one worked out in plain C++
 * from the same records. The shared log is filled once, with deliberate ties, and a copy of every
 * record is kept in memory; the tests that use it only read, so their order does not matter. Tests
 * that edit records or need a time zone build a log of their own. The filter's own Matches()
 * serves as the reference, so what is proved is that SQL and memory agree.
 */
#include "activity/hit_queries.h"
#include "activity/activity_store.h"
#include "activity/utc_text.h"
#include "activity_fixture.h"
#include "support/test_registry.h"

#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <ctime>
#include <map>

// Lets the order travel through a test data column; it has to stand at global scope, ahead of the
// first use in addColumn and QFETCH.
Q_DECLARE_METATYPE(HitOrder)

// The log's queries against the same questions asked of the records in
// memory: filters, the four orders read page by page from either end, the
// summary per frequency, the hours of day and a frequency's timeline.
class HitQueriesTest : public QObject {
  Q_OBJECT

  QTemporaryDir dir_;
  // Declared after the folder and so destroyed before it: the database is closed by the time its
  // files are removed.
  std::unique_ptr<ActivityStore> store_;
  // Copies taken after Append(), so they carry the ids of the log; index i is the record made for
  // i.
  std::vector<HitRecord> records_;

  HitQueries Queries() const { return HitQueries(store_->Database()); }

  static std::vector<std::int64_t> Ids(const std::vector<HitRecord>& records) {
    std::vector<std::int64_t> ids;
    ids.reserve(records.size());
    for (const HitRecord& r : records)
      ids.push_back(r.id);
    return ids;
  }

  // The records in `order`, sorted here.
  std::vector<HitRecord> Sorted(const HitFilter& filter, HitOrder order) const {
    std::vector<HitRecord> rows;
    for (const HitRecord& r : records_) {
      if (filter.Matches(r))
        rows.push_back(r);
    }
    // Both branches must return the same tuple type, so the time orders fill the two middle places
    // with zeros. The id comes last and settles ties, which makes each order total and the
    // expected list unique.
    const auto key = [order](const HitRecord& r) {
      if (order == HitOrder::kFrequencyUp || order == HitOrder::kFrequencyDown)
        return std::make_tuple(std::int64_t(r.frequency_hz), r.started_ms, r.ended_ms, r.id);
      return std::make_tuple(r.started_ms, std::int64_t(0), std::int64_t(0), r.id);
    };
    const bool descending = order == HitOrder::kNewestFirst || order == HitOrder::kFrequencyDown;
    std::sort(rows.begin(), rows.end(), [&](const HitRecord& a, const HitRecord& b) {
      // Descending turns the whole key round, the id included, so each descending order is the
      // exact reverse of its ascending one.
      return descending ? key(b) < key(a) : key(a) < key(b);
    });
    return rows;
  }

 private slots:
  void initTestCase() {
    store_ = std::make_unique<ActivityStore>(dir_.filePath(ActivityStore::FileName()));
    QVERIFY(store_->Open(ActivityStore::Mode::kWrite));
    for (int i = 0; i < 90; ++i) {
      HitRecord r = SampleRecord(i);
      // Ties on every key but the id, for the pages' borders.
      if (i % 10 == 3)
        r.started_ms = records_.back().started_ms;
      // A full twin of the record before it. With the start copied just above, records 12, 13 and
      // 14 share one start, and 13 and 14 differ in nothing but the id. The id is cleared because
      // the copy brings along one already given.
      if (i % 10 == 4)
        r = records_.back(), r.id = 0;
      // One comment with the characters that are special in SQL text and in LIKE patterns, for the
      // text filters below.
      if (i == 50)
        r.comment = QStringLiteral("100% «Ё-моё», o'clock _x_");
      QVERIFY(store_->Append(r));
      records_.push_back(r);
    }
  }

  // The places in a filter are the start of the span, its end, the lowest and the highest
  // frequency in Hz, and the text; {} leaves a place open.
  void Filters_data() {
    QTest::addColumn<HitFilter>("filter");
    const std::int64_t t0 = records_[0].started_ms;
    QTest::newRow("everything") << HitFilter{};
    QTest::newRow("from") << HitFilter{records_[40].started_ms, {}, {}, {}, {}};
    // The bound is the start shared by records 12, 13 and 14, so the inclusive edge falls on a
    // tie.
    QTest::newRow("to, inclusive") << HitFilter{{}, records_[13].started_ms, {}, {}, {}};
    QTest::newRow("span") << HitFilter{t0 + 600000, t0 + 1800000, {}, {}, {}};
    // Equal bounds select a single frequency, since both ends are included.
    QTest::newRow("one frequency") << HitFilter{{}, {}, 145025000u, 145025000u, {}};
    QTest::newRow("frequency range") << HitFilter{{}, {}, 145012500u, 145050000u, {}};
    QTest::newRow("nothing") << HitFilter{{}, {}, 1u, 2u, {}};
    // SQLite by itself folds case for ASCII letters only, so the Cyrillic rows fail if the
    // matching is left to its plain LIKE or lower().
    QTest::newRow("text in another case") << HitFilter{{}, {}, {}, {}, QStringLiteral("кАНАЛ 1")};
    QTest::newRow("text in the task") << HitFilter{{}, {}, {}, {}, QStringLiteral("ШАГ 12,5")};
    QTest::newRow("ё and quotes") << HitFilter{{}, {}, {}, {}, QStringLiteral("«ё-МОЁ»")};
    // In LIKE, "%" stands for any run of characters and "_" for any one; this row and the next
    // require both to be taken literally.
    QTest::newRow("percent is a character") << HitFilter{{}, {}, {}, {}, QStringLiteral("0%")};
    QTest::newRow("underscore is a character") << HitFilter{{}, {}, {}, {}, QStringLiteral("_x_")};
    QTest::newRow("SQL in the text")
        << HitFilter{{}, {}, {}, {}, QStringLiteral("o'clock'); DROP TABLE hits; --")};
    QTest::newRow("everything at once")
        << HitFilter{t0, t0 + 3000000, 145000000u, 145037500u, QStringLiteral("канал")};
  }
  void Filters() {
    QFETCH(HitFilter, filter);
    const HitQueries queries = Queries();
    const std::vector<HitRecord> expected = Sorted(filter, HitOrder::kOldestFirst);
    QCOMPARE(queries.Count(filter), std::int64_t(expected.size()));
    QVERIFY2(queries.LastError().isEmpty(), qPrintable(queries.LastError()));
    std::vector<HitRecord> seen;
    QVERIFY(queries.ForEach(filter, HitOrder::kOldestFirst, [&](const HitRecord& r) {
      seen.push_back(r);
      return true;
    }));
    QCOMPARE(seen, expected);
    // The log still has all its records, which matters most after the row with SQL in its text.
    QCOMPARE(queries.Count(HitFilter{}), std::int64_t(records_.size()));
  }

  void Pages_data() {
    QTest::addColumn<HitOrder>("order");
    QTest::addColumn<HitFilter>("filter");
    for (auto [name, order] : {std::pair{"newest first", HitOrder::kNewestFirst},
                               std::pair{"oldest first", HitOrder::kOldestFirst},
                               std::pair{"frequency up", HitOrder::kFrequencyUp},
                               std::pair{"frequency down", HitOrder::kFrequencyDown}}) {
      QTest::addRow("%s", name) << order << HitFilter{};
      QTest::addRow("%s, filtered", name)
          << order << HitFilter{{}, {}, 145012500u, 145075000u, QStringLiteral("канал")};
    }
  }
  // Read by offset, forward from the first page and backward from the last,
  // the pages join up to the whole list, ties included.
  void Pages() {
    QFETCH(HitOrder, order);
    QFETCH(HitFilter, filter);
    const HitQueries queries = Queries();
    const std::vector<HitRecord> all = Sorted(filter, order);
    // More than 20 rows make at least three pages of 7, and keep the offset of the last page below
    // from going negative.
    QVERIFY(all.size() > 20);
    constexpr int kPage = 7;
    std::vector<HitRecord> by_offset;
    for (std::int64_t offset = 0; offset < std::int64_t(all.size()); offset += kPage) {
      const auto page = queries.Page(filter, order, offset, kPage);
      by_offset.insert(by_offset.end(), page.begin(), page.end());
    }
    QCOMPARE(Ids(by_offset), Ids(all));

    // From here on each page is asked for by the last row already seen, not by a number. Rows with
    // equal keys at a border would be lost or repeated if the id did not take part in the
    // comparison.
    std::vector<HitRecord> forward = queries.Page(filter, order, 0, kPage);
    for (;;) {
      const auto page = queries.PageAfter(filter, order, forward.back(), kPage);
      if (page.empty())
        break;
      forward.insert(forward.end(), page.begin(), page.end());
    }
    QCOMPARE(Ids(forward), Ids(all));

    // The last seven rows, whatever the remainder: with 90 rows the offset is 83, so the pages
    // going back have other borders than those going forward.
    const std::int64_t last_offset = std::int64_t(all.size()) - kPage;
    std::vector<HitRecord> backward = queries.Page(filter, order, last_offset, kPage);
    for (;;) {
      const auto page = queries.PageBefore(filter, order, backward.front(), kPage);
      if (page.empty())
        break;
      // Put in front as it comes, so PageBefore() has to return the nearest earlier rows in
      // display order, not reversed.
      backward.insert(backward.begin(), page.begin(), page.end());
    }
    QCOMPARE(Ids(backward), Ids(all));

    // The position in the sorted list is the answer itself: the row at index 15 has 15 rows before
    // it. Every fifth row is enough to meet ties as well.
    for (std::size_t i = 0; i < all.size(); i += 5)
      QCOMPARE(queries.RowsBefore(filter, order, all[i]), std::int64_t(i));
  }

  // The summary of the whole log is kept as records are written, and also
  // when a user deletes or changes them with sqlite3: it always equals the
  // sum made from the records.
  void SummaryOfTheWholeLog() {
    // A log of its own, because the edits below would put the shared one out of step with the
    // records in memory.
    QTemporaryDir dir;
    const QString path = dir.filePath(ActivityStore::FileName());
    ActivityStore store(path);
    QVERIFY(store.Open(ActivityStore::Mode::kWrite));
    for (int i = 0; i < 60; ++i) {
      HitRecord r = SampleRecord(i);
      QVERIFY(store.Append(r));
    }
    const HitQueries queries(store.Database());
    // Any filter that takes everything sums the records themselves.
    const HitFilter everything{{}, {}, 0u, {}, {}};
    const auto same = [&] {
      const std::vector<FrequencySummary> kept = queries.Summary({});
      const std::vector<FrequencySummary> summed = queries.Summary(everything);
      // Two empty answers would compare equal, so a failed query must not count as agreement.
      return !kept.empty() && kept == summed;
    };
    QVERIFY(same());
    OtherConnection sqlite3(path);
    // The edits build on one another and touch each part of a summary: the count, the airtime, and
    // the first and last times. They also move hits to another frequency and take one frequency
    // away altogether, whose row then has to go too.
    for (const char* edit :
         {"DELETE FROM hits WHERE id % 9 = 0",
          "DELETE FROM hits WHERE id = (SELECT MIN(id) FROM hits WHERE frequency_hz = 145025000)",
          "UPDATE hits SET frequency_hz = 433075000 WHERE id % 7 = 1",
          "UPDATE hits SET started_ms = started_ms - 86400000 WHERE id % 5 = 2",
          "UPDATE hits SET ended_ms = ended_ms + 3600000 WHERE id % 11 = 3",
          "DELETE FROM hits WHERE frequency_hz = 145000000"}) {
      QVERIFY2(sqlite3.Exec(QString::fromLatin1(edit)), edit);
      QVERIFY2(same(), edit);
    }
    QVERIFY(sqlite3.Exec(QStringLiteral("DELETE FROM hits")));
    // With no records left there are no rows, rather than rows with a count of zero.
    QVERIFY(queries.Summary({}).empty());
  }

  void Summary() {
    const HitFilter filter{{}, {}, {}, {}, QStringLiteral("канал")};
    // An ordered map, so the expected rows come out by rising frequency, the order the query has
    // to give.
    std::map<std::uint32_t, FrequencySummary> expected;
    for (const HitRecord& r : records_) {
      if (!filter.Matches(r))
        continue;
      FrequencySummary& s = expected[r.frequency_hz];
      // The first hit sets the times; starting from zero, the minimum below would never leave
      // zero.
      if (s.hits == 0) {
        s.frequency_hz = r.frequency_hz;
        s.first_ms = r.started_ms;
        s.last_ms = r.ended_ms;
      }
      ++s.hits;
      s.airtime_ms += r.DurationMs();
      s.first_ms = std::min(s.first_ms, r.started_ms);
      s.last_ms = std::max(s.last_ms, r.ended_ms);
    }
    std::vector<FrequencySummary> rows;
    rows.reserve(expected.size());
    for (const auto& [hz, s] : expected)
      rows.push_back(s);
    QCOMPARE(Queries().Summary(filter), rows);
  }

  // Counted by the local hour of the start, in a zone half an hour off UTC
  // and in one with summer time.
  void HoursOfDay_data() {
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("hour");
    QTest::newRow("+5:30, 00:10Z") << QByteArray("IST-5:30") << "2024-01-10T00:10:00.000Z" << 5;
    QTest::newRow("+5:30, 00:40Z") << QByteArray("IST-5:30") << "2024-01-10T00:40:00.000Z" << 6;
    QTest::newRow("+5:30, 20:29Z") << QByteArray("IST-5:30") << "2024-01-10T18:29:59.999Z" << 23;
    QTest::newRow("+5:30, 18:30Z") << QByteArray("IST-5:30") << "2024-01-10T18:30:00.000Z" << 0;
    QTest::newRow("CET winter") << QByteArray("CET-1CEST,M3.5.0,M10.5.0/3")
                                << "2024-01-10T12:00:00.000Z" << 13;
    QTest::newRow("CEST summer") << QByteArray("CET-1CEST,M3.5.0,M10.5.0/3")
                                 << "2024-07-10T12:00:00.000Z" << 14;
    QTest::newRow("the day summer time begins")
        << QByteArray("CET-1CEST,M3.5.0,M10.5.0/3") << "2024-03-31T00:30:00.000Z" << 1;
    QTest::newRow("...and after the change")
        << QByteArray("CET-1CEST,M3.5.0,M10.5.0/3") << "2024-03-31T01:30:00.000Z" << 3;
  }
  void HoursOfDay() {
    QFETCH(QByteArray, zone);
    QFETCH(QString, start);
    QFETCH(int, hour);
    // In force before the query runs, since the hours are counted in the zone of the process.
    const ScopedTimeZone local(zone);
    QTemporaryDir dir;
    ActivityStore store(dir.filePath(ActivityStore::FileName()));
    QVERIFY(store.Open(ActivityStore::Mode::kWrite));
    HitRecord r = SampleRecord(0);
    r.started_ms = *utc_text::Parse(start);
    r.ended_ms = r.started_ms + 1000;
    QVERIFY(store.Append(r));
    // Appended twice, so the hour must hold 2: a count, not a mark that something was there. The
    // other 23 hours must stay at 0.
    QVERIFY(store.Append(r));
    const std::array<std::int64_t, 24> hours = HitQueries(store.Database()).HoursOfDay({});
    for (int h = 0; h < 24; ++h)
      QCOMPARE(hours[std::size_t(h)], std::int64_t(h == hour ? 2 : 0));
  }

  void Timeline() {
    const HitQueries queries = Queries();
    std::vector<HitRecord> expected =
        Sorted(HitFilter{{}, {}, 145025000u, 145025000u, {}}, HitOrder::kOldestFirst);
    // The limit of 4 further down cuts something off only if there are more rows than that.
    QVERIFY(expected.size() > 4);
    QCOMPARE(queries.Timeline({}, 145025000u, 1000), expected);
    // The latest ones when there are more than asked for, still oldest first.
    expected.erase(expected.begin(), expected.end() - 4);
    QCOMPARE(queries.Timeline({}, 145025000u, 4), expected);
  }

  // A query on a closed log answers nothing and says why.
  void Failure() {
    // A default-constructed QSqlDatabase is invalid, so every query on it fails. Count() then
    // returns 0 just as for an empty log, and LastError() is what tells the two apart.
    const HitQueries queries{QSqlDatabase()};
    QCOMPARE(queries.Count({}), std::int64_t(0));
    QVERIFY(!queries.LastError().isEmpty());
    QVERIFY(queries.Summary({}).empty());
    // The callback never asks to stop, so false can come from the failed query alone.
    QVERIFY(!queries.ForEach({}, HitOrder::kNewestFirst, [](const HitRecord&) { return true; }));
  }
};

VEXA_REGISTER_TEST(HitQueriesTest)
#include "hit_queries_test.moc"
