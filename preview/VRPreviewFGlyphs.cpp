// The preview's tool-bar pictures, drawn on a 16 by 16 grid scaled to the
// image list's size; a disabled button shows its picture in grey.
#include "Canvas.h"
#include "TypInfo.h"
#include "FormPainter.h"
#include "VRPreviewF.h"

namespace {

class TGlyphPen {
public:
  TGlyphPen(TCanvas& Canvas, const TRect& Box, bool Enabled) : FCanvas(Canvas), FBox(Box), FEnabled(Enabled) {}

  // A filled cell rectangle of the 16 by 16 grid.
  void Fill(int Left, int Top, int Right, int Bottom, TColor Color) const {
    FCanvas.Brush().SetStyle(bsSolid);
    FCanvas.Brush().SetColor(Ink(Color));
    FCanvas.FillRect(Rect(X(Left), Y(Top), X(Right), Y(Bottom)));
  }
  // An outlined rectangle filled with Inside.
  void Box(int Left, int Top, int Right, int Bottom, TColor Frame, TColor Inside) const {
    Fill(Left, Top, Right, Bottom, Frame);
    Fill(Left + 1, Top + 1, Right - 1, Bottom - 1, Inside);
  }
  // A triangle pointing left or right, its tip at Tip, Half rows above and below Middle.
  void Arrow(int Tip, int Middle, int Half, bool Left, TColor Color) const {
    for (int i = 0; i <= Half; ++i) {
      const int x = Left ? Tip + i : Tip - i;
      Fill(x, Middle - i, x + 1, Middle + i + 1, Color);
    }
  }
  void Line(int X0, int Y0, int X1, int Y1, TColor Color) const {
    FCanvas.Pen().SetStyle(psSolid);
    FCanvas.Pen().SetWidth(1);
    FCanvas.Pen().SetColor(Ink(Color));
    FCanvas.MoveTo(X(X0), Y(Y0));
    FCanvas.LineTo(X(X1), Y(Y1));
  }

private:
  int X(int Cell) const { return FBox.Left + Cell * FBox.Width() / 16; }
  int Y(int Cell) const { return FBox.Top + Cell * FBox.Height() / 16; }
  TColor Ink(TColor Color) const {
    if (FEnabled) return Color;
    const int r = Color & 0xFF, g = (Color >> 8) & 0xFF, b = (Color >> 16) & 0xFF;
    const int grey = 128 + (r * 30 + g * 59 + b * 11) / 100 / 2;
    return static_cast<TColor>(grey | (grey << 8) | (grey << 16));
  }

  TCanvas& FCanvas;
  TRect FBox;
  bool FEnabled;
};

constexpr TColor kInk = 0x202020;
constexpr TColor kPaper = 0xFFFFFF;
constexpr TColor kBlue = 0xB05010;  // BGR
constexpr TColor kGreen = 0x30A030;
constexpr TColor kRed = 0x2020C0;
constexpr TColor kYellow = 0x30C0F0;
constexpr TColor kGrey = 0x909090;

void Page(const TGlyphPen& P) {
  P.Box(3, 1, 13, 15, kInk, kPaper);
  for (int y = 4; y < 13; y += 2) P.Fill(5, y, 11, y + 1, kGrey);
}

void DrawGlyph(TCanvas& Canvas, int Index, const TRect& Box, bool Enabled) {
  const TGlyphPen P(Canvas, Box, Enabled);
  switch (Index) {
    case 0:  // whole page
      P.Box(1, 0, 15, 16, kBlue, kPaper);
      Page(P);
      break;
    case 1:  // page width
      Page(P);
      P.Fill(1, 7, 15, 9, kBlue);
      P.Arrow(0, 7, 3, true, kBlue);
      P.Arrow(15, 7, 3, false, kBlue);
      break;
    case 2:  // zoom
      P.Box(1, 1, 11, 11, kInk, kPaper);
      P.Line(10, 10, 15, 15, kInk);
      P.Line(10, 11, 14, 15, kInk);
      break;
    case 3:  // print
      P.Box(4, 1, 12, 7, kInk, kPaper);
      P.Box(1, 6, 15, 12, kInk, kGrey);
      P.Fill(12, 8, 14, 9, kGreen);
      P.Box(4, 10, 12, 15, kInk, kPaper);
      break;
    case 4:  // first page
      P.Fill(3, 3, 5, 13, kBlue);
      P.Arrow(5, 8, 5, true, kBlue);
      break;
    case 5:  // previous page
      P.Arrow(4, 8, 5, true, kBlue);
      break;
    case 6:  // next page
      P.Arrow(11, 8, 5, false, kBlue);
      break;
    case 7:  // last page
      P.Arrow(10, 8, 5, false, kBlue);
      P.Fill(11, 3, 13, 13, kBlue);
      break;
    case 8:  // exit: a door and the way out
      P.Box(2, 1, 9, 15, kInk, 0x4080C0);
      P.Fill(7, 8, 8, 9, kYellow);
      P.Fill(10, 7, 14, 9, kRed);
      P.Arrow(15, 7, 3, false, kRed);
      break;
    case 9:  // e-mail
      P.Box(1, 3, 15, 13, kInk, kPaper);
      P.Line(1, 3, 8, 9, kInk);
      P.Line(14, 3, 8, 9, kInk);
      break;
    case 10:  // fax
      P.Box(4, 1, 13, 8, kInk, kPaper);
      P.Box(1, 7, 15, 15, kInk, kGrey);
      P.Fill(3, 9, 7, 13, kInk);
      P.Fill(9, 9, 13, 10, kPaper);
      P.Fill(9, 11, 13, 12, kPaper);
      break;
    case 11:  // export picture
      P.Box(1, 2, 15, 14, kInk, 0xF0D0A0);
      P.Fill(10, 4, 13, 7, kYellow);
      for (int i = 0; i < 5; ++i) P.Fill(3 + i, 12 - i, 13 - i, 13 - i, kGreen);
      break;
    default:
      break;
  }
}

const bool GlyphsRegistered = (RegisterGlyphPainter("TVRPreviewImages", DrawGlyph), true);

}  // namespace

TVRPreviewImages::TVRPreviewImages(TComponent* AOwner) : TImageList(AOwner) { SetCount(ImageCount); }
