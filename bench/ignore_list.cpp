/*
 * Times ignore list lookups at 10 and 10 000 entries, first with ready texts, then with the text
 * made from hertz on each iteration.
 */
#include "scan/ignore_list.h"
#include "core/number_text.h"

#include <benchmark/benchmark.h>

#include <cstdint>

// The scan asks the ignore list about every frequency it visits: the MHz text
// of the frequency, then the lookup.
namespace {

void FillList(IgnoreList& list, int size) {
  for (int i = 0; i < size; ++i)
    list.Insert(
        number_text::FormatReal(number_text::HzToMHz(100000000u + 12500u * i), QLatin1Char(',')));
}

void BM_IgnoreListContains(benchmark::State& state) {
  IgnoreList list;
  FillList(list, static_cast<int>(state.range(0)));
  const QString hit = list.Text(list.Count() / 2);
  // Above the last entry at either size (100 MHz + 9999 x 12.5 kHz = 224.9875 MHz), so one
  // iteration times a hit and a miss together.
  const QString miss = QStringLiteral("899,9875");
  for (auto _ : state) {
    benchmark::DoNotOptimize(list.Contains(hit));
    benchmark::DoNotOptimize(list.Contains(miss));
  }
}
BENCHMARK(BM_IgnoreListContains)->Arg(10)->Arg(10000);

void BM_SkipTestPerFrequency(benchmark::State& state) {
  IgnoreList list;
  FillList(list, static_cast<int>(state.range(0)));
  std::uint32_t hz = 145000000u;
  for (auto _ : state) {
    // Starts at 145.0125 MHz: past the end of the 10-entry list, but inside the 10 000-entry one
    // for the first 6399 steps.
    hz += 12500u;
    benchmark::DoNotOptimize(
        list.Contains(number_text::FormatReal(number_text::HzToMHz(hz), QLatin1Char(','))));
  }
}
BENCHMARK(BM_SkipTestPerFrequency)->Arg(10)->Arg(10000);

}  // namespace

BENCHMARK_MAIN();
