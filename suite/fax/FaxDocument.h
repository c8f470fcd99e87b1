#pragma once
// A fax document: page pictures (BMP, JPG, GIF or PNG files) as bilevel fax
// pages, written as one multi-page TIFF Class F file.
//
// Pages are 1728 dots wide at the 200 dpi the pictures are made at (the fax
// width at that resolution); a narrower picture is centred, a wider one is
// scaled down to the width. Dark pixels (luminance below half) print black.
#include <cstdint>
#include <string>
#include <vector>

#include "FaxSettings.h"

class TFaxDocument {
public:
  static constexpr int PageWidth = 1728;
  static constexpr int Resolution = 200;

  // Raises EOleError naming the file when it cannot be read as a picture.
  void AddPicture(const std::string& FileName);
  int PageCount() const { return static_cast<int>(FPages.size()); }
  void Clear() { FPages.clear(); }

  // Writes every page to FileName; raises EOleError with libtiff's reason
  // when the file cannot be written (a partial file is then removed).
  void SaveToFile(const std::string& FileName, TFaxCompression Compression) const;

private:
  static constexpr int RowBytes = PageWidth / 8;
  struct TPage {
    int Rows = 0;
    std::vector<std::uint8_t> Bits;  // RowBytes a row, most significant bit first, 1 black
  };
  std::vector<TPage> FPages;
};
