// The catalogue at 100 000 entries: loading and saving the channels file, and
// lookups that hit and miss (with a walk of the list beside them for scale).
#include "catalogue/catalogue.h"
#include "catalogue/catalogue_file.h"
#include "core/notices.h"
#include "core/number_text.h"
#include "core/profile_file.h"
#include "silent_notices.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kEntries = 100000;

std::uint32_t HzOf(int i) {
  return 30000000u + static_cast<std::uint32_t>(i) * 8300u;
}

void Fill(Catalogue& catalogue) {
  for (int i = 0; i < kEntries; ++i) {
    catalogue.Append(number_text::HzToMHz(HzOf(i)), i % 2, i % 3 == 0,
                     QStringLiteral("канал %1").arg(i));
  }
}

QTemporaryDir& Dir() {
  static QTemporaryDir dir;
  return dir;
}

void BM_SaveCatalogue(benchmark::State& state) {
  ProfileFile file(Dir().filePath(QStringLiteral("save.ini")));
  SilentNotices notices;
  CatalogueFile store(file, notices, QLatin1Char(','));
  Catalogue catalogue;
  Fill(catalogue);
  for (auto _ : state)
    store.SaveCatalogue(catalogue, true);
}
BENCHMARK(BM_SaveCatalogue)->Unit(benchmark::kMillisecond);

void BM_LoadCatalogue(benchmark::State& state) {
  const QString path = Dir().filePath(QStringLiteral("load.ini"));
  {
    ProfileFile file(path);
    SilentNotices notices;
    Catalogue catalogue;
    Fill(catalogue);
    CatalogueFile(file, notices, QLatin1Char(',')).SaveCatalogue(catalogue, true);
  }
  for (auto _ : state) {
    // A fresh file object reads and parses the file from disk, as at start-up.
    ProfileFile file(path);
    SilentNotices notices;
    Catalogue catalogue;
    CatalogueFile(file, notices, QLatin1Char(',')).LoadCatalogue(catalogue);
    benchmark::DoNotOptimize(catalogue.Size());
  }
}
BENCHMARK(BM_LoadCatalogue)->Unit(benchmark::kMillisecond);

void BM_FindFreqInfoHit(benchmark::State& state) {
  Catalogue catalogue;
  Fill(catalogue);
  int i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(catalogue.FindFreqInfo(number_text::HzToMHz(HzOf(i))));
    i = (i + 7919) % kEntries;
  }
}
BENCHMARK(BM_FindFreqInfoHit);

void BM_FindFreqInfoMiss(benchmark::State& state) {
  Catalogue catalogue;
  Fill(catalogue);
  int i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(catalogue.FindFreqInfo(number_text::HzToMHz(HzOf(i) + 100)));
    i = (i + 7919) % kEntries;
  }
}
BENCHMARK(BM_FindFreqInfoMiss);

// What a lookup that walked the list would cost on a miss.
void BM_ListWalkMiss(benchmark::State& state) {
  Catalogue catalogue;
  Fill(catalogue);
  int i = 0;
  for (auto _ : state) {
    const double mhz = number_text::HzToMHz(HzOf(i) + 100);
    const FreqInfo* found = nullptr;
    for (qsizetype k = 0; k < catalogue.Size() && found == nullptr; ++k) {
      if (catalogue.At(k)->Frequency == mhz)
        found = catalogue.At(k);
    }
    benchmark::DoNotOptimize(found);
    i = (i + 7919) % kEntries;
  }
}
BENCHMARK(BM_ListWalkMiss)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
