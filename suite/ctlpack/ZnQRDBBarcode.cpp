/*
 * Prints a barcode, and optionally its text, onto a report page, taking the value from a data set
 * field or from Code when unbound. Print first asks CurrentValue for the value and stops if there
 * is none. EncodableText then filters the value through the type's accepted characters and the
 * OnInvalidChar handler. zint encodes the result and lays it out as vector rectangles, which are
 * scaled into the strip of the control not used by the text and added to the page as fills. The
 * text line is laid out last, in the strip above or below the bars.
 */
#include "ZnQRDBBarcode.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <zint.h>

#include "BarcodeTypes.h"
#include "Colors.h"
#include "DataSet.h"
#include "FontMetrics.h"
#include "TypInfo.h"

namespace {

// Lets the zint symbol be released through ZBarcode_Delete on every return path of Print.
struct TSymbolDeleter {
  void operator()(zint_symbol* symbol) const { ZBarcode_Delete(symbol); }
};
using TSymbol = std::unique_ptr<zint_symbol, TSymbolDeleter>;

}  // namespace

// Gives a new control a 100 x 105 pixel box.
TZnQRDBBarcode::TZnQRDBBarcode(TComponent* AOwner) : TQRPrintable(AOwner) { SetBounds(0, 0, 100, 105); }

void TZnQRDBBarcode::SetDataSource(TDataSource* Value) {
  if (Value == FDataSource) return;
  FDataSource = Value;
}

// An unknown type number returns Value unchanged. Otherwise each byte is tested on its own, so a
// multi-byte character is judged byte by byte. The replacement starts empty, so a rejected byte
// disappears unless the handler fills it in.
std::string TZnQRDBBarcode::EncodableText(const std::string& Value) {
  const TBarcodeType* type = FindBarcodeType(FBarcodeType);
  if (!type) return Value;
  std::string result;
  for (unsigned char c : Value) {
    if (type->Accepts(c)) {
      result += static_cast<char>(c);
      continue;
    }
    std::string replacement;
    OnInvalidChar(this, replacement);
    result += replacement;
  }
  return result;
}

// An unbound control (no source or no field name) always has a value, its Code. A bound one yields
// false when there is no data set, the data set is at Eof, or the field is missing.
bool TZnQRDBBarcode::CurrentValue(std::string& Value) const {
  if (!FDataSource || FDataField.empty()) {
    Value = FCode;
    return true;
  }
  const TDataSet* data = FDataSource->DataSet();
  if (!data || data->Eof()) return false;
  const TField* field = data->FindField(FDataField);
  if (!field) return false;
  Value = field->DisplayText();
  return true;
}

void TZnQRDBBarcode::Print(TQRPrintContext& Ctx) {
  std::string value;
  // Without a value nothing is printed at all, not even what the base Print adds.
  if (!CurrentValue(value)) return;
  TQRPrintable::Print(Ctx);
  const TRect box = PageBox(Ctx);
  const std::string text = EncodableText(value);
  const TBarcodeType* type = FindBarcodeType(FBarcodeType);

  const bool showText = FShowText != 0 && !text.empty();
  // The text strip is one line high, measured on "0" and at least 1 pixel; it is zero when no text
  // shows, so the bars get the whole box.
  const int textHeight = showText ? std::max(1, Ctx.Metrics.TextHeight(*Font(), "0")) : 0;
  // Positions 0 to 2 are the top ones. For example, with a box 105 high and a text height of 14,
  // the bars keep the lower 91 pixels.
  const bool textOnTop = FTextPosition <= btpTopCenter;
  TRect bars = box;
  if (textOnTop) bars.Top += textHeight;
  else bars.Bottom -= textHeight;

  TSymbol symbol(ZBarcode_Create());
  // Any failed condition here skips the bars, but the text below is still printed.
  if (type && symbol && !text.empty() && bars.Height() > 0) {
    symbol->symbology = type->Symbology;
    symbol->show_hrt = 0;
    symbol->whitespace_width = 0;
    std::string data = text;
    // text is non-empty here, so front() is valid. A Codabar value not starting with A to D gets
    // an A start and a B stop added.
    if (type->Symbology == BARCODE_CODABAR && (data.front() < 'A' || data.front() > 'D')) data = "A" + data + "B";
    const int error = ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char*>(data.data()),
                                      static_cast<int>(data.size()));
    // Codes below ZINT_ERROR are only warnings, so a warned encoding still draws.
    if (error < ZINT_ERROR && ZBarcode_Buffer_Vector(symbol.get(), 0) < ZINT_ERROR && symbol->vector &&
        symbol->vector->width > 0 && symbol->vector->height > 0) {
      const zint_vector& vector = *symbol->vector;
      // Vector units per module. For example, a 50-module symbol that is 100 units wide gives 2.
      const double unitsPerModule = symbol->width > 0 ? vector.width / symbol->width : 1.0;
      // With AutoWidth the symbol stretches over the whole bar strip. Otherwise each module is
      // FModul pixels: Modul 1 with 2 units per module gives sx 0.5, so 100 units become 50
      // pixels.
      const double sx = FAutoWidth ? bars.Width() / vector.width : FModul / unitsPerModule;
      const double sy = bars.Height() / vector.height;
      const TColor ink = ColorToRGB(Font()->Color());
      for (const zint_vector_rect* r = vector.rectangles; r; r = r->next) {
        if (r->colour > 0 && r->colour != 7) continue;  // only the bars themselves
        const int left = bars.Left + static_cast<int>(std::lround(r->x * sx));
        const int right = bars.Left + static_cast<int>(std::lround((r->x + r->width) * sx));
        const int top = bars.Top + static_cast<int>(std::lround(r->y * sy));
        const int bottom = bars.Top + static_cast<int>(std::lround((r->y + r->height) * sy));
        // A bar always keeps at least one pixel of width. Clipping to the box keeps fixed-module
        // bars from printing past the control.
        const TRect bar = IntersectRect({left, top, std::max(right, left + 1), bottom}, box);
        if (!bar.IsEmpty()) Ctx.Page.Add(TPageFill{bar, ink});
      }
    }
  }

  if (showText) {
    TRect textBox = box;
    if (textOnTop) textBox.Bottom = textBox.Top + textHeight;
    else textBox.Top = textBox.Bottom - textHeight;
    // For example, btpBottomCenter (5) gives 5 % 3 = 2, centre; btpTopRight (1) gives right.
    const int column = FTextPosition % 3;  // left, right, centre
    const TAlignment alignment = column == 0 ? taLeftJustify : column == 1 ? taRightJustify : taCenter;
    TPageText item = LayoutText(text, textBox, *Font(), alignment, false, Ctx.Metrics);
    if (!item.Lines.empty()) Ctx.Page.Add(std::move(item));
  }
}

// Built once, on first use. The defaults given here match the field initialisers, so a format that
// keeps them need not store them.
const TClass& TZnQRDBBarcode::StaticClass() {
  static const TClass Class =
      TClassBuilder<TZnQRDBBarcode>("TZnQRDBBarcode")
          .Property("DataSource", &TZnQRDBBarcode::DataSource, &TZnQRDBBarcode::SetDataSource)
          .Property("DataField", &TZnQRDBBarcode::DataField, &TZnQRDBBarcode::SetDataField)
          .Property("BarcodeType", &TZnQRDBBarcode::BarcodeType, &TZnQRDBBarcode::SetBarcodeType)
          .Default(6)
          .Property("Code", &TZnQRDBBarcode::Code, &TZnQRDBBarcode::SetCode)
          .Property("ShowText", &TZnQRDBBarcode::ShowText, &TZnQRDBBarcode::SetShowText)
          .Default(1)
          .Property("TextPosition", &TZnQRDBBarcode::TextPosition, &TZnQRDBBarcode::SetTextPosition)
          .Default(btpBottomCenter)
          .Property("AutoWidth", &TZnQRDBBarcode::AutoWidth, &TZnQRDBBarcode::SetAutoWidth)
          .Default(0)
          .Property("AutoSize", &TZnQRDBBarcode::AutoSize, &TZnQRDBBarcode::SetAutoSize)
          .Default(0)
          .Property("Modul", &TZnQRDBBarcode::Modul, &TZnQRDBBarcode::SetModul)
          .Default(1)
          .Property("OnInvalidChar", &TZnQRDBBarcode::OnInvalidChar, &TZnQRDBBarcode::OnInvalidChar)
          .Build();
  return Class;
}
