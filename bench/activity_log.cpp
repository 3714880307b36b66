// The activity log at 1 000 000 records: what a record costs the scan (the
// pause's insert, at the 99th percentile, beside the same insert into an
// empty log), the summary per frequency, the window opening with its first
// page drawn, the summary page, pages read deep in the list, and the CSV
// export. The goals are printed beside the figures, with the machine's load.
#include "activity/activity_log.h"
#include "activity/activity_csv.h"
#include "activity/activity_store.h"
#include "activity/activity_table_model.h"
#include "activity/hit_queries.h"
#include "silent_notices.h"
#include "ui/activity_form.h"
#include "ui/vexa_application.h"
#include "ui/vexa_main.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <vector>

namespace {

constexpr int kRecords = 1000000;

QTemporaryDir& Folder() {
  // On the disk the settings live on, not in memory: VEXA_BENCH_DIR chooses.
  static QTemporaryDir dir(qEnvironmentVariableIsEmpty("VEXA_BENCH_DIR")
                               ? QDir::tempPath() + QStringLiteral("/vexa-bench-XXXXXX")
                               : qEnvironmentVariable("VEXA_BENCH_DIR") +
                                     QStringLiteral("/vexa-bench-XXXXXX"));
  return dir;
}

QString BigLogFolder() {
  return Folder().filePath(QStringLiteral("big"));
}

// A year of scanning: a record every 31.5 s on one of 400 channels of the
// 2 m band, with levels, comments and a task, written by SQL in one go.
void MakeBigLog() {
  static bool made = false;
  if (made)
    return;
  made = true;
  QDir().mkpath(BigLogFolder());
  ActivityStore store(QDir(BigLogFolder()).filePath(ActivityStore::FileName()));
  if (!store.Open(ActivityStore::Mode::kWrite)) {
    std::fprintf(stderr, "log: %s\n", qPrintable(store.ErrorText()));
    return;
  }
  QElapsedTimer timer;
  timer.start();
  QSqlQuery query(store.Database());
  const bool ok = query.exec(
      QStringLiteral(
          "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1), "
          "r AS (SELECT i, 1704067200000 + i * 31500 AS s, 4000 + (i * 7919) % 60000 AS d, "
          "144000000 + ((i * 2654435761) % 400) * 12500 AS f FROM n) "
          "INSERT INTO hits (started_utc, ended_utc, frequency_hz, level, comment, outcome, task,"
          " started_ms, ended_ms) "
          "SELECT strftime('%Y-%m-%dT%H:%M:%fZ', s / 1000.0, 'unixepoch'),"
          " strftime('%Y-%m-%dT%H:%M:%fZ', (s + d) / 1000.0, 'unixepoch'), f,"
          " CASE WHEN i % 5 = 0 THEN NULL ELSE i % 5 END, 'Канал ' || (f / 12500 % 400),"
          " CASE i % 4 WHEN 0 THEN 'timeout' WHEN 1 THEN 'continued' WHEN 2 THEN 'skipped'"
          " ELSE 'retuned' END, '144 - 149 МГц (шаг 12,5 кГц)', s, s + d FROM r")
          .arg(kRecords - 1));
  if (!ok)
    std::fprintf(stderr, "fill: %s\n", qPrintable(query.lastError().text()));
  // As a log that grew record by record stands: its journal folded in.
  query.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
  std::printf("made a log of %d records in %.1f s (%.0f MB)\n", kRecords,
              static_cast<double>(timer.elapsed()) / 1000.0,
              static_cast<double>(QFile(store.Path()).size() +
                                  QFile(store.Path() + QStringLiteral("-wal")).size()) /
                  1e6);
}

HitRecord PauseRecord(int i) {
  HitRecord r;
  r.started_ms = 1735689600000 + std::int64_t(i) * 20000;
  r.ended_ms = r.started_ms + 6500;
  r.frequency_hz = 145000000u + std::uint32_t(i % 40) * 12500u;
  r.level = i % 5;
  r.comment = QStringLiteral("Ретранслятор R%1").arg(i % 40);
  r.outcome = QStringLiteral("timeout");
  r.task = QStringLiteral("144 - 146 МГц (шаг 12,5 кГц)");
  return r;
}

std::map<QString, double>& Figures() {
  static std::map<QString, double> figures;
  return figures;
}

void ReportWorst(benchmark::State& state, const char* name, double worst_ms) {
  state.counters["worst_ms"] = worst_ms;
  Figures()[QString::fromLatin1(name)] = worst_ms;
}

double ThreadCpuUs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

double Percentile(std::vector<double> values, double q) {
  std::sort(values.begin(), values.end());
  return values[std::min(values.size() - 1, static_cast<std::size_t>(q * double(values.size())))];
}

// One insert as the scan makes it at the end of a pause, and the upkeep at
// the start of the next pause (the journal folded in when it has grown):
// the time of every call, as percentiles, on the clock and in processor
// time (the difference is the machine's other work and the disk).
void Inserts(benchmark::State& state, const QString& folder, const char* name) {
  QDir().mkpath(folder);
  ActivityStore store(QDir(folder).filePath(ActivityStore::FileName()));
  if (!store.Open(ActivityStore::Mode::kWrite)) {
    state.SkipWithError(qPrintable(store.ErrorText()));
    return;
  }
  std::vector<double> wall;
  std::vector<double> cpu;
  std::vector<double> tidy;
  int i = 0;
  for (auto _ : state) {
    HitRecord record = PauseRecord(i++);
    QElapsedTimer timer;
    timer.start();
    const double cpu_start = ThreadCpuUs();
    const bool stored = store.Append(record);
    cpu.push_back(ThreadCpuUs() - cpu_start);
    wall.push_back(static_cast<double>(timer.nsecsElapsed()) / 1000.0);
    if (!stored)
      state.SkipWithError(qPrintable(store.ErrorText()));
    state.PauseTiming();
    timer.start();
    if (store.Tidy())
      tidy.push_back(static_cast<double>(timer.nsecsElapsed()) / 1000.0);
    state.ResumeTiming();
  }
  state.counters["p50_us"] = Percentile(wall, 0.50);
  state.counters["p99_us"] = Percentile(wall, 0.99);
  state.counters["max_us"] = Percentile(wall, 1.0);
  state.counters["cpu_p99_us"] = Percentile(cpu, 0.99);
  state.counters["checkpoints"] = static_cast<double>(tidy.size());
  const QString prefix = QString::fromLatin1(name);
  Figures()[prefix + QStringLiteral(" p99, us")] = Percentile(wall, 0.99);
  Figures()[prefix + QStringLiteral(" processor p99, us")] = Percentile(cpu, 0.99);
  Figures()[prefix + QStringLiteral(" max, us")] = Percentile(wall, 1.0);
  if (!tidy.empty()) {
    Figures()[prefix + QStringLiteral(", checkpoint at a pause's start, max, us")] =
        Percentile(tidy, 1.0);
  }
}

void BM_InsertIntoEmptyLog(benchmark::State& state) {
  Inserts(state, Folder().filePath(QStringLiteral("empty")), "insert, empty log");
}
BENCHMARK(BM_InsertIntoEmptyLog)->Iterations(3000)->Unit(benchmark::kMicrosecond);

void BM_InsertIntoMillionRecords(benchmark::State& state) {
  MakeBigLog();
  Inserts(state, BigLogFolder(), "insert, 1 000 000 records");
}
BENCHMARK(BM_InsertIntoMillionRecords)->Iterations(3000)->Unit(benchmark::kMicrosecond);

// Every kind of query on the big log opens its own connection.
struct BigLog {
  BigLog() : store(QDir(BigLogFolder()).filePath(ActivityStore::FileName())) {
    MakeBigLog();
    store.Open(ActivityStore::Mode::kWrite);
  }
  ActivityStore store;
};

// The summary of the whole log (kept as it is written), and of a filter
// that takes every record (summed from the records at the time).
void Summaries(benchmark::State& state, const HitFilter& filter, const char* name) {
  BigLog log;
  double worst = 0;
  for (auto _ : state) {
    QElapsedTimer timer;
    timer.start();
    const std::vector<FrequencySummary> rows = HitQueries(log.store.Database()).Summary(filter);
    worst = std::max(worst, static_cast<double>(timer.nsecsElapsed()) / 1e6);
    if (rows.size() != 400)
      state.SkipWithError("not 400 frequencies");
  }
  ReportWorst(state, name, worst);
}

void BM_SummaryPerFrequency(benchmark::State& state) {
  Summaries(state, {}, "summary per frequency, worst, ms");
}
BENCHMARK(BM_SummaryPerFrequency)->Iterations(10)->Unit(benchmark::kMillisecond);

void BM_SummaryOfAFilterTakingAll(benchmark::State& state) {
  Summaries(state, HitFilter{{}, {}, 0u, {}, {}}, "summary of a filter taking all, worst, ms");
}
BENCHMARK(BM_SummaryOfAFilterTakingAll)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_HoursOfDay(benchmark::State& state) {
  BigLog log;
  for (auto _ : state)
    benchmark::DoNotOptimize(HitQueries(log.store.Database()).HoursOfDay({}));
}
BENCHMARK(BM_HoursOfDay)->Iterations(5)->Unit(benchmark::kMillisecond);

std::unique_ptr<TForm1> Program(SilentNotices& notices) {
  qputenv("VEXA_CONFIG_DIR", BigLogFolder().toUtf8());
  TForm1::Environment environment;
  environment.modal = &notices;
  auto form = std::make_unique<TForm1>(environment);
  form->show();
  QCoreApplication::processEvents();
  return form;
}

// From the click to the window drawn with its first page: the log opened,
// its records counted, the first rows read and painted.
void BM_WindowOpens(benchmark::State& state) {
  MakeBigLog();
  SilentNotices notices;
  auto form = Program(notices);
  double worst = 0;
  for (auto _ : state) {
    form->Activity().Store().Close();
    QElapsedTimer timer;
    timer.start();
    {
      TActivityForm window(*form);
      window.show();
      benchmark::DoNotOptimize(window.grab());
      const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
      worst = std::max(worst, ms);
      if (window.Records().Count() < kRecords)
        state.SkipWithError("the window does not show the log");
      window.close();
    }
  }
  ReportWorst(state, "window opens, worst, ms", worst);
  form->close();
}
BENCHMARK(BM_WindowOpens)->Iterations(10)->Unit(benchmark::kMillisecond);

// The summary page shown: the query, the model sorted, the page painted.
void BM_SummaryPageShown(benchmark::State& state) {
  MakeBigLog();
  SilentNotices notices;
  auto form = Program(notices);
  double worst = 0;
  for (auto _ : state) {
    TActivityForm window(*form);
    window.show();
    QCoreApplication::processEvents();
    auto* pages = window.findChild<QTabWidget*>(QStringLiteral("Pages_TabWidget"));
    QElapsedTimer timer;
    timer.start();
    pages->setCurrentIndex(1);
    benchmark::DoNotOptimize(window.grab());
    worst = std::max(worst, static_cast<double>(timer.nsecsElapsed()) / 1e6);
    window.close();
  }
  ReportWorst(state, "summary page shown, worst, ms", worst);
  form->close();
}
BENCHMARK(BM_SummaryPageShown)->Iterations(5)->Unit(benchmark::kMillisecond);

// Rows read where the scroll bar is dragged to: a page anywhere (by
// offset), and the page after one just read (by key).
void BM_PageAnywhere(benchmark::State& state) {
  BigLog log;
  QRandomGenerator random(17);
  for (auto _ : state) {
    ActivityTableModel model(QLatin1Char(','));
    model.SetDatabase(log.store.Database());
    state.PauseTiming();
    const int row = static_cast<int>(random.bounded(kRecords));
    state.ResumeTiming();
    benchmark::DoNotOptimize(model.Record(row));
  }
}
BENCHMARK(BM_PageAnywhere)->Iterations(40)->Unit(benchmark::kMillisecond);

void BM_NextPage(benchmark::State& state) {
  BigLog log;
  ActivityTableModel model(QLatin1Char(','));
  model.SetDatabase(log.store.Database());
  int row = kRecords / 2;
  benchmark::DoNotOptimize(model.Record(row));
  for (auto _ : state) {
    row += ActivityTableModel::kPageRows;
    benchmark::DoNotOptimize(model.Record(row));
  }
}
BENCHMARK(BM_NextPage)->Iterations(200)->Unit(benchmark::kMillisecond);

void BM_ExportCsv(benchmark::State& state) {
  BigLog log;
  const QString path = Folder().filePath(QStringLiteral("export.csv"));
  std::int64_t rows = 0;
  for (auto _ : state) {
    const ActivityCsv::Result result =
        ActivityCsv::Export(HitQueries(log.store.Database()), {}, path, {});
    if (!result.ok)
      state.SkipWithError(qPrintable(result.error));
    rows += result.rows;
  }
  state.SetItemsProcessed(rows);
}
BENCHMARK(BM_ExportCsv)->Iterations(1)->Unit(benchmark::kMillisecond);

QString Load() {
  QFile file(QStringLiteral("/proc/loadavg"));
  if (!file.open(QIODevice::ReadOnly))
    return QStringLiteral("?");
  return QString::fromLatin1(file.readAll()).section(QLatin1Char(' '), 0, 2);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  VexaApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  const QString load_before = Load();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("\nload average before %s, after %s, on %d processors\n", qPrintable(load_before),
              qPrintable(Load()), QThread::idealThreadCount());
  const std::map<QString, double> goals = {
      {QStringLiteral("insert, 1 000 000 records p99, us"), 1000},
      {QStringLiteral("summary per frequency, worst, ms"), 200},
      {QStringLiteral("window opens, worst, ms"), 300}};
  for (const auto& [name, value] : Figures()) {
    const auto goal = goals.find(name);
    if (goal == goals.end())
      std::printf("%-62s %10.1f\n", qPrintable(name), value);
    else
      std::printf("%-62s %10.1f   goal %6.0f   ratio %.2f\n", qPrintable(name), value, goal->second,
                  value / goal->second);
  }
  return 0;
}
