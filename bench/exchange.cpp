// Exchanging a catalogue of 100 000 entries with CHIRP and gqrx: reading a
// list and planning and applying its import, writing a list, and the whole
// command-line commands (channels file included). Loading and saving the
// channels file alone run beside them for scale.
#include "catalogue/catalogue.h"
#include "catalogue/catalogue_file.h"
#include "core/number_text.h"
#include "core/profile_file.h"
#include "exchange/catalogue_command.h"
#include "exchange/catalogue_export.h"
#include "exchange/exchange_file.h"
#include "exchange/import_plan.h"
#include "silent_notices.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <benchmark/benchmark.h>

namespace {

constexpr int kEntries = 100000;

QTemporaryDir& Dir() {
  static QTemporaryDir dir;
  return dir;
}

// Comments like real ones: Cyrillic, commas, a few with a second line and a
// semicolon.
void Fill(Catalogue& catalogue) {
  for (int i = 0; i < kEntries; ++i) {
    QString comment = QStringLiteral("канал %1, ретранслятор").arg(i);
    if (i % 10 == 0)
      comment += QStringLiteral("\nвторая строка; \"в кавычках\"");
    catalogue.Append(number_text::HzToMHz(30000000u + static_cast<std::uint32_t>(i) * 8300u), i % 2,
                     i % 3 == 0, comment);
  }
}

QList<const FreqInfo*> All(const Catalogue& catalogue) {
  QList<const FreqInfo*> all;
  all.reserve(catalogue.Size());
  for (qsizetype i = 0; i < catalogue.Size(); ++i)
    all.append(catalogue.At(i));
  return all;
}

// A channels file holding the same entries.
void WriteChannels(const QString& path) {
  ProfileFile file(path);
  SilentNotices notices;
  Catalogue catalogue;
  Fill(catalogue);
  CatalogueFile(file, notices, QLatin1Char(',')).SaveCatalogue(catalogue, true);
}

QString ListFile(ExchangeFormat format) {
  const QString path = Dir().filePath(
      format == ExchangeFormat::kChirp ? QStringLiteral("list.csv") : QStringLiteral("gqrx.csv"));
  if (!QFile::exists(path)) {
    Catalogue catalogue;
    Fill(catalogue);
    ExchangeFile::Write(path, format, CatalogueExport::Make(All(catalogue)).entries);
  }
  return path;
}

// Reading a list of 100 000 entries and importing it into an empty
// catalogue, as the page does it (the dialog left out).
void BM_Import(benchmark::State& state) {
  const auto format = static_cast<ExchangeFormat>(state.range(0));
  const QString path = ListFile(format);
  for (auto _ : state) {
    Catalogue catalogue;
    std::optional<ExchangeList> list = ExchangeFile::Read(path);
    const ImportPlan plan(catalogue, std::move(*list), 40000000, 900000000, QLatin1Char(','));
    plan.Apply(catalogue, false);
    if (catalogue.Size() != kEntries)
      state.SkipWithError("not every entry came in");
  }
}
BENCHMARK(BM_Import)
    ->Arg(int(ExchangeFormat::kChirp))
    ->Arg(int(ExchangeFormat::kGqrx))
    ->Unit(benchmark::kMillisecond);

void BM_Export(benchmark::State& state) {
  const auto format = static_cast<ExchangeFormat>(state.range(0));
  Catalogue catalogue;
  Fill(catalogue);
  const QString path = Dir().filePath(QStringLiteral("out.csv"));
  for (auto _ : state)
    ExchangeFile::Write(path, format, CatalogueExport::Make(All(catalogue)).entries);
}
BENCHMARK(BM_Export)
    ->Arg(int(ExchangeFormat::kChirp))
    ->Arg(int(ExchangeFormat::kGqrx))
    ->Unit(benchmark::kMillisecond);

// The command line end to end: the import also loads the settings and the
// (empty) channels file and saves all 100 000 entries into it.
void BM_CommandImport(benchmark::State& state) {
  const auto format = static_cast<ExchangeFormat>(state.range(0));
  const QString path = ListFile(format);
  QTemporaryDir config;
  qputenv("VEXA_CONFIG_DIR", config.path().toUtf8());
  const QString channels = config.filePath(QStringLiteral("channels.ini"));
  QString text;
  QTextStream out(&text);
  for (auto _ : state) {
    state.PauseTiming();
    QFile::remove(channels);
    text.clear();
    state.ResumeTiming();
    if (CatalogueCommand::Run({QStringLiteral("vexa"), QStringLiteral("--import-catalogue"), path},
                              out, out) != 0)
      state.SkipWithError("the import failed");
  }
}
BENCHMARK(BM_CommandImport)
    ->Arg(int(ExchangeFormat::kChirp))
    ->Arg(int(ExchangeFormat::kGqrx))
    ->Unit(benchmark::kMillisecond);

void BM_CommandExport(benchmark::State& state) {
  const auto format = static_cast<ExchangeFormat>(state.range(0));
  QTemporaryDir config;
  qputenv("VEXA_CONFIG_DIR", config.path().toUtf8());
  WriteChannels(config.filePath(QStringLiteral("channels.ini")));
  const QStringList arguments{
      QStringLiteral("vexa"), QStringLiteral("--export-catalogue"),
      Dir().filePath(QStringLiteral("command.csv")), QStringLiteral("--format"),
      format == ExchangeFormat::kChirp ? QStringLiteral("chirp") : QStringLiteral("gqrx")};
  QString text;
  QTextStream out(&text);
  for (auto _ : state) {
    text.clear();
    if (CatalogueCommand::Run(arguments, out, out) != 0)
      state.SkipWithError("the export failed");
  }
}
BENCHMARK(BM_CommandExport)
    ->Arg(int(ExchangeFormat::kChirp))
    ->Arg(int(ExchangeFormat::kGqrx))
    ->Unit(benchmark::kMillisecond);

// For scale: the channels file with the same entries.
void BM_LoadChannelsFile(benchmark::State& state) {
  const QString path = Dir().filePath(QStringLiteral("channels.ini"));
  WriteChannels(path);
  for (auto _ : state) {
    ProfileFile file(path);
    SilentNotices notices;
    Catalogue catalogue;
    CatalogueFile(file, notices, QLatin1Char(',')).LoadCatalogue(catalogue);
    benchmark::DoNotOptimize(catalogue.Size());
  }
}
BENCHMARK(BM_LoadChannelsFile)->Unit(benchmark::kMillisecond);

void BM_SaveChannelsFile(benchmark::State& state) {
  ProfileFile file(Dir().filePath(QStringLiteral("save.ini")));
  SilentNotices notices;
  CatalogueFile store(file, notices, QLatin1Char(','));
  Catalogue catalogue;
  Fill(catalogue);
  for (auto _ : state)
    store.SaveCatalogue(catalogue, true);
}
BENCHMARK(BM_SaveChannelsFile)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // The commands find their settings folder through the application object.
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
