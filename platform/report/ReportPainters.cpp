/*
 * Draws report components when a form picture is made. PaintReportControl goes by the control's
 * dynamic type. A printable control gets a fill unless it is transparent, then either a grey frame
 * or, for a label, its design text. A band gets a fill, a frame and its name in small grey type
 * along its bottom edge. Anything else, the report itself included, is filled with paper colour.
 * The namespace-level initializer registers that one function for all three class names.
 */
#include "ReportPainters.h"

#include "Canvas.h"
#include "Colors.h"
#include "FormPainter.h"
#include "QRBands.h"
#include "QRControls.h"
#include "QuickRep.h"

namespace {

constexpr TColor kPaper = 0xFFFFFF;
constexpr TColor kFrame = 0xA0A0A0;
constexpr TColor kGrayText = 0x8C8C8C;

void Frame(TCanvas& Canvas, const TRect& Box) {
  Canvas.Brush().SetStyle(bsSolid);
  Canvas.Brush().SetColor(kFrame);
  Canvas.FrameRect(Box);
}

void Fill(TCanvas& Canvas, const TRect& Box, TColor Color) {
  Canvas.Brush().SetStyle(bsSolid);
  Canvas.Brush().SetColor(Color);
  Canvas.FillRect(Box);
}

// An empty value returns before the canvas font or brush is touched. A clear brush keeps the fill
// behind the text, and DT_NOPREFIX prints '&' as itself.
void Text(TCanvas& Canvas, const TFont& Font, TColor Color, const std::string& Value, TRect Box, unsigned Flags) {
  if (Value.empty()) return;
  Canvas.Font()->Assign(&Font);
  Canvas.Font()->SetColor(Color);
  Canvas.Brush().SetStyle(bsClear);
  Canvas.DrawText(Value, Box, Flags | DT_NOPREFIX);
}

// What a text control shows at design: its caption, else the field it prints.
std::string DesignText(const TQRCustomLabel& Label) {
  // The fallbacks run caption, then a data text's field, then the control's name, so a blank label
  // on a design picture still shows what it is.
  if (!Label.Caption().empty()) return Label.Caption();
  if (const auto* data = dynamic_cast<const TQRDBText*>(&Label); data && !data->DataField().empty())
    return data->DataField();
  return Label.Name();
}

void PaintPrintable(const TQRPrintable& Control, TCanvas& Canvas, const TRect& Box) {
  if (!Control.Transparent()) Fill(Canvas, Box, ColorToRGB(Control.Color()));
  const auto* label = dynamic_cast<const TQRCustomLabel*>(&Control);
  if (!label) {
    Frame(Canvas, Box);
    return;
  }
  // Any alignment other than centre or right maps to DT_LEFT. Wrapping labels break at words; all
  // others stay on one line.
  const unsigned align = label->Alignment() == taCenter ? DT_CENTER : label->Alignment() == taRightJustify ? DT_RIGHT : DT_LEFT;
  const TColor color = Control.Enabled() ? ColorToRGB(Control.Font()->Color()) : kGrayText;
  Text(Canvas, *Control.Font(), color, DesignText(*label), Box, align | (label->WordWrap() ? DT_WORDBREAK : DT_SINGLELINE));
}

// The lambda runs once during static initialization. Its result is never read and exists only so
// the registration happens.
const bool kRegistered = [] {
  for (const char* name : {"TQuickRep", "TQRCustomBand", "TQRPrintable"}) RegisterControlPainter(name, PaintReportControl);
  return true;
}();

}  // namespace

void PaintReportControl(const TControl& Control, TCanvas& Canvas, const TRect& Box) {
  if (const auto* printable = dynamic_cast<const TQRPrintable*>(&Control)) return PaintPrintable(*printable, Canvas, Box);
  if (const auto* band = dynamic_cast<const TQRCustomBand*>(&Control)) {
    Fill(Canvas, Box, band->Transparent() ? kPaper : ColorToRGB(band->Color()));
    Frame(Canvas, Box);
    TFont font;
    font.SetSize(8);
    // The name sits in a 13-pixel strip 1 pixel above the band's bottom and inset 2 pixels. For
    // Box (0,0,200,50) the text box is (2,36,198,49).
    Text(Canvas, font, kGrayText, band->Name(), Rect(Box.Left + 2, Box.Bottom - 14, Box.Right - 2, Box.Bottom - 1),
         DT_LEFT | DT_SINGLELINE);
    return;
  }
  Fill(Canvas, Box, kPaper);
}
