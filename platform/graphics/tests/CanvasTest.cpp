/*
 * Checks the raster drawing of TCanvas on bitmaps it draws into by comparing pixels afterward.
 * Each test builds one or more white Page objects, changes pen, brush, font, copy mode or clip,
 * draws, and then reads pixels back through GetPixel. Page::Ink and Page::CountOf reduce a page to
 * a bounding box or a colour count, so the expectations still hold when anti-aliasing shifts
 * single pixels. The CanvasText fixture sets one shared font on a 200x60 page. Its tests copy that
 * font into new pages with Assign, so each case starts from a blank page.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "BinaryFile.h"
#include "Bitmap.h"
#include "Canvas.h"
#include "Colors.h"
#include "Font.h"
#include "PngCodec.h"

namespace {

// A white 24-bit page to draw on.
struct Page {
  // Declared before Canvas so it is built first, because Canvas binds to the canvas the bitmap
  // owns.
  TBitmap Bitmap;
  TCanvas& Canvas;
  explicit Page(int w = 40, int h = 30, TPixelFormat f = pf24bit) : Bitmap(w, h, f), Canvas(*Bitmap.Canvas()) {
    Canvas.Brush().SetColor(clWhite);
    Canvas.FillRect(Rect(0, 0, w, h));
  }
  // The bounding box of every pixel that is not white; empty when none.
  TRect Ink() const {
    // Starts inverted, with Left and Top at the far edge and Right and Bottom at zero, so the
    // first ink pixel sets all four edges. A page with no ink returns this inverted rectangle,
    // which tests treat as IsEmpty.
    TRect r{Bitmap.Width(), Bitmap.Height(), 0, 0};
    for (int y = 0; y < Bitmap.Height(); ++y)
      for (int x = 0; x < Bitmap.Width(); ++x)
        if (Bitmap.GetPixel(x, y) != clWhite) {
          r.Left = std::min(r.Left, x);
          r.Top = std::min(r.Top, y);
          // Right and Bottom are exclusive, so one ink pixel at (3,4) gives Rect(3,4,4,5).
          r.Right = std::max(r.Right, x + 1);
          r.Bottom = std::max(r.Bottom, y + 1);
        }
    return r;
  }
  // Compares exact colours, so anti-aliased edge pixels are not counted.
  int CountOf(TColor c) const {
    int n = 0;
    for (int y = 0; y < Bitmap.Height(); ++y)
      for (int x = 0; x < Bitmap.Width(); ++x) n += Bitmap.GetPixel(x, y) == c;
    return n;
  }
};

TEST(Canvas, FillsHonourBrushStyleAndClip) {
  Page p;
  p.Canvas.Brush().SetColor(clRed);
  // Fill rectangles exclude their right and bottom edges: 6-2 by 5-3 gives 4x2 = 8 pixels.
  p.Canvas.FillRect(Rect(2, 3, 6, 5));
  EXPECT_EQ(p.Ink(), Rect(2, 3, 6, 5));
  EXPECT_EQ(p.CountOf(clRed), 8);

  p.Canvas.Brush().SetStyle(bsClear);
  // With bsClear the fill draws nothing, so the red count is unchanged.
  p.Canvas.FillRect(Rect(10, 10, 20, 20));
  EXPECT_EQ(p.CountOf(clRed), 8);

  p.Canvas.Brush().SetStyle(bsSolid);
  p.Canvas.Brush().SetColor(clBtnFace);  // system colours resolve
  p.Canvas.SetClipRect(Rect(30, 0, 35, 30));
  // The fill runs far off the page on every side, but only the 5-wide, 30-tall clip strip gets
  // paint, which gives 150 pixels in the resolved face colour.
  p.Canvas.FillRect(Rect(-100, -100, 100, 100));
  // The count compares against ColorToRGB, because GetPixel returns the resolved RGB and not the
  // system colour constant.
  EXPECT_EQ(p.CountOf(ColorToRGB(clBtnFace)), 5 * 30);
  EXPECT_EQ(p.Canvas.ClipRect(), Rect(30, 0, 35, 30));
  p.Canvas.ResetClipRect();
  // After a reset, the clip is the whole 40x30 page again.
  EXPECT_EQ(p.Canvas.ClipRect(), Rect(0, 0, 40, 30));
}

TEST(Canvas, LinesExcludeTheirEndAndFollowPenStyleAndWidth) {
  Page p;
  p.Canvas.Pen().SetColor(clBlue);
  p.Canvas.MoveTo(2, 2);
  p.Canvas.LineTo(12, 2);
  // The end point (12,2) is not drawn, so the ink ends at x 11 and the exclusive Right is 12. The
  // pen position still moves to the end point.
  EXPECT_EQ(p.Ink(), Rect(2, 2, 12, 3));
  EXPECT_EQ(p.Canvas.PenPos(), Point(12, 2));

  Page diagonal;
  diagonal.Canvas.Pen().SetColor(clBlack);
  diagonal.Canvas.MoveTo(0, 0);
  diagonal.Canvas.LineTo(5, 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(diagonal.Bitmap.GetPixel(i, i), clBlack);
  // The diagonal covers (0,0) to (4,4) and nothing else, so the count is exactly 5.
  EXPECT_EQ(diagonal.CountOf(clBlack), 5);

  Page wide;
  wide.Canvas.Pen().SetWidth(3);
  wide.Canvas.MoveTo(5, 10);
  wide.Canvas.LineTo(15, 10);
  // A 3-wide pen spreads one pixel on each side of the line and past both ends. The 5..15 span
  // becomes columns 4..15 and rows 9..11.
  EXPECT_EQ(wide.Ink(), Rect(4, 9, 16, 12));

  Page dashed;
  dashed.Canvas.Pen().SetStyle(psDot);
  dashed.Canvas.MoveTo(0, 0);
  dashed.Canvas.LineTo(12, 0);
  std::string pattern;
  for (int x = 0; x < 12; ++x) pattern += dashed.Bitmap.GetPixel(x, 0) == clBlack ? '#' : '.';
  // The dot style alternates three on and three off, starting with ink at the first pixel.
  EXPECT_EQ(pattern, "###...###...");

  Page none;
  none.Canvas.Pen().SetStyle(psClear);
  // LineTo is called without MoveTo. With a clear pen, nothing may appear wherever the line
  // starts.
  none.Canvas.LineTo(20, 20);
  EXPECT_TRUE(none.Ink().IsEmpty());
}

TEST(Canvas, RectangleAndEllipse) {
  Page p;
  p.Canvas.Pen().SetColor(clBlack);
  p.Canvas.Brush().SetColor(clYellow);
  p.Canvas.Rectangle(2, 2, 8, 6);
  EXPECT_EQ(p.Ink(), Rect(2, 2, 8, 6));
  EXPECT_EQ(p.CountOf(clYellow), 4 * 2);
  // The 6x4 outline minus the 4x2 yellow inside leaves 24 - 8 = 16 border pixels.
  EXPECT_EQ(p.CountOf(clBlack), 6 * 4 - 8);

  Page clear;
  clear.Canvas.Pen().SetStyle(psClear);
  clear.Canvas.Brush().SetColor(clRed);
  clear.Canvas.Rectangle(0, 0, 5, 5);
  // Without a pen, the fill shrinks by one on the right and bottom, so 0..5 fills columns and rows
  // 0..3.
  EXPECT_EQ(clear.Ink(), Rect(0, 0, 4, 4));

  Page round;
  round.Canvas.Brush().SetColor(clLime);
  round.Canvas.Ellipse(10, 5, 30, 25);
  EXPECT_EQ(round.Ink(), Rect(10, 5, 30, 25));
  EXPECT_EQ(round.Bitmap.GetPixel(20, 15), clLime);
  EXPECT_EQ(round.Bitmap.GetPixel(10, 5), clWhite);  // corners stay outside
  // The left point of the ellipse's middle row is on the outline, drawn with the default pen,
  // which the test expects to be black.
  EXPECT_EQ(round.Bitmap.GetPixel(10, 15), clBlack);
}

TEST(Canvas, RasterOperationsCombineSourceDestinationAndBrush) {
  const TColor S = RGBColor(0xF0, 0x0F, 0x55), D = RGBColor(0x3C, 0xC3, 0xAA), P = RGBColor(0x12, 0x34, 0x56);
  // Masks to 24 bits, because ~ also sets the top byte, which TColor comparisons would then see.
  auto rgb = [](std::uint32_t v) { return static_cast<TColor>(v & 0xFFFFFF); };
  const auto s = static_cast<std::uint32_t>(S), d = static_cast<std::uint32_t>(D), pat = static_cast<std::uint32_t>(P);
  struct Case {
    TCopyMode Mode;
    TColor Expected;
  } cases[] = {
      {cmSrcCopy, S},        {cmSrcAnd, rgb(s & d)},         {cmSrcPaint, rgb(s | d)},
      {cmSrcInvert, rgb(s ^ d)}, {cmMergePaint, rgb(~s | d)}, {cmNotSrcCopy, rgb(~s)},
      {cmSrcErase, rgb(s & ~d)}, {cmPatCopy, P},              {cmBlackness, clBlack},
      {cmWhiteness, clWhite},  {cmDstInvert, rgb(~d)},        {cmMergeCopy, rgb(s & pat)},
  };
  TBitmap source(1, 1, pf24bit);
  source.SetPixel(0, 0, S);
  for (const auto& c : cases) {
    // A fresh 1x1 page per mode, so every case starts from the same destination D.
    Page p(1, 1);
    p.Bitmap.SetPixel(0, 0, D);
    p.Canvas.Brush().SetColor(P);
    p.Canvas.SetCopyMode(c.Mode);
    p.Canvas.CopyRect(Rect(0, 0, 1, 1), *source.Canvas(), Rect(0, 0, 1, 1));
    // On failure, the mode is printed in hex.
    EXPECT_EQ(p.Bitmap.GetPixel(0, 0), c.Expected) << std::hex << c.Mode;
  }
}

// The disabled look of a glyph: a monochrome mask painted in the highlight
// colour shifted by one pixel, then in the shadow colour in place.
TEST(Canvas, MaskPaintDrawsTheShapeOfAMonochromeMask) {
  TBitmap mask(4, 4, pf24bit);
  mask.Canvas()->Brush().SetColor(clWhite);
  mask.Canvas()->FillRect(Rect(0, 0, 4, 4));
  mask.SetPixel(1, 1, clBlack);
  mask.SetPixel(2, 1, clBlack);
  // Turns the white-background image into a monochrome mask with the two black pixels as its
  // shape.
  mask.Mask(clWhite);

  Page glyph(4, 4);
  glyph.Canvas.Brush().SetColor(clBtnFace);
  glyph.Canvas.FillRect(Rect(0, 0, 4, 4));
  glyph.Canvas.SetCopyMode(cmMaskPaint);
  glyph.Canvas.Brush().SetColor(clBtnHighlight);
  // The highlight pass is drawn at (1,1), partly off the 4x4 page, so the shape lands at (2,2) and
  // (3,2). The shadow pass that follows is drawn in place at (1,1) and (2,1) and does not overlap
  // it.
  glyph.Canvas.CopyRect(Rect(1, 1, 5, 5), *mask.Canvas(), Rect(0, 0, 4, 4));
  glyph.Canvas.Brush().SetColor(clBtnShadow);
  glyph.Canvas.CopyRect(Rect(0, 0, 4, 4), *mask.Canvas(), Rect(0, 0, 4, 4));

  const TColor face = ColorToRGB(clBtnFace), shadow = ColorToRGB(clBtnShadow), light = ColorToRGB(clBtnHighlight);
  const TColor expected[4][4] = {{face, face, face, face},
                                 {face, shadow, shadow, face},
                                 {face, face, light, light},
                                 {face, face, face, face}};
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(glyph.Bitmap.GetPixel(x, y), expected[y][x]) << x << "," << y;
}

TEST(Canvas, CopyRectWithinOneBitmapReadsTheSourceFirst) {
  Page p(4, 1);
  for (int x = 0; x < 4; ++x) p.Bitmap.SetPixel(x, 0, RGBColor(x * 10, 0, 0));
  // The copy moves the row right by one within the same bitmap. With values 0,10,20,30, reading
  // the source first gives 0,0,10,20. Copying left to right in place would instead spread the 0
  // across the row and leave pixel 3 at 0.
  p.Canvas.CopyRect(Rect(1, 0, 4, 1), p.Canvas, Rect(0, 0, 3, 1));
  EXPECT_EQ(p.Bitmap.GetPixel(1, 0), RGBColor(0, 0, 0));
  EXPECT_EQ(p.Bitmap.GetPixel(3, 0), RGBColor(20, 0, 0));
}

TEST(Canvas, StretchDrawAveragesWhenShrinkingAndInterpolatesWhenEnlarging) {
  // A one-pixel checkerboard halved: every destination pixel is the mean grey,
  // where picking pixels would give pure black or white.
  TBitmap checker(8, 8, pf24bit);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) checker.SetPixel(x, y, (x + y) % 2 ? clWhite : clBlack);
  Page half(4, 4);
  half.Canvas.StretchDraw(Rect(0, 0, 4, 4), checker);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(half.Bitmap.GetPixel(x, y), RGBColor(128, 128, 128));

  // Two pixels enlarged to eight: a monotonic ramp that keeps the pure ends.
  TBitmap pair(2, 1, pf24bit);
  pair.SetPixel(0, 0, clBlack);
  pair.SetPixel(1, 0, clWhite);
  Page wide(8, 1);
  wide.Canvas.StretchDraw(Rect(0, 0, 8, 1), pair);
  EXPECT_EQ(wide.Bitmap.GetPixel(0, 0), clBlack);
  EXPECT_EQ(wide.Bitmap.GetPixel(7, 0), clWhite);
  for (int x = 1; x < 8; ++x) EXPECT_LE(GetRValue(wide.Bitmap.GetPixel(x - 1, 0)), GetRValue(wide.Bitmap.GetPixel(x, 0)));
  EXPECT_GT(GetRValue(wide.Bitmap.GetPixel(3, 0)), 0);
  EXPECT_LT(GetRValue(wide.Bitmap.GetPixel(3, 0)), 255);

  // Same size is an exact copy, also into a 16-bit page and partly off it.
  Page copy(8, 8, pf16bit);
  // At x -2, page column 0 shows source column 2, where (2+0)%2 = 0 gives black. Pure black and
  // white survive narrowing to 16 bits exactly.
  copy.Canvas.Draw(-2, 3, checker);
  EXPECT_EQ(copy.Bitmap.GetPixel(0, 3), clBlack);  // source (2, 0)
  EXPECT_EQ(copy.Bitmap.GetPixel(1, 3), clWhite);
  EXPECT_EQ(copy.Bitmap.GetPixel(0, 2), clWhite);  // untouched above
}

TEST(Canvas, TransparentAndAlphaSourcesLetTheBackgroundThrough) {
  TBitmap glyph(2, 1, pf24bit);
  glyph.SetPixel(0, 0, clFuchsia);
  glyph.SetPixel(1, 0, clNavy);
  // Pixels equal to the transparent colour are skipped, so the white page shows through at column
  // 0.
  glyph.SetTransparent(true);
  glyph.SetTransparentColor(clFuchsia);
  Page p(2, 1);
  p.Canvas.Draw(0, 0, glyph);
  EXPECT_EQ(p.Bitmap.GetPixel(0, 0), clWhite);
  EXPECT_EQ(p.Bitmap.GetPixel(1, 0), clNavy);

  TBitmap alpha(1, 1, pf32bit);
  alpha.SetPixel(0, 0, clBlack);
  // Byte 3 of a 32-bit pixel is its alpha. 128 of 255 makes the black half transparent, so over
  // white the result is about 255 * 127/255 = 127.
  alpha.ScanLine(0)[3] = 128;
  alpha.SetAlphaFormat(afDefined);
  Page q(1, 1);
  q.Canvas.Draw(0, 0, alpha);
  // The tolerance of one allows for rounding in the blend.
  EXPECT_NEAR(GetRValue(q.Bitmap.GetPixel(0, 0)), 127, 1);
}

class CanvasText : public testing::Test {
protected:
  Page P{200, 60};
  void SetUp() override {
    // A clear brush draws glyphs without filling their cell, so only glyph pixels count as ink.
    P.Canvas.Brush().SetStyle(bsClear);
    P.Canvas.Font()->SetName("Arial");
    // A negative height is the character height in pixels.
    P.Canvas.Font()->SetHeight(-12);
    P.Canvas.Font()->SetColor(clBlack);
  }
};

TEST_F(CanvasText, AlignsInTheBox) {
  const TRect box = Rect(10, 10, 190, 50);
  const int width = P.Canvas.TextWidth("Order");
  struct Case {
    unsigned Flags;
    int ExpectedLeft;
  } cases[] = {{DT_LEFT, 10}, {DT_CENTER, 10 + (180 - width) / 2}, {DT_RIGHT, 190 - width}};
  for (const auto& c : cases) {
    Page page(200, 60);
    page.Canvas.Brush().SetStyle(bsClear);
    page.Canvas.Font()->Assign(P.Canvas.Font());
    TRect r = box;
    page.Canvas.DrawText("Order", r, c.Flags | DT_SINGLELINE | DT_VCENTER);
    const TRect ink = page.Ink();
    // The tolerance of 2 allows for the glyph's side bearing between the cell edge and the first
    // ink.
    EXPECT_NEAR(ink.Left, c.ExpectedLeft, 2) << c.Flags;
    EXPECT_LE(ink.Right, box.Right);
    // Vertically centred: the cell of the line sits in the middle of the box.
    const int top = box.Top + (box.Height() - P.Canvas.TextHeight("Order")) / 2;
    EXPECT_GE(ink.Top, top);
    EXPECT_LE(ink.Bottom, top + P.Canvas.TextHeight("Order"));
  }
}

TEST_F(CanvasText, WordBreakCalcRectAndClipping) {
  const std::string text = "Shipping mark printed on every carton";
  TRect calc = Rect(0, 0, 80, 0);
  // DT_CALCRECT only measures. It returns the wrapped height and writes it into calc.Bottom,
  // keeping the width within 80.
  const int height = P.Canvas.DrawText(text, calc, DT_WORDBREAK | DT_CALCRECT);
  const int line = P.Canvas.TextHeight(text);
  EXPECT_GE(height, 3 * line);
  // The height is a whole number of lines.
  EXPECT_EQ(height % line, 0);
  EXPECT_EQ(calc.Bottom, height);
  EXPECT_LE(calc.Right, 80);
  EXPECT_TRUE(P.Ink().IsEmpty());  // calculating draws nothing

  // Drawn into a box that holds two lines, nothing leaves the box.
  TRect box = Rect(20, 5, 100, 5 + 2 * line);
  // A box of exactly two lines clips the third and later lines of the wrapped text.
  P.Canvas.DrawText(text, box, DT_WORDBREAK);
  const TRect ink = P.Ink();
  EXPECT_GE(ink.Left, 20);
  EXPECT_LE(ink.Right, 100);
  EXPECT_GE(ink.Top, 5);
  EXPECT_LE(ink.Bottom, 5 + 2 * line);
  EXPECT_GT(ink.Bottom, 5 + line);  // the second line is there

  Page unclipped(200, 60);
  unclipped.Canvas.Brush().SetStyle(bsClear);
  unclipped.Canvas.Font()->Assign(P.Canvas.Font());
  TRect narrow = Rect(0, 0, 30, 20);
  unclipped.Canvas.DrawText("Unclipped text", narrow, DT_SINGLELINE | DT_NOCLIP);
  // DT_NOCLIP lets a single line run past the 30-pixel-wide rectangle.
  EXPECT_GT(unclipped.Ink().Right, 30);
}

TEST_F(CanvasText, OpaqueBrushFillsTheCellAndStylesAddLines) {
  P.Canvas.Brush().SetStyle(bsSolid);
  P.Canvas.Brush().SetColor(clYellow);
  P.Canvas.TextOut(5, 5, "Ab");
  const TSize extent = P.Canvas.TextExtent("Ab");
  EXPECT_EQ(P.Bitmap.GetPixel(5, 5), clYellow);
  // The solid brush fills the whole TextExtent cell, from its top-left pixel to its bottom-right
  // one, and stops outside it.
  EXPECT_EQ(P.Bitmap.GetPixel(5 + extent.cx - 1, 5 + extent.cy - 1), clYellow);
  EXPECT_EQ(P.Bitmap.GetPixel(5 + extent.cx + 1, 5), clWhite);
  // TextOut moves the pen position to the end of the text on the same baseline row.
  EXPECT_EQ(P.Canvas.PenPos(), Point(5 + extent.cx, 5));

  Page plain(100, 30), underlined(100, 30);
  for (Page* page : {&plain, &underlined}) {
    page->Canvas.Brush().SetStyle(bsClear);
    page->Canvas.Font()->Assign(P.Canvas.Font());
  }
  underlined.Canvas.Font()->SetStyle({fsUnderline});
  plain.Canvas.TextOut(2, 2, "ace");
  underlined.Canvas.TextOut(2, 2, "ace");
  // "ace" has no descenders, so the underline is the only ink that can reach lower.
  EXPECT_GT(underlined.Ink().Bottom, plain.Ink().Bottom);
}

TEST_F(CanvasText, TextRectClipsToItsRectangle) {
  // Text starts at x 5, left of the rectangle, so clipping makes the ink begin at 10 or within the
  // first glyph's side bearing after it.
  P.Canvas.TextRect(Rect(10, 10, 30, 30), 5, 12, "WWWWWWWW");
  const TRect ink = P.Ink();
  EXPECT_GE(ink.Left, 10);
  EXPECT_LE(ink.Left, 12);
  EXPECT_LE(ink.Right, 30);
}

// Anti-aliased text on a 16-bit page (BMP export) is mixed in the 16-bit
// rows themselves: each pixel as a 24-bit page mixes it, then narrowed.
// One glyph, so that no pixel is mixed twice.
TEST_F(CanvasText, TextOnA16BitPageMixesLikeA24BitPageNarrowed) {
  // Pure black and a mixed colour both need to match. The second exercises each channel's
  // narrowing separately.
  for (TColor ink : {clBlack, RGBColor(200, 30, 90)}) {
    Page wide(40, 30, pf24bit), narrow(40, 30, pf16bit);
    for (Page* page : {&wide, &narrow}) {
      page->Canvas.Brush().SetStyle(bsClear);
      page->Canvas.Font()->SetName("宋体");
      page->Canvas.Font()->SetHeight(-16);
      page->Canvas.Font()->SetColor(ink);
      page->Canvas.TextOut(6, 4, "国");
    }
    ASSERT_FALSE(narrow.Ink().IsEmpty());
    // Narrows the 24-bit result after drawing, so that both pages can be compared byte for byte in
    // the same 16-bit rows.
    wide.Bitmap.SetPixelFormat(pf16bit);
    for (int y = 0; y < 30; ++y)
      EXPECT_EQ(0, std::memcmp(wide.Bitmap.ScanLine(y), narrow.Bitmap.ScanLine(y), narrow.Bitmap.RowBytes())) << "row " << y;
  }
}

// Renders a sample of Chinese and Latin text at 96 dpi for a visual check.
TEST_F(CanvasText, ChineseTextRendersInTheSongFace) {
  Page page(360, 90);
  page.Canvas.Brush().SetStyle(bsClear);
  page.Canvas.Font()->SetName("宋体");
  page.Canvas.Font()->SetHeight(-12);
  page.Canvas.TextOut(4, 4, "销货单 订单号 KESR-0001 客户全称：苏州正唛有限公司");
  page.Canvas.Font()->SetName("Arial");
  page.Canvas.Font()->SetStyle({fsBold});
  page.Canvas.TextOut(4, 24, "Arial bold 中文回退 12.50%");
  page.Canvas.Font()->SetStyle({fsItalic});
  page.Canvas.Font()->SetName("黑体");
  page.Canvas.Font()->SetColor(clRed);
  TRect box = Rect(4, 44, 356, 86);
  page.Canvas.DrawText("黑体斜体 wrapped memo text that runs over several lines of the box", box, DT_WORDBREAK);
  int black = 0, red = 0;
  for (int y = 0; y < page.Bitmap.Height(); ++y)
    for (int x = 0; x < page.Bitmap.Width(); ++x) {
      const TColor c = page.Bitmap.GetPixel(x, y);
      black += c == clBlack;
      // Counts strongly red pixels only from the word-wrapped box down, so the black lines above
      // cannot count. The loose thresholds accept anti-aliased red.
      red += GetRValue(c) > 200 && GetGValue(c) < 120 && y >= 44;
    }
  EXPECT_GT(black, 50);
  EXPECT_GT(red, 50);
  // A PNG is written only when an environment variable names a directory, so normal runs write no
  // file.
  if (const char* dir = std::getenv("KESR_CANVAS_SAMPLE_DIR"))
    WriteBinaryFile(std::string(dir) + "/canvas-text.png", EncodePng(page.Bitmap));
}

}  // namespace
