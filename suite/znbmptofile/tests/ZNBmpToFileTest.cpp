/*
 * Loads the built ZNBmpToFile.so by name for each test, calls its BMPToFile through a 256-byte
 * path buffer and inspects what it wrote. The checks cover the type and size reported by
 * PictureInfo, the GIF's colours after decoding compared pixel by pixel with the source page, and
 * the refusal codes. Test pages are drawn with a canvas so that they contain anti-aliased grey
 * text. Every file goes into a temporary folder, which the refusal test expects to stay empty.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "Bitmap.h"
#include "BinaryFile.h"
#include "Canvas.h"
#include "Colors.h"
#include "DynLib.h"
#include "Font.h"
#include "FontEngine.h"
#include "GifCodec.h"
#include "PictureInfo.h"
#include "TempDir.h"
#include "ZNBmpToFile.h"

namespace {

using TBMPToFileFunc = std::int32_t (*)(void*, std::int32_t, char*, std::int32_t);

// A text page: anti-aliased black text and a rule on white.
std::unique_ptr<TBitmap> TextPage(TPixelFormat Format) {
  // The pixel format is a parameter so that the same page exercises both 16-bit and 24-bit
  // sources.
  auto Page = std::make_unique<TBitmap>(300, 120, Format);
  TCanvas& Canvas = *Page->Canvas();
  Canvas.Brush().SetColor(0xFFFFFF);
  Canvas.FillRect(Rect(0, 0, 300, 120));
  Canvas.Font()->SetName("宋体");
  Canvas.Font()->SetHeight(-16);
  Canvas.Font()->SetColor(0);
  Canvas.TextOut(10, 10, "出货唛头 Shipping mark");
  Canvas.TextOut(10, 40, "订单号 SO-2024-0001 数量 1,250");
  Canvas.Brush().SetColor(0);
  Canvas.FillRect(Rect(10, 80, 290, 82));
  return Page;
}

class ZNBmpToFileTest : public ::testing::Test {
protected:
  void SetUp() override {
    FHandle = LoadLibrary(std::string(KESR_OUTPUT_DIR) + "/C_ZNBIN/ZNBmpToFile.so");
    // The ASSERT ends the test in SetUp, so a library that fails to load is never called through a
    // null pointer.
    ASSERT_NE(FHandle, nullptr) << GetLastErrorText();
    BMPToFile = reinterpret_cast<TBMPToFileFunc>(GetProcAddress(FHandle, "BMPToFile"));
    ASSERT_NE(BMPToFile, nullptr);
  }
  void TearDown() override {
    if (FHandle) FreeLibrary(FHandle);
  }

  // Calls BMPToFile with Path in a 256-byte buffer; Path becomes the answer.
  int Write(TBitmap* Bitmap, int Kind, std::string& Path) {
    char Buffer[256] = {};
    // Copying at most 255 bytes keeps the last byte of the zeroed buffer as the terminator, so the
    // buffer is always terminated.
    std::strncpy(Buffer, Path.c_str(), sizeof Buffer - 1);
    const int Result = BMPToFile(Bitmap, Kind, Buffer, sizeof Buffer);
    // BMPToFile changes the buffer only on success, so after a refusal Path keeps what was passed
    // in.
    Path = Buffer;
    return Result;
  }

  HMODULE FHandle = nullptr;
  TBMPToFileFunc BMPToFile = nullptr;
  TTempDir Dir;
};

TEST_F(ZNBmpToFileTest, WritesJpgAndGifThatAnotherDecoderReadsAtTheirSize) {
  const struct {
    int Kind;
    TPixelFormat Format;
    const char* Extension;
    const char* Identified;
  } cases[] = {
      {1, pf16bit, ".jpg", "JPEG 300x120"},
      {1, pf24bit, ".jpg", "JPEG 300x120"},
      {2, pf16bit, ".gif", "GIF 300x120"},
      {2, pf24bit, ".gif", "GIF 300x120"},
  };
  for (const auto& c : cases) {
    // The format number goes into the trace because each extension appears in two cases.
    SCOPED_TRACE(c.Extension + std::to_string(c.Format));
    const auto Page = TextPage(c.Format);
    std::string Path = Dir.Path() + "page_" + std::to_string(c.Format);
    ASSERT_EQ(Write(Page.get(), c.Kind, Path), bfOk);
    EXPECT_EQ(Path, Dir.Path() + "page_" + std::to_string(c.Format) + c.Extension);
    EXPECT_EQ(PictureInfo(Path), c.Identified);
  }
}

TEST_F(ZNBmpToFileTest, AGifOfATextPageKeepsItsAntiAliasedTextExactlyBesideAPicture) {
  // The text page alone, and with a picture of many colours in a corner.
  for (const bool WithPicture : {false, true}) {
    SCOPED_TRACE(WithPicture);
    const auto Page = TextPage(pf24bit);
    if (WithPicture)
      for (int y = 90; y < 120; ++y)
        for (int x = 150; x < 300; ++x) Page->SetPixel(x, y, RGBColor(x - 50, (y - 90) * 8, 350 - x));
    std::string Path = Dir.Path() + (WithPicture ? "mixed" : "text");
    ASSERT_EQ(Write(Page.get(), 2, Path), bfOk);
    const std::vector<std::uint8_t> Bytes = ReadBinaryFile(Path);
    TBitmap Decoded;
    DecodeGif(Bytes.data(), Bytes.size(), Decoded);
    int Greys = 0, Worst = 0;
    for (int y = 0; y < Page->Height(); ++y)
      for (int x = 0; x < Page->Width(); ++x) {
        const TColor c = Page->GetPixel(x, y), d = Decoded.GetPixel(x, y);
        // A source pixel with three equal channels counts as grey.
        if (GetRValue(c) == GetGValue(c) && GetGValue(c) == GetBValue(c)) {
          // Grey stays grey, black and white exactly, the levels between within one step.
          ASSERT_TRUE(GetRValue(d) == GetGValue(d) && GetGValue(d) == GetBValue(d)) << x << "," << y;
          // Grey levels must come back exactly for the text alone. With the picture present, the
          // GIF's colour table is shared, so an error of one level is allowed.
          ASSERT_LE(std::abs(GetRValue(d) - GetRValue(c)), WithPicture ? 1 : 0) << x << "," << y;
          if (c == 0 || c == 0xFFFFFF) ASSERT_EQ(d, c) << x << "," << y;
          // Only the greys between black and white are counted, which shows that the text was
          // anti-aliased.
          Greys += c != 0 && c != 0xFFFFFF;
        } else {
          // Worst is the largest difference in any one of the three colour bytes over all non-grey
          // pixels.
          for (int Shift : {0, 8, 16}) Worst = std::max(Worst, std::abs(((c >> Shift) & 255) - ((d >> Shift) & 255)));
        }
      }
    EXPECT_GT(Greys, 100) << "the text is drawn anti-aliased";
    EXPECT_LE(Worst, 24) << "the picture's colours come from a median cut";
  }
}

TEST_F(ZNBmpToFileTest, TheCommittedTextPageReferenceIsAGifOfAWholeLetterPage) {
  // Only the type and size are checked; 816x1056 is 8.5 by 11 inches at 96 pixels per inch.
  EXPECT_EQ(PictureInfo(std::string(KESR_TEST_DATA_DIR) + "/text-page.gif"), "GIF 816x1056");
}

TEST_F(ZNBmpToFileTest, RefusesWhatItCannotWriteWithAClearCodeAndWritesNothing) {
  const auto Page = TextPage(pf24bit);
  TBitmap Empty;
  std::string Path = Dir.Path() + "bad";
  EXPECT_EQ(Write(Page.get(), 3, Path), bfBadKind);
  EXPECT_EQ(Write(nullptr, 1, Path), bfBadArgument);
  EXPECT_EQ(Write(&Empty, 1, Path), bfBadArgument);
  // The 252-character stem fits the buffer, but with ".jpg" it reaches 256 characters and leaves
  // no byte for the terminator.
  std::string Long = Dir.Path() + std::string(252 - Dir.Path().size(), 'x');
  EXPECT_EQ(Write(Page.get(), 1, Long), bfPathTooLong);
  std::string Missing = Dir.Path() + "no/such/folder/page";
  // The missing folder is detected only when the file is written, after encoding succeeded, hence
  // bfWriteFailed.
  EXPECT_EQ(Write(Page.get(), 2, Missing), bfWriteFailed);
  // None of the refusals may leave a file behind.
  EXPECT_TRUE(std::filesystem::is_empty(Dir.Path()));
}

}  // namespace
