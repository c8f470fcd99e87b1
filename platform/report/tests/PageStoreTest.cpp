// What a big run keeps per page: finished pages wait as bytes in a file and
// come back whole, fonts and pictures are shared between pages, and the
// store's memory grows by a few bytes per page.
#include <gtest/gtest.h>

#include <string>

#include "Bitmap.h"
#include "FontMetrics.h"
#include "MemoryDataSet.h"
#include "PageEncoding.h"
#include "Picture.h"
#include "QRBands.h"
#include "QRControls.h"
#include "QuickRep.h"

namespace {

// One sheet per record: a fixed label and memo, the record's number, a picture.
class TSheetRun : public ::testing::Test {
protected:
  // A single detail band, 300 high with ForceNewPage, gives every record a page of its own. Each
  // page therefore holds the same four controls, stacked 50 pixels apart at left 10 and 300×40
  // each. In display order the label is text 0, the memo text 1 and the record number text 2.
  TSheetRun() {
    Report->SetDataSet(Data);
    Data->AddField("NO");
    auto* band = new TQRBand(&Root);
    band->SetBandType(rbDetail);
    band->SetHeight(300);
    band->SetForceNewPage(true);
    band->SetParent(Report);
    // Bounds are set before the parent, so each control is placed on the band already at its final
    // position.
    auto place = [band](TQRPrintable* control, int top) {
      control->SetBounds(10, top, 300, 40);
      control->SetParent(band);
    };
    auto* label = new TQRLabel(&Root);
    label->SetCaption("SHIPPING MARK 唛头 / MADE IN CHINA");
    place(label, 0);
    auto* memo = new TQRMemo(&Root);
    memo->Lines().Add("N.W.: 12.5 KGS / G.W.: 13.8 KGS");
    place(memo, 50);
    auto* number = new TQRDBText(&Root);
    number->SetDataSet(Data);
    number->SetDataField("NO");
    place(number, 100);
    auto* image = new TQRImage(&Root);
    // This picture alone must account for the 40000-byte floor that the memory test checks. Every
    // sheet shows this same bitmap.
    image->Picture()->Bitmap()->SetSize(100, 100);
    place(image, 150);
  }

  // Generates one sheet for each of the first Sheets records.
  void Run(int Sheets) {
    // Counting starts after the records already present, so a second Run with a larger count only
    // appends the missing ones. Run(100) followed by Run(2000) adds records 101 to 2000. Record i
    // holds 100000 + i in its value, so record 1 ends in 100001.
    for (int i = Data->RecordCount() + 1; i <= Sheets; ++i)
      Data->AppendRecord({"ORDER-2024-" + std::to_string(100000 + i)});
    // Prepare must succeed and, because of ForceNewPage, yield exactly one page per record.
    ASSERT_TRUE(Report->Prepare(&Metrics));
    ASSERT_EQ(Report->PageStore().PageCount(), Sheets);
  }

  // Returns the Index-th text item of a page, counting only TPageText items in display-list order.
  // The post-increment compares before counting, so Index 0 is the first text. Pages are numbered
  // from 1.
  const TPageText& Text(int Page, int Index) const {
    int seen = 0;
    for (const TPageItem& item : Report->PageStore().Page(Page).Items)
      if (const auto* text = std::get_if<TPageText>(&item); text && seen++ == Index) return *text;
    throw std::runtime_error("no such text");
  }

  // Root is declared first because the initializers of Report and Data pass &Root. It owns them
  // and every control the fixture creates.
  TComponent Root{nullptr};
  TQuickRep* Report = new TQuickRep(&Root);
  TMemoryDataSet* Data = new TMemoryDataSet(&Root);
  TStandInFontMetrics Metrics;
};

TEST_F(TSheetRun, PagesComeBackWithSharedFontsAndPictures) {
  Run(40);
  EXPECT_EQ(Text(1, 2).Lines[0].Text, "ORDER-2024-100001");
  EXPECT_EQ(Text(40, 2).Lines[0].Text, "ORDER-2024-100040");
  EXPECT_EQ(Text(33, 1).Lines[0].Text, "N.W.: 12.5 KGS / G.W.: 13.8 KGS");
  // Equal pointers show the font is shared across pages, not rebuilt for each page after decoding.
  EXPECT_EQ(Text(1, 0).Font.get(), Text(40, 0).Font.get());
  EXPECT_EQ(Text(1, 0).Font.get(), Text(7, 2).Font.get());  // same font, other control
  EXPECT_EQ(Text(1, 0).Font->Name, "Arial");

  // Yields the bitmap of a page's first picture, or null when there is none. The static_cast gives
  // both returns the same type.
  const auto picture = [&](int page) {
    for (const TPageItem& item : Report->PageStore().Page(page).Items)
      if (const auto* p = std::get_if<TPagePicture>(&item)) return p->Bitmap.get();
    return static_cast<const TBitmap*>(nullptr);
  };
  ASSERT_NE(picture(1), nullptr);
  EXPECT_EQ(picture(1), picture(40));
  // Only 40 pages exist, so page 41 is out of range.
  EXPECT_THROW(Report->PageStore().Page(41), EListError);
}

// Memory is measured after 100 and again after 2000 pages, so per-page cost shows apart from the
// shared picture.
TEST_F(TSheetRun, MemoryGrowsByAFewBytesPerPage) {
  Run(100);
  const TPageStore& store = Report->PageStore();
  const std::size_t hundred = store.MemoryUsed();
  const std::uint64_t hundredFile = store.FileBytes();
  EXPECT_GT(hundred, 40000u);  // the picture's pixels, once
  Run(2000);
  // 1900 more pages must add under 64 bytes each on average. The pages themselves grow the file
  // instead.
  EXPECT_LT(static_cast<double>(store.MemoryUsed() - hundred) / 1900.0, 64.0);
  EXPECT_GT(store.FileBytes(), hundredFile);
  // A new run starts with an empty file.
  Run(2000);
  EXPECT_EQ(store.PageCount(), 2000);
}

// The values include a negative height, negative and large coordinates and an empty line string,
// to check that signs, wide numbers and empty text survive the round trip.
TEST(PageEncodingTest, EveryItemKindComesBackAsItWasAndDamageIsRefused) {
  TPageShares shares;
  auto bitmap = std::make_shared<TBitmap>();
  bitmap->SetSize(2, 2);
  TPageContent page;
  page.Width = 816;
  page.Height = -5;
  page.Add(TPageFill{Rect(1, 2, 3, 4), 0x123456});
  page.Add(TPageLine{Point(-7, 8), Point(9, 100000), 0xFF, 3});
  page.Add(TPageShape{pskEllipse, Rect(5, 6, 7, 8), 0x10, 0, true, 0x20});
  TPageText text;
  text.Clip = Rect(0, 0, 50, 30);
  text.Font = shares.Font(TPageFont{"宋体", -13, {fsBold}, 0x0000FF, GB2312_CHARSET});
  text.Alignment = taCenter;
  text.LineHeight = 15;
  text.Lines = {{TPageString("唛头 MARK"), 0}, {TPageString(""), 15}};
  page.Add(text);
  page.Add(TPagePicture{Rect(10, 10, 20, 20), bitmap, true, false});

  std::string bytes;
  EncodePage(page, shares, bytes);
  // Decoding against the same shares is what lets the font and bitmap come back as the very same
  // objects.
  const std::unique_ptr<TPageContent> back = DecodePage(bytes, shares);
  EXPECT_EQ(back->Width, 816);
  EXPECT_EQ(back->Height, -5);
  ASSERT_EQ(back->Items.size(), 5u);
  EXPECT_EQ(std::get<TPageFill>(back->Items[0]).Color, 0x123456);
  const auto& line = std::get<TPageLine>(back->Items[1]);
  EXPECT_EQ(line.From, Point(-7, 8));
  EXPECT_EQ(line.To, Point(9, 100000));
  EXPECT_EQ(line.Width, 3);
  const auto& shape = std::get<TPageShape>(back->Items[2]);
  EXPECT_EQ(shape.Kind, pskEllipse);
  EXPECT_TRUE(shape.Filled);
  EXPECT_EQ(shape.BrushColor, 0x20);
  const auto& textBack = std::get<TPageText>(back->Items[3]);
  EXPECT_EQ(textBack.Font.get(), text.Font.get());
  EXPECT_EQ(textBack.Alignment, taCenter);
  ASSERT_EQ(textBack.Lines.size(), 2u);
  EXPECT_EQ(textBack.Lines[0].Text, "唛头 MARK");
  EXPECT_EQ(textBack.Lines[1].Top, 15);
  const auto& pictureBack = std::get<TPagePicture>(back->Items[4]);
  EXPECT_EQ(pictureBack.Bitmap.get(), bitmap.get());
  EXPECT_TRUE(pictureBack.Stretch);

  // Input one byte short and input with one byte too many are both refused with the encoding
  // error.
  EXPECT_THROW(DecodePage(std::string_view(bytes).substr(0, bytes.size() - 1), shares), EPageEncodingError);
  EXPECT_THROW(DecodePage(bytes + "x", shares), EPageEncodingError);
  TPageShares empty;
  // A font that cannot be found fails as a list lookup, not as damaged bytes.
  EXPECT_THROW(DecodePage(bytes, empty), EListError);  // names a font the shares do not hold
}

TEST_F(TSheetRun, AStandAlonePageKeepsItsOwnTexts) {
  TPageContent page;
  TStandInFontMetrics metrics;
  TFont font;
  page.Add(LayoutText("alone", Rect(0, 0, 100, 20), font, taLeftJustify, false, metrics));
  const auto& text = std::get<TPageText>(page.Items[0]);
  ASSERT_NE(text.Font, nullptr);
  EXPECT_EQ(text.Lines[0].Text, "alone");
}

}  // namespace
