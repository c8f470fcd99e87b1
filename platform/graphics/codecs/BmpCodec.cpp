/*
 * Converts between TBitmap and BMP bytes. BmpHeaders builds everything that comes before the pixel
 * rows: the file header, a 40-byte info header, the 5-6-5 masks for pf16bit, and a palette for
 * formats of 8 bits or fewer. EncodeBmp appends each scan line after those headers. SaveBmpFile
 * passes the same headers and rows as separate spans to one WriteBinaryFile call, so the rows are
 * not first copied into one buffer. DecodeBmp checks the header, picks a pixel format, and reads
 * the palette and rows into a local bitmap. It assigns to the caller's bitmap only at the end, so
 * any throw leaves the caller's bitmap unchanged.
 */
#include "BmpCodec.h"

#include <cstring>

#include "BinaryFile.h"
#include "Bitmap.h"
#include "Colors.h"

namespace {
// Values of the compression field at info-header offset 16: uncompressed rows, or rows described
// by colour masks.
constexpr std::uint32_t BI_RGB = 0;
constexpr std::uint32_t BI_BITFIELDS = 3;

// Writes little-endian, low byte first: 0x1234 goes out as 34 12.
void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}
// Reads little-endian from p. The caller must already know that 2 (or 4) bytes are there.
std::uint32_t Get16(const std::uint8_t* p) { return p[0] | (p[1] << 8); }
std::uint32_t Get32(const std::uint8_t* p) { return Get16(p) | (Get16(p + 2) << 16); }

// Never returns, so every check that calls it ends the decode.
[[noreturn]] void Invalid(const char* why) { throw EInvalidGraphic(std::string("Bitmap image is not valid: ") + why); }

// Everything before the rows.
std::vector<std::uint8_t> BmpHeaders(const TBitmap& bitmap) {
  const TPixelFormat format = bitmap.PixelFormat();
  const int bpp = bitmap.BitsPerPixel();
  const bool indexed = bpp <= 8;
  const bool bitfields = format == pf16bit;
  // An indexed format writes a full table of 2^bpp entries whatever the palette holds: 8 bits
  // gives 256 entries.
  const std::uint32_t colors = indexed ? (1u << bpp) : 0;
  // For example, pf8bit gives 14 + 40 + 1024 = 1078 bytes, pf16bit gives 14 + 40 + 12 = 66, and 24
  // or 32 bits gives 54.
  const std::uint32_t headerBytes = 14 + 40 + (bitfields ? 12 : 0) + colors * 4;
  // Assumes the file's padded row length equals the bitmap's own RowBytes, because the rows are
  // later copied byte for byte.
  const std::uint32_t imageBytes = static_cast<std::uint32_t>(bitmap.RowBytes()) * bitmap.Height();

  std::vector<std::uint8_t> out;
  out.reserve(headerBytes);
  out.push_back('B');
  out.push_back('M');
  // The file header holds the total file size, a reserved zero and the offset of the first row.
  // The offset equals headerBytes, since the rows follow the headers directly.
  Put32(out, headerBytes + imageBytes);
  Put32(out, 0);
  Put32(out, headerBytes);
  Put32(out, 40);
  Put32(out, static_cast<std::uint32_t>(bitmap.Width()));
  // A positive height tells readers that rows are stored bottom-up.
  Put32(out, static_cast<std::uint32_t>(bitmap.Height()));
  Put16(out, 1);
  Put16(out, static_cast<std::uint32_t>(bpp));
  Put32(out, bitfields ? BI_BITFIELDS : BI_RGB);
  Put32(out, imageBytes);
  Put32(out, 3780);  // 96 dpi in pixels per metre
  Put32(out, 3780);
  // Colours used equals the table length; the "important colours" field that follows is left at 0.
  Put32(out, colors);
  Put32(out, 0);
  if (bitfields) {
    Put32(out, 0xF800);
    Put32(out, 0x07E0);
    Put32(out, 0x001F);
  }
  const auto& palette = bitmap.Palette();
  for (std::uint32_t i = 0; i < colors; ++i) {
    // Entries past the end of the palette are written as zero bytes. Each entry is stored blue,
    // green, red, then a zero byte.
    TColor c = i < palette.size() ? palette[i] : 0;
    out.push_back(static_cast<std::uint8_t>(GetBValue(c)));
    out.push_back(static_cast<std::uint8_t>(GetGValue(c)));
    out.push_back(static_cast<std::uint8_t>(GetRValue(c)));
    out.push_back(0);
  }
  return out;
}
}  // namespace

std::vector<std::uint8_t> EncodeBmp(const TBitmap& bitmap) {
  std::vector<std::uint8_t> out = BmpHeaders(bitmap);
  out.reserve(out.size() + static_cast<std::size_t>(bitmap.RowBytes()) * bitmap.Height());
  // BMP rows run bottom-up, so the bitmap's last row goes first.
  for (int y = bitmap.Height() - 1; y >= 0; --y) {
    const std::uint8_t* row = bitmap.ScanLine(y);
    out.insert(out.end(), row, row + bitmap.RowBytes());
  }
  return out;
}

void SaveBmpFile(const TBitmap& bitmap, const std::string& fileName) {
  const std::vector<std::uint8_t> headers = BmpHeaders(bitmap);
  // The spans point into the local headers and the bitmap's own rows; both outlive the
  // WriteBinaryFile call.
  std::vector<TByteSpan> pieces{{headers.data(), headers.size()}};
  const std::size_t rowBytes = static_cast<std::size_t>(bitmap.RowBytes());
  for (int y = bitmap.Height() - 1; y >= 0; --y) pieces.push_back({bitmap.ScanLine(y), rowBytes});
  WriteBinaryFile(fileName, pieces);
}

void DecodeBmp(const std::uint8_t* data, std::size_t size, TBitmap& bitmap) {
  // 26 bytes is the 14-byte file header plus the smallest (12-byte) info header.
  if (size < 14 + 12 || data[0] != 'B' || data[1] != 'M') Invalid("no BMP signature");
  const std::uint32_t pixelOffset = Get32(data + 10);
  const std::uint8_t* info = data + 14;
  const std::uint32_t infoSize = Get32(info);
  // Accepts the 12-byte core header, or any header of 40 bytes or more. The fields read below sit
  // at the same offsets in all the larger headers.
  if (infoSize != 12 && infoSize < 40) Invalid("unknown header");
  // Widened to 64 bits so that a huge infoSize cannot wrap the sum.
  if (14 + static_cast<std::uint64_t>(infoSize) > size) Invalid("truncated header");

  long long width, height;
  std::uint32_t bpp, compression = BI_RGB, usedColors = 0;
  std::size_t paletteEntrySize = 4;
  // The core header has a 16-bit unsigned width, a 16-bit signed height and 3-byte palette
  // entries, and never any compression.
  if (infoSize == 12) {
    width = Get16(info + 4);
    height = static_cast<std::int16_t>(Get16(info + 6));
    bpp = Get16(info + 10);
    paletteEntrySize = 3;
  } else {
    width = static_cast<std::int32_t>(Get32(info + 4));
    height = static_cast<std::int32_t>(Get32(info + 8));
    bpp = Get16(info + 14);
    compression = Get32(info + 16);
    usedColors = Get32(info + 32);
  }
  // A negative height marks rows stored top-down. For example, a height of -2 gives topDown = true
  // and height = 2.
  const bool topDown = height < 0;
  if (topDown) height = -height;
  // The size is checked after the sign has been removed, so both storage orders get the same
  // limits.
  if (width <= 0 || height <= 0 || width > 65535 || height > 65535) Invalid("bad size");

  TPixelFormat format;
  switch (bpp) {
    case 1: format = pf1bit; break;
    case 4: format = pf4bit; break;
    case 8: format = pf8bit; break;
    // 16 bits with no masks means 5-5-5.
    case 16: format = pf15bit; break;
    case 24: format = pf24bit; break;
    case 32: format = pf32bit; break;
    // Invalid does not return, so format is always set after the switch.
    default: Invalid("unsupported bit depth");
  }
  if (compression == BI_BITFIELDS && (bpp == 16 || bpp == 32)) {
    // The masks follow a 40-byte header, or sit inside the larger headers.
    if (14 + 40 + 12 > size) Invalid("truncated masks");
    // The masks are read at info+40 whatever the header size, which is where both a 40-byte header
    // and the larger ones keep them.
    const std::uint8_t* masks = info + 40;
    std::uint32_t r = Get32(masks), g = Get32(masks + 4), b = Get32(masks + 8);
    // Masks 5-6-5 give pf16bit and 5-5-5 gives pf15bit. For 32 bits only the plain 8-8-8 masks are
    // accepted, and the format stays pf32bit.
    if (bpp == 16 && r == 0xF800 && g == 0x07E0 && b == 0x001F) format = pf16bit;
    else if (bpp == 16 && r == 0x7C00 && g == 0x03E0 && b == 0x001F) format = pf15bit;
    else if (!(bpp == 32 && r == 0xFF0000 && g == 0xFF00 && b == 0xFF)) Invalid("unsupported colour masks");
  } else if (compression != BI_RGB) {
    Invalid("compressed bitmaps are not supported");
  }

  // Decodes into a local bitmap, which reaches the caller only through the Assign at the end.
  TBitmap decoded(static_cast<int>(width), static_cast<int>(height), format);
  if (bpp <= 8) {
    // A "colours used" of 0 means a full table: 4 bits gives 16 entries. A larger count than 2^bpp
    // is refused.
    std::uint32_t count = usedColors ? usedColors : (1u << bpp);
    if (count > (1u << bpp)) Invalid("bad palette size");
    std::uint64_t paletteStart = 14 + static_cast<std::uint64_t>(infoSize) +
                                 (compression == BI_BITFIELDS && infoSize == 40 ? 12 : 0);
    if (paletteStart + count * paletteEntrySize > size) Invalid("truncated palette");
    std::vector<TColor> palette;
    for (std::uint32_t i = 0; i < count; ++i) {
      const std::uint8_t* e = data + paletteStart + i * paletteEntrySize;
      // Palette entries are stored blue, green, red; a 4-byte entry's fourth byte is skipped.
      palette.push_back(RGBColor(e[2], e[1], e[0]));
    }
    decoded.SetPalette(std::move(palette));
  }
  const std::uint64_t stride = static_cast<std::uint64_t>(decoded.RowBytes());
  // All in 64 bits so that a large offset or height cannot wrap past size.
  if (pixelOffset + stride * static_cast<std::uint64_t>(height) > size) Invalid("truncated pixel data");
  for (long long y = 0; y < height; ++y) {
    // For a bottom-up file, bitmap row y comes from file row height-1-y. With height 3, row 0 is
    // read from file row 2.
    long long fileRow = topDown ? y : height - 1 - y;
    std::memcpy(decoded.ScanLine(static_cast<int>(y)), data + pixelOffset + fileRow * stride, stride);
  }
  // Reached only when every check has passed.
  bitmap.Assign(decoded);
}
