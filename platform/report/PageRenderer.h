#pragma once
// Draws a stored page into a rectangle of a canvas at whatever resolution the
// rectangle gives: coordinates and font heights scale with it, and texts keep
// the line breaks the layout chose.
#include <map>
#include <memory>
#include <mutex>
#include <tuple>

#include "Bitmap.h"
#include "PageStore.h"

class TCanvas;

// What the pages of one run draw alike, kept between pages: an opaque
// picture scaled to the size it is drawn at (the store shares a picture
// between pages while it is unchanged). Safe to share between threads
// drawing pages at once.
class TPageDrawCache {
public:
  // Source drawn at Width x Height in pixel format Format, as StretchDraw
  // would draw it on a bitmap of that format.
  std::shared_ptr<const TBitmap> Scaled(const std::shared_ptr<const TBitmap>& Source, int Width, int Height,
                                        TPixelFormat Format);

private:
  std::mutex FMutex;
  // Keyed by the source, which each entry keeps alive so that its address
  // is never reused for another picture.
  std::map<std::tuple<const TBitmap*, int, int, TPixelFormat>,
           std::pair<std::shared_ptr<const TBitmap>, std::shared_ptr<const TBitmap>>>
      FScaled;
};

// Dest receives the whole paper; the canvas's clipping is reset afterwards.
// With a cache, pictures are scaled once for every page that shows them.
void DrawPage(const TPageContent& Page, TCanvas& Canvas, const TRect& Dest, TPageDrawCache* Cache = nullptr);

// The page on a white bitmap at Dpi dots per inch (the paper's size there).
std::unique_ptr<TBitmap> RenderPage(const TPageContent& Page, int Dpi, TPixelFormat Format = pf24bit);
