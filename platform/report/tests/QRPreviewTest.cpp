// The preview control: page and scroll limits, fitting zooms, the
// page-available event, and the page drawn where the zoom puts it.
#include "QRPreview.h"

#include <gtest/gtest.h>

#include "Bitmap.h"
#include "Canvas.h"
#include "FormPainter.h"
#include "Forms.h"
#include "PageStore.h"

namespace {

// Each of the three Letter pages is 816×1056 pixels and holds one 50-pixel square at (100,100).
// The 500×400 preview shows less than one page at zoom 100.
class QRPreviewTest : public ::testing::Test {
protected:
  QRPreviewTest() {
    Store.BeginGeneration(2159, 2794, 10, 10);
    for (int i = 0; i < 3; ++i) {
      TPageContent& page = Store.NewPage(816, 1056);
      page.Add(TPageFill{Bounds(100, 100, 50, 50), 0x0000FF});  // a red square
    }
    Store.EndGeneration(false);
    Preview.SetBounds(0, 0, 500, 400);
    Preview.SetPageStore(&Store);
  }

  TPageStore Store;
  TQRPreview Preview{nullptr};
};

TEST_F(QRPreviewTest, PageAndScrollPositionsStayWithinThePages) {
  // Page numbers are clamped to the range from 1 to the page count.
  Preview.SetPageNumber(9);
  EXPECT_EQ(Preview.PageNumber(), 3);
  Preview.SetPageNumber(-1);
  EXPECT_EQ(Preview.PageNumber(), 1);
  // 816 + 20 pixels across 500, 1056 + 20 down 400.
  EXPECT_EQ(Preview.HorzRange(), 336);
  EXPECT_EQ(Preview.VertRange(), 676);
  Preview.SetVertPosition(5000);
  // Scroll positions are clamped to the range, so 5000 becomes 676.
  EXPECT_EQ(Preview.VertPosition(), 676);
  Preview.SetZoom(50);  // the page now fits across
  EXPECT_EQ(Preview.HorzRange(), 0);
  // At 50 the page is 408 + 20 wide, which fits in 500. It is 528 + 20 high, so the range shrinks
  // to 148 and the old position 676 is pulled down to it.
  EXPECT_EQ(Preview.VertPosition(), 148);
  Preview.ScrollToTopLeft();
  EXPECT_EQ(Preview.VertPosition(), 0);
  // With no store the preview reports no pages.
  Preview.SetPageStore(nullptr);
  EXPECT_EQ(Preview.PageCount(), 0);
}

TEST_F(QRPreviewTest, FittingZoomsShowTheWholePageOrItsWidth) {
  Preview.ZoomToWidth();
  // Integer division rounds down: 480 * 100 / 816 gives 58, and 380 * 100 / 1056 gives 35.
  EXPECT_EQ(Preview.Zoom(), (500 - 20) * 100 / 816);
  Preview.ZoomToFit();
  EXPECT_EQ(Preview.Zoom(), (400 - 20) * 100 / 1056);
}

TEST_F(QRPreviewTest, PageAvailableTellsItsHandler) {
  struct TSink : TObject {
    void Available(TObject*, int Page) { Pages.push_back(Page); }
    std::vector<int> Pages;
  } sink;
  Preview.OnPageAvailable = TQRPageAvailableEvent(&sink, &TSink::Available);
  // The handler receives the page number as passed, along with the preview as sender.
  Preview.PageAvailable(2);
  EXPECT_EQ(sink.Pages, std::vector<int>{2});
}

TEST_F(QRPreviewTest, ThePageIsDrawnAtTheZoomAndScrollPosition) {
  TBitmap bitmap(500, 400, pf24bit);
  Preview.Paint(*bitmap.Canvas(), Rect(0, 0, 500, 400));
  // At 100 the red square starts 10 + 100 pixels in; the desk is around the page.
  EXPECT_EQ(bitmap.GetPixel(115, 115), 0x0000FF);
  // (105,105) lies on the page, which starts at 10, but before the square, which starts at 110.
  EXPECT_EQ(bitmap.GetPixel(105, 105), 0xFFFFFF);
  // (5,5) lies in the 10-pixel desk margin before the page.
  EXPECT_EQ(bitmap.GetPixel(5, 5), 0x808080);
  Preview.SetZoom(200);
  Preview.SetHorzPosition(100);
  Preview.SetVertPosition(100);
  // The bitmap is cleared to black, so every colour checked next must come from the second paint.
  bitmap.Canvas()->Brush().SetColor(0);
  bitmap.Canvas()->FillRect(Rect(0, 0, 500, 400));
  Preview.Paint(*bitmap.Canvas(), Rect(0, 0, 500, 400));
  // At 200 the square spans 200 to 300 page pixels. Less 100 of scroll plus the 10-pixel margin,
  // it starts at 110, so 115 falls inside it.
  EXPECT_EQ(bitmap.GetPixel(10 + 200 - 100 + 5, 10 + 200 - 100 + 5), 0x0000FF);
  // 215 is just past the square's right edge at 210, on white page.
  EXPECT_EQ(bitmap.GetPixel(10 + 300 - 100 + 5, 115), 0xFFFFFF);
}

TEST_F(QRPreviewTest, AFormPictureShowsThePreviewInItsPlace) {
  TForm* form = CreateForm<TForm>(nullptr);
  form->SetBorderStyle(bsNone);
  form->SetBounds(0, 0, 600, 500);
  auto* preview = new TQRPreview(form);
  preview->SetParent(form);
  preview->SetBounds(50, 40, 500, 400);
  preview->SetPageStore(&Store);
  const auto picture = PaintForm(*form);
  // The preview is drawn offset by its place on the form at (50,40).
  EXPECT_EQ(picture->GetPixel(50 + 115, 40 + 115), 0x0000FF);
  EXPECT_EQ(picture->GetPixel(50 + 5, 40 + 5), 0x808080);
  // (20,20) lies on the form outside the preview, so it must not show desk grey.
  EXPECT_NE(picture->GetPixel(20, 20), 0x808080);
  form->Free();
}

}  // namespace
