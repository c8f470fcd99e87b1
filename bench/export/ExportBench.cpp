// The format form's page export of shipping-mark sheets (the sample sheet,
// one page per order): pages per second for every kind at 96 dpi and JPG at
// 200 dpi, on one thread and on the worker pool; the time to draw one page
// against the time libjpeg-turbo alone takes to encode that bitmap; BMP and
// PDF export against only writing the same bytes; and peak memory for runs
// of two lengths.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "BinaryFile.h"
#include "Bitmap.h"
#include "Canvas.h"
#include "FontEngine.h"
#include "Forms.h"
#include "JpegCodec.h"
#include "PageRenderer.h"
#include "PeakMemory.h"
#include "QuickRep.h"
#include "SampleSheet.h"
#include "VRBaseFmtF.h"

namespace {

namespace fs = std::filesystem;
using TClock = std::chrono::steady_clock;

constexpr int kPages = 40;

// A format form whose report holds Pages generated sample sheets.
class TExportRun {
public:
  explicit TExportRun(int Pages) : Folder(fs::temp_directory_path() / ("kesr-export-bench-" + std::to_string(getpid()))) {
    UseFontEngineMetrics();
    TSampleSheet Sheets;
    for (int i = 1; i <= Pages; ++i)
      Sheets.AppendOrder("220-2024" + std::to_string(100000 + i), "C" + std::to_string(i % 97));
    Sheets.Report->Prepare();
    Form = CreateForm<TfrmVRBaseFmt>(nullptr);
    Form->ClientFolder = std::string(KESR_OUTPUT_DIR) + "/";
    const TPageStore& From = Sheets.Report->PageStore();
    TPageStore& To = Form->QuickRep1->PageStore();
    To.BeginGeneration(From.PaperWidth(), From.PaperLength(), From.LeftMargin(), From.TopMargin());
    for (int p = 1; p <= From.PageCount(); ++p) {
      const TPageContent& Page = From.Page(p);
      TPageContent& Copy = To.NewPage(Page.Width, Page.Height);
      for (const TPageItem& Item : Page.Items) std::visit([&Copy](const auto& It) { Copy.Add(It); }, Item);
    }
    To.EndGeneration(false);
    Form->PageCount = To.PageCount();
    fs::create_directories(Folder);
  }
  ~TExportRun() {
    Form->Free();
    fs::remove_all(Folder);
  }
  TExportRun(const TExportRun&) = delete;
  TExportRun& operator=(const TExportRun&) = delete;

  // Seconds for one export of every page.
  double Export(int Kind, int Dpi, int Workers) {
    fs::remove_all(Folder);
    fs::create_directories(Folder);
    Form->Resolution = Dpi;
    Form->ExportWorkers = Workers;
    const auto Start = TClock::now();
    if (!Form->ExportPages((Folder / "p").string(), Kind)) throw std::runtime_error("the export failed");
    return std::chrono::duration<double>(TClock::now() - Start).count();
  }

  fs::path Folder;
  TfrmVRBaseFmt* Form = nullptr;
};

int Cores() { return std::max(1, static_cast<int>(std::thread::hardware_concurrency())); }

// Peak memory of exporting 20 and 400 JPG pages on the pool, each in a fresh
// process; first, so that the forked runs start from a process that has
// exported nothing.
void BM_PeakMemory(benchmark::State& State) {
  auto Export = [](int Pages) {
    return PeakKilobytesOf([Pages] {
      TExportRun Run(Pages);
      Run.Export(1, 96, 0);
      return true;
    });
  };
  long Small = -1, Big = -1;
  for (auto _ : State) {
    Small = Export(20);
    Big = Export(400);
  }
  if (Small <= 0 || Big <= 0) {
    State.SkipWithError("a forked run failed");
    return;
  }
  State.counters["peak_mb_20_pages"] = Small / 1024.0;
  State.counters["peak_mb_400_pages"] = Big / 1024.0;
  State.counters["peak_ratio"] = static_cast<double>(Big) / Small;
}
BENCHMARK(BM_PeakMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

// Pages per second of every kind at 96 dpi and of JPG at 200 dpi, on one
// thread (arg 1) and on the pool (arg 0: one worker per core).
void BM_Export(benchmark::State& State) {
  const int Kind = static_cast<int>(State.range(0)), Dpi = static_cast<int>(State.range(1));
  const int Workers = static_cast<int>(State.range(2));
  TExportRun Run(kPages);
  double Seconds = 0;
  int Runs = 0;
  for (auto _ : State) {
    const double Taken = Run.Export(Kind, Dpi, Workers);
    State.SetIterationTime(Taken);
    Seconds += Taken;
    ++Runs;
  }
  State.counters["pages_per_second"] = kPages * Runs / Seconds;
  State.counters["workers"] = Workers == 0 ? Cores() : Workers;
}
void ExportArgs(benchmark::internal::Benchmark* B) {
  B->ArgNames({"kind", "dpi", "workers"});
  for (int Workers : {1, 0}) {
    for (int Kind : {0, 1, 2, 3}) B->Args({Kind, 96, Workers});
    B->Args({1, 200, Workers});
  }
}
BENCHMARK(BM_Export)->Apply(ExportArgs)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// One page drawn at 96 dpi into the 24-bit bitmap JPG pages are written from,
// and libjpeg-turbo encoding that same bitmap (quality 85, 4:2:0), in one run.
void BM_DrawAgainstJpegEncode(benchmark::State& State) {
  TExportRun Run(1);
  TPageDrawCache Cache;
  const TPagePictureGeometry Geometry = Run.Form->PagePictureGeometry(1);
  const TPageContent& Page = Run.Form->QuickRep1->PageStore().Page(1);
  // As an export draws a page after the first: the pictures already scaled.
  auto DrawOnce = [&] {
    auto Bitmap = std::make_unique<TBitmap>(Geometry.Width, Geometry.Height, pf24bit);
    TCanvas& Canvas = *Bitmap->Canvas();
    Canvas.Brush().SetColor(0xFFFFFF);
    Canvas.FillRect(Rect(0, 0, Geometry.Width, Geometry.Height));
    DrawPage(Page, Canvas, Geometry.Target, &Cache);
    return Bitmap;
  };
  std::unique_ptr<TBitmap> Bitmap = DrawOnce();
  double Draw = 0, Encode = 0;
  int Runs = 0;
  for (auto _ : State) {
    auto Start = TClock::now();
    Bitmap = DrawOnce();
    Draw += std::chrono::duration<double>(TClock::now() - Start).count();
    Start = TClock::now();
    benchmark::DoNotOptimize(EncodeJpeg(*Bitmap, 85, cs420).size());
    Encode += std::chrono::duration<double>(TClock::now() - Start).count();
    ++Runs;
  }
  State.counters["draw_ms"] = Draw * 1000 / Runs;
  State.counters["jpeg_encode_ms"] = Encode * 1000 / Runs;
  State.counters["draw_per_encode"] = Draw / Encode;
}
BENCHMARK(BM_DrawAgainstJpegEncode)->Unit(benchmark::kMillisecond)->Iterations(50);

// BMP (kind 0) and PDF (kind 3) export on the pool against only writing the
// bytes of the files it made.
void BM_ExportAgainstWriting(benchmark::State& State) {
  const int Kind = static_cast<int>(State.range(0));
  TExportRun Run(kPages);
  double Export = 0, Write = 0;
  for (auto _ : State) {
    Export += Run.Export(Kind, 96, 0);
    std::vector<std::pair<fs::path, std::vector<std::uint8_t>>> Files;
    for (const auto& Entry : fs::directory_iterator(Run.Folder))
      Files.emplace_back(Entry.path(), ReadBinaryFile(Entry.path().string()));
    const auto Start = TClock::now();
    for (const auto& [Path, Bytes] : Files) WriteBinaryFile(Path.string() + ".copy", Bytes);
    Write += std::chrono::duration<double>(TClock::now() - Start).count();
  }
  State.counters["export_per_write"] = Export / Write;
}
BENCHMARK(BM_ExportAgainstWriting)->ArgName("kind")->Arg(0)->Arg(3)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
