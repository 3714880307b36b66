/*
 * Exercises the paged record table model, the per-frequency summary model and the duration and
 * time texts against data whose right answer can be worked out beforehand. One log is filled once,
 * before the other slots run, and its records are also kept in memory as the expected rows for the
 * paging test. The test of inserted records fills a log of its own, so the shared one keeps its
 * 20000 rows whatever the order of the slots. The summary and text tests need no database.
 */
#include "activity/activity_store.h"
#include "activity/activity_table_model.h"
#include "activity/activity_texts.h"
#include "activity/frequency_summary_model.h"
#include "activity_fixture.h"
#include "support/test_registry.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <ctime>

// The models behind the window's two tables: the records read a page at a
// time (never all of them), new records put where their order puts them,
// and the summary sorted by any column.
class ActivityModelsTest : public QObject {
  Q_OBJECT

  QTemporaryDir dir_;
  // Declared after dir_ and so destroyed before it: the log is closed before its directory is
  // removed.
  std::unique_ptr<ActivityStore> store_;
  // Index i holds the record made by SampleRecord(i), with the id the store gave it.
  std::vector<HitRecord> records_;

 private slots:
  void initTestCase() {
    store_ = std::make_unique<ActivityStore>(dir_.filePath(ActivityStore::FileName()));
    QVERIFY(store_->Open(ActivityStore::Mode::kWrite));
    for (int i = 0; i < 20000; ++i) {
      HitRecord r = SampleRecord(i);
      QVERIFY(store_->Append(r));
      // Copied only after Append, which fills in the id that the row comparisons rely on.
      records_.push_back(r);
    }
  }

  // Rows asked for anywhere come from a bounded number of pages, and are
  // the rows of that place in the order.
  void RecordsPageByPage() {
    ActivityTableModel model(QLatin1Char(','));
    // Checks the model's consistency whenever it signals a change, and reports a breach as a
    // failure of the running test.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.SetDatabase(store_->Database());
    QCOMPARE(model.rowCount(), 20000);
    // Start times from SampleRecord rise strictly with i, so newest first is the append order
    // reversed: row 199 is record 20000 - 1 - 199 = 19800. The rows below lie at both ends, in the
    // middle and on either side of multiples of 200, and are visited out of order.
    const int n = model.rowCount();
    // Newest first: row r is record n - 1 - r.
    for (int row : {0, 1, 199, 200, 9999, 19999, 12345, 201, 400, 19800, 19799}) {
      const HitRecord* record = model.Record(row);
      QVERIFY(record != nullptr);
      QCOMPARE(record->id, records_[std::size_t(n - 1 - row)].id);
    }
    // Down the whole list: every row right, and never more pages kept than
    // the cache holds.
    for (int row = 0; row < n; row += 37) {
      QCOMPARE(model.Record(row)->id, records_[std::size_t(n - 1 - row)].id);
      QVERIFY(model.CachedPages() <= ActivityTableModel::kCachedPages);
    }
    // A row just past the end or below zero gives null instead of the nearest record.
    QVERIFY(model.Record(n) == nullptr);
    QVERIFY(model.Record(-1) == nullptr);

    model.sort(ActivityTableModel::kStarted, Qt::AscendingOrder);
    QCOMPARE(model.Record(0)->id, records_.front().id);
    QCOMPARE(model.Record(n - 1)->id, records_.back().id);
    // Many records share each frequency, so only the frequency is compared, not the id. The
    // sample's offsets run from 0 to 8 steps of 12500 Hz, which makes 145100000 the highest.
    model.sort(ActivityTableModel::kFrequency, Qt::DescendingOrder);
    QCOMPARE(model.Record(0)->frequency_hz, 145100000u);
    QCOMPARE(model.Record(n - 1)->frequency_hz, 145000000u);
    // Columns without an index keep the order.
    model.sort(ActivityTableModel::kComment, Qt::AscendingOrder);
    QCOMPARE(model.Order(), HitOrder::kFrequencyDown);

    const QModelIndex first = model.index(0, ActivityTableModel::kDuration);
    QCOMPARE(model.data(first).toString(), ActivityTexts::Duration(model.Record(0)->DurationMs()));

    // A pause on a priority frequency says so beside its task.
    model.sort(ActivityTableModel::kStarted, Qt::AscendingOrder);
    // Oldest first puts record 0 in row 0 and record 1 in row 1; SampleRecord sets priority where
    // i % 4 == 1, so only the second has the prefix.
    for (int row : {0, 1}) {
      QCOMPARE(model.Record(row)->priority, row == 1);
      QCOMPARE(model.data(model.index(row, ActivityTableModel::kTask)).toString(),
               row == 1 ? QStringLiteral("Приоритет — 145 - 146 МГц (шаг 12,5 кГц)")
                        : QStringLiteral("145 - 146 МГц (шаг 12,5 кГц)"));
    }
  }

  // A new record appears in its place in each order, and only when the
  // filter takes it.
  void NewRecords_data() {
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("order");
    QTest::newRow("newest first") << int(ActivityTableModel::kStarted) << int(Qt::DescendingOrder);
    QTest::newRow("oldest first") << int(ActivityTableModel::kStarted) << int(Qt::AscendingOrder);
    QTest::newRow("frequency up") << int(ActivityTableModel::kFrequency) << int(Qt::AscendingOrder);
    QTest::newRow("frequency down")
        << int(ActivityTableModel::kFrequency) << int(Qt::DescendingOrder);
  }
  void NewRecords() {
    QFETCH(int, column);
    QFETCH(int, order);
    QTemporaryDir dir;
    ActivityStore store(dir.filePath(ActivityStore::FileName()));
    QVERIFY(store.Open(ActivityStore::Mode::kWrite));
    for (int i = 0; i < 500; ++i) {
      HitRecord r = SampleRecord(i);
      QVERIFY(store.Append(r));
    }
    ActivityTableModel model(QLatin1Char(','));
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.SetDatabase(store.Database());
    // Frequency bounds only: of the sample's nine frequencies, those with i % 9 from 0 to 4 lie
    // within them.
    model.SetFilter(HitFilter{{}, {}, 145000000u, 145050000u, {}});
    model.sort(column, Qt::SortOrder(order));
    // Connected after the 500 records are in, so the model reads those from the database and
    // learns of just the two below through the signal. The row counts are checked right after
    // Append, with no event loop run in between.
    connect(&store, &ActivityStore::RecordAdded, &model, &ActivityTableModel::AddRecord);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    const int before = model.rowCount();

    HitRecord outside = SampleRecord(10000);
    // SampleRecord(10000) would be on 145012500 Hz, which the filter takes, so the frequency is
    // moved out of its range.
    outside.frequency_hz = 145100000;
    QVERIFY(store.Append(outside));
    QCOMPARE(model.rowCount(), before);
    QCOMPARE(inserted.count(), 0);

    // Its start is later than those of the first 500, so it belongs first or last in the two time
    // orders. By frequency it belongs among the records already on 145025000 Hz, between lower and
    // higher ones.
    HitRecord inside = SampleRecord(10001);
    inside.frequency_hz = 145025000;
    QVERIFY(store.Append(inside));
    QCOMPARE(model.rowCount(), before + 1);
    QCOMPARE(inserted.count(), 1);
    // Argument 1 of rowsInserted is the first inserted row, so the announced position itself is
    // checked, not just the count.
    const int row = inserted.first().at(1).toInt();
    QCOMPARE(model.Record(row)->id, inside.id);
    // The whole list is still what a fresh count and read give.
    ActivityTableModel fresh(QLatin1Char(','));
    fresh.SetDatabase(store.Database());
    fresh.SetFilter(model.Filter());
    fresh.sort(column, Qt::SortOrder(order));
    QCOMPARE(fresh.rowCount(), model.rowCount());
    for (int r = 0; r < fresh.rowCount(); r += 7)
      QCOMPARE(model.Record(r)->id, fresh.Record(r)->id);
  }

  void Summary() {
    std::map<std::uint32_t, QString> comments = {{145000000u, QStringLiteral("Б")},
                                                 {145012500u, QStringLiteral("А")}};
    // The lookup reads the map by reference, so later edits to it reach the model. A frequency
    // missing from the map gets an empty comment.
    FrequencySummaryModel model([&](std::uint32_t hz) { return comments[hz]; }, QLatin1Char(','));
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Each row is frequency, hits, airtime, first start and last end. The values differ within
    // every column, so each sort has exactly one right answer.
    model.SetRows({{145000000u, 5, 50000, 100, 900},
                   {145012500u, 9, 20000, 50, 800},
                   {145025000u, 1, 90000, 300, 400}});
    const auto frequencies = [&] {
      std::vector<std::uint32_t> hz;
      for (int row = 0; row < model.rowCount(); ++row)
        hz.push_back(model.Row(row)->frequency_hz);
      return hz;
    };
    model.sort(FrequencySummaryModel::kHits, Qt::DescendingOrder);
    QCOMPARE(frequencies(), (std::vector<std::uint32_t>{145012500u, 145000000u, 145025000u}));
    model.sort(FrequencySummaryModel::kAirtime, Qt::AscendingOrder);
    QCOMPARE(frequencies(), (std::vector<std::uint32_t>{145012500u, 145000000u, 145025000u}));
    model.sort(FrequencySummaryModel::kFirst, Qt::AscendingOrder);
    QCOMPARE(frequencies(), (std::vector<std::uint32_t>{145012500u, 145000000u, 145025000u}));
    model.sort(FrequencySummaryModel::kLast, Qt::DescendingOrder);
    QCOMPARE(frequencies(), (std::vector<std::uint32_t>{145000000u, 145012500u, 145025000u}));
    model.sort(FrequencySummaryModel::kComment, Qt::AscendingOrder);
    // 145025000 Hz has no comment, and the empty text sorts ahead of the other two.
    QCOMPARE(frequencies(), (std::vector<std::uint32_t>{145025000u, 145012500u, 145000000u}));
    QCOMPARE(model.data(model.index(1, FrequencySummaryModel::kComment)).toString(),
             QStringLiteral("А"));

    // A record counted in: its row moves to where the order puts it now.
    model.sort(FrequencySummaryModel::kHits, Qt::DescendingOrder);
    HitRecord r;
    r.frequency_hz = 145025000u;
    r.started_ms = 10;
    r.ended_ms = 2010;
    // Ten records of 2000 ms raise the hits from 1 to 11, past the 9 of the leading row, and the
    // airtime to 110000. The first start falls from 300 to 10 and the last end rises from 400 to
    // 2010.
    for (int i = 0; i < 10; ++i)
      model.AddRecord(r);
    QCOMPARE(model.Row(0)->frequency_hz, 145025000u);
    QCOMPARE(model.Row(0)->hits, std::int64_t(11));
    QCOMPARE(model.Row(0)->airtime_ms, std::int64_t(90000 + 10 * 2000));
    QCOMPARE(model.Row(0)->first_ms, std::int64_t(10));
    QCOMPARE(model.Row(0)->last_ms, std::int64_t(2010));
    // A frequency not yet in the summary gets a row of its own; with one hit it goes below 11, 9
    // and 5.
    r.frequency_hz = 433075000u;
    model.AddRecord(r);
    QCOMPARE(model.rowCount(), 4);
    QCOMPARE(model.Row(3)->frequency_hz, 433075000u);
    // The catalogue changed.
    comments[145000000u] = QStringLiteral("В");
    model.RefreshComments();
    QCOMPARE(model.data(model.index(model.RowOf(145000000u), FrequencySummaryModel::kComment))
                 .toString(),
             QStringLiteral("В"));
  }

  // Parts of a second are dropped, not rounded: 7500 ms gives 0:07. Hours appear only when there
  // are some and do not roll over into days, so 90061 s is 25:01:01. A negative length reads as
  // zero.
  void Texts_data() {
    QTest::addColumn<qint64>("ms");
    QTest::addColumn<QString>("text");
    QTest::newRow("under a second") << qint64(999) << "0:00";
    QTest::newRow("seconds") << qint64(7500) << "0:07";
    QTest::newRow("minutes") << qint64(750000) << "12:30";
    QTest::newRow("hours") << qint64(3723000) << "1:02:03";
    QTest::newRow("days") << qint64(90061000) << "25:01:01";
    QTest::newRow("negative") << qint64(-5) << "0:00";
  }
  void Texts() {
    QFETCH(qint64, ms);
    QFETCH(QString, text);
    QCOMPARE(ActivityTexts::Duration(ms), text);
  }

  // The end of a pause: its time of day when it ends on the day it began.
  void EndTexts() {
    // POSIX zone texts count westward, so MSK-3 is three hours ahead of UTC.
    const ScopedTimeZone moscow("MSK-3");
    const std::int64_t start = 1714586400000;  // 2024-05-01 18:00:00 UTC, 21:00 MSK
    const QString same_day = ActivityTexts::LocalEnd(start, start + 3600000);
    // Three hours and five seconds after 21:00 is past local midnight, so the date is shown. In
    // UTC it is still the same day, which proves that the days are compared in local time.
    const QString next_day = ActivityTexts::LocalEnd(start, start + 3 * 3600000 + 5000);
    const QString started = ActivityTexts::LocalTime(start);
    QCOMPARE(started, QStringLiteral("01.05.2024 21:00:00"));
    QCOMPARE(same_day, QStringLiteral("22:00:00"));
    QCOMPARE(next_day, QStringLiteral("02.05.2024 00:00:05"));
  }
};

// The class has Q_OBJECT in a .cpp file, so the moc output must be included after it; Qt Test
// finds the slots through that meta-object.
VEXA_REGISTER_TEST(ActivityModelsTest)
#include "activity_models_test.moc"
