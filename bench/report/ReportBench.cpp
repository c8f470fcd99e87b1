// One-page shipping-mark sheets (one record each, as the shipping-mark
// format prints them): generation into the page store, then every page drawn
// at 96 dpi into a 16-bit bitmap freed after each page, as the page export
// does; and a big run of 20,000 sheets with the store's bytes per page and
// the peak memory against a run of 200.
#include <benchmark/benchmark.h>
#include <algorithm>
#include <memory>
#include <string>

#include "Bitmap.h"
#include "FontEngine.h"
#include "PageRenderer.h"
#include "PeakMemory.h"
#include "SampleSheet.h"

namespace {

constexpr int kSheets = 1000;
constexpr int kBigRun = 20000;
constexpr int kSmallRun = 200;

// The reference sample sheet, one record per sheet.
struct TSheetReport : TSampleSheet {
  explicit TSheetReport(int Sheets) {
    for (int i = 1; i <= Sheets; ++i)
      AppendOrder("220-2024" + std::to_string(100000 + i), "C" + std::to_string(i % 97));
  }
};

// Peak resident memory of a fresh process that generates Sheets sheets.
long PeakKilobytesOfRun(int Sheets) {
  return PeakKilobytesOf([Sheets] {
    UseFontEngineMetrics();
    TSheetReport sheets(Sheets);
    return sheets.Report->Prepare() && sheets.Report->PageStore().PageCount() == Sheets;
  });
}

// First, so that the forked runs start from a process that has generated nothing.
void BM_PeakMemory20000Against200Sheets(benchmark::State& state) {
  long small = -1, big = -1;
  for (auto _ : state) {
    small = PeakKilobytesOfRun(kSmallRun);
    big = PeakKilobytesOfRun(kBigRun);
  }
  if (small <= 0 || big <= 0) {
    state.SkipWithError("a forked run failed");
    return;
  }
  state.counters["peak_mb_200"] = static_cast<double>(small) / 1024.0;
  state.counters["peak_mb_20000"] = static_cast<double>(big) / 1024.0;
  state.counters["peak_ratio"] = static_cast<double>(big) / static_cast<double>(small);
}
BENCHMARK(BM_PeakMemory20000Against200Sheets)->Unit(benchmark::kMillisecond)->Iterations(1);

// Generation only, at 1,000 and 20,000 sheets: pages per second, and what
// the page store holds per page in memory and in its file.
void BM_GenerateSheets(benchmark::State& state) {
  UseFontEngineMetrics();
  TSheetReport sheets(static_cast<int>(state.range(0)));
  std::int64_t pages = 0;
  for (auto _ : state) {
    if (!sheets.Report->Prepare()) state.SkipWithError("generation did not finish");
    pages += sheets.Report->PageStore().PageCount();
  }
  const TPageStore& store = sheets.Report->PageStore();
  const double stored = std::max(1, store.PageCount());
  state.counters["pages_per_second"] = benchmark::Counter(static_cast<double>(pages), benchmark::Counter::kIsRate);
  state.counters["store_bytes_per_page"] = static_cast<double>(store.MemoryUsed()) / stored;
  state.counters["file_bytes_per_page"] = static_cast<double>(store.FileBytes()) / stored;
}
BENCHMARK(BM_GenerateSheets)->Arg(kSheets)->Arg(kBigRun)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_GenerateAndDraw1000Sheets(benchmark::State& state) {
  UseFontEngineMetrics();
  TSheetReport sheets(kSheets);
  std::int64_t pages = 0;
  for (auto _ : state) {
    if (!sheets.Report->Prepare()) state.SkipWithError("generation did not finish");
    const TPageStore& store = sheets.Report->PageStore();
    for (int page = 1; page <= store.PageCount(); ++page) {
      std::unique_ptr<TBitmap> bitmap = RenderPage(store.Page(page), 96, pf16bit);
      benchmark::DoNotOptimize(bitmap->ScanLine(0));
    }
    pages += store.PageCount();
  }
  state.counters["pages_per_second"] = benchmark::Counter(static_cast<double>(pages), benchmark::Counter::kIsRate);
  state.counters["peak_rss_mb"] = static_cast<double>(PeakRssKilobytes()) / 1024.0;
}
BENCHMARK(BM_GenerateAndDraw1000Sheets)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
