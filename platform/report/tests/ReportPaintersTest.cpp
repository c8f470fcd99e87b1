// A report on its form as form pictures show it: white paper, framed bands
// with their names, labels with their captions, data texts with their field,
// greyed when disabled.
#include <gtest/gtest.h>

#include <algorithm>

#include "Bitmap.h"
#include "FormFixture.h"
#include "FormPainter.h"
#include "QRBands.h"
#include "QRControls.h"
#include "QuickRep.h"

namespace {

// Pixels of the box whose every channel is at most Darkest, and at least Lightest.
int InkOf(const TBitmap& Picture, const TRect& Box, int Darkest, int Lightest = 0) {
  int count = 0;
  for (int y = Box.Top; y < Box.Bottom; ++y)
    for (int x = Box.Left; x < Box.Right; ++x) {
      const TColor c = Picture.GetPixel(x, y);
      const int high = std::max({c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF});
      const int low = std::min({c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF});
      count += high <= Darkest && low >= Lightest;
    }
  return count;
}

class ReportPaintersTest : public TFormFixture {};

TEST_F(ReportPaintersTest, PaperBandsLabelsAndDataTextsAreDrawnInPlace) {
  Form->SetBorderStyle(bsNone);
  Form->SetBounds(0, 0, 500, 300);
  auto* report = Add<TQuickRep>("QuickRep1");
  report->SetBounds(0, 0, 500, 300);
  auto* band = Add<TQRBand>("DetailBand1", report);
  band->SetBounds(20, 20, 400, 200);
  auto* label = Add<TQRLabel>("lblTitle", band);
  label->SetBounds(10, 10, 100, 17);
  label->SetCaption("出货唛头");
  auto* data = Add<TQRDBText>("txtMA003", band);
  data->SetBounds(10, 60, 100, 17);
  data->SetDataField("MA003");
  data->SetEnabled(false);

  auto picture = PaintForm(*Form);
  EXPECT_EQ(picture->GetPixel(5, 5), 0xFFFFFF);           // the paper
  EXPECT_EQ(picture->GetPixel(20, 120), 0xA0A0A0);        // the band's frame
  EXPECT_EQ(picture->GetPixel(200, 120), 0xFFFFFF);       // inside the band
  EXPECT_GT(InkOf(*picture, Rect(30, 30, 130, 47), 0x40), 10);  // the caption in black
  const TRect field = Rect(30, 80, 130, 97);
  EXPECT_EQ(InkOf(*picture, field, 0x60), 0);                    // the field, greyed
  EXPECT_GT(InkOf(*picture, field, 0xA0, 0x70), 5);
  EXPECT_GT(InkOf(*picture, Rect(22, 205, 200, 219), 0xA0, 0x70), 5);  // the band's name
}

}  // namespace
