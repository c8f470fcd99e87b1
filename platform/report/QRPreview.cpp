/*
 * Shows one page of a page store inside the control, scaled by a percentage zoom and shifted by
 * two scroll offsets. Every setter that can change the zoomed size re-clamps both scroll
 * positions: SetPageStore, SetPageNumber and SetZoom all do this. So the positions stay within
 * HorzRange and VertRange, which measure how far the zoomed page and its margins overhang the
 * client. PageRect turns the page number, zoom and positions into a client rectangle. Paint draws
 * the desk, a shadow and the page there through an off-screen bitmap. The class and a painter
 * callback are registered during static initialisation.
 */
#include "QRPreview.h"

#include <algorithm>
#include <cmath>

#include "Canvas.h"
#include "TypInfo.h"
#include "FormPainter.h"
#include "PageRenderer.h"
#include "PageStore.h"

namespace {

constexpr TColor kDesk = 0x808080;
constexpr TColor kShadow = 0x404040;

// Rounds to nearest: 794 page pixels at zoom 62 give 794*62/100 = 492.28, so 492.
int Scaled(int Pixels, int Zoom) { return static_cast<int>(std::lround(Pixels * Zoom / 100.0)); }

}  // namespace

TQRPreview::TQRPreview(TComponent* AOwner) : TWinControl(AOwner) {
  SetBounds(0, 0, 320, 240);
  SetColor(kDesk);
  SetParentColor(false);
}

void TQRPreview::SetPageStore(TPageStore* Value) {
  FPageStore = Value;
  // Positions go to zero first so the new store's page starts at its top-left; SetPageNumber then
  // clamps the page number to the new store's pages and re-clamps both positions.
  FHorzPosition = FVertPosition = 0;
  SetPageNumber(FPageNumber);
}

int TQRPreview::PageCount() const { return FPageStore ? FPageStore->PageCount() : 0; }

void TQRPreview::SetPageNumber(int Value) {
  const int count = PageCount();
  // Without pages the number is only kept at least 1, so a number set before pages arrive survives
  // until the store has some; with pages, 5 against 3 pages becomes 3.
  FPageNumber = count > 0 ? std::clamp(Value, 1, count) : std::max(1, Value);
  SetHorzPosition(FHorzPosition);
  SetVertPosition(FVertPosition);
}

void TQRPreview::SetZoom(int Value) {
  FZoom = std::max(1, Value);
  SetHorzPosition(FHorzPosition);
  SetVertPosition(FVertPosition);
}

TSize TQRPreview::PageSize() const {
  if (PageCount() > 0) {
    const TPageContent& page = FPageStore->Page(FPageNumber);
    return {page.Width, page.Height};
  }
  // Before any page exists the size comes from the store's paper: 2100 tenths give 2100*96/254 =
  // 793.7, rounded to 794 pixels.
  if (FPageStore && FPageStore->PaperWidth() > 0)  // tenths of a millimetre
    return {static_cast<int>(std::lround(FPageStore->PaperWidth() * 96 / 254.0)),
            static_cast<int>(std::lround(FPageStore->PaperLength() * 96 / 254.0))};
  return {0, 0};
}

TSize TQRPreview::ZoomedSize() const {
  const TSize page = PageSize();
  return {Scaled(page.cx, FZoom) + 2 * PaperMargin, Scaled(page.cy, FZoom) + 2 * PaperMargin};
}

void TQRPreview::ZoomToFit() {
  const TSize page = PageSize();
  if (page.cx <= 0 || page.cy <= 0) return;
  // The zoom at which the page fills the client minus both margins: a client 520 wide and a
  // 794-pixel page give (520-20)*100/794 = 62.97.
  const double across = (ClientWidth() - 2.0 * PaperMargin) * 100.0 / page.cx;
  const double down = (ClientHeight() - 2.0 * PaperMargin) * 100.0 / page.cy;
  // The smaller factor wins so both directions fit, and the cast truncates (62.97 becomes 62) so
  // the zoomed page stays within the area; SetZoom lifts a tiny or negative result to 1.
  SetZoom(static_cast<int>(std::min(across, down)));
  ScrollToTopLeft();
}

void TQRPreview::ZoomToWidth() {
  const TSize page = PageSize();
  if (page.cx <= 0) return;
  SetZoom(static_cast<int>((ClientWidth() - 2.0 * PaperMargin) * 100.0 / page.cx));
  ScrollToTopLeft();
}

// How far the zoomed page with its margins overhangs the client; 0 when it fits, which pins the
// position at 0.
int TQRPreview::HorzRange() const { return std::max(0, ZoomedSize().cx - ClientWidth()); }
int TQRPreview::VertRange() const { return std::max(0, ZoomedSize().cy - ClientHeight()); }

void TQRPreview::SetHorzPosition(int Value) { FHorzPosition = std::clamp(Value, 0, HorzRange()); }
void TQRPreview::SetVertPosition(int Value) { FVertPosition = std::clamp(Value, 0, VertRange()); }

void TQRPreview::ScrollToTopLeft() { FHorzPosition = FVertPosition = 0; }

// Only forwards to the event; the number is passed as given, without checking it against
// PageCount.
void TQRPreview::PageAvailable(int PageNumber) { OnPageAvailable(this, PageNumber); }

TRect TQRPreview::PageRect() const {
  const TSize page = PageSize();
  const TSize zoomed = ZoomedSize();
  // A page narrower than the area stands in its middle.
  const int left = zoomed.cx < ClientWidth() ? (ClientWidth() - zoomed.cx) / 2 : -FHorzPosition;
  return Bounds(left + PaperMargin, PaperMargin - FVertPosition, Scaled(page.cx, FZoom), Scaled(page.cy, FZoom));
}

void TQRPreview::Paint(TCanvas& Canvas, const TRect& Client) const {
  // A zero-sized client would make a zero-sized bitmap, so nothing is drawn.
  if (Client.IsEmpty()) return;
  // Drawn off screen first: a zoomed page never spills over the controls beside it.
  TBitmap area(Client.Width(), Client.Height(), pf24bit);
  TCanvas& canvas = *area.Canvas();
  canvas.Brush().SetStyle(bsSolid);
  canvas.Brush().SetColor(kDesk);
  canvas.FillRect(Rect(0, 0, area.Width(), area.Height()));
  const TRect page = PageRect();
  if (PageCount() > 0 && !page.IsEmpty()) {
    canvas.Brush().SetColor(kShadow);
    // The shadow is filled first, 3 pixels right and down, so the page fill covers all of it but a
    // strip along the right and bottom edges.
    canvas.FillRect(Rect(page.Left + 3, page.Top + 3, page.Right + 3, page.Bottom + 3));
    canvas.Brush().SetColor(0xFFFFFF);
    canvas.FillRect(page);
    DrawPage(FPageStore->Page(FPageNumber), canvas, page);
  }
  // The finished bitmap goes to the target canvas in a single draw at the client's top-left.
  Canvas.Draw(Client.Left, Client.Top, area);
}

const TClass& TQRPreview::StaticClass() {
  static const TClass Class = TClassBuilder<TQRPreview>("TQRPreview")
                                  .Property("Zoom", &TQRPreview::Zoom, &TQRPreview::SetZoom)
                                  .Default(100)
                                  .Property("PageNumber", &TQRPreview::PageNumber, &TQRPreview::SetPageNumber)
                                  .Default(1)
                                  .Property("OnPageAvailable", &TQRPreview::OnPageAvailable, &TQRPreview::OnPageAvailable)
                                  .Build();
  return Class;
}

namespace {
// The comma expression runs both registrations during static initialisation; the painter casts the
// control back to TQRPreview and calls Paint.
const bool kRegistered = (RegisterClass(TQRPreview::StaticClass()),
                          RegisterControlPainter("TQRPreview",
                                                 [](const TControl& Control, TCanvas& Canvas, const TRect& Box) {
                                                   static_cast<const TQRPreview&>(Control).Paint(Canvas, Box);
                                                 }),
                          true);
}  // namespace
