#pragma once
// TQRPreview: shows one page of a page store at a zoom inside its client
// area, with scroll positions over the zoomed page. The page is drawn by the
// same renderer as printing and the picture exports, so what the user sees
// is what prints.
#include "Controls.h"

class TCanvas;
class TPageStore;

// Sender, the page number that became available.
struct TQRPageAvailableEvent : TEvent<TObject*, int> {
  using TEvent::TEvent;
  static constexpr const char* TypeName = "TQRPageAvailableEvent";
};

class TQRPreview : public TWinControl {
  KESR_CLASS(TQRPreview, TWinControl)
public:
  explicit TQRPreview(TComponent* AOwner);

  // The pages shown (not owned); nullptr detaches the preview.
  TPageStore* PageStore() const { return FPageStore; }
  void SetPageStore(TPageStore* Value);
  // Pages the store holds; 0 without a store.
  int PageCount() const;

  // 1-based; kept within the store's pages when it has any.
  int PageNumber() const { return FPageNumber; }
  void SetPageNumber(int Value);
  // Percent of the page's size at 96 dots per inch; at least 1.
  int Zoom() const { return FZoom; }
  void SetZoom(int Value);
  // The zoom that shows the whole page, or the page's whole width.
  void ZoomToFit();
  void ZoomToWidth();

  // The scrolled offsets into the zoomed page, kept within its overhang.
  int HorzPosition() const { return FHorzPosition; }
  void SetHorzPosition(int Value);
  int VertPosition() const { return FVertPosition; }
  void SetVertPosition(int Value);
  int HorzRange() const;
  int VertRange() const;
  void ScrollToTopLeft();

  // Tells OnPageAvailable that page PageNumber of the store can be shown.
  void PageAvailable(int PageNumber);

  // The zoomed page (with the paper's margin around it) in client
  // coordinates, as the scroll positions place it.
  TRect PageRect() const;
  // Draws the client area: the desk, the paper's shadow and the page.
  void Paint(TCanvas& Canvas, const TRect& Client) const;

  // Around the page at any zoom, in screen pixels.
  static constexpr int PaperMargin = 10;

  TQRPageAvailableEvent OnPageAvailable;

private:
  // The shown page's size in page pixels (the store's paper without pages).
  TSize PageSize() const;
  TSize ZoomedSize() const;

  TPageStore* FPageStore = nullptr;
  int FPageNumber = 1;
  int FZoom = 100;
  int FHorzPosition = 0;
  int FVertPosition = 0;
};
