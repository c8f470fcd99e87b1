// The format form's page export of shipping-mark sheets (the sample sheet,
// one page per order): pages per second for every kind at 96 dpi and JPG at
// 200 dpi, on one thread and on the worker pool; the time to draw one page
// against the time libjpeg-turbo alone takes to encode that bitmap; BMP and
// PDF export against only writing the same bytes; and peak memory for runs
// of two lengths. Beside every wall time the processor time is reported, so
// that a run on a busy machine still shows the work per page and whether the
// pool's workers run side by side or wait on one another.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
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
// thread (arg 1) and on the pool (arg 0: one worker per core), with the
// processor time per page and how many threads ran at once (processor time
// over wall time). A machine shared with other sessions gives each session
// its share of the cores, however many threads it runs, so the pool's wall
// time follows the load; what shows that the workers do not wait on one
// another is their blocking waits per page (near zero), and from their
// processor time follows the speedup on idle cores.
void BM_Export(benchmark::State& State) {
  static std::map<std::pair<int, int>, TExportRun::TTimes> SingleThreaded;
  const int Kind = static_cast<int>(State.range(0)), Dpi = static_cast<int>(State.range(1));
  const int Workers = static_cast<int>(State.range(2)) == 0 ? Cores() : static_cast<int>(State.range(2));
  TExportRun Run(kPages);
  TExportRun::TTimes Total;
  int Runs = 0;
  for (auto _ : State) {
    const TExportRun::TTimes Taken = Run.Export(Kind, Dpi, static_cast<int>(State.range(2)));
    State.SetIterationTime(Taken.All.Wall);
    Total += Taken;
    ++Runs;
  }
  const double Pages = static_cast<double>(kPages) * Runs;
  State.counters["pages_per_second"] = Pages / Total.All.Wall;
  State.counters["workers"] = Workers;
  State.counters["cpu_ms_per_page"] = Total.All.Cpu * 1000 / Pages;
  State.counters["cpu_parallelism"] = Total.All.Cpu / Total.All.Wall;
  State.counters["preempted_per_page"] = Total.All.Preemptions / Pages;
  if (Workers == 1) {
    SingleThreaded[{Kind, Dpi}] = Total;
    return;
  }
  // The workers are every thread but the page loop's, which only takes the
  // pages in order (waiting once a page for the next).
  const double WorkerCpu = Total.All.Cpu - Total.Loop.Cpu;
  State.counters["worker_waits_per_page"] = (Total.All.Waits - Total.Loop.Waits) / Pages;
  State.counters["loop_cpu_ms_per_page"] = Total.Loop.Cpu * 1000 / Pages;
  const auto One = SingleThreaded.find({Kind, Dpi});
  if (One == SingleThreaded.end()) return;
  const TCpuSample& Single = One->second.All;
  State.counters["speedup"] = Single.Wall / Total.All.Wall;
  State.counters["parallelism_over_single"] = (Total.All.Cpu / Total.All.Wall) / (Single.Cpu / Single.Wall);
  State.counters["cpu_over_single"] = Total.All.Cpu / Single.Cpu;  // both export the same pages
  // Workers that never wait share the pages evenly, and all threads share the cores.
  State.counters["speedup_on_idle_cores"] =
      Single.Cpu / std::max({Total.All.Cpu / Cores(), WorkerCpu / Workers, Total.Loop.Cpu});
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
