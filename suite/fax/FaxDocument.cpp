/*
 * Builds bilevel fax pages from picture files and writes them out as one multi-page
 * CCITT-compressed TIFF. AddPicture decodes a picture, scales it to fit the fixed page width,
 * centres it, and thresholds each pixel into a packed bit row stored in FPages. SaveToFile writes
 * each stored page as its own TIFF directory. libtiff's error messages are collected through an
 * open-options handler, and any message or failed call causes the partial file to be removed and
 * an error raised.
 */
#include "FaxDocument.h"

#include <tiffio.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <memory>

#include "Bitmap.h"
#include "Colors.h"
#include "Exceptions.h"
#include "Picture.h"
#include "StrUtils.h"

namespace {

// Uses the weighted luminance 0.299 R + 0.587 G + 0.114 B, scaled by 1000 to stay in integers. A
// grey of 127 gives 127000, below 128000, so it is dark; a grey of 128 is not.
bool IsDark(TColor Color) {
  return GetRValue(Color) * 299 + GetGValue(Color) * 587 + GetBValue(Color) * 114 < 128 * 1000;
}

// libtiff's messages for one file, kept instead of printed.
int KeepTiffMessage(TIFF*, void* UserData, const char* Module, const char* Format, va_list Args) {
  char Text[512];
  std::vsnprintf(Text, sizeof Text, Format, Args);
  auto& Messages = *static_cast<std::string*>(UserData);
  if (Messages.empty()) Messages = std::string(Module ? Module : "libtiff") + ": " + Text;
  return 1;
}

struct TTiffOptionsFree {
  void operator()(TIFFOpenOptions* Options) const { TIFFOpenOptionsFree(Options); }
};

}  // namespace

void TFaxDocument::AddPicture(const std::string& FileName) {
  TPicture Picture;
  try {
    Picture.LoadFromFile(FileName);
  } catch (const std::exception& E) {
    throw EOleError("ZNTFAX: cannot read the fax page " + FileName + ": " + E.what());
  }
  const TBitmap& Bitmap = *Picture.Bitmap();
  if (Bitmap.Empty()) throw EOleError("ZNTFAX: the fax page " + FileName + " holds no picture");

  // Pictures are never enlarged. A 3456-dot-wide picture gets Scale 0.5 and becomes 1728 wide with
  // half its rows; an 800-dot picture keeps Scale 1.
  const double Scale = std::min(1.0, static_cast<double>(PageWidth) / Bitmap.Width());
  const int Width = std::max(1, static_cast<int>(std::lround(Bitmap.Width() * Scale)));
  // Centres a narrower picture. For a width of 800, Left is (1728 - 800) / 2 = 464.
  const int Left = (PageWidth - Width) / 2;
  TPage Page;
  Page.Rows = std::max(1, static_cast<int>(std::lround(Bitmap.Height() * Scale)));
  Page.Bits.assign(static_cast<std::size_t>(Page.Rows) * RowBytes, 0);
  std::vector<TColor> Source(Bitmap.Width());
  for (int Row = 0; Row < Page.Rows; ++Row) {
    // Nearest-neighbour sampling: each target row reads source row Row / Scale. The min clamps
    // rounding at the last row.
    Bitmap.ReadRow(std::min(Bitmap.Height() - 1, static_cast<int>(Row / Scale)), Source.data());
    std::uint8_t* Target = &Page.Bits[static_cast<std::size_t>(Row) * RowBytes];
    for (int x = 0; x < Width; ++x) {
      const int SourceX = std::min(Bitmap.Width() - 1, static_cast<int>(x / Scale));
      // Bits are packed most significant first. Dot 464 lands in byte 58 under mask 0x80, and dot
      // 465 under 0x40.
      if (IsDark(Source[SourceX])) Target[(Left + x) / 8] |= static_cast<std::uint8_t>(0x80 >> ((Left + x) % 8));
    }
  }
  FPages.push_back(std::move(Page));
}

void TFaxDocument::SaveToFile(const std::string& FileName, TFaxCompression Compression) const {
  std::string Messages;
  // Messages is declared first, so it outlives the options and the open TIFF handle, both of which
  // refer to it.
  const std::unique_ptr<TIFFOpenOptions, TTiffOptionsFree> Options(TIFFOpenOptionsAlloc());
  TIFFOpenOptionsSetErrorHandlerExtR(Options.get(), KeepTiffMessage, &Messages);
  TIFF* Tiff = TIFFOpenExt(FileName.c_str(), "w", Options.get());
  if (!Tiff) throw EOleError("ZNTFAX: cannot create " + FileName + (Messages.empty() ? "" : " (" + Messages + ")"));

  bool Written = true;
  const int Total = PageCount();
  // Both loops stop at the first failed write, so later pages are not attempted.
  for (int Index = 0; Written && Index < Total; ++Index) {
    const TPage& Page = FPages[Index];
    TIFFSetField(Tiff, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
    TIFFSetField(Tiff, TIFFTAG_IMAGEWIDTH, PageWidth);
    TIFFSetField(Tiff, TIFFTAG_IMAGELENGTH, Page.Rows);
    TIFFSetField(Tiff, TIFFTAG_BITSPERSAMPLE, 1);
    TIFFSetField(Tiff, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(Tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    // MinIsWhite makes a stored 1 bit mean black, which matches the page bits built by AddPicture.
    TIFFSetField(Tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
    // Fax data travels least significant bit first; libtiff reverses the
    // coded bytes for it.
    TIFFSetField(Tiff, TIFFTAG_FILLORDER, FILLORDER_LSB2MSB);
    TIFFSetField(Tiff, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    TIFFSetField(Tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    TIFFSetField(Tiff, TIFFTAG_XRESOLUTION, static_cast<float>(Resolution));
    TIFFSetField(Tiff, TIFFTAG_YRESOLUTION, static_cast<float>(Resolution));
    // Each page is written as a single strip holding all of its rows.
    TIFFSetField(Tiff, TIFFTAG_ROWSPERSTRIP, Page.Rows);
    // The page number is zero-based and is paired with the total number of pages.
    TIFFSetField(Tiff, TIFFTAG_PAGENUMBER, Index, Total);
    TIFFSetField(Tiff, TIFFTAG_SOFTWARE, "ZNTFAX");
    if (Compression == TFaxCompression::G3) {
      TIFFSetField(Tiff, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX3);
      TIFFSetField(Tiff, TIFFTAG_GROUP3OPTIONS, GROUP3OPT_FILLBITS);
    } else {
      TIFFSetField(Tiff, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
      TIFFSetField(Tiff, TIFFTAG_GROUP4OPTIONS, 0);
    }
    std::vector<std::uint8_t> Line(RowBytes);
    for (int Row = 0; Written && Row < Page.Rows; ++Row) {
      // libtiff may code the row in place, so it gets a copy.
      std::copy_n(&Page.Bits[static_cast<std::size_t>(Row) * RowBytes], RowBytes, Line.begin());
      Written = TIFFWriteScanline(Tiff, Line.data(), Row, 0) == 1;
    }
    Written = Written && TIFFWriteDirectory(Tiff) == 1;
  }
  TIFFClose(Tiff);
  // A message recorded by libtiff also counts as failure, even when every call reported success.
  if (!Written || !Messages.empty()) {
    std::remove(FileName.c_str());
    throw EOleError("ZNTFAX: cannot write " + FileName + (Messages.empty() ? "" : " (" + Messages + ")"));
  }
}
