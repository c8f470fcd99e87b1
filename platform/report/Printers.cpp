/*
 * Renders stored report pages to bitmaps and streams them as PWG raster, into a file or into a
 * CUPS job, and maps the report's printer indexes to CUPS destination names. WriteRaster is the
 * shared core: PrintToFile and PrintToQueue each open a raster stream over their sink and hand it
 * to WriteRaster. Each then closes that stream before the file or job is finished. Every
 * destination lookup fetches a fresh list from CUPS, so an index means a position in the list at
 * that moment.
 */
#include "Printers.h"

#include <cups/cups.h>
#include <cups/raster.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <memory>

#include "Bitmap.h"
#include "PageRenderer.h"
#include "PageStore.h"

namespace {

// Owns the array filled by cupsGetDests and frees it with the same count; copying is deleted so
// the array cannot be freed twice.
struct TDests {
  cups_dest_t* List = nullptr;
  int Count = 0;
  TDests() { Count = cupsGetDests(&List); }
  ~TDests() { cupsFreeDests(Count, List); }
  TDests(const TDests&) = delete;
  TDests& operator=(const TDests&) = delete;
};

// An instance is named "queue/instance", the form PrinterNames lists and PrinterNameOf returns.
std::string DestName(const cups_dest_t& dest) {
  std::string name = dest.name ? dest.name : "";
  if (dest.instance) name += std::string("/") + dest.instance;
  return name;
}

// Closes a raster stream when its TRaster goes out of scope, also while an exception unwinds.
struct TRasterCloser {
  void operator()(cups_raster_t* r) const { cupsRasterClose(r); }
};
using TRaster = std::unique_ptr<cups_raster_t, TRasterCloser>;

// The page range of the options within the store.
void PageRange(const TPageStore& pages, const TPrintJobOptions& options, int& first, int& last) {
  // FirstPage is not clamped. With 10 pages, FirstPage 3 and LastPage 20 give 3..10, and a
  // FirstPage past the last page makes WriteRaster write nothing.
  first = options.FirstPage > 0 ? options.FirstPage : 1;
  last = options.LastPage > 0 ? std::min(options.LastPage, pages.PageCount()) : pages.PageCount();
}

int WriteRaster(cups_raster_t* raster, const TPageStore& pages, const TPrintJobOptions& options) {
  const int dpi = options.Dpi > 0 ? options.Dpi : 300;
  int first = 0, last = 0;
  PageRange(pages, options, first, last);
  int written = 0;
  // Each page gets its own header, so pages of different sizes keep their own sizes in one stream.
  for (int number = first; number <= last; ++number) {
    const std::unique_ptr<TBitmap> bitmap = RenderPage(pages.Page(number), dpi, pf24bit);
    // Example: a page of 816 × 1056 pixels converts to 21590 × 27940, which is then matched to a
    // known media size; no match throws.
    const TPageContent& page = pages.Page(number);
    // Page pixels are 1/96 inch; PWG media sizes are in hundredths of a millimetre.
    const pwg_media_t* media = pwgMediaForSize(static_cast<int>(std::lround(page.Width * 2540.0 / 96.0)),
                                               static_cast<int>(std::lround(page.Height * 2540.0 / 96.0)));
    cups_page_header2_t header;
    if (!media || !cupsRasterInitPWGHeader(&header, const_cast<pwg_media_t*>(media), "srgb_8", dpi, dpi,
                                           "one-sided", nullptr))
      throw EPrinterError(std::string("Cannot describe the page for printing: ") + cupsLastErrorString());
    // The drawn page decides the raster's size, whatever the media rounding.
    header.cupsWidth = static_cast<unsigned>(bitmap->Width());
    header.cupsHeight = static_cast<unsigned>(bitmap->Height());
    // Three bytes per pixel, as the "srgb_8" colour space needs.
    header.cupsBytesPerLine = header.cupsWidth * 3;
    // Copies are also requested on the CUPS job in PrintToQueue; here they go into every page
    // header.
    header.NumCopies = static_cast<unsigned>(std::max(1, options.Copies));
    // Every header carries the page count of the whole range, not the number of the current page.
    header.cupsInteger[0] = static_cast<unsigned>(last - first + 1);  // total page count
    if (!cupsRasterWriteHeader2(raster, &header))
      throw EPrinterError("Cannot write the page header of page " + std::to_string(number));
    std::vector<unsigned char> row(header.cupsBytesPerLine);
    std::vector<TColor> colors(bitmap->Width());
    // Each colour's bytes are written low byte first, three per pixel, filling exactly
    // cupsBytesPerLine.
    for (int y = 0; y < bitmap->Height(); ++y) {
      bitmap->ReadRow(y, colors.data());
      for (int x = 0; x < bitmap->Width(); ++x) {
        row[3 * x] = static_cast<unsigned char>(colors[x] & 0xFF);
        row[3 * x + 1] = static_cast<unsigned char>((colors[x] >> 8) & 0xFF);
        row[3 * x + 2] = static_cast<unsigned char>((colors[x] >> 16) & 0xFF);
      }
      // A short write, including a failing WriteToServer, ends the document with EPrinterError.
      if (cupsRasterWritePixels(raster, row.data(), header.cupsBytesPerLine) != header.cupsBytesPerLine)
        throw EPrinterError("Cannot write page " + std::to_string(number));
    }
    // Counts only pages whose rows were all written; an exception leaves no count.
    ++written;
  }
  return written;
}

// Closes the descriptor on scope exit. In PrintToFile this happens after the raster stream, which
// lives inside the try block, has already been closed.
struct TFileDescriptor {
  int Fd = -1;
  ~TFileDescriptor() {
    if (Fd >= 0) ::close(Fd);
  }
};

// Sink for cupsRasterOpenIO: forwards raster bytes into the document started by cupsStartDocument
// on the default connection. Answering -1 makes the raster write fail, which WriteRaster turns
// into EPrinterError.
ssize_t WriteToServer(void*, unsigned char* buffer, size_t length) {
  return cupsWriteRequestData(CUPS_HTTP_DEFAULT, reinterpret_cast<const char*>(buffer), length) == HTTP_STATUS_CONTINUE
             ? static_cast<ssize_t>(length)
             : -1;
}

}  // namespace

std::vector<std::string> PrinterNames() {
  TDests dests;
  std::vector<std::string> names;
  for (int i = 0; i < dests.Count; ++i) names.push_back(DestName(dests.List[i]));
  return names;
}

// Empty when no destination is marked default.
std::string DefaultPrinterName() {
  TDests dests;
  for (int i = 0; i < dests.Count; ++i)
    if (dests.List[i].is_default) return DestName(dests.List[i]);
  return {};
}

std::string PrinterNameOf(int PrinterIndex) {
  // Any negative index means the default printer. Without a default the first destination is used,
  // and only an empty destination list throws.
  if (PrinterIndex < 0) {
    std::string name = DefaultPrinterName();
    if (name.empty()) {
      const auto names = PrinterNames();
      if (!names.empty()) return names.front();
      throw EPrinterError("No printer is installed");
    }
    return name;
  }
  const auto names = PrinterNames();
  if (PrinterIndex >= static_cast<int>(names.size()))
    throw EPrinterError("Printer index " + std::to_string(PrinterIndex) + " out of range (" +
                        std::to_string(names.size()) + " printers)");
  return names[PrinterIndex];
}

int PrintToFile(const TPageStore& Pages, const std::string& FileName, const TPrintJobOptions& Options) {
  TFileDescriptor file;
  // An existing file is truncated; a new one is created with mode 0644, reduced by the process
  // umask.
  file.Fd = ::open(FileName.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (file.Fd < 0) throw EPrinterError("Cannot create " + FileName + ": " + std::strerror(errno));
  try {
    TRaster raster(cupsRasterOpen(file.Fd, CUPS_RASTER_WRITE_PWG));
    if (!raster) throw EPrinterError("Cannot start a raster stream in " + FileName);
    return WriteRaster(raster.get(), Pages, Options);
  } catch (...) {
    ::unlink(FileName.c_str());
    throw;
  }
}

int PrintToQueue(const TPageStore& Pages, const std::string& Queue, const TPrintJobOptions& Options) {
  cups_option_t* options = nullptr;
  int count = cupsAddOption("copies", std::to_string(std::max(1, Options.Copies)).c_str(), 0, &options);
  const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, Queue.c_str(), Options.Title.c_str(), count, options);
  cupsFreeOptions(count, options);
  // When creation fails there is no job to cancel yet.
  if (job <= 0) throw EPrinterError("Cannot create a print job on " + Queue + ": " + cupsLastErrorString());
  try {
    if (cupsStartDocument(CUPS_HTTP_DEFAULT, Queue.c_str(), job, Options.Title.c_str(), "image/pwg-raster", 1) !=
        HTTP_STATUS_CONTINUE)
      throw EPrinterError("Cannot send the document to " + Queue + ": " + cupsLastErrorString());
    {
      // The block closes the raster at its end, flushing the stream before cupsFinishDocument ends
      // the document.
      TRaster raster(cupsRasterOpenIO(WriteToServer, nullptr, CUPS_RASTER_WRITE_PWG));
      if (!raster) throw EPrinterError("Cannot start a raster stream to " + Queue);
      WriteRaster(raster.get(), Pages, Options);
    }
    if (cupsFinishDocument(CUPS_HTTP_DEFAULT, Queue.c_str()) != IPP_STATUS_OK)
      throw EPrinterError("Printing on " + Queue + " failed: " + cupsLastErrorString());
  } catch (...) {
    // Any failure after the job exists cancels it, then the exception goes on.
    cupsCancelJob2(CUPS_HTTP_DEFAULT, Queue.c_str(), job, 0);
    throw;
  }
  return job;
}
