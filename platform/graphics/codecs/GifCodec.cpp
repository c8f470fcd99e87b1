/*
 * Writes a TBitmap as a single-frame GIF through giflib, and decodes a GIF's first frame. Quantise
 * reads every pixel as a TColor. If it finds at most 256 distinct colours it uses them exactly.
 * Otherwise it gives grey pixels their own entries and shares the remaining entries among coloured
 * pixels by MedianCut over a 15-bit histogram. EncodeGif pads that palette to a power of two and
 * writes one row of indices at a time through AppendOutput into a vector. DecodeGif reads from
 * memory through ReadInput, fills the logical screen with a background colour, paints the frame's
 * pixels over it, and assigns the result only on success.
 */
#include "GifCodec.h"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "Bitmap.h"
#include "Colors.h"

namespace {

// Palette entries for the grey levels of a page's text beside its pictures.
constexpr std::size_t kGreyLevels = 128;

// A pixel counts as grey when all three channels are equal, so RGB(128,128,128) does and
// RGB(128,128,129) does not.
bool IsNeutral(TColor c) { return GetRValue(c) == GetGValue(c) && GetGValue(c) == GetBValue(c); }

// Keeps the top 5 bits of each channel, as red<<10 | green<<5 | blue, giving 0 to 32767.
// RGB(255,128,0) lands in bin 31<<10 | 16<<5 | 0 = 32256.
int Bin(TColor c) { return ((GetRValue(c) >> 3) << 10) | ((GetGValue(c) >> 3) << 5) | (GetBValue(c) >> 3); }

struct TBox {
  std::vector<int> Bins;  // histogram bins in this box
  // The number of pixels falling in the box's bins.
  long long Weight = 0;
};

// Median cut over the 15-bit histogram: split the heaviest box along its
// widest channel at the weighted median until there are enough boxes.
std::vector<TColor> MedianCut(const std::vector<long long>& histogram, const std::vector<std::array<long long, 3>>& sums,
                              std::size_t colors) {
  // Starts with one box holding every non-empty bin. When no bin is used, that single box stays
  // empty and the result is one black entry.
  std::vector<TBox> boxes(1);
  for (int b = 0; b < 32768; ++b)
    if (histogram[b]) {
      boxes[0].Bins.push_back(b);
      boxes[0].Weight += histogram[b];
    }
  // ch 0 is red (bits 10 to 14), 1 is green, 2 is blue.
  auto channel = [](int bin, int ch) { return (bin >> (10 - 5 * ch)) & 31; };
  while (boxes.size() < colors) {
    // A box with one bin ranks as -1, so it is chosen only when no box can split. The loop then
    // stops and returns fewer colours than asked for.
    auto it = std::max_element(boxes.begin(), boxes.end(), [](const TBox& a, const TBox& b) {
      return (a.Bins.size() > 1 ? a.Weight : -1) < (b.Bins.size() > 1 ? b.Weight : -1);
    });
    if (it->Bins.size() < 2) break;
    int widest = 0, widestRange = -1;
    for (int ch = 0; ch < 3; ++ch) {
      int lo = 31, hi = 0;
      for (int bin : it->Bins) {
        lo = std::min(lo, channel(bin, ch));
        hi = std::max(hi, channel(bin, ch));
      }
      // The strict > gives ties to the earlier channel, red before green before blue.
      if (hi - lo > widestRange) {
        widestRange = hi - lo;
        widest = ch;
      }
    }
    std::sort(it->Bins.begin(), it->Bins.end(), [&](int a, int b) { return channel(a, widest) < channel(b, widest); });
    // Walks the sorted bins until at least half the weight has been passed. cut stays between 1
    // and size-1, so both halves keep a bin. Weights 5,1,1,1 give half = 4; the first bin reaches
    // 5, so cut = 1.
    long long half = it->Weight / 2, running = 0;
    std::size_t cut = 1;
    for (std::size_t i = 0; i + 1 < it->Bins.size(); ++i) {
      running += histogram[it->Bins[i]];
      cut = i + 1;
      if (running >= half) break;
    }
    TBox upper;
    upper.Bins.assign(it->Bins.begin() + static_cast<std::ptrdiff_t>(cut), it->Bins.end());
    it->Bins.resize(cut);
    for (int bin : upper.Bins) upper.Weight += histogram[bin];
    it->Weight -= upper.Weight;
    boxes.push_back(std::move(upper));
  }
  std::vector<TColor> palette;
  for (const TBox& box : boxes) {
    long long r = 0, g = 0, b = 0;
    for (int bin : box.Bins) {
      r += sums[bin][0];
      g += sums[bin][1];
      b += sums[bin][2];
    }
    // Each entry is the pixel-weighted mean colour of its box. The max guards only the empty box
    // case.
    long long w = std::max<long long>(box.Weight, 1);
    palette.push_back(RGBColor(static_cast<int>(r / w), static_cast<int>(g / w), static_cast<int>(b / w)));
  }
  return palette;
}

// Picks the smallest squared distance with weights 3:4:2 for red, green and blue. Ties keep the
// lower index, and an empty palette gives 0.
int Nearest(const std::vector<TColor>& palette, TColor c) {
  int best = 0;
  long long bestDistance = -1;
  for (std::size_t i = 0; i < palette.size(); ++i) {
    long long dr = GetRValue(c) - GetRValue(palette[i]), dg = GetGValue(c) - GetGValue(palette[i]),
              db = GetBValue(c) - GetBValue(palette[i]);
    long long d = dr * dr * 3 + dg * dg * 4 + db * db * 2;
    if (bestDistance < 0 || d < bestDistance) {
      bestDistance = d;
      best = static_cast<int>(i);
    }
  }
  return best;
}

// The palette and each pixel's index into it.
struct TQuantised {
  std::vector<TColor> Palette;
  // One palette index per pixel, row after row, width * height in all.
  std::vector<std::uint8_t> Indices;
};

TQuantised Quantise(const TBitmap& bitmap) {
  const int w = bitmap.Width(), h = bitmap.Height();
  std::vector<TColor> pixels(static_cast<std::size_t>(w) * h);
  for (int y = 0; y < h; ++y) bitmap.ReadRow(y, pixels.data() + static_cast<std::size_t>(y) * w);
  TQuantised q;
  q.Indices.resize(pixels.size());
  // Pages are mostly runs of one colour: a pixel like the one before it
  // needs no look-up.
  std::map<TColor, int> exact;
  TColor last = -1;
  for (TColor c : pixels) {
    if (c == last) continue;
    last = c;
    // Stops counting as soon as 257 distinct colours are known, which is already enough to rule
    // out the exact palette.
    if (exact.size() > 256) break;
    exact.emplace(c, 0);
  }
  if (exact.size() <= 256) {
    // Palette entries come in ascending TColor order, the map's order, and each colour records its
    // index.
    for (auto& [color, index] : exact) {
      index = static_cast<int>(q.Palette.size());
      q.Palette.push_back(color);
    }
    last = -1;
    int lastIndex = 0;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
      if (pixels[i] != last) {
        last = pixels[i];
        lastIndex = exact[last];
      }
      q.Indices[i] = static_cast<std::uint8_t>(lastIndex);
    }
    return q;
  }
  // Text pages: black or grey text anti-aliased on white gives grey pixels.
  // They keep entries of their own, exact up to 128 levels and otherwise on
  // 128 even steps from black to white (off by one level at most), so text
  // edges and flat areas stay as drawn; the coloured rest (pictures) shares
  // the remaining entries through median cut.
  std::array<bool, 256> greyUsed{};
  // Counts distinct grey levels by their shared channel value.
  std::size_t greys = 0;
  for (TColor c : pixels)
    if (IsNeutral(c) && !greyUsed[GetRValue(c)]) {
      greyUsed[GetRValue(c)] = true;
      ++greys;
    }
  std::array<int, 256> greyIndex;
  greyIndex.fill(-1);
  std::map<int, int> entryOfLevel;
  for (int level = 0; level < 256; ++level) {
    if (!greyUsed[level]) continue;
    // With 128 levels or fewer, each level keeps itself. Otherwise a level snaps to the nearest of
    // 128 even steps. Level 100 gives round(100*127/255) = 50 and then round(50*255/127) = 100;
    // level 101 also gives 50 and so shares 100.
    const int kept = greys <= kGreyLevels ? level
                                          : static_cast<int>(std::lround(std::lround(level * (kGreyLevels - 1) / 255.0) *
                                                                         255.0 / (kGreyLevels - 1)));
    // Levels that snap to the same value share one entry. Either way grey takes at most 128
    // entries, which leaves at least 128 for colour.
    auto [entry, added] = entryOfLevel.emplace(kept, static_cast<int>(q.Palette.size()));
    if (added) q.Palette.push_back(RGBColor(kept, kept, kept));
    greyIndex[level] = entry->second;
  }
  auto isGrey = [](TColor c) { return IsNeutral(c); };

  // Only coloured pixels are binned. sums keep per-bin channel totals so that a bin's mean colour
  // can be taken later.
  std::vector<long long> histogram(32768, 0);
  std::vector<std::array<long long, 3>> sums(32768, {0, 0, 0});
  for (TColor c : pixels) {
    if (isGrey(c)) continue;
    int b = Bin(c);
    ++histogram[b];
    sums[b][0] += GetRValue(c);
    sums[b][1] += GetGValue(c);
    sums[b][2] += GetBValue(c);
  }
  const std::vector<TColor> cut = MedianCut(histogram, sums, 256 - q.Palette.size());
  q.Palette.insert(q.Palette.end(), cut.begin(), cut.end());
  std::vector<int> binIndex(32768, -1);
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    if (isGrey(pixels[i])) {
      q.Indices[i] = static_cast<std::uint8_t>(greyIndex[GetRValue(pixels[i])]);
      continue;
    }
    int b = Bin(pixels[i]);
    // Each bin is matched once, by its mean colour, against the whole palette including the greys;
    // the result is cached for every later pixel in that bin.
    if (binIndex[b] < 0) {
      const auto& s = sums[b];
      binIndex[b] = Nearest(q.Palette, RGBColor(static_cast<int>(s[0] / histogram[b]), static_cast<int>(s[1] / histogram[b]),
                                                static_cast<int>(s[2] / histogram[b])));
    }
    q.Indices[i] = static_cast<std::uint8_t>(binIndex[b]);
  }
  return q;
}

// giflib's write callback. UserData is the output vector given to EGifOpen, and returning the full
// length reports success.
int AppendOutput(GifFileType* gif, const GifByteType* data, int length) {
  static_cast<std::vector<std::uint8_t>*>(gif->UserData)->insert(
      static_cast<std::vector<std::uint8_t>*>(gif->UserData)->end(), data, data + length);
  return length;
}

struct TMapFree {
  void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};

// Reading state for ReadInput over the caller's buffer; Position only moves forward.
struct TMemoryInput {
  const std::uint8_t* Data;
  std::size_t Size;
  std::size_t Position;
};

int ReadInput(GifFileType* gif, GifByteType* out, int length) {
  auto* in = static_cast<TMemoryInput*>(gif->UserData);
  // Near the end of the data it copies what is left and reports the shorter count; at the end it
  // reports 0.
  std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(length), in->Size - in->Position);
  std::memcpy(out, in->Data + in->Position, n);
  in->Position += n;
  return static_cast<int>(n);
}

// Closes the decoder on every path out of DecodeGif, ignoring the close error.
struct TGifClose {
  void operator()(GifFileType* gif) const {
    int error = 0;
    DGifCloseFile(gif, &error);
  }
};

}  // namespace

bool IsGifData(const std::uint8_t* data, std::size_t size) {
  // Requires the six signature bytes to be present, but compares only the first four.
  return size >= 6 && std::memcmp(data, "GIF8", 4) == 0;
}

void DecodeGif(const std::uint8_t* data, std::size_t size, TBitmap& bitmap) {
  if (!IsGifData(data, size)) throw EInvalidGraphic("Not a GIF picture");
  TMemoryInput input{data, size, 0};
  int error = 0;
  std::unique_ptr<GifFileType, TGifClose> gif(DGifOpen(&input, ReadInput, &error));
  if (!gif) throw EInvalidGraphic(std::string("GIF picture is not valid: ") + GifErrorString(error));
  // Every frame is read into memory, but only the first one is used.
  if (DGifSlurp(gif.get()) != GIF_OK || gif->ImageCount < 1)
    throw EInvalidGraphic(std::string("GIF picture is not valid: ") + GifErrorString(gif->Error));
  const SavedImage& frame = gif->SavedImages[0];
  const GifImageDesc& desc = frame.ImageDesc;
  // A frame's local colour table takes precedence over the global one.
  const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
  if (!map || gif->SWidth <= 0 || gif->SHeight <= 0) throw EInvalidGraphic("GIF picture has no colours");
  GraphicsControlBlock control{};
  // Starts with no transparent colour. The result of the call that follows is not checked.
  control.TransparentColor = NO_TRANSPARENT_COLOR;
  DGifSavedExtensionToGCB(gif.get(), 0, &control);
  auto colorOf = [map](int index) {
    // An index outside the colour table reads as black.
    if (index < 0 || index >= map->ColorCount) return RGBColor(0, 0, 0);
    const GifColorType& c = map->Colors[index];
    return RGBColor(c.Red, c.Green, c.Blue);
  };
  const bool transparent = control.TransparentColor != NO_TRANSPARENT_COLOR;
  TBitmap decoded(gif->SWidth, gif->SHeight, pf24bit);
  // With transparency, the background is the transparent index's colour, so areas the frame leaves
  // uncovered also come out transparent.
  const TColor background = transparent ? colorOf(control.TransparentColor) : colorOf(gif->SBackGroundColor);
  // The logical screen can be larger than the frame, and the frame can be offset, so the whole
  // screen is filled first.
  for (int y = 0; y < decoded.Height(); ++y) decoded.FillSpan(y, 0, decoded.Width(), background);
  for (int y = 0; y < desc.Height; ++y)
    for (int x = 0; x < desc.Width; ++x) {
      int index = frame.RasterBits[static_cast<std::size_t>(y) * desc.Width + x];
      // A transparent pixel keeps the background, which already is the transparent colour.
      if (transparent && index == control.TransparentColor) continue;
      decoded.SetPixel(desc.Left + x, desc.Top + y, colorOf(index));
    }
  if (transparent) {
    decoded.SetTransparent(true);
    decoded.SetTransparentColor(background);
  }
  bitmap.Assign(decoded);
}

std::vector<TColor> GifPalette(const TBitmap& bitmap) { return Quantise(bitmap).Palette; }

std::vector<std::uint8_t> EncodeGif(const TBitmap& bitmap) {
  if (bitmap.Empty()) throw EInvalidGraphic("An empty bitmap cannot be written as GIF");
  if (bitmap.Width() > 65535 || bitmap.Height() > 65535) throw EInvalidGraphic("Bitmap is too large for GIF");
  TQuantised q = Quantise(bitmap);
  // The smallest bits, at least 1, with 2^bits entries covering the palette: 4 colours give 2
  // bits, 5 give 3, and 1 colour gives 1 bit (2 entries).
  int bits = 1;
  while ((1 << bits) < static_cast<int>(q.Palette.size())) ++bits;
  // Entries past the palette are padded with black up to the power of two.
  std::vector<GifColorType> colors(static_cast<std::size_t>(1) << bits, GifColorType{0, 0, 0});
  for (std::size_t i = 0; i < q.Palette.size(); ++i)
    colors[i] = GifColorType{static_cast<GifByteType>(GetRValue(q.Palette[i])),
                             static_cast<GifByteType>(GetGValue(q.Palette[i])),
                             static_cast<GifByteType>(GetBValue(q.Palette[i]))};
  std::unique_ptr<ColorMapObject, TMapFree> map(GifMakeMapObject(1 << bits, colors.data()));
  if (!map) throw EOutOfResources("No memory for the GIF colour map");

  std::vector<std::uint8_t> out;
  int error = 0;
  // Output goes through AppendOutput into out, which must outlive the close below.
  GifFileType* gif = EGifOpen(&out, AppendOutput, &error);
  if (!gif) throw EInvalidGraphic(std::string("GIF picture cannot be written: ") + GifErrorString(error));
  const int w = bitmap.Width(), h = bitmap.Height();
  // The screen descriptor takes the colour table as its global map. The single image sits at 0,0
  // at full size, not interlaced and with no local map, so it uses the global one.
  bool ok = EGifPutScreenDesc(gif, w, h, bits, 0, map.get()) == GIF_OK &&
            EGifPutImageDesc(gif, 0, 0, w, h, false, nullptr) == GIF_OK;
  for (int y = 0; ok && y < h; ++y)
    ok = EGifPutLine(gif, q.Indices.data() + static_cast<std::size_t>(y) * w, w) == GIF_OK;
  // Keeps the first failure's error before closing replaces the handle.
  if (!ok) error = gif->Error;
  int closeError = 0;
  // The handle is always closed and freed. Its error is reported only when every earlier step
  // succeeded.
  if (EGifCloseFile(gif, &closeError) != GIF_OK && ok) {
    ok = false;
    error = closeError;
  }
  if (!ok) throw EInvalidGraphic(std::string("GIF picture cannot be written: ") + GifErrorString(error));
  return out;
}
