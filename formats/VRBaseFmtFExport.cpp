// The format form's page export: one generated page as a BMP, JPG, GIF or
// one-page PDF file, the page loop behind its progress window (with the
// pages drawn and written ahead on worker threads), and the file prefix of
// temporary send files.
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "Bitmap.h"
#include "Canvas.h"
#include "CodePage.h"
#include "DateTime.h"
#include "Dialogs.h"
#include "DynLib.h"
#include "Format.h"
#include "Forms.h"
#include "PageRenderer.h"
#include "Paths.h"
#include "QuickRep.h"
#include "StdCtrls.h"
#include "StrUtils.h"
#include "ToolBar.h"
#include "VRBaseFmtF.h"
#include "VRConvPicF.h"
#include "WorkAhead.h"
#include "libPDF.h"

namespace {

// BMPToFile of ZNBmpToFile.dll: (bitmap, kind 1 JPG / 2 GIF, path buffer,
// buffer size) -> 0 on success. The path goes in without an extension and
// comes back as the file written.
using TBMPToFile = std::int32_t (*)(void* Bitmap, std::int32_t Kind, char* Path, std::int32_t Size);
constexpr int PathBufferSize = 256;
constexpr int MaxPicturePath = 250;

bool WrittenByLibrary(int Kind) { return Kind != 0 && Kind != 3; }

// A page drawn and written ahead by a worker, under a temporary name in the
// target folder; the page loop gives it its name in page order.
struct TPageFile {
  bool Done = false;  // false: the loop writes the page itself
  int Result = -1;    // 0 written
  std::string Message;
  std::string Temporary;
  std::string Extension;
};

void RemoveTemporary(TPageFile& File) {
  if (!File.Temporary.empty()) std::remove(File.Temporary.c_str());
}

std::string PagePath(const std::string& Prefix, int Page, int Digits) {
  const std::string Number = IntToStr(Page);
  return Prefix + StringOfChar('0', Digits - static_cast<int>(Number.size())) + Number;
}

// The loop's part of a page written ahead: its message, and its name.
bool TakePageFile(TfrmVRBaseFmt& Form, TPageFile File, std::string& Path, int Kind, int Page, TBitmap& Bitmap) {
  if (!File.Done) return Form.RenderPagePicture(Path, Kind, Page, Bitmap);
  if (!File.Message.empty()) MessageDlg(File.Message, mtError, {mbOK});
  const std::string Target = Path + File.Extension;
  if (File.Result != 0 || std::rename(File.Temporary.c_str(), Target.c_str()) != 0) {
    RemoveTemporary(File);
    return false;
  }
  Path = Target;
  return true;
}

}  // namespace

TPagePictureGeometry TfrmVRBaseFmt::PagePictureGeometry(int Page) const {
  const TPageStore& Store = QuickRep1->PageStore();
  const double R = Resolution < 1 ? 96 : Resolution;
  TPagePictureGeometry G;
  const int L = KeepLeftMargin ? 0 : static_cast<int>(std::lround(Store.LeftMargin() / 25.4 * R));
  const int T = KeepTopMargin ? 0 : static_cast<int>(std::lround(Store.TopMargin() / 25.4 * R));
  G.Width = static_cast<int>(std::lround(Store.PaperWidth() / 254.0 * R));
  const int H = static_cast<int>(std::lround(Store.PaperLength() / 254.0 * R));
  int V = -T;
  if (QuickRep1->PageStyle() == qpsHalfPage) {
    G.SourcePage = (Page + 1) / 2;
    G.Height = H / 2;
    if (Page % 2 == 1) G.Height = H / 2 - T;
    else V = -(H / 2);
  } else {
    G.SourcePage = Page;
    G.Height = H;
  }
  G.Target = Rect(-L, V, G.Width - L, V + H);
  return G;
}

bool TfrmVRBaseFmt::PageExists(const TPagePictureGeometry& Geometry) const {
  const std::lock_guard<std::mutex> Lock(FPageStoreLock);
  return Geometry.SourcePage >= 1 && QuickRep1->PageStore().PageCount() >= Geometry.SourcePage;
}

void TfrmVRBaseFmt::DrawPagePicture(const TPagePictureGeometry& Geometry, int Kind, TBitmap& Bitmap) const {
  TPageContent Page;
  {
    // The store reads its pages back through one file and cache.
    const std::lock_guard<std::mutex> Lock(FPageStoreLock);
    Page = QuickRep1->PageStore().Page(Geometry.SourcePage);
  }
  // BMP files keep the 16-bit pixels of the export; the encoders read 24 bits,
  // so the other kinds are drawn in that format directly.
  Bitmap.Recreate(std::max(1, Geometry.Width), std::max(1, Geometry.Height), Kind == 0 ? pf16bit : pf24bit);
  TCanvas& Canvas = *Bitmap.Canvas();
  Canvas.Brush().SetStyle(bsSolid);
  Canvas.Brush().SetColor(0xFFFFFF);
  Canvas.FillRect(Rect(0, 0, Bitmap.Width(), Bitmap.Height()));
  DrawPage(Page, Canvas, Geometry.Target, FDrawCache.get());
}

int TfrmVRBaseFmt::SavePicture(TBitmap& Bitmap, int Kind, std::string& Path, std::string& Message) const {
  try {
    if (Kind == 0) {
      Path += ".bmp";
      Bitmap.SaveToFile(Path);
      return 0;
    }
    if (Kind == 3) {
      Path += ".pdf";
      // Freed at once, so it needs no owner (a worker may write the page).
      const std::unique_ptr<TPrintPDF> Writer(new TPrintPDF(nullptr));
      Writer->SetAuthor("");
      Writer->SetCompress(true);
      Writer->SetPageWidth(Bitmap.Width());
      Writer->SetPageHeight(Bitmap.Height());
      Writer->SetFileName(Path);
      Writer->BeginDoc();
      Writer->DrawImage(0, 0, &Bitmap);
      Writer->EndDoc();
      return 0;
    }
    return CallPictureLibrary(&Bitmap, Kind, Path, Message);
  } catch (const std::exception&) {
    // A page that cannot be written fails quietly; the loop stops on it.
    return -1;
  }
}

bool TfrmVRBaseFmt::RenderPagePicture(std::string& Path, int Kind, int Page) {
  TBitmap Bitmap;
  return RenderPagePicture(Path, Kind, Page, Bitmap);
}

bool TfrmVRBaseFmt::RenderPagePicture(std::string& Path, int Kind, int Page, TBitmap& Bitmap) {
  const TPagePictureGeometry Geometry = PagePictureGeometry(Page);
  if (!PageExists(Geometry)) return false;
  DrawPagePicture(Geometry, Kind, Bitmap);
  if (WrittenByLibrary(Kind)) return BitmapToFileViaDll(&Bitmap, Kind, Path) == 0;
  std::string Unused;
  return SavePicture(Bitmap, Kind, Path, Unused) == 0;
}

std::string TfrmVRBaseFmt::PictureLibraryPath() const { return ClientFolder + "C_ZNBIN/ZNBmpToFile.so"; }

bool TfrmVRBaseFmt::PicturePathFits(const std::string& Path) const {
  // A native path that does not fit the buffer whole would be cut into the
  // name of another file.
  return LegacyByteLength(Path, GetSysCodePage()) <= MaxPicturePath && Path.size() < PathBufferSize;
}

int TfrmVRBaseFmt::CallPictureLibrary(TBitmap* Bitmap, int Kind, std::string& Path, std::string& Message) const {
  if (!PicturePathFits(Path)) return -1;
  const std::string Library = PictureLibraryPath();
  if (!FileExists(Library)) {
    Message = "Can't found DLL file " + Library;
    return -1;
  }
  const HMODULE Handle = LoadLibrary(Library);
  if (!Handle) {
    const int Error = static_cast<int>(GetLastError());
    Message = Format("Load DLL Error %d", {Error});
    return Error;
  }
  const auto BMPToFile = reinterpret_cast<TBMPToFile>(GetProcAddress(Handle, "BMPToFile"));
  if (!BMPToFile) {
    FreeLibrary(Handle);
    return -1;
  }
  char Buffer[PathBufferSize] = {};
  std::memcpy(Buffer, Path.data(), Path.size());
  const int Result = BMPToFile(Bitmap, Kind, Buffer, PathBufferSize);
  Path.assign(Buffer, strnlen(Buffer, PathBufferSize));
  FreeLibrary(Handle);
  return Result;
}

int TfrmVRBaseFmt::BitmapToFileViaDll(TBitmap* Bitmap, int Kind, std::string& Path) {
  std::string Message;
  const int Result = CallPictureLibrary(Bitmap, Kind, Path, Message);
  if (!Message.empty()) MessageDlg(Message, mtError, {mbOK});
  return Result;
}

bool TfrmVRBaseFmt::ExportPages(const std::string& Prefix, int Kind) {
  const bool WasEnabled = Enabled();
  SetEnabled(false);
  Cancelled = false;
  bool Result = false;
  const int Digits = static_cast<int>(IntToStr(PageCount).size());
  // Each worker draws all its pages into one bitmap, and the loop into another.
  const int Workers = ExportWorkers > 0 ? ExportWorkers : static_cast<int>(std::thread::hardware_concurrency());
  std::vector<TBitmap> WorkerBitmaps(static_cast<std::size_t>(std::max(1, Workers)));
  TBitmap LoopBitmap;
  // A worker's page, drawn and written under a temporary name beside its own.
  auto WriteAhead = [this, &Prefix, Kind, Digits, &WorkerBitmaps](int Page, int Worker) {
    TPageFile File;
    try {
      const std::string Path = PagePath(Prefix, Page, Digits);
      const TPagePictureGeometry Geometry = PagePictureGeometry(Page);
      const std::string Base = ExtractFilePath(Path) + ".~" + IntToStr(static_cast<int>(getpid())) + "-" + IntToStr(Page);
      if (!PageExists(Geometry) || (WrittenByLibrary(Kind) && !PicturePathFits(Path))) {
        File.Done = true;
        return File;
      }
      if (WrittenByLibrary(Kind) && !PicturePathFits(Base)) return File;
      TBitmap& Bitmap = WorkerBitmaps[static_cast<std::size_t>(Worker)];
      DrawPagePicture(Geometry, Kind, Bitmap);
      File.Done = true;
      File.Temporary = Base;
      File.Result = SavePicture(Bitmap, Kind, File.Temporary, File.Message);
      if (File.Result == 0) File.Extension = File.Temporary.substr(Base.size());
    } catch (const std::exception&) {
      File = TPageFile();  // the loop draws it again and meets the error itself
    }
    return File;
  };
  try {
    const TfrmVRConvPic::TOwned Progress = TfrmVRConvPic::ShowFor(this, PageCount);
    PictureProgressForm = Progress.get();
    FDrawCache = std::make_unique<TPageDrawCache>();
    // Every page still loads and frees the picture library; holding it for
    // the run keeps the loader from mapping and relocating it again each time.
    const std::unique_ptr<void, bool (*)(HMODULE)> LibraryHeld(
        WrittenByLibrary(Kind) && FileExists(PictureLibraryPath()) ? LoadLibrary(PictureLibraryPath()) : nullptr,
        FreeLibrary);
    std::optional<TWorkAhead<TPageFile>> Ahead;
    if (Workers > 1 && PageCount > 1) Ahead.emplace(Workers, PageCount, WriteAhead, RemoveTemporary);
    for (int i = 1; i <= PageCount; ++i) {
      Progress->ShowPage(i, PageCount);
      std::string Path = PagePath(Prefix, i, Digits);
      Result = Ahead ? TakePageFile(*this, Ahead->Take(i), Path, Kind, i, LoopBitmap)
                     : RenderPagePicture(Path, Kind, i, LoopBitmap);
      if (!Result) break;
      Application->ProcessMessages();
      if (Cancelled) break;
    }
  } catch (...) {
    FDrawCache.reset();
    PictureProgressForm = nullptr;
    SetEnabled(WasEnabled);
    throw;
  }
  FDrawCache.reset();
  PictureProgressForm = nullptr;
  SetEnabled(WasEnabled);
  return Result;
}

std::string TfrmVRBaseFmt::SendFilePrefix() const {
  std::string Folder = GetTempPath();
  if (Folder.empty() || !DirectoryExists(Folder)) {
    Folder = ClientFolder + "C_DATA/C_TEMP/";
    if (!DirectoryExists(Folder) && !ForceDirectories(Folder))
      throw Exception("Can not create directory :" + Folder);
  }
  int Year, Month, Day, Hour, Minute, Second, Millisecond;
  DecodeDateTime(Now(), Year, Month, Day, Hour, Minute, Second, Millisecond);
  return Folder + ProgramCode + "_" + Format("%.4d%.2d%.2d", {Year, Month, Day}) + "_" +
         Format("%.2d%.2d%.2d", {Hour, Minute, Second}) + "_";
}
