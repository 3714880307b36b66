// The catalogue at 100 000 entries: loading and saving the channels file,
// lookups that hit and miss (with a walk of the list beside them for scale),
// and the whole program started (until its window is on screen) and closed
// (until it has saved and gone) with such a catalogue.
#include "catalogue/catalogue.h"
#include "bench_support.h"
#include "catalogue/catalogue_file.h"
#include "core/config_location.h"
#include "core/notices.h"
#include "core/number_text.h"
#include "core/profile_file.h"
#include "silent_notices.h"
#include "ui/vexa_application.h"
#include "ui/vexa_main.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <memory>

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

// The program's settings folder with a channels file of kEntries entries.
QTemporaryDir& ProgramDir() {
  static QTemporaryDir dir;
  static const bool written = [] {
    qputenv("VEXA_CONFIG_DIR", dir.path().toUtf8());
    ProfileFile file(ConfigLocation::ForApplication().ChannelsPath());
    SilentNotices notices;
    Catalogue catalogue;
    Fill(catalogue);
    CatalogueFile(file, notices, QLatin1Char(',')).SaveCatalogue(catalogue, true);
    return true;
  }();
  Q_UNUSED(written);
  return dir;
}

std::unique_ptr<TForm1> StartProgram(SilentNotices& notices) {
  TForm1::Environment environment;
  environment.modal = &notices;
  auto form = std::make_unique<TForm1>(environment);
  form->show();
  // On screen: the window exposed and its first paint done.
  while (form->windowHandle() == nullptr || !form->windowHandle()->isExposed())
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  QCoreApplication::processEvents();
  return form;
}

void BM_ProgramStart(benchmark::State& state) {
  qputenv("VEXA_CONFIG_DIR", ProgramDir().path().toUtf8());
  SilentNotices notices;
  for (auto _ : state) {
    QElapsedTimer timer;
    timer.start();
    auto form = StartProgram(notices);
    state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) * 1e-9);
    benchmark::DoNotOptimize(form->TheCatalogue().Size());
    form->close();
  }
}
BENCHMARK(BM_ProgramStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ProgramClose(benchmark::State& state) {
  qputenv("VEXA_CONFIG_DIR", ProgramDir().path().toUtf8());
  SilentNotices notices;
  for (auto _ : state) {
    auto form = StartProgram(notices);
    if (form->TheCatalogue().Size() != kEntries)
      state.SkipWithError("the catalogue was not loaded whole");
    QElapsedTimer timer;
    timer.start();
    form->close();
    form.reset();
    state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) * 1e-9);
  }
}
BENCHMARK(BM_ProgramClose)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  return RunWithApplication(argc, argv);
}
