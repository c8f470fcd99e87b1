/*
 * Paints a stored page into a rectangle of a canvas. TPageScaler maps page pixels to that
 * rectangle with separate horizontal and vertical factors, and TItemPainter is visited over the
 * items in order, so later items paint over earlier ones. Each item first clips the canvas to its
 * own area within the destination. DrawPage sets the canvas's pixels per inch from the vertical
 * factor and restores it and the clipping afterwards. Given a TPageDrawCache, opaque pictures are
 * scaled once per size and format and copied row by row into the target bitmap.
 */
#include "PageRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "Canvas.h"
#include "Font.h"

namespace {

class TPageScaler {
public:
  // A page 794 pixels wide drawn 1588 wide gives FX 2.0; a page of zero width or height keeps
  // factor 1 on that axis instead of dividing by zero.
  TPageScaler(const TPageContent& page, const TRect& dest)
      : FDest(dest),
        FX(page.Width > 0 ? static_cast<double>(dest.Width()) / page.Width : 1.0),
        FY(page.Height > 0 ? static_cast<double>(dest.Height()) / page.Height : 1.0) {}

  int X(int x) const { return FDest.Left + static_cast<int>(std::lround(x * FX)); }
  int Y(int y) const { return FDest.Top + static_cast<int>(std::lround(y * FY)); }
  TRect Box(const TRect& r) const { return {X(r.Left), Y(r.Top), X(r.Right), Y(r.Bottom)}; }
  // Uses the smaller factor so a line is not fattened along a stretched axis, and never drops
  // below one pixel: width 1 at factor 0.4 rounds to 0 and becomes 1.
  int Thickness(int w) const { return std::max(1, static_cast<int>(std::lround(w * std::min(FX, FY)))); }
  double ScaleY() const { return FY; }
  const TRect& Dest() const { return FDest; }

private:
  TRect FDest;
  double FX;
  double FY;
};

// Opaque pictures only: a transparent one blends with what is under it.
bool Opaque(const TBitmap& Picture) { return !Picture.Transparent() && Picture.AlphaFormat() != afDefined; }

class TItemPainter {
public:
  TItemPainter(TCanvas& canvas, const TPageScaler& scale, TPageDrawCache* cache)
      : FCanvas(canvas), FScale(scale), FCache(cache) {}

  void operator()(const TPageFill& fill) const {
    Clip(FScale.Dest());
    FCanvas.Brush().SetStyle(bsSolid);
    FCanvas.Brush().SetColor(fill.Color);
    FCanvas.FillRect(FScale.Box(fill.Box));
  }

  void operator()(const TPageLine& line) const {
    Clip(FScale.Dest());
    const int w = FScale.Thickness(line.Width);
    const TPoint a{FScale.X(line.From.X), FScale.Y(line.From.Y)}, b{FScale.X(line.To.X), FScale.Y(line.To.Y)};
    FCanvas.Brush().SetStyle(bsSolid);
    FCanvas.Brush().SetColor(line.Color);
    if (a.Y == b.Y || a.X == b.X) {
      // Axis-parallel rules (the common case) as exact filled strips.
      const int x0 = std::min(a.X, b.X), x1 = std::max(a.X, b.X), y0 = std::min(a.Y, b.Y), y1 = std::max(a.Y, b.Y);
      // The strip runs one pixel past the far end so To is painted, and is w thick around the
      // line: w 3 at y 10 covers rows 9 to 11, w 2 covers rows 9 and 10.
      FCanvas.FillRect(a.Y == b.Y ? TRect{x0, y0 - w / 2, x1 + 1, y0 - w / 2 + w}
                                  : TRect{x0 - w / 2, y0, x0 - w / 2 + w, y1 + 1});
      return;
    }
    FCanvas.Pen().SetStyle(psSolid);
    FCanvas.Pen().SetColor(line.Color);
    FCanvas.Pen().SetWidth(w);
    FCanvas.MoveTo(a.X, a.Y);
    FCanvas.LineTo(b.X, b.Y);
    // Paints To itself so a slanted line also ends on its last point, like the strips above.
    FCanvas.SetPixel(b.X, b.Y, line.Color);
  }

  void operator()(const TPageShape& shape) const {
    Clip(FScale.Dest());
    // A zero pen width draws no outline, yet the width is still set to at least one scaled pixel.
    FCanvas.Pen().SetStyle(shape.PenWidth > 0 ? psSolid : psClear);
    FCanvas.Pen().SetColor(shape.PenColor);
    FCanvas.Pen().SetWidth(FScale.Thickness(std::max(1, shape.PenWidth)));
    FCanvas.Brush().SetStyle(shape.Filled ? bsSolid : bsClear);
    FCanvas.Brush().SetColor(shape.BrushColor);
    const TRect r = FScale.Box(shape.Box);
    if (shape.Kind == pskEllipse) FCanvas.Ellipse(r.Left, r.Top, r.Right, r.Bottom);
    else FCanvas.Rectangle(r);
  }

  void operator()(const TPageText& text) const {
    if (!text.Font) return;
    const TRect clip = FScale.Box(text.Clip);
    Clip(clip);
    TFont& font = *FCanvas.Font();
    font.SetPixelsPerInch(96);
    font.SetName(text.Font->Name);
    font.SetHeight(text.Font->Height);
    font.SetStyle(text.Font->Style);
    font.SetColor(text.Font->Color);
    font.SetCharset(text.Font->Charset);
    FCanvas.Brush().SetStyle(bsClear);
    const unsigned align = text.Alignment == taCenter ? DT_CENTER : text.Alignment == taRightJustify ? DT_RIGHT : DT_LEFT;
    for (const TPageTextLine& line : text.Lines) {
      // Each line spans the clip's width and one line height from its own Top, both scaled, so the
      // alignment flags place it across the clip.
      TRect r{clip.Left, FScale.Y(line.Top), clip.Right, FScale.Y(line.Top + text.LineHeight)};
      // Single-line drawing keeps the layout's breaks, no-prefix keeps "&" as a character, and
      // clipping is left to the clip rectangle set above.
      FCanvas.DrawText(line.Text.Str(), r, align | DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
    }
  }

  void operator()(const TPagePicture& picture) const {
    if (!picture.Bitmap || picture.Bitmap->Empty()) return;
    const TRect box = FScale.Box(picture.Box);
    Clip(box);
    if (picture.Stretch) {
      DrawPicture(box, picture.Bitmap);
      return;
    }
    // At its own size (pixels at 96 dpi), scaled with the page.
    const TPageScaler& s = FScale;
    // At its own size a bitmap pixel counts as a page pixel: a 100-pixel-wide picture on a page
    // drawn at factor 2 becomes 200 pixels wide.
    int w = s.X(picture.Bitmap->Width()) - s.X(0), h = s.Y(picture.Bitmap->Height()) - s.Y(0);
    int left = box.Left, top = box.Top;
    if (picture.Center) {
      // A picture larger than its box gets a negative offset, and the clip cuts its edges evenly.
      left += (box.Width() - w) / 2;
      top += (box.Height() - h) / 2;
    }
    DrawPicture(Bounds(left, top, w, h), picture.Bitmap);
  }

private:
  // Intersecting with Dest keeps every item inside the paper's rectangle.
  void Clip(const TRect& r) const { FCanvas.SetClipRect(IntersectRect(r, FScale.Dest())); }

  // Scaling is the costly part of a picture: the cache does it once a run,
  // and the visible rows of the result are copied.
  void DrawPicture(const TRect& r, const std::shared_ptr<const TBitmap>& source) const {
    // Without a cache, or for an empty rectangle or a picture that must blend, StretchDraw paints
    // it directly.
    if (!FCache || r.IsEmpty() || !Opaque(*source)) {
      FCanvas.StretchDraw(r, *source);
      return;
    }
    TBitmap& target = *FCanvas.Bitmap();
    // The scaled copy is made in the target's own pixel format so its rows can be copied byte for
    // byte.
    const std::shared_ptr<const TBitmap> scaled = FCache->Scaled(source, r.Width(), r.Height(), target.PixelFormat());
    // Only what lies inside the box, the current clip and the target bitmap is copied, so neither
    // bitmap is read or written outside its bounds.
    const TRect visible =
        IntersectRect(IntersectRect(r, FCanvas.ClipRect()), Rect(0, 0, target.Width(), target.Height()));
    if (visible.IsEmpty()) return;
    // Direct colour formats: the visible part of each row is copied as it is
    // (indexed ones may hold another palette).
    const std::size_t bytes = target.BitsPerPixel() >= 15 ? static_cast<std::size_t>(target.BitsPerPixel() / 8) : 0;
    std::vector<TColor> row(static_cast<std::size_t>(scaled->Width()));
    for (int y = visible.Top; y < visible.Bottom; ++y) {
      if (bytes > 0) {
        std::memcpy(target.ScanLine(y) + visible.Left * bytes,
                    scaled->ScanLine(y - r.Top) + (visible.Left - r.Left) * bytes, visible.Width() * bytes);
        continue;
      }
      scaled->ReadRow(y - r.Top, row.data());
      target.WriteRow(y, row.data() + (visible.Left - r.Left), visible.Left, visible.Width());
    }
  }

  TCanvas& FCanvas;
  const TPageScaler& FScale;
  TPageDrawCache* FCache;
};

}  // namespace

std::shared_ptr<const TBitmap> TPageDrawCache::Scaled(const std::shared_ptr<const TBitmap>& Source, int Width,
                                                      int Height, TPixelFormat Format) {
  const std::lock_guard<std::mutex> lock(FMutex);
  // operator[] inserts an empty entry the first time a key is seen, so a picture is scaled only
  // while its entry has no result; the lock keeps two threads from scaling the same key at once.
  auto& [source, scaled] = FScaled[{Source.get(), Width, Height, Format}];
  if (!scaled) {
    auto bitmap = std::make_shared<TBitmap>(Width, Height, Format);
    bitmap->Canvas()->StretchDraw(Rect(0, 0, Width, Height), *Source);
    // Holding the source keeps its address from being reused by another bitmap while it is a key.
    source = Source;
    scaled = std::move(bitmap);
  }
  return scaled;
}

void DrawPage(const TPageContent& Page, TCanvas& Canvas, const TRect& Dest, TPageDrawCache* Cache) {
  if (Dest.IsEmpty()) return;
  const TPageScaler scale(Page, Dest);
  const int savedPpi = Canvas.PixelsPerInch();
  // Fonts are sized for 96 dpi; the canvas scales them to the target.
  Canvas.SetPixelsPerInch(std::max(1, static_cast<int>(std::lround(96.0 * scale.ScaleY()))));
  const TItemPainter painter(Canvas, scale, Cache);
  for (const TPageItem& item : Page.Items) std::visit(painter, item);
  Canvas.ResetClipRect();
  Canvas.SetPixelsPerInch(savedPpi);
}

std::unique_ptr<TBitmap> RenderPage(const TPageContent& Page, int Dpi, TPixelFormat Format) {
  // A non-positive Dpi falls back to 96, the page's own scale.
  if (Dpi < 1) Dpi = 96;
  // A page 794 pixels wide at 300 dpi gives 2481.25, rounded to 2481; each side is at least one
  // pixel.
  const int width = std::max(1, static_cast<int>(std::lround(Page.Width * Dpi / 96.0)));
  const int height = std::max(1, static_cast<int>(std::lround(Page.Height * Dpi / 96.0)));
  auto bitmap = std::make_unique<TBitmap>(width, height, Format);
  TCanvas& canvas = *bitmap->Canvas();
  canvas.Brush().SetStyle(bsSolid);
  // Items paint only their own areas, so the paper starts white.
  canvas.Brush().SetColor(0xFFFFFF);
  canvas.FillRect(Rect(0, 0, width, height));
  DrawPage(Page, canvas, Rect(0, 0, width, height));
  return bitmap;
}
