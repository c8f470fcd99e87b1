// What a big run keeps per page: fonts, recurring texts and pictures are
// shared between pages, texts that never recur are not kept anywhere else,
// and the store's bytes grow by a small, fixed amount per page.
#include <gtest/gtest.h>

#include <string>

#include "Bitmap.h"
#include "FontMetrics.h"
#include "MemoryDataSet.h"
#include "Picture.h"
#include "QRBands.h"
#include "QRControls.h"
#include "QuickRep.h"

namespace {

// One sheet per record: a fixed label and memo, the record's number, a picture.
class TSheetRun : public ::testing::Test {
protected:
  TSheetRun() {
    Report->SetDataSet(Data);
    Data->AddField("NO");
    auto* band = new TQRBand(&Root);
    band->SetBandType(rbDetail);
    band->SetHeight(300);
    band->SetForceNewPage(true);
    band->SetParent(Report);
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
    image->Picture()->Bitmap()->SetSize(100, 100);
    place(image, 150);
  }

  // Generates one sheet for each of the first Sheets records.
  void Run(int Sheets) {
    for (int i = Data->RecordCount() + 1; i <= Sheets; ++i)
      Data->AppendRecord({"ORDER-2024-" + std::to_string(100000 + i)});
    ASSERT_TRUE(Report->Prepare(&Metrics));
    ASSERT_EQ(Report->PageStore().PageCount(), Sheets);
  }

  const TPageText& Text(int Page, int Index) const {
    int seen = 0;
    for (const TPageItem& item : Report->PageStore().Page(Page).Items)
      if (const auto* text = std::get_if<TPageText>(&item); text && seen++ == Index) return *text;
    throw std::runtime_error("no such text");
  }

  TComponent Root{nullptr};
  TQuickRep* Report = new TQuickRep(&Root);
  TMemoryDataSet* Data = new TMemoryDataSet(&Root);
  TStandInFontMetrics Metrics;
};

TEST_F(TSheetRun, PagesShareFontsRecurringTextsAndPictures) {
  Run(5);
  const TPageText& label1 = Text(1, 0);
  const TPageText& label5 = Text(5, 0);
  EXPECT_EQ(label1.Font.get(), label5.Font.get());
  EXPECT_EQ(label1.Font.get(), Text(3, 2).Font.get());  // same font, other control
  EXPECT_TRUE(label1.Lines[0].Text.SharesWith(label5.Lines[0].Text));
  EXPECT_TRUE(Text(1, 1).Lines[0].Text.SharesWith(Text(5, 1).Lines[0].Text));
  EXPECT_EQ(Text(5, 1).Lines[0].Text, std::string("N.W.: 12.5 KGS / G.W.: 13.8 KGS"));

  // An order number that never recurs is held by its page alone.
  EXPECT_EQ(Text(1, 2).Lines[0].Text, std::string("ORDER-2024-100001"));
  EXPECT_EQ(Text(1, 2).Lines[0].Text.UseCount(), 1);

  const auto picture = [&](int page) {
    for (const TPageItem& item : Report->PageStore().Page(page).Items)
      if (const auto* p = std::get_if<TPagePicture>(&item)) return p->Bitmap.get();
    return static_cast<const TBitmap*>(nullptr);
  };
  ASSERT_NE(picture(1), nullptr);
  EXPECT_EQ(picture(1), picture(5));
}

TEST_F(TSheetRun, StoreBytesGrowByASmallFixedAmountPerPage) {
  Run(100);
  const std::size_t hundred = Report->PageStore().MemoryUsed();
  Run(1000);
  const std::size_t thousand = Report->PageStore().MemoryUsed();
  // The shared picture (40,000 bytes of pixels) is counted once, not per page.
  EXPECT_GT(hundred, 40000u);
  const double perPage = static_cast<double>(thousand - hundred) / 900.0;
  EXPECT_LT(perPage, 1000.0);
  EXPECT_GT(perPage, 0.0);
}

TEST_F(TSheetRun, AStandAlonePageKeepsItsOwnTexts) {
  TPageContent page;
  TStandInFontMetrics metrics;
  TFont font;
  page.Add(LayoutText("alone", Rect(0, 0, 100, 20), font, taLeftJustify, false, metrics));
  const auto& text = std::get<TPageText>(page.Items[0]);
  ASSERT_NE(text.Font, nullptr);
  EXPECT_EQ(text.Lines[0].Text, std::string("alone"));
}

}  // namespace
