// A sample shipping-mark page generated from a memory data set and drawn at
// 96 and 200 dpi, compared with reviewed reference pictures. Set
// KESR_UPDATE_REFERENCES=1 to write new references (then review them).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Bitmap.h"
#include "Canvas.h"
#include "Colors.h"
#include "FontEngine.h"
#include "FontMetrics.h"
#include "PageRenderer.h"
#include "ReferencePicture.h"
#include "SampleSheet.h"

namespace {

const std::string kReferenceDir = std::string(KESR_SOURCE_DIR) + "/platform/report/tests/data/report";

class ReportSampleTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { UseFontEngineMetrics(); }
  static void TearDownTestSuite() { SetFontMetrics(nullptr); }

  ReportSampleTest() { Sheet.AppendOrder("220-20240315001", "C0012"); }

  TSampleSheet Sheet;
  TQuickRep* Report = Sheet.Report;
};

TEST_F(ReportSampleTest, SamplePageMatchesTheReferenceAt96And200Dpi) {
  ASSERT_TRUE(Report->Prepare());
  ASSERT_EQ(Report->PageStore().PageCount(), 1);
  const TPageContent& page = Report->PageStore().Page(1);

  auto at96 = RenderPage(page, 96);
  EXPECT_EQ(at96->Width(), 816);
  EXPECT_EQ(at96->Height(), 1056);
  ExpectMatchesReference(*at96, kReferenceDir, "sample-96.png");

  auto at200 = RenderPage(page, 200);
  EXPECT_EQ(at200->Width(), 1700);
  EXPECT_EQ(at200->Height(), 2200);
  ExpectMatchesReference(*at200, kReferenceDir, "sample-200.png");
}

TEST_F(ReportSampleTest, StretchDrawIntoARectangleScalesTheWholePage) {
  ASSERT_TRUE(Report->Prepare());
  const TPageContent& page = Report->PageStore().Page(1);
  // The page export's use: page S stretched into a W x H bitmap, offset by
  // the cropped margins.
  TBitmap bitmap(408, 528, pf16bit);
  TCanvas& canvas = *bitmap.Canvas();
  canvas.Brush().SetColor(0xFFFFFF);
  canvas.FillRect(Rect(0, 0, 408, 528));
  DrawPage(page, canvas, Rect(-19, -19, 408 - 19, 528 - 19));
  // The picture's top-left quadrant (red) lands at half scale, shifted.
  const int x = (38 + 379 + 40) / 2 - 19, y = (38 + 93 + 40) / 2 - 19;
  EXPECT_EQ(bitmap.GetPixel(x, y) & 0xF8F8F8, 0x2020C0 & 0xF8F8F8);
  EXPECT_EQ(bitmap.GetPixel(5, 5), 0xFFFFFF);
}

}  // namespace
