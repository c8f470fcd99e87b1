/*
 * Keeps a TBitmap's pixels as one byte vector of rows, each StrideFor bytes long, and converts
 * between those packed bytes and RGB TColor values. DecodePixel and EncodePixel are the only
 * places that read and write each format's layout, and GetPixel, SetPixel, ReadRow, WriteRow,
 * FillSpan, SetPixelFormat and Mask all go through them. Indexed formats map colours to palette
 * slots through NearestIndex, whose one-entry cache (FLastLookup, FLastIndex) is reset whenever
 * the palette or format changes. Allocate checks a new size before any storage is touched, so a
 * refused size throws EOutOfResources and leaves the bitmap unchanged. Loading and saving pass the
 * whole byte image through the BMP codec.
 */
#include "Bitmap.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>

#include "BinaryFile.h"
#include "BmpCodec.h"
#include "Canvas.h"
#include "Colors.h"

namespace {
// Larger bitmaps than this are refused rather than risking an overflow or
// exhausting memory on a corrupt size field.
constexpr long long MaxPixelBytes = 1LL << 30;

// Sixteen-colour palette used for pf4bit and as the first 16 entries of the pf8bit palette; the
// index order matters because stored pixels hold indices into it.
constexpr TColor Vga16[16] = {
    RGBColor(0, 0, 0),       RGBColor(128, 0, 0),   RGBColor(0, 128, 0),   RGBColor(128, 128, 0),
    RGBColor(0, 0, 128),     RGBColor(128, 0, 128), RGBColor(0, 128, 128), RGBColor(192, 192, 192),
    RGBColor(128, 128, 128), RGBColor(255, 0, 0),   RGBColor(0, 255, 0),   RGBColor(255, 255, 0),
    RGBColor(0, 0, 255),     RGBColor(255, 0, 255), RGBColor(0, 255, 255), RGBColor(255, 255, 255)};

// Widens 5- and 6-bit channels to 8 bits by repeating the top bits in the low ones, so the
// extremes map exactly: Expand5(31) = 248 | 7 = 255, Expand5(16) = 128 | 4 = 132, Expand6(63) =
// 252 | 3 = 255.
int Expand5(int v) { return (v << 3) | (v >> 2); }
int Expand6(int v) { return (v << 2) | (v >> 4); }

// Weighted squared RGB distance (red 3, green 4, blue 2) used to pick palette entries; the largest
// possible value, 255² × 9 = 585225, stays far below the 1 << 30 start value in NearestIndex.
int ColorDistance(TColor a, TColor b) {
  int dr = GetRValue(a) - GetRValue(b), dg = GetGValue(a) - GetGValue(b), db = GetBValue(a) - GetBValue(b);
  return dr * dr * 3 + dg * dg * 4 + db * db * 2;
}
}  // namespace

// pf15bit shares the 16-bit storage of pf16bit with its top bit unused, and pfDevice is stored
// like pf32bit; a value outside the enum also falls back to 32.
int BitsPerPixelOf(TPixelFormat format) {
  switch (format) {
    case pf1bit: return 1;
    case pf4bit: return 4;
    case pf8bit: return 8;
    case pf15bit:
    case pf16bit: return 16;
    case pf24bit: return 24;
    case pfDevice:
    case pf32bit: return 32;
  }
  return 32;
}

// Non-indexed formats get an empty palette, which DecodePixel reads as black and NearestIndex
// answers with index 0.
std::vector<TColor> DefaultPalette(TPixelFormat format) {
  switch (format) {
    case pf1bit: return {RGBColor(0, 0, 0), RGBColor(255, 255, 255)};
    case pf4bit: return {std::begin(Vga16), std::end(Vga16)};
    case pf8bit: {
      std::vector<TColor> palette(std::begin(Vga16), std::end(Vga16));
      // The pf8bit palette continues after the 16 VGA colours with a 6×6×6 colour cube in steps of
      // 51 (0, 51, … 255), 232 entries so far.
      for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
          for (int b = 0; b < 6; ++b) palette.push_back(RGBColor(r * 51, g * 51, b * 51));
      // Fills the remaining 24 slots with greys 10, 20, … 240, stopping exactly at 256 entries.
      for (int i = 1; palette.size() < 256; ++i) palette.push_back(RGBColor(i * 10, i * 10, i * 10));
      return palette;
    }
    default: return {};
  }
}

TBitmap::TBitmap() = default;

// Goes through Recreate, so a negative size becomes zero and a too large one throws from the
// constructor.
TBitmap::TBitmap(int width, int height, TPixelFormat format) { Recreate(width, height, format); }

TBitmap::~TBitmap() = default;

int TBitmap::BitsPerPixel() const { return BitsPerPixelOf(FFormat); }

// Rounds the bit width of a row up to whole 32-bit words: a 3-pixel pf24bit row is 72 bits, (72 +
// 31) / 32 = 3 words, 12 bytes; a 5-pixel pf1bit row still takes 4 bytes. The product is formed in
// 64 bits so a wide row cannot overflow before the division.
int TBitmap::StrideFor(int width, TPixelFormat format) const {
  long long bits = static_cast<long long>(width) * BitsPerPixelOf(format);
  return static_cast<int>(((bits + 31) / 32) * 4);
}

void TBitmap::Allocate(int width, int height, TPixelFormat format, std::vector<std::uint8_t>& bits) const {
  // The limit is checked as four bytes a pixel whatever the format, so the same pixel count is
  // refused for pf1bit as for pf32bit.
  if (width < 0 || height < 0 || static_cast<long long>(width) * height * 4 > MaxPixelBytes)
    throw EOutOfResources("Bitmap of " + std::to_string(width) + " x " + std::to_string(height) +
                          " pixels is too large");
  // New storage is all zero bytes, which decodes as palette index 0 or black.
  bits.assign(static_cast<std::size_t>(StrideFor(width, format)) * height, 0);
}

// Resets every attribute, not just the size: palette, transparency, alpha format and the lookup
// cache return to their defaults, and the canvas is destroyed, so a pointer from an earlier
// Canvas() call must not be used afterwards. Because Allocate uses vector assign, existing
// capacity is kept when the new image fits in it.
void TBitmap::Recreate(int width, int height, TPixelFormat format) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  Allocate(width, height, format, FBits);
  FPalette = DefaultPalette(format);
  FFormat = format;
  FWidth = width;
  FHeight = height;
  FStride = StrideFor(width, format);
  FTransparent = false;
  FTransparentMode = tmAuto;
  FTransparentColor = 0;
  FAlphaFormat = afIgnored;
  FCanvas.reset();
  FLastLookup = -1;
  FLastIndex = 0;
}

void TBitmap::SetSize(int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  // Returns before allocating when the clamped size is unchanged.
  if (width == FWidth && height == FHeight) return;
  std::vector<std::uint8_t> bits;
  Allocate(width, height, FFormat, bits);
  int stride = StrideFor(width, FFormat);
  int copyRows = std::min(height, FHeight);
  int copyBytes = std::min(stride, FStride);
  // When the width shrinks only the bytes holding the new width's pixels are copied, e.g. 10
  // pf4bit pixels take (40 + 7) / 8 = 5 bytes, so the new row's padding stays zero. When it grows,
  // the whole old row including its padding is copied and the new pixels to the right stay zero.
  if (width < FWidth) copyBytes = static_cast<int>((static_cast<long long>(width) * BitsPerPixel() + 7) / 8);
  for (int y = 0; y < copyRows; ++y)
    std::memcpy(bits.data() + static_cast<std::size_t>(y) * stride, FBits.data() + static_cast<std::size_t>(y) * FStride,
                copyBytes);
  // The swap comes only after the copy, so the old bits stay readable while copying and are freed
  // when the local vector goes out of scope.
  FBits.swap(bits);
  FWidth = width;
  FHeight = height;
  FStride = stride;
}

// Only the three indexed formats keep a palette; for the others the call is ignored. Entries
// beyond 2^bits (2, 16 or 256) are dropped, and each is passed through ColorToRGB so it compares
// directly with decoded pixel values.
void TBitmap::SetPalette(std::vector<TColor> palette) {
  if (FFormat != pf1bit && FFormat != pf4bit && FFormat != pf8bit) return;
  std::size_t limit = std::size_t{1} << BitsPerPixel();
  if (palette.size() > limit) palette.resize(limit);
  for (auto& c : palette) c = ColorToRGB(c);
  FPalette = std::move(palette);
  // The cached nearest index referred to the old palette.
  FLastLookup = -1;
}

std::uint8_t* TBitmap::ScanLine(int row) {
  // Rows are addressed as row × FStride with the top row at 0; an index outside [0, height) throws
  // instead of yielding a pointer past the storage.
  if (row < 0 || row >= FHeight) throw EInvalidGraphic("Scan line index out of range");
  return FBits.data() + static_cast<std::size_t>(row) * FStride;
}

const std::uint8_t* TBitmap::ScanLine(int row) const {
  if (row < 0 || row >= FHeight) throw EInvalidGraphic("Scan line index out of range");
  return FBits.data() + static_cast<std::size_t>(row) * FStride;
}

// Linear search for the palette entry with the smallest ColorDistance; ties keep the lower index,
// and an exact match ends the search early. The last colour and its answer are cached in the
// mutable fields, which pays off for runs of equal colours, and any palette change must reset
// FLastLookup to -1.
int TBitmap::NearestIndex(TColor rgb) const {
  if (rgb == FLastLookup) return FLastIndex;
  int best = 0, bestDistance = 1 << 30;
  for (std::size_t i = 0; i < FPalette.size(); ++i) {
    int d = ColorDistance(rgb, FPalette[i]);
    if (d < bestDistance) {
      bestDistance = d;
      best = static_cast<int>(i);
      if (d == 0) break;
    }
  }
  FLastLookup = rgb;
  FLastIndex = best;
  return best;
}

TColor TBitmap::DecodePixel(const std::uint8_t* row, int x) const {
  auto paletteAt = [this](int index) {
    // A stored index beyond a short palette reads as black instead of reading outside the vector.
    return index < static_cast<int>(FPalette.size()) ? FPalette[index] : RGBColor(0, 0, 0);
  };
  switch (FFormat) {
    // pf1bit packs eight pixels a byte, leftmost in the high bit: x = 10 reads byte 1, bit 7 − 2 =
    // 5. pf4bit keeps even columns in the high nibble.
    case pf1bit: return paletteAt((row[x >> 3] >> (7 - (x & 7))) & 1);
    case pf4bit: return paletteAt((x & 1) ? (row[x >> 1] & 0x0F) : (row[x >> 1] >> 4));
    case pf8bit: return paletteAt(row[x]);
    // The 16-bit formats are little-endian words; pf15bit is 5-5-5 with the top bit ignored,
    // pf16bit is 5-6-5.
    case pf15bit: {
      int v = row[x * 2] | (row[x * 2 + 1] << 8);
      return RGBColor(Expand5((v >> 10) & 31), Expand5((v >> 5) & 31), Expand5(v & 31));
    }
    case pf16bit: {
      int v = row[x * 2] | (row[x * 2 + 1] << 8);
      return RGBColor(Expand5((v >> 11) & 31), Expand6((v >> 5) & 63), Expand5(v & 31));
    }
    // Multi-byte pixels are stored blue, green, red; the fourth byte of pf32bit is alpha and is
    // not part of the returned colour.
    case pf24bit: return RGBColor(row[x * 3 + 2], row[x * 3 + 1], row[x * 3]);
    case pfDevice:
    case pf32bit: return RGBColor(row[x * 4 + 2], row[x * 4 + 1], row[x * 4]);
  }
  return 0;
}

void TBitmap::EncodePixel(std::uint8_t* row, int x, TColor rgb) const {
  int r = GetRValue(rgb), g = GetGValue(rgb), b = GetBValue(rgb);
  switch (FFormat) {
    case pf1bit: {
      std::uint8_t bit = static_cast<std::uint8_t>(0x80 >> (x & 7));
      // The bit is set whenever the nearest entry is not index 0, so with the default palette any
      // colour closer to white than to black becomes white.
      if (NearestIndex(rgb)) row[x >> 3] |= bit; else row[x >> 3] &= static_cast<std::uint8_t>(~bit);
      break;
    }
    case pf4bit: {
      int index = NearestIndex(rgb);
      // Two pixels share each byte, so the nibble of the other pixel is kept.
      std::uint8_t& byte = row[x >> 1];
      byte = (x & 1) ? static_cast<std::uint8_t>((byte & 0xF0) | index)
                     : static_cast<std::uint8_t>((byte & 0x0F) | (index << 4));
      break;
    }
    case pf8bit: row[x] = static_cast<std::uint8_t>(NearestIndex(rgb)); break;
    case pf15bit: {
      // Channels are truncated to their top bits, not rounded; decoding restores 0 and 255
      // exactly, since 31 widens back to 255.
      int v = ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3);
      row[x * 2] = static_cast<std::uint8_t>(v);
      row[x * 2 + 1] = static_cast<std::uint8_t>(v >> 8);
      break;
    }
    case pf16bit: {
      int v = ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3);
      row[x * 2] = static_cast<std::uint8_t>(v);
      row[x * 2 + 1] = static_cast<std::uint8_t>(v >> 8);
      break;
    }
    case pf24bit:
      row[x * 3] = static_cast<std::uint8_t>(b);
      row[x * 3 + 1] = static_cast<std::uint8_t>(g);
      row[x * 3 + 2] = static_cast<std::uint8_t>(r);
      break;
    case pfDevice:
    case pf32bit:
      row[x * 4] = static_cast<std::uint8_t>(b);
      row[x * 4 + 1] = static_cast<std::uint8_t>(g);
      row[x * 4 + 2] = static_cast<std::uint8_t>(r);
      // The alpha byte is always written as opaque; SetPixelFormat copies the source alpha over it
      // when both formats carry one.
      row[x * 4 + 3] = 255;
      break;
  }
}

TColor TBitmap::GetPixel(int x, int y) const {
  // -1 marks a coordinate outside the bitmap; no exception is thrown.
  if (x < 0 || y < 0 || x >= FWidth || y >= FHeight) return -1;
  return DecodePixel(FBits.data() + static_cast<std::size_t>(y) * FStride, x);
}

void TBitmap::SetPixel(int x, int y, TColor color) {
  if (x < 0 || y < 0 || x >= FWidth || y >= FHeight) return;
  // Colours go through ColorToRGB first, so EncodePixel and NearestIndex see plain RGB values.
  EncodePixel(FBits.data() + static_cast<std::size_t>(y) * FStride, x, ColorToRGB(color));
}

void TBitmap::ReadRow(int row, TColor* out) const {
  // out must hold Width() entries; the row index is checked by ScanLine, which throws when it is
  // out of range.
  const std::uint8_t* line = ScanLine(row);
  if (FFormat == pf24bit) {  // the page pictures' format, without a switch per pixel
    for (int x = 0; x < FWidth; ++x, line += 3) out[x] = RGBColor(line[2], line[1], line[0]);
    return;
  }
  for (int x = 0; x < FWidth; ++x) out[x] = DecodePixel(line, x);
}

void TBitmap::WriteRow(int row, const TColor* in, int firstColumn, int count) {
  std::uint8_t* line = ScanLine(row);
  // Clips the columns to [max(firstColumn, 0), min(Width, firstColumn + count)) and reads in[x −
  // firstColumn], so with a negative firstColumn the leading entries of in are skipped. Colours
  // are encoded as given, without ColorToRGB.
  int end = std::min(FWidth, firstColumn + count);
  for (int x = std::max(firstColumn, 0); x < end; ++x) EncodePixel(line, x, in[x - firstColumn]);
}

void TBitmap::FillSpan(int row, int firstColumn, int count, TColor color) {
  // The row is checked by ScanLine before the span is clipped, so an out-of-range row throws even
  // when the span turns out empty.
  std::uint8_t* line = ScanLine(row);
  const int begin = std::max(firstColumn, 0), end = std::min(FWidth, firstColumn + count);
  if (begin >= end) return;
  const TColor rgb = ColorToRGB(color);
  const int bytes = BitsPerPixel() / 8;
  // pf1bit and pf4bit pixels share bytes, so they are encoded one by one.
  if (bytes == 0) {
    for (int x = begin; x < end; ++x) EncodePixel(line, x, rgb);
    return;
  }
  // Encode once, then repeat the pixel's bytes along the span.
  EncodePixel(line, begin, rgb);
  std::uint8_t* p = line + static_cast<std::size_t>(begin) * bytes;
  const std::size_t total = static_cast<std::size_t>(end - begin) * bytes;
  // When every byte of the encoded pixel is the same, e.g. pf24bit white FF FF FF, one memset
  // covers the span.
  if (std::all_of(p + 1, p + bytes, [p](std::uint8_t b) { return b == p[0]; })) {
    std::memset(p, p[0], total);  // white, black and greys: one byte repeated
    return;
  }
  // Doubles the filled part until the span is full.
  for (std::size_t filled = bytes; filled < total; filled *= 2)
    std::memcpy(p + filled, p, std::min(filled, total - filled));
}

std::uint8_t TBitmap::GetAlpha(int x, int y) const {
  // Returns 0 outside the bitmap, 255 whenever the format has no alpha byte or the alpha format is
  // afIgnored, and the stored fourth byte only for pf32bit and pfDevice with afDefined.
  if (x < 0 || y < 0 || x >= FWidth || y >= FHeight) return 0;
  if ((FFormat != pf32bit && FFormat != pfDevice) || FAlphaFormat == afIgnored) return 255;
  return FBits[static_cast<std::size_t>(y) * FStride + static_cast<std::size_t>(x) * 4 + 3];
}

void TBitmap::SetPixelFormat(TPixelFormat format) {
  if (format == FFormat) return;
  // Converts into a temporary bitmap, so that EncodePixel works with the new format's default
  // palette and its own lookup cache while DecodePixel still reads the old format. Allocate throws
  // before anything changes if the size is refused.
  std::vector<std::uint8_t> bits;
  Allocate(FWidth, FHeight, format, bits);
  TBitmap target;
  target.FFormat = format;
  target.FPalette = DefaultPalette(format);
  target.FWidth = FWidth;
  target.FHeight = FHeight;
  target.FStride = StrideFor(FWidth, format);
  target.FBits.swap(bits);
  // Alpha survives only between the two 32-bit formats; any other conversion drops it and sets
  // afIgnored.
  bool keepAlpha = (FFormat == pf32bit || FFormat == pfDevice) && (format == pf32bit || format == pfDevice);
  for (int y = 0; y < FHeight; ++y) {
    const std::uint8_t* src = FBits.data() + static_cast<std::size_t>(y) * FStride;
    std::uint8_t* dst = target.FBits.data() + static_cast<std::size_t>(y) * target.FStride;
    for (int x = 0; x < FWidth; ++x) {
      target.EncodePixel(dst, x, DecodePixel(src, x));
      if (keepAlpha) dst[x * 4 + 3] = src[x * 4 + 3];
    }
  }
  // The old bits and palette end up in target and are freed with it.
  FBits.swap(target.FBits);
  FPalette.swap(target.FPalette);
  FFormat = format;
  FStride = target.FStride;
  FLastLookup = -1;
  if (!keepAlpha) FAlphaFormat = afIgnored;
}

TColor TBitmap::TransparentColor() const {
  // tmAuto reads the bottom-left pixel, which is in the last row because rows are stored top
  // first; an empty bitmap answers 0.
  if (FTransparentMode == tmFixed) return FTransparentColor;
  if (Empty()) return 0;
  return GetPixel(0, FHeight - 1);
}

void TBitmap::SetTransparentColor(TColor color) {
  // Setting a colour also switches the mode to tmFixed.
  FTransparentColor = ColorToRGB(color);
  FTransparentMode = tmFixed;
}

void TBitmap::Mask(TColor transparentColor) {
  // Builds a pf1bit image whose default palette makes bit 1 white. A bit is set only where the
  // decoded pixel equals the RGB key exactly, so the key must be a colour the current format
  // decodes to: in pf16bit a red of 250 reads back as 255 and never matches. Transparency settings
  // are kept; the format, palette and alpha format change.
  TColor key = ColorToRGB(transparentColor);
  TBitmap mask(FWidth, FHeight, pf1bit);
  for (int y = 0; y < FHeight; ++y) {
    const std::uint8_t* src = ScanLine(y);
    std::uint8_t* dst = mask.ScanLine(y);
    for (int x = 0; x < FWidth; ++x)
      if (DecodePixel(src, x) == key) dst[x >> 3] |= static_cast<std::uint8_t>(0x80 >> (x & 7));
  }
  FBits.swap(mask.FBits);
  FPalette.swap(mask.FPalette);
  FFormat = pf1bit;
  FStride = mask.FStride;
  FAlphaFormat = afIgnored;
  FLastLookup = -1;
}

TCanvas* TBitmap::Canvas() {
  // Created on first use and owned by the bitmap; Recreate destroys it.
  if (!FCanvas) FCanvas = std::make_unique<TCanvas>(this);
  return FCanvas.get();
}

void TBitmap::Assign(const TBitmap& source) {
  // Deep-copies pixels, palette and transparency settings; the canvas is neither shared nor
  // copied, and the lookup cache is reset because it described the old palette.
  if (&source == this) return;
  FWidth = source.FWidth;
  FHeight = source.FHeight;
  FFormat = source.FFormat;
  FStride = source.FStride;
  FBits = source.FBits;
  FPalette = source.FPalette;
  FTransparent = source.FTransparent;
  FTransparentMode = source.FTransparentMode;
  FTransparentColor = source.FTransparentColor;
  FAlphaFormat = source.FAlphaFormat;
  FLastLookup = -1;
}

void TBitmap::LoadFromFile(const std::string& fileName) {
  // Reads the whole file into memory and lets DecodeBmp replace this bitmap's contents.
  std::vector<std::uint8_t> data = ReadBinaryFile(fileName);
  DecodeBmp(data.data(), data.size(), *this);
}

void TBitmap::SaveToFile(const std::string& fileName) const { SaveBmpFile(*this, fileName); }

void TBitmap::LoadFromStream(std::istream& stream) {
  // Reads the stream to its end; the extra parentheses keep the declaration from parsing as a
  // function.
  std::vector<std::uint8_t> data((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
  DecodeBmp(data.data(), data.size(), *this);
}

void TBitmap::SaveToStream(std::ostream& stream) const {
  std::vector<std::uint8_t> data = EncodeBmp(*this);
  stream.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
  // A failed write leaves the stream in a failed state, which is reported as EInOutError.
  if (!stream) throw EInOutError("Stream write error");
}
