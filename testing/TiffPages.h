#pragma once
// The pages of a TIFF file as libtiff reads them back: size, resolution,
// coding and the black dots of each page, for the fax tests. A test binary
// that includes it links libtiff.
#include <tiffio.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

struct TTiffPage {
  std::uint32_t Width = 0, Length = 0;
  float XResolution = 0, YResolution = 0;
  std::uint16_t ResolutionUnit = 0, Compression = 0, Photometric = 0, BitsPerSample = 0;
  std::uint16_t PageNumber = 0, PageTotal = 0;
  long BlackDots = 0;  // set bits of a white-is-zero page
  std::vector<std::vector<std::uint8_t>> Rows;  // as read, one bit a dot
  // The black dots of row Row between columns [From, To).
  long BlackIn(std::uint32_t Row, std::uint32_t From, std::uint32_t To) const {
    long Count = 0;
    for (std::uint32_t x = From; x < To; ++x) Count += (Rows[Row][x / 8] >> (7 - x % 8)) & 1;
    return Count;
  }
};

// Empty when the file cannot be read as TIFF.
inline std::vector<TTiffPage> ReadTiffPages(const std::string& File) {
  std::vector<TTiffPage> Pages;
  TIFF* Tiff = TIFFOpen(File.c_str(), "r");
  if (!Tiff) return Pages;
  do {
    TTiffPage Page;
    TIFFGetField(Tiff, TIFFTAG_IMAGEWIDTH, &Page.Width);
    TIFFGetField(Tiff, TIFFTAG_IMAGELENGTH, &Page.Length);
    TIFFGetField(Tiff, TIFFTAG_XRESOLUTION, &Page.XResolution);
    TIFFGetField(Tiff, TIFFTAG_YRESOLUTION, &Page.YResolution);
    TIFFGetFieldDefaulted(Tiff, TIFFTAG_RESOLUTIONUNIT, &Page.ResolutionUnit);
    TIFFGetField(Tiff, TIFFTAG_COMPRESSION, &Page.Compression);
    TIFFGetField(Tiff, TIFFTAG_PHOTOMETRIC, &Page.Photometric);
    TIFFGetFieldDefaulted(Tiff, TIFFTAG_BITSPERSAMPLE, &Page.BitsPerSample);
    TIFFGetField(Tiff, TIFFTAG_PAGENUMBER, &Page.PageNumber, &Page.PageTotal);
    std::vector<std::uint8_t> Line(TIFFScanlineSize(Tiff));
    for (std::uint32_t Row = 0; Row < Page.Length; ++Row) {
      if (TIFFReadScanline(Tiff, Line.data(), Row, 0) != 1) break;
      for (const std::uint8_t Byte : Line) Page.BlackDots += std::popcount(Byte);
      Page.Rows.push_back(Line);
    }
    Pages.push_back(std::move(Page));
  } while (TIFFReadDirectory(Tiff));
  TIFFClose(Tiff);
  return Pages;
}
