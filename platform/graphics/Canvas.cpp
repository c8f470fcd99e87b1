/*
 * Draws onto the TBitmap given at construction: every operation clips to ClipRect, the optional
 * clip rectangle cut to the bitmap bounds, and ends in the bitmap's SetPixel, FillSpan, ReadRow
 * and WriteRow or, for text on pf24bit and pf16bit targets, in direct writes into its scan lines.
 * Pen, brush, font, pen position and dash phase are canvas state read by the drawing methods;
 * FDashPhase carries a dash pattern from one DrawLine call into the next, so LineTo and Rectangle
 * reset it first. Text is shaped and rasterised by the shared TFontEngine and blended by glyph
 * coverage. Bitmaps are drawn by separable resampling in premultiplied colour, and CopyRect
 * combines pixels through a raster operation.
 */
#include "Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <vector>

#include "Bitmap.h"
#include "Colors.h"
#include "Font.h"
#include "FontEngine.h"
#include "TextLayout.h"

namespace {

// Evaluates a ternary raster operation bitwise over 24-bit colour values.
TColor Rop3(TCopyMode rop, std::uint32_t p, std::uint32_t s, std::uint32_t d) {
  // Bits 16–23 of the copy mode are the operation's truth table. Each minterm m selects pattern
  // with bit 4, source with bit 2 and destination with bit 1, and the result ORs the bit masks
  // where all three agree with m. A table byte of 0xCC sets minterms 2, 3, 6 and 7, exactly those
  // with the source bit, so the result is s.
  const unsigned table = (rop >> 16) & 0xFF;
  std::uint32_t result = 0;
  for (unsigned m = 0; m < 8; ++m) {
    if (!(table & (1u << m))) continue;
    result |= ((m & 4) ? p : ~p) & ((m & 2) ? s : ~s) & ((m & 1) ? d : ~d);
  }
  // The complements set the top byte, which is masked off to keep a 24-bit colour.
  return static_cast<TColor>(result & 0xFFFFFF);
}

// Dash patterns of the cosmetic pen styles, in pixels on / off.
const std::vector<int>& DashPattern(TPenStyle style) {
  // Lengths in pixels, alternating on and off and starting with an on run; the empty solid pattern
  // means always on.
  static const std::vector<int> solid, dash{18, 6}, dot{3, 3}, dashDot{9, 6, 3, 6}, dashDotDot{9, 3, 3, 3, 3, 3};
  switch (style) {
    case psDash: return dash;
    case psDot: return dot;
    case psDashDot: return dashDot;
    case psDashDotDot: return dashDotDot;
    default: return solid;
  }
}

// The phase is reduced modulo the pattern length and walked through the runs, with even runs on.
// With dashDot {9, 6, 3, 6} (24 in all), phase 30 becomes 6, inside the first run, so on; phase 12
// is 3 into the second run, so off.
bool DashOn(const std::vector<int>& pattern, int phase) {
  if (pattern.empty()) return true;
  int total = 0;
  for (int v : pattern) total += v;
  phase %= total;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (phase < pattern[i]) return i % 2 == 0;
    phase -= pattern[i];
  }
  return true;
}

// One destination coordinate's contributions from the source axis.
struct TTap {
  // First is the first source index; Weights hold the weights of consecutive source pixels from
  // there, adding up to about 1.
  int First = 0;
  std::vector<float> Weights;
};

// Resampling weights for destination positions [from, to) of a span of
// dstSize covering srcSize source pixels.
std::vector<TTap> AxisTaps(int srcSize, int dstSize, int from, int to) {
  std::vector<TTap> taps;
  taps.reserve(static_cast<std::size_t>(std::max(0, to - from)));
  // Three cases: equal sizes copy one pixel each, shrinking averages areas, and enlarging
  // interpolates linearly between the two nearest source centres. d counts from the destination
  // rectangle's edge, so only the visible part [from, to) gets taps; dstSize must be above zero.
  const double scale = static_cast<double>(srcSize) / dstSize;
  for (int d = from; d < to; ++d) {
    TTap tap;
    if (srcSize == dstSize) {
      tap.First = d;
      tap.Weights = {1.0f};
    } else if (dstSize < srcSize) {
      // Area averaging: each source pixel weighs by how much of it the destination pixel covers.
      double a = d * scale, b = (d + 1) * scale;
      // Source 4 to destination 2 gives scale 2: destination 0 spans [0, 2), first 0, last 1, each
      // overlap 1 weighing 1 / 2. last is clamped so rounding at the far edge cannot reach past
      // the source.
      int first = static_cast<int>(std::floor(a));
      int last = std::min(srcSize - 1, static_cast<int>(std::ceil(b)) - 1);
      tap.First = first;
      for (int s = first; s <= last; ++s) {
        double overlap = std::min<double>(b, s + 1) - std::max<double>(a, s);
        tap.Weights.push_back(static_cast<float>(overlap / scale));
      }
    } else {
      // Maps the destination pixel centre into source coordinates and clamps to the outer centres.
      // Source 2 to destination 4 (scale 0.5): d = 1 gives u = 0.25 and weights {0.75, 0.25},
      // while d = 0 and d = 3 clamp to 0 and 1 and take a single pixel.
      double u = (d + 0.5) * scale - 0.5;
      u = std::clamp(u, 0.0, static_cast<double>(srcSize - 1));
      int s0 = static_cast<int>(std::floor(u));
      float f = static_cast<float>(u - s0);
      tap.First = s0;
      if (s0 + 1 < srcSize && f > 0) tap.Weights = {1.0f - f, f};
      else tap.Weights = {1.0f};
    }
    taps.push_back(std::move(tap));
  }
  return taps;
}

// Colour channels already multiplied by weight and alpha, with A the total weight, so partly
// covered samples add linearly.
struct TPremul {
  float R = 0, G = 0, B = 0, A = 0;
};

int ClampByte(float v) { return std::clamp(static_cast<int>(v + 0.5f), 0, 255); }

}  // namespace

// The canvas does not own its target; a canvas made by TBitmap::Canvas is owned by that bitmap.
TCanvas::TCanvas(TBitmap* target) : FTarget(target), FFont(std::make_unique<TFont>()) {}
TCanvas::~TCanvas() = default;

TRect TCanvas::ClipRect() const {
  // Without a clip rectangle the whole bitmap is visible; a clip rectangle reaching outside the
  // bitmap is cut to its bounds.
  TRect bounds{0, 0, FTarget->Width(), FTarget->Height()};
  return FHasClip ? IntersectRect(FClip, bounds) : bounds;
}

void TCanvas::SetClipRect(const TRect& rect) {
  FClip = rect;
  FHasClip = true;
}

void TCanvas::ResetClipRect() { FHasClip = false; }

TRect TCanvas::Visible() const { return ClipRect(); }

void TCanvas::PutPixel(int x, int y, TColor rgb) {
  // Tests the clip rectangle as well; the bitmap itself only rejects pixels outside its bounds.
  if (Visible().Contains(x, y)) FTarget->SetPixel(x, y, rgb);
}

// BlendPixel along a run of blue-green-red bytes, alpha from coverage.
static void BlendRow24(std::uint8_t* bytes, const std::uint8_t* coverage, int count, TColor rgb) {
  // The channels are listed blue first to match the byte order of a pf24bit pixel. Coverage 0
  // leaves the bytes untouched and 255 writes the colour; in between it mixes with rounding: red
  // 255 over black at coverage 128 gives (32640 + 127) / 255 = 128.
  const int channel[3] = {GetBValue(rgb), GetGValue(rgb), GetRValue(rgb)};
  for (int i = 0; i < count; ++i, bytes += 3) {
    const int alpha = coverage[i];
    if (alpha == 0) continue;
    for (int k = 0; k < 3; ++k)
      bytes[k] = static_cast<std::uint8_t>(alpha >= 255 ? channel[k]
                                                         : (channel[k] * alpha + bytes[k] * (255 - alpha) + 127) / 255);
  }
}

// The same along a run of 5-6-5 pixels (BMP pages): each target pixel is
// widened to eight bits a channel as the bitmap reads it, mixed, and
// narrowed as the bitmap stores it.
static void BlendRow16(std::uint8_t* bytes, const std::uint8_t* coverage, int count, TColor rgb) {
  const int channel[3] = {GetRValue(rgb), GetGValue(rgb), GetBValue(rgb)};
  const auto pack = [](int r, int g, int b) { return ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3); };
  // Full coverage takes the packed colour directly; only partial coverage reads the target pixel
  // back.
  const int solid = pack(channel[0], channel[1], channel[2]);
  for (int i = 0; i < count; ++i, bytes += 2) {
    const int alpha = coverage[i];
    if (alpha == 0) continue;
    int v = solid;
    if (alpha < 255) {
      const int d = bytes[0] | (bytes[1] << 8), r5 = (d >> 11) & 31, g6 = (d >> 5) & 63, b5 = d & 31;
      // Widened the same way the bitmap decodes pf16bit, so this blend starts from the same value
      // GetPixel would return.
      const int target[3] = {(r5 << 3) | (r5 >> 2), (g6 << 2) | (g6 >> 4), (b5 << 3) | (b5 >> 2)};
      int mixed[3];
      for (int k = 0; k < 3; ++k) mixed[k] = (channel[k] * alpha + target[k] * (255 - alpha) + 127) / 255;
      v = pack(mixed[0], mixed[1], mixed[2]);
    }
    bytes[0] = static_cast<std::uint8_t>(v);
    bytes[1] = static_cast<std::uint8_t>(v >> 8);
  }
}

void TCanvas::BlendPixel(int x, int y, TColor rgb, int alpha) {
  // No clip test is made here; callers pass only visible coordinates, and the bitmap ignores
  // pixels outside its bounds. Alpha of 255 or more overwrites, 0 or less leaves the pixel.
  if (alpha <= 0) return;
  if (alpha >= 255) {
    FTarget->SetPixel(x, y, rgb);
    return;
  }
  TColor d = FTarget->GetPixel(x, y);
  auto mix = [alpha](int s, int t) { return (s * alpha + t * (255 - alpha) + 127) / 255; };
  FTarget->SetPixel(x, y, RGBColor(mix(GetRValue(rgb), GetRValue(d)), mix(GetGValue(rgb), GetGValue(d)),
                                   mix(GetBValue(rgb), GetBValue(d))));
}

TColor TCanvas::Pixel(int x, int y) const { return FTarget->GetPixel(x, y); }

// Converts through ColorToRGB and clips like all single-pixel drawing.
void TCanvas::SetPixel(int x, int y, TColor color) { PutPixel(x, y, ColorToRGB(color)); }

void TCanvas::FillArea(const TRect& rect, TColor color) {
  // Clips to the visible area, then fills with one FillSpan a row.
  TRect r = IntersectRect(rect, Visible());
  if (r.IsEmpty()) return;
  for (int y = r.Top; y < r.Bottom; ++y) FTarget->FillSpan(y, r.Left, r.Width(), color);
}

void TCanvas::FillRect(const TRect& rect) {
  // A bsClear brush fills nothing.
  if (FBrush.Style() == bsClear) return;
  FillArea(rect, FBrush.Color());
}

void TCanvas::FrameRect(const TRect& r) {
  // Four one-pixel strips on the inner edge of the rectangle, drawn in the brush colour, not the
  // pen.
  if (r.IsEmpty() || FBrush.Style() == bsClear) return;
  FillArea({r.Left, r.Top, r.Right, r.Top + 1}, FBrush.Color());
  FillArea({r.Left, r.Bottom - 1, r.Right, r.Bottom}, FBrush.Color());
  FillArea({r.Left, r.Top, r.Left + 1, r.Bottom}, FBrush.Color());
  FillArea({r.Right - 1, r.Top, r.Right, r.Bottom}, FBrush.Color());
}

void TCanvas::PenDot(int x, int y, TColor rgb) {
  // Wide pens paint a w × w square around the point, offset up and left for even widths: w = 3 at
  // (10, 10) covers 9–11, w = 4 covers 8–11. A width of 0 gives an empty square and draws nothing.
  int w = FPen.Width();
  if (w == 1) {
    PutPixel(x, y, rgb);
    return;
  }
  FillArea({x - w / 2, y - w / 2, x - w / 2 + w, y - w / 2 + w}, rgb);
}

void TCanvas::DrawLine(int x0, int y0, int x1, int y1, bool includeEnd) {
  // Bresenham's line from (x0, y0) to (x1, y1), one pixel a step, plotting the end pixel only when
  // includeEnd is set: (0, 0) to (3, 1) visits (0, 0), (1, 0), (2, 1), (3, 1). FDashPhase advances
  // for each visited pixel, drawn or not, and is not reset here, so consecutive segments continue
  // one dash pattern.
  if (FPen.Style() == psClear) return;
  const TColor rgb = ColorToRGB(FPen.Color());
  // Wide pens draw solid, as the platform's geometric pens do.
  const auto& pattern = FPen.Width() > 1 ? DashPattern(psSolid) : DashPattern(FPen.Style());
  int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
  int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  while (true) {
    bool atEnd = x0 == x1 && y0 == y1;
    if (atEnd && !includeEnd) break;
    if (DashOn(pattern, FDashPhase++)) PenDot(x0, y0, rgb);
    if (atEnd) break;
    int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
}

void TCanvas::LineTo(int x, int y) {
  // Starts a fresh dash pattern, leaves the end point unplotted and moves the pen there.
  FDashPhase = 0;
  DrawLine(FPenPos.X, FPenPos.Y, x, y, false);
  FPenPos = {x, y};
}

void TCanvas::Rectangle(int x1, int y1, int x2, int y2) {
  // Corners are normalised so the points may come in either order; the right and bottom
  // coordinates are exclusive.
  if (x2 < x1) std::swap(x1, x2);
  if (y2 < y1) std::swap(y1, y2);
  if (FPen.Style() == psClear) {
    // Without an outline the platform fills one pixel less to the right and bottom.
    FillRect({x1, y1, x2 - 1, y2 - 1});
    return;
  }
  int w = FPen.Width();
  int inset = FPen.Style() == psInsideFrame ? w / 2 : 0;
  // The interior fill is inset by one pixel so the outline covers the outer ring: (0, 0, 10, 5)
  // fills {1, 1, 9, 4} and outlines columns 0–9 and rows 0–4. psInsideFrame moves the outline in
  // by half the pen width so a wide pen stays within the rectangle.
  FillRect({x1 + 1, y1 + 1, x2 - 1, y2 - 1});
  int l = x1 + inset, t = y1 + inset, r = x2 - 1 - inset, b = y2 - 1 - inset;
  FDashPhase = 0;
  // Each side omits its end pixel, where the next side starts, so every corner is plotted once and
  // the dash phase, reset just before, runs on around the frame.
  DrawLine(l, t, r, t, false);
  DrawLine(r, t, r, b, false);
  DrawLine(r, b, l, b, false);
  DrawLine(l, b, l, t, false);
}

void TCanvas::Ellipse(int x1, int y1, int x2, int y2) {
  if (x2 < x1) std::swap(x1, x2);
  if (y2 < y1) std::swap(y1, y2);
  // Tests each pixel centre in the box; pixels inside the ellipse but outside one shrunk by the
  // pen width on both semi-axes are outline, the rest brush. For (0, 0, 10, 10) with a 1-pixel pen
  // the radii are 5 and 4. When a semi-axis is no larger than the pen width every inside pixel is
  // outline; without an outline the width is 0 and every inside pixel is brush.
  const double cx = (x1 + x2) / 2.0, cy = (y1 + y2) / 2.0;
  const double a = (x2 - x1) / 2.0, b = (y2 - y1) / 2.0;
  // A box of zero width or height draws nothing.
  if (a <= 0 || b <= 0) return;
  const bool outline = FPen.Style() != psClear;
  const double pw = outline ? FPen.Width() : 0;
  const TColor pen = ColorToRGB(FPen.Color()), brush = ColorToRGB(FBrush.Color());
  for (int y = y1; y < y2; ++y) {
    for (int x = x1; x < x2; ++x) {
      double nx = (x + 0.5 - cx) / a, ny = (y + 0.5 - cy) / b;
      if (nx * nx + ny * ny > 1.0) continue;
      bool inner = false;
      if (a > pw && b > pw) {
        double ix = (x + 0.5 - cx) / (a - pw), iy = (y + 0.5 - cy) / (b - pw);
        inner = ix * ix + iy * iy <= 1.0;
      }
      if (!inner && outline) PutPixel(x, y, pen);
      else if (inner && FBrush.Style() != bsClear) PutPixel(x, y, brush);
    }
  }
}

// Builds the font spec from the current font at the canvas's FPixelsPerInch, so every measure and
// draw follows later font changes.
TFontSpec TCanvas::FontSpec() const { return FontSpecOf(*FFont, FPixelsPerInch); }

int TCanvas::TextWidth(std::string_view text) { return TFontEngine::Instance().TextWidth(FontSpec(), text); }

// The height depends only on the font; the text is ignored.
int TCanvas::TextHeight(std::string_view) { return TFontEngine::Instance().Metrics(FontSpec()).Height; }

TSize TCanvas::TextExtent(std::string_view text) { return {TextWidth(text), TextHeight(text)}; }

void TCanvas::DrawTextLine(int x, int y, std::string_view text, const TRect& clip, TColor color) {
  // Draws one line with its top at y: glyphs sit on the baseline y + ascent, and each glyph image
  // is clipped to clip ∩ visible before its coverage is blended in the given colour.
  TFontEngine& engine = TFontEngine::Instance();
  const TFontSpec fontSpec = FontSpec();
  const TFontMetricsInfo metrics = engine.Metrics(fontSpec);
  const TShapedText shaped = engine.Shape(fontSpec, text);
  const TRect visible = IntersectRect(clip, Visible());
  if (visible.IsEmpty()) return;
  const int baseline = y + metrics.Ascent;
  // Glyphs are blended into 24-bit rows (pictures) and 16-bit ones (BMP
  // files) in place; other formats go pixel by pixel.
  const TPixelFormat format = FTarget->PixelFormat();
  // pf15bit and the indexed and 32-bit formats take the per-pixel BlendPixel path; pixelBytes
  // matters only for the two row blenders.
  const auto blendRow = format == pf24bit ? BlendRow24 : format == pf16bit ? BlendRow16 : nullptr;
  const std::size_t pixelBytes = format == pf24bit ? 3 : 2;
  for (const TPlacedGlyph& g : shaped.Glyphs) {
    const TGlyphImage& img = *g.Image;
    const int left = x + g.X + img.Left, top = baseline + g.Y - img.Top;
    // r0..r1 and c0..c1 are the glyph image rows and columns inside the visible rectangle, so the
    // row blenders write only to valid scan lines and columns.
    const int r0 = std::max(0, visible.Top - top), r1 = std::min(img.Height, visible.Bottom - top);
    const int c0 = std::max(0, visible.Left - left), c1 = std::min(img.Width, visible.Right - left);
    for (int r = r0; r < r1; ++r) {
      const std::uint8_t* cov = img.Coverage.data() + static_cast<std::size_t>(r) * img.Pitch;
      if (blendRow) {
        blendRow(FTarget->ScanLine(top + r) + static_cast<std::size_t>(left + c0) * pixelBytes, cov + c0, c1 - c0, color);
        continue;
      }
      for (int c = c0; c < c1; ++c)
        if (cov[c]) BlendPixel(left + c, top + r, color, cov[c]);
    }
  }
  // Underline and strike-out are filled rectangles as wide as the shaped text and LineThickness
  // tall, clipped like the glyphs; the underline is centred on its position below the baseline,
  // and the strike-out sits above the baseline.
  auto line = [&](int lineTop) {
    FillArea(IntersectRect({x, lineTop, x + shaped.Width, lineTop + metrics.LineThickness}, visible), color);
  };
  if (fontSpec.Underline) line(baseline + metrics.UnderlinePosition - metrics.LineThickness / 2);
  if (fontSpec.StrikeOut) line(baseline - metrics.StrikeOutPosition);
}

void TCanvas::TextOut(int x, int y, std::string_view text) {
  // An opaque brush first fills the text extent behind the glyphs; afterwards the pen moves to the
  // end of the text on the same y.
  const TColor color = ColorToRGB(FFont->Color());
  if (FBrush.Style() != bsClear) {
    TSize extent = TextExtent(text);
    FillArea(Bounds(x, y, extent.cx, extent.cy), FBrush.Color());
  }
  DrawTextLine(x, y, text, Visible(), color);
  FPenPos = {x + TextWidth(text), y};
}

void TCanvas::TextRect(const TRect& rect, int x, int y, std::string_view text) {
  // Fills the whole rectangle, not just the text extent, and clips the glyphs to it.
  if (FBrush.Style() != bsClear) FillArea(rect, FBrush.Color());
  DrawTextLine(x, y, text, rect, ColorToRGB(FFont->Color()));
}

int TCanvas::DrawText(std::string_view text, TRect& rect, unsigned flags) {
  // Strips accelerator markers unless DT_NOPREFIX, breaks the text into lines with BreakTextLines,
  // then either measures them (DT_CALCRECT) or draws them one line height apart; both return the
  // total height.
  const std::string shown = (flags & DT_NOPREFIX) ? std::string(text) : StripAccelerators(text);
  TFontEngine& engine = TFontEngine::Instance();
  const TFontSpec fontSpec = FontSpec();
  const int lineHeight = engine.Metrics(fontSpec).Height;
  const bool singleLine = flags & DT_SINGLELINE;
  // Lines that are drawn as measured are shaped once, with their glyphs, and
  // drawn from the engine's cache; pieces tried for word breaks only measured.
  const bool drawnAsMeasured = !(flags & DT_CALCRECT) && (singleLine || !(flags & DT_WORDBREAK));
  const auto measure = [&](std::string_view s) {
    return drawnAsMeasured ? engine.Shape(fontSpec, s).Width : engine.TextWidth(fontSpec, s);
  };
  // Words wrap only with DT_WORDBREAK and without DT_SINGLELINE.
  const auto lines = BreakTextLines(shown, rect.Width(), (flags & DT_WORDBREAK) && !singleLine, singleLine, measure);
  const int height = lineHeight * static_cast<int>(lines.size());

  if (flags & DT_CALCRECT) {
    int width = 0;
    for (const auto& l : lines) width = std::max(width, l.Width);
    // The widest line sets the right edge, except that with word breaks a result no wider than the
    // rectangle keeps its width; the bottom always becomes top plus total height.
    if (!(flags & DT_WORDBREAK) || width > rect.Width()) rect.Right = rect.Left + width;
    rect.Bottom = rect.Top + height;
    return height;
  }

  int y = rect.Top;
  // Vertical alignment moves the whole block, with or without DT_SINGLELINE; horizontal alignment
  // is worked out line by line.
  if (flags & DT_VCENTER) y = rect.Top + (rect.Height() - height) / 2;
  else if (flags & DT_BOTTOM) y = rect.Bottom - height;
  // Glyphs and background clip to the rectangle unless DT_NOCLIP, which leaves only the canvas
  // clip.
  const TRect clip = (flags & DT_NOCLIP) ? Visible() : rect;
  const TColor color = ColorToRGB(FFont->Color());
  for (const auto& line : lines) {
    int x = rect.Left;
    if (flags & DT_CENTER) x = rect.Left + (rect.Width() - line.Width) / 2;
    else if (flags & DT_RIGHT) x = rect.Right - line.Width;
    if (FBrush.Style() != bsClear) FillArea(IntersectRect(Bounds(x, y, line.Width, lineHeight), clip), FBrush.Color());
    DrawTextLine(x, y, line.Text, clip, color);
    y += lineHeight;
  }
  return height;
}

void TCanvas::Draw(int x, int y, const TBitmap& source) {
  // A same-size StretchDraw: equal sizes make AxisTaps copy pixels one to one, while transparency
  // and alpha still apply.
  StretchDraw(Bounds(x, y, source.Width(), source.Height()), source);
}

void TCanvas::StretchDraw(const TRect& rect, const TBitmap& source) {
  // Resamples the source into rect in two passes: each needed source row is filtered horizontally
  // into the visible columns, then those rows are combined vertically with yTaps.
  if (source.Empty() || rect.IsEmpty()) return;
  const TRect visible = IntersectRect(rect, Visible());
  if (visible.IsEmpty()) return;
  const int sw = source.Width(), sh = source.Height();
  const auto xTaps = AxisTaps(sw, rect.Width(), visible.Left - rect.Left, visible.Right - rect.Left);
  const auto yTaps = AxisTaps(sh, rect.Height(), visible.Top - rect.Top, visible.Bottom - rect.Top);
  // Keyed transparency gives alpha 0 to pixels equal to the source's transparent colour; other
  // pixels take GetAlpha, which is 255 unless the source carries defined alpha.
  const bool keyed = source.Transparent();
  const TColor key = source.TransparentColor();
  const int vw = visible.Width();

  // Source rows resampled horizontally (premultiplied), computed once each.
  std::map<int, std::vector<TPremul>> rows;
  std::vector<TColor> srcRow(static_cast<std::size_t>(sw));
  // Computes a source row's horizontal pass on first use and keeps it in the map by row index; the
  // reference returned points into the map.
  auto resampled = [&](int sy) -> const std::vector<TPremul>& {
    auto it = rows.find(sy);
    if (it != rows.end()) return it->second;
    source.ReadRow(sy, srcRow.data());
    std::vector<TPremul> out(static_cast<std::size_t>(vw));
    for (int i = 0; i < vw; ++i) {
      const TTap& tap = xTaps[i];
      TPremul acc;
      for (std::size_t k = 0; k < tap.Weights.size(); ++k) {
        int sx = tap.First + static_cast<int>(k);
        TColor c = srcRow[sx];
        float a = (keyed && c == key) ? 0.0f : source.GetAlpha(sx, sy) / 255.0f;
        float w = tap.Weights[k] * a;
        acc.R += GetRValue(c) * w;
        acc.G += GetGValue(c) * w;
        acc.B += GetBValue(c) * w;
        acc.A += w;
      }
      out[i] = acc;
    }
    return rows.emplace(sy, std::move(out)).first->second;
  };

  std::vector<TColor> dstRow(static_cast<std::size_t>(FTarget->Width()));
  for (int j = 0; j < visible.Height(); ++j) {
    const TTap& tap = yTaps[j];
    // Rows above the current tap are no longer needed.
    rows.erase(rows.begin(), rows.lower_bound(tap.First));
    std::vector<TPremul> acc(static_cast<std::size_t>(vw));
    for (std::size_t k = 0; k < tap.Weights.size(); ++k) {
      const auto& row = resampled(tap.First + static_cast<int>(k));
      const float w = tap.Weights[k];
      for (int i = 0; i < vw; ++i) {
        acc[i].R += row[i].R * w;
        acc[i].G += row[i].G * w;
        acc[i].B += row[i].B * w;
        acc[i].A += row[i].A * w;
      }
    }
    const int y = visible.Top + j;
    // The destination row is read back so partly covered pixels can be blended over what is
    // already there.
    FTarget->ReadRow(y, dstRow.data());
    for (int i = 0; i < vw; ++i) {
      const TPremul& p = acc[i];
      TColor& d = dstRow[visible.Left + i];
      // Over-compositing of premultiplied colour: full weight replaces, near zero leaves the
      // pixel, and anything between adds the destination scaled by 1 − A. A half-covered red edge
      // (R 127.5, A 0.5) over white gives R 255 and G and B 128.
      if (p.A >= 0.999f) {
        d = RGBColor(ClampByte(p.R), ClampByte(p.G), ClampByte(p.B));
      } else if (p.A > 0.001f) {
        float keep = 1.0f - p.A;
        d = RGBColor(ClampByte(p.R + GetRValue(d) * keep), ClampByte(p.G + GetGValue(d) * keep),
                     ClampByte(p.B + GetBValue(d) * keep));
      }
    }
    // Only the visible columns are written back, starting at dstRow[visible.Left].
    FTarget->WriteRow(y, dstRow.data() + visible.Left, visible.Left, vw);
  }
}

void TCanvas::CopyRect(const TRect& dest, const TCanvas& source, const TRect& sourceRect) {
  // Copies sourceRect of another canvas's bitmap into dest by nearest-pixel scaling, combining
  // each pixel with the destination and the brush colour through FCopyMode.
  const TRect visible = IntersectRect(dest, Visible());
  // dest and sourceRect are known to be non-empty before the divisions below.
  if (visible.IsEmpty() || dest.IsEmpty() || sourceRect.IsEmpty()) return;
  const TBitmap& src = *source.FTarget;
  // Read the source first: it may be this very bitmap.
  std::vector<TColor> picked(static_cast<std::size_t>(visible.Width()) * visible.Height());
  for (int y = visible.Top; y < visible.Bottom; ++y) {
    // Integer scaling in 64 bits: a 200-wide dest from a 100-wide source maps x offset 51 to
    // source offset 51 × 100 / 200 = 25. Source coordinates outside the source bitmap read as
    // black, since GetPixel answers -1 there.
    int sy = sourceRect.Top + static_cast<int>(static_cast<long long>(y - dest.Top) * sourceRect.Height() / dest.Height());
    for (int x = visible.Left; x < visible.Right; ++x) {
      int sx = sourceRect.Left + static_cast<int>(static_cast<long long>(x - dest.Left) * sourceRect.Width() / dest.Width());
      TColor c = src.GetPixel(sx, sy);
      picked[static_cast<std::size_t>(y - visible.Top) * visible.Width() + (x - visible.Left)] = c < 0 ? 0 : c;
    }
  }
  // The brush colour is the pattern operand for every pixel.
  const auto pattern = static_cast<std::uint32_t>(ColorToRGB(FBrush.Color()));
  std::vector<TColor> row(static_cast<std::size_t>(FTarget->Width()));
  for (int y = visible.Top; y < visible.Bottom; ++y) {
    FTarget->ReadRow(y, row.data());
    for (int x = visible.Left; x < visible.Right; ++x) {
      auto s = static_cast<std::uint32_t>(picked[static_cast<std::size_t>(y - visible.Top) * visible.Width() + (x - visible.Left)]);
      row[x] = Rop3(FCopyMode, pattern, s, static_cast<std::uint32_t>(row[x]));
    }
    FTarget->WriteRow(y, row.data() + visible.Left, visible.Left, visible.Width());
  }
}
