// The format form's page export of shipping-mark sheets (the sample sheet,
// one page per order): pages per second for every kind at 96 dpi and JPG at
// 200 dpi, on one thread and on the worker pool; the time to draw one page
// against the time libjpeg-turbo alone takes to encode that bitmap; BMP and
// PDF export against only writing the same bytes; and peak memory for runs
// of two lengths. The pool and one thread take turns in every iteration.
// Beside every wall time the processor time is reported, so
// that a run on a busy machine still shows the work per page and whether the
// pool's workers run side by side or wait on one another.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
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
#include "CpuTime.h"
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

  // One export of every page: the times of all threads, and of the thread
  // running the page loop (the one thread, or the pool's taker).
  struct TTimes {
    TCpuSample All;
    TCpuSample Loop;
    TTimes& operator+=(const TTimes& Other) {
      All += Other.All;
      Loop += Other.Loop;
      return *this;
    }
  };
  TTimes Export(int Kind, int Dpi, int Workers) {
    fs::remove_all(Folder);
    fs::create_directories(Folder);
    Form->Resolution = Dpi;
    Form->ExportWorkers = Workers;
    const TCpuSample Start = TCpuSample::Now(), LoopStart = TCpuSample::OfThisThread();
    if (!Form->ExportPages((Folder / "p").string(), Kind)) throw std::runtime_error("the export failed");
    return {TCpuSample::Now() - Start, TCpuSample::OfThisThread() - LoopStart};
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
// thread and on the pool (one worker per core). Every iteration exports on
// one thread and then on the pool, so that the two meet the same load, over
// enough pages (200 at 96 dpi, where a page takes a few milliseconds) that
// the pool's start and end do not decide the ratio. Beside the wall times:
// the processor time per page and how many threads ran at once (processor
// time over wall time). A machine shared with other sessions gives each
// session its share of the cores, however many threads it runs, so there the
// pool's wall time follows the load; what shows that the workers do not wait
// on one another is their blocking waits per page (near zero), and from
// their processor time follows the speedup on idle cores.
void BM_Export(benchmark::State& State) {
  const int Kind = static_cast<int>(State.range(0)), Dpi = static_cast<int>(State.range(1));
  const int Pages = Dpi <= 96 ? 200 : 40;
  const int Workers = Cores();
  TExportRun Run(Pages);
  Run.Export(Kind, Dpi, 0);  // reads every page once, as the runs measured do
  TExportRun::TTimes One, Pool;
  for (auto _ : State) {
    const TExportRun::TTimes OneRun = Run.Export(Kind, Dpi, 1);
    const TExportRun::TTimes PoolRun = Run.Export(Kind, Dpi, 0);
    State.SetIterationTime(OneRun.All.Wall + PoolRun.All.Wall);
    One += OneRun;
    Pool += PoolRun;
  }
  const double Exported = static_cast<double>(Pages) * static_cast<double>(State.iterations());
  State.counters["pages"] = Pages;
  State.counters["workers"] = Workers;
  State.counters["one_pages_per_second"] = Exported / One.All.Wall;
  State.counters["pool_pages_per_second"] = Exported / Pool.All.Wall;
  State.counters["speedup"] = One.All.Wall / Pool.All.Wall;
  State.counters["one_cpu_ms_per_page"] = One.All.Cpu * 1000 / Exported;
  State.counters["pool_cpu_ms_per_page"] = Pool.All.Cpu * 1000 / Exported;
  State.counters["one_parallelism"] = One.All.Cpu / One.All.Wall;
  State.counters["pool_parallelism"] = Pool.All.Cpu / Pool.All.Wall;
  State.counters["parallelism_over_one"] = (Pool.All.Cpu / Pool.All.Wall) / (One.All.Cpu / One.All.Wall);
  State.counters["preempted_per_page"] = (One.All.Preemptions + Pool.All.Preemptions) / (2 * Exported);
  // The pool's workers are every thread but the page loop's, which only
  // takes the pages in order (waiting once a page for the next).
  State.counters["worker_waits_per_page"] = (Pool.All.Waits - Pool.Loop.Waits) / Exported;
  State.counters["loop_cpu_ms_per_page"] = Pool.Loop.Cpu * 1000 / Exported;
  State.counters["cpu_over_one"] = Pool.All.Cpu / One.All.Cpu;  // both export the same pages
  // Workers that never wait share the pages evenly, and all threads share the
  // cores; the loop's own work cannot be spread.
  State.counters["speedup_on_idle_cores"] = One.All.Cpu / std::max(Pool.All.Cpu / Workers, Pool.Loop.Cpu);
}
void ExportArgs(benchmark::internal::Benchmark* B) {
  B->ArgNames({"kind", "dpi"});
  for (int Kind : {0, 1, 2, 3}) B->Args({Kind, 96});
  B->Args({1, 200});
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
  double Draw = 0, Encode = 0, DrawCpu = 0, EncodeCpu = 0;
  int Runs = 0;
  for (auto _ : State) {
    auto Start = TClock::now();
    double StartCpu = ThreadCpuSeconds();
    Bitmap = DrawOnce();
    Draw += std::chrono::duration<double>(TClock::now() - Start).count();
    DrawCpu += ThreadCpuSeconds() - StartCpu;
    Start = TClock::now();
    StartCpu = ThreadCpuSeconds();
    benchmark::DoNotOptimize(EncodeJpeg(*Bitmap, 85, cs420).size());
    Encode += std::chrono::duration<double>(TClock::now() - Start).count();
    EncodeCpu += ThreadCpuSeconds() - StartCpu;
    ++Runs;
  }
  State.counters["draw_ms"] = Draw * 1000 / Runs;
  State.counters["jpeg_encode_ms"] = Encode * 1000 / Runs;
  State.counters["draw_per_encode"] = Draw / Encode;
  State.counters["draw_cpu_ms"] = DrawCpu * 1000 / Runs;
  State.counters["jpeg_encode_cpu_ms"] = EncodeCpu * 1000 / Runs;
  State.counters["draw_per_encode_cpu"] = DrawCpu / EncodeCpu;
}
BENCHMARK(BM_DrawAgainstJpegEncode)->Unit(benchmark::kMillisecond)->Iterations(50);

// BMP (kind 0) and PDF (kind 3) export on the pool against only writing the
// bytes of the files it made, in wall time and in processor time (the
// export's on all its threads).
void BM_ExportAgainstWriting(benchmark::State& State) {
  const int Kind = static_cast<int>(State.range(0));
  TExportRun Run(kPages);
  TCpuSample Export, Write;
  for (auto _ : State) {
    Export += Run.Export(Kind, 96, 0).All;
    std::vector<std::pair<fs::path, std::vector<std::uint8_t>>> Files;
    for (const auto& Entry : fs::directory_iterator(Run.Folder))
      Files.emplace_back(Entry.path(), ReadBinaryFile(Entry.path().string()));
    const TCpuSample Start = TCpuSample::Now();
    for (const auto& [Path, Bytes] : Files) WriteBinaryFile(Path.string() + ".copy", Bytes);
    Write += TCpuSample::Now() - Start;
  }
  State.counters["export_per_write"] = Export.Wall / Write.Wall;
  State.counters["export_cpu_per_write_cpu"] = Export.Cpu / Write.Cpu;
  State.counters["export_cpu_ms_per_page"] = Export.Cpu * 1000 / (kPages * State.iterations());
  State.counters["write_cpu_ms_per_page"] = Write.Cpu * 1000 / (kPages * State.iterations());
}
BENCHMARK(BM_ExportAgainstWriting)->ArgName("kind")->Arg(0)->Arg(3)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
