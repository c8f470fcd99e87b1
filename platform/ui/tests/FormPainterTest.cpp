// Form pictures: each control drawn in its place, only the active tab page,
// painters that later layers register, and the PNG file.
#include "FormPainter.h"

#include <gtest/gtest.h>

#include "Bitmap.h"
#include "Canvas.h"
#include "Colors.h"
#include "ComCtrls.h"
#include "FormDesigner.h"
#include "FormFixture.h"
#include "Picture.h"
#include "StdCtrls.h"
#include "TempDir.h"

namespace {

// Pixels of the box that are neither of the two colours (text, frames).
int OtherPixels(const TBitmap& Picture, const TRect& Box, TColor A, TColor B) {
  // The box is half-open, covering x from Left to Right-1 and y from Top to Bottom-1, so Rect(150,
  // 10, 250, 34) checks 100 × 24 = 2400 pixels. Passing the same colour as A and B counts every
  // pixel that is not that colour.
  int count = 0;
  for (int y = Box.Top; y < Box.Bottom; ++y)
    for (int x = Box.Left; x < Box.Right; ++x) count += Picture.GetPixel(x, y) != A && Picture.GetPixel(x, y) != B;
  return count;
}

// The form is borderless and sized 400 × 300 so that a control's bounds can be read directly as
// pixel coordinates in the picture.
class FormPainterTest : public TFormFixture {
protected:
  void SetUp() override {
    TFormFixture::SetUp();
    Form->SetBorderStyle(bsNone);
    Form->SetBounds(0, 0, 400, 300);
  }
};

TEST_F(FormPainterTest, ControlsAreDrawnInTheirPlaces) {
  auto* edit = Add<TEdit>("edName");
  edit->SetBounds(10, 10, 120, 24);
  auto* label = Add<TLabel>("lblName");
  label->SetBounds(150, 10, 100, 24);
  label->SetCaption("名称");
  auto picture = PaintForm(*Form);
  // The pixel at (399, 299) lies outside both controls, so it gives the face colour that the later
  // ink counts compare against.
  const TColor face = picture->GetPixel(399, 299);
  EXPECT_EQ(face, ColorToRGB(clBtnFace));
  EXPECT_EQ(picture->GetPixel(60, 20), 0xFFFFFF);  // inside the empty edit
  EXPECT_GT(OtherPixels(*picture, Rect(150, 10, 250, 34), face, face), 20);  // the caption's ink
  // Everything right of the label's box must still be face colour, so nothing may be drawn outside
  // the controls' bounds.
  EXPECT_EQ(OtherPixels(*picture, Rect(260, 10, 400, 300), face, face), 0);  // nothing else
}

TEST_F(FormPainterTest, AnActiveDesignerShowsGrabSquaresAroundTheSelection) {
  auto* label = Add<TLabel>("lblName");
  label->SetBounds(100, 100, 80, 20);
  label->SetCaption("");
  auto* designer = new TFormDesigner(Form);
  designer->SetShowInspector(false);
  designer->SetActive(true);
  const TColor face = ColorToRGB(clBtnFace);
  // The caption is empty, so before anything is selected the label's corner is plain face colour.
  EXPECT_EQ(PaintForm(*Form)->GetPixel(100, 100), face);
  designer->Select(label);
  auto picture = PaintForm(*Form);
  // The label spans 100..179 × 100..119. The points are its top-left corner, its top middle (100 +
  // 80 / 2 = 140), its bottom-right corner and its left middle (110). Each is expected black both
  // at the point and two pixels up and to the left, so the squares reach beyond the control's
  // edge.
  for (TPoint grab : {TPoint{100, 100}, TPoint{140, 100}, TPoint{179, 119}, TPoint{100, 110}}) {
    EXPECT_EQ(picture->GetPixel(grab.X, grab.Y), 0) << grab.X << "," << grab.Y;
    EXPECT_EQ(picture->GetPixel(grab.X - 2, grab.Y - 2), 0) << grab.X << "," << grab.Y;
  }
  EXPECT_EQ(picture->GetPixel(140, 110), face);  // the middle shows the control
  designer->SetActive(false);
  EXPECT_EQ(PaintForm(*Form)->GetPixel(100, 100), face);
}

TEST_F(FormPainterTest, OnlyTheActiveTabPageIsDrawn) {
  auto* pages = Add<TPageControl>("pgMain");
  pages->SetBounds(0, 0, 400, 300);
  TTabSheet* sheets[2];
  for (int i = 0; i < 2; ++i) {
    sheets[i] = new TTabSheet(Form);
    sheets[i]->SetName(i == 0 ? "tsOne" : "tsTwo");
    sheets[i]->SetCaption(i == 0 ? "One" : "Two");
    sheets[i]->SetPageControl(pages);
    auto* edit = new TEdit(Form);
    edit->SetParent(sheets[i]);
    edit->SetBounds(i == 0 ? 10 : 200, 40, 100, 24);
  }
  pages->SetActivePage(sheets[1]);
  auto picture = PaintForm(*Form);
  // The second sheet's edit covers x 200..299 and y 40..63 in the sheet. Offset (250, 52) is
  // inside it and must be white, while (60, 52) is where the hidden first sheet's edit would be.
  const TPoint origin = sheets[1]->ClientOrigin();
  EXPECT_EQ(picture->GetPixel(origin.X + 250, origin.Y + 52), 0xFFFFFF);
  EXPECT_NE(picture->GetPixel(origin.X + 60, origin.Y + 52), 0xFFFFFF);
}

TEST_F(FormPainterTest, ALaterLayerPaintsItsOwnControlsAndThePictureIsAPng) {
  // The painter is keyed by the class name and fills the memo's whole box with pure green.
  RegisterControlPainter("TMemo", [](const TControl&, TCanvas& Canvas, const TRect& Box) {
    Canvas.Brush().SetColor(0x00FF00);
    Canvas.FillRect(Box);
  });
  Add<TMemo>("moNotes")->SetBounds(20, 20, 50, 50);
  const TTempDir folder;
  SaveFormPicture(*Form, folder.Path() + "form.png");
  TPicture picture;
  picture.LoadFromFile(folder.Path() + "form.png");
  EXPECT_EQ(picture.GraphicClassName(), "TPngImage");
  // The point (40, 40) lies inside the memo's box, which spans 20..69 on both axes.
  EXPECT_EQ(picture.Bitmap()->GetPixel(40, 40), 0x00FF00);
  EXPECT_EQ(picture.Width(), 400);
  // The TMemo painter is registered again with nullptr. The next save names a folder that does not
  // exist and must throw.
  RegisterControlPainter("TMemo", nullptr);
  EXPECT_THROW(SaveFormPicture(*Form, folder.Path() + "missing/form.png"), Exception);
}

}  // namespace
