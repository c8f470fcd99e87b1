/*
 * GoogleTest checks of TBitmap, the BMP, PNG, JPEG and GIF codecs, and TPicture. A parameterised
 * suite round-trips every pixel format through EncodeBmp and DecodeBmp and checks the header
 * fields at their byte offsets. Other tests cover row order, damaged files, files and streams,
 * resizing, recreation and transparency. Picture tests load sample files from the data folder and
 * compare pixels exactly for lossless formats and within a tolerance for JPEG. Several tests also
 * check that a failed load leaves the earlier content in place.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <tuple>
#include <vector>

#include "BinaryFile.h"
#include "Bitmap.h"
#include "BmpCodec.h"
#include "Canvas.h"
#include "Colors.h"
#include "GifCodec.h"
#include "JpegCodec.h"
#include "Picture.h"
#include "PngCodec.h"
#include "TempDir.h"

namespace {

// The folder of sample pictures, under the directory given by the KESR_TEST_DATA_DIR macro.
const std::string Data = std::string(KESR_TEST_DATA_DIR) + "/pictures/";

std::uint32_t U32(const std::vector<std::uint8_t>& d, std::size_t at) {
  // Little-endian. The top byte is widened first, so that shifting it by 24 cannot overflow an
  // int.
  return d[at] | (d[at + 1] << 8) | (d[at + 2] << 16) | (static_cast<std::uint32_t>(d[at + 3]) << 24);
}
std::uint16_t U16(const std::vector<std::uint8_t>& d, std::size_t at) { return static_cast<std::uint16_t>(d[at] | (d[at + 1] << 8)); }

// The largest absolute difference over the three channels, used as the tolerance for lossy
// results.
int MaxChannelDiff(TColor a, TColor b) {
  return std::max({std::abs(GetRValue(a) - GetRValue(b)), std::abs(GetGValue(a) - GetGValue(b)),
                   std::abs(GetBValue(a) - GetBValue(b))});
}

struct FormatCase {
  TPixelFormat Format;
  // Expected bit count at file offset 28 and compression at offset 30 (0 for plain rows, 3 for
  // masks).
  int Bits;
  std::uint32_t Compression;
};

class BmpRoundTrip : public testing::TestWithParam<FormatCase> {};

// Odd widths make every format pad its rows; the file must keep each pixel
// bit and the palette, and the header must describe the format.
TEST_P(BmpRoundTrip, KeepsPixelsPaletteAndHeader) {
  const FormatCase c = GetParam();
  // A width of 7 never fills whole 4-byte rows. In 24 bits, for example, 21 bytes pad to 24.
  TBitmap bitmap(7, 3, c.Format);
  const TColor colors[] = {clRed, clLime, clBlue, clWhite, clBlack, clYellow, clAqua};
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 7; ++x) bitmap.SetPixel(x, y, colors[(x + y) % 7]);

  const std::vector<std::uint8_t> file = EncodeBmp(bitmap);
  ASSERT_EQ(file[0], 'B');
  // Offsets 2, 18 and 22 hold the file size, width and height.
  EXPECT_EQ(U32(file, 2), file.size());
  EXPECT_EQ(U32(file, 18), 7u);
  EXPECT_EQ(U32(file, 22), 3u);
  EXPECT_EQ(U16(file, 28), c.Bits);
  EXPECT_EQ(U32(file, 30), c.Compression);
  // The offset at 10 plus all rows must end exactly at the file's end.
  EXPECT_EQ(U32(file, 10) + static_cast<std::uint32_t>(bitmap.RowBytes()) * 3, file.size());

  TBitmap loaded;
  DecodeBmp(file.data(), file.size(), loaded);
  // pfDevice is written as 32 bits and so comes back as pf32bit.
  EXPECT_EQ(loaded.PixelFormat(), c.Format == pfDevice ? pf32bit : c.Format);
  ASSERT_EQ(loaded.Width(), 7);
  ASSERT_EQ(loaded.Height(), 3);
  EXPECT_EQ(loaded.Palette(), bitmap.Palette());
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 7; ++x) EXPECT_EQ(loaded.GetPixel(x, y), bitmap.GetPixel(x, y)) << x << "," << y;

  // Saved as a file, the same bytes (headers and rows written from where they lie).
  // A folder of its own: the formats run as parallel processes.
  const TTempDir folder;
  const std::string path = folder.Path() + "format.bmp";
  bitmap.SaveToFile(path);
  EXPECT_EQ(ReadBinaryFile(path), file);
}

INSTANTIATE_TEST_SUITE_P(EveryFormat, BmpRoundTrip,
                         testing::Values(FormatCase{pf1bit, 1, 0}, FormatCase{pf4bit, 4, 0}, FormatCase{pf8bit, 8, 0},
                                         FormatCase{pf15bit, 16, 0}, FormatCase{pf16bit, 16, 3},
                                         FormatCase{pf24bit, 24, 0}, FormatCase{pf32bit, 32, 0},
                                         FormatCase{pfDevice, 32, 0}));

// These five colours must be exact in formats of 4 bits and more; pf1bit is checked separately
// after the loop.
TEST(Bitmap, PureColoursSurviveEveryFormatThatHasThem) {
  for (TPixelFormat f : {pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit}) {
    TBitmap bitmap(2, 2, f);
    for (TColor c : {clRed, clLime, clBlue, clWhite, clBlack}) {
      bitmap.SetPixel(1, 1, c);
      EXPECT_EQ(bitmap.GetPixel(1, 1), c) << "format " << f;
    }
  }
  TBitmap mono(9, 1, pf1bit);
  mono.SetPixel(8, 0, clWhite);
  EXPECT_EQ(mono.ScanLine(0)[1], 0x80);  // the ninth pixel is the top bit of the second byte
  // A dark grey stores as black in one bit per pixel.
  mono.SetPixel(8, 0, RGBColor(40, 40, 40));
  EXPECT_EQ(mono.GetPixel(8, 0), clBlack);
}

// More rows than one gathered write takes: every row lands once, in order.
TEST(Bitmap, ATallBitmapIsSavedWhole) {
  TBitmap tall(5, 2500, pf24bit);
  // Each row gets one distinct pixel, so rows that were lost or reordered would change the bytes.
  for (int y = 0; y < tall.Height(); ++y) tall.SetPixel(y % 5, y, RGBColor(y % 256, y / 256, 7));
  const std::string path = testing::TempDir() + "kesr-bitmap-tall.bmp";
  tall.SaveToFile(path);
  EXPECT_EQ(ReadBinaryFile(path), EncodeBmp(tall));
}

TEST(Bitmap, FileRowsAreBottomUpAndTopDownFilesLoad) {
  TBitmap bitmap(1, 2, pf24bit);
  bitmap.SetPixel(0, 0, clRed);
  bitmap.SetPixel(0, 1, clBlue);
  std::vector<std::uint8_t> file = EncodeBmp(bitmap);
  // A 1-pixel 24-bit row is 3 colour bytes plus 1 pad byte, so the second row starts 4 bytes after
  // the first.
  const std::size_t pixels = U32(file, 10);
  EXPECT_EQ(file[pixels], 0xFF);      // bottom row (blue) first: B G R
  EXPECT_EQ(file[pixels + 4 + 2], 0xFF);  // then the top row (red)

  // The same file stored top-down (negative height) with its rows swapped.
  std::vector<std::uint8_t> topDown = file;
  const std::int32_t negative = -2;
  // Writes -2 into the height field at offset 22.
  std::memcpy(&topDown[22], &negative, 4);
  // Swaps the two 4-byte rows, so red now comes first.
  std::swap_ranges(topDown.begin() + static_cast<long>(pixels), topDown.begin() + static_cast<long>(pixels) + 4,
                   topDown.begin() + static_cast<long>(pixels) + 4);
  TBitmap loaded;
  DecodeBmp(topDown.data(), topDown.size(), loaded);
  EXPECT_EQ(loaded.GetPixel(0, 0), clRed);
  EXPECT_EQ(loaded.GetPixel(0, 1), clBlue);
}

TEST(Bitmap, DamagedFilesAreRefusedAndLeaveTheBitmapAlone) {
  TBitmap source(4, 4, pf8bit);
  const std::vector<std::uint8_t> good = EncodeBmp(source);
  TBitmap target(2, 2, pf24bit);
  target.SetPixel(0, 0, clRed);

  // One byte short of the rows. The next three are a bit depth of 7, compression 1 (run-length),
  // and four bytes too short for any header.
  std::vector<std::uint8_t> truncated(good.begin(), good.end() - 1);
  std::vector<std::uint8_t> badDepth = good;
  badDepth[28] = 7;
  std::vector<std::uint8_t> rle = good;
  rle[30] = 1;
  std::vector<std::uint8_t> notBmp = {'P', 'K', 3, 4};
  for (const auto* data : {&truncated, &badDepth, &rle, &notBmp}) {
    EXPECT_THROW(DecodeBmp(data->data(), data->size(), target), EInvalidGraphic);
    EXPECT_EQ(target.Width(), 2);
    // After every refusal the target still has its size and its red pixel.
    EXPECT_EQ(target.GetPixel(0, 0), clRed);
  }
}

TEST(Bitmap, SaveAndLoadThroughFilesAndStreams) {
  TBitmap bitmap(3, 3, pf16bit);
  bitmap.SetPixel(2, 2, clRed);
  const std::string path = testing::TempDir() + "kesr-bitmap.bmp";
  bitmap.SaveToFile(path);
  TBitmap fromFile;
  fromFile.LoadFromFile(path);
  // pf16bit survives because the file carries its 5-6-5 masks.
  EXPECT_EQ(fromFile.PixelFormat(), pf16bit);
  EXPECT_EQ(fromFile.GetPixel(2, 2), clRed);

  std::stringstream stream;
  bitmap.SaveToStream(stream);
  TBitmap fromStream;
  fromStream.LoadFromStream(stream);
  EXPECT_EQ(fromStream.GetPixel(2, 2), clRed);
  // A missing folder raises EFOpenError on load and EFCreateError on save.
  EXPECT_THROW(fromFile.LoadFromFile(testing::TempDir() + "no-such-dir/x.bmp"), EFOpenError);
  EXPECT_THROW(bitmap.SaveToFile(testing::TempDir() + "no-such-dir/x.bmp"), EFCreateError);
}

TEST(Bitmap, ResizingKeepsTheOverlapAndFormatChangesKeepColours) {
  TBitmap bitmap(4, 4, pf24bit);
  bitmap.SetPixel(1, 1, clRed);
  bitmap.SetPixel(3, 3, clBlue);
  // Going from 4x4 to 8x2 keeps (1,1), and (3,3) falls outside. GetPixel gives -1 there, and the
  // new column 7 is black.
  bitmap.SetSize(8, 2);
  EXPECT_EQ(bitmap.GetPixel(1, 1), clRed);
  EXPECT_EQ(bitmap.GetPixel(3, 3), -1);
  EXPECT_EQ(bitmap.GetPixel(7, 1), clBlack);
  bitmap.SetPixelFormat(pf8bit);
  EXPECT_EQ(bitmap.GetPixel(1, 1), clRed);
  bitmap.SetPixelFormat(pf16bit);
  EXPECT_EQ(bitmap.GetPixel(1, 1), clRed);
  // A refused size leaves the old size in place.
  EXPECT_THROW(bitmap.SetSize(100000, 100000), EOutOfResources);
  EXPECT_EQ(bitmap.Width(), 8);
}

// A bitmap used before, remade in another size and format, is what a new one
// would be: zero pixels, the format's palette, no transparency, a fresh
// canvas; the same holds when the storage is reused for a smaller size.
TEST(Bitmap, RecreatingGivesWhatANewBitmapWouldBe) {
  TBitmap bitmap(6, 5, pf8bit);
  bitmap.SetPalette({clRed, clBlue});
  bitmap.SetTransparentColor(clBlue);
  bitmap.SetTransparent(true);
  bitmap.Canvas()->Brush().SetColor(clRed);
  bitmap.Canvas()->FillRect(Rect(0, 0, 6, 5));
  // 5x2 in pf8bit is smaller than the 6x5 start, so the same storage is reused.
  for (const auto& [Width, Height, Format] :
       std::vector<std::tuple<int, int, TPixelFormat>>{{3, 4, pf24bit}, {5, 2, pf8bit}, {7, 7, pf16bit}}) {
    bitmap.Recreate(Width, Height, Format);
    const TBitmap fresh(Width, Height, Format);
    EXPECT_EQ(bitmap.Width(), Width);
    EXPECT_EQ(bitmap.Height(), Height);
    EXPECT_EQ(bitmap.PixelFormat(), Format);
    EXPECT_EQ(bitmap.RowBytes(), fresh.RowBytes());
    EXPECT_EQ(bitmap.Palette(), fresh.Palette());
    EXPECT_FALSE(bitmap.Transparent());
    EXPECT_EQ(bitmap.TransparentMode(), tmAuto);
    for (int y = 0; y < Height; ++y)
      EXPECT_EQ(std::memcmp(bitmap.ScanLine(y), fresh.ScanLine(y), static_cast<std::size_t>(fresh.RowBytes())), 0);
    // The brush is back to the colour of a new bitmap's canvas.
    EXPECT_EQ(bitmap.Canvas()->Brush().Color(), TBitmap(1, 1).Canvas()->Brush().Color());
  }
  EXPECT_THROW(bitmap.Recreate(100000, 100000, pf24bit), EOutOfResources);
  EXPECT_EQ(bitmap.Width(), 7);
}

TEST(Bitmap, TransparentColourAndMask) {
  TBitmap bitmap(3, 2, pf24bit);
  bitmap.Canvas();
  for (int x = 0; x < 3; ++x) {
    bitmap.SetPixel(x, 0, clFuchsia);
    bitmap.SetPixel(x, 1, clFuchsia);
  }
  bitmap.SetPixel(1, 0, clNavy);
  EXPECT_EQ(bitmap.TransparentColor(), clFuchsia);  // bottom-left pixel while automatic
  // Setting a colour switches the mode from automatic to fixed.
  bitmap.SetTransparentColor(clNavy);
  EXPECT_EQ(bitmap.TransparentMode(), tmFixed);
  EXPECT_EQ(bitmap.TransparentColor(), clNavy);

  // Pixels of the given colour become white and all others black, in pf1bit.
  bitmap.Mask(clFuchsia);
  EXPECT_EQ(bitmap.PixelFormat(), pf1bit);
  EXPECT_EQ(bitmap.GetPixel(0, 0), clWhite);
  EXPECT_EQ(bitmap.GetPixel(1, 0), clBlack);
}

TEST(Pictures, PngFromAnotherWriterWithAlpha) {
  TPicture picture;
  picture.LoadFromFile(Data + "rgba-3x2.png");
  EXPECT_EQ(picture.GraphicClassName(), "TPngImage");
  const TBitmap& b = *static_cast<const TPicture&>(picture).Bitmap();
  ASSERT_EQ(b.Width(), 3);
  ASSERT_EQ(b.Height(), 2);
  EXPECT_EQ(b.AlphaFormat(), afDefined);
  EXPECT_EQ(b.GetPixel(0, 0), clRed);
  // Partial and full transparency in the sample file come through as alpha 128 and 0.
  EXPECT_EQ(b.GetAlpha(1, 0), 128);
  EXPECT_EQ(b.GetAlpha(2, 0), 0);
  EXPECT_EQ(b.GetPixel(2, 1), RGBColor(128, 128, 128));

  TPicture halves;
  halves.LoadFromFile(Data + "halves.png");
  EXPECT_EQ(halves.Width(), 16);
  EXPECT_EQ(halves.Bitmap()->GetPixel(2, 4), clRed);
  EXPECT_EQ(halves.Bitmap()->GetPixel(13, 4), clBlue);
}

TEST(Pictures, JpegFromAnotherWriterAndOurOwnRoundTrip) {
  TPicture picture;
  picture.LoadFromFile(Data + "halves.jpg");
  EXPECT_EQ(picture.GraphicClassName(), "TJPEGImage");
  ASSERT_EQ(picture.Width(), 16);
  ASSERT_EQ(picture.Height(), 8);
  const TBitmap& b = *static_cast<const TPicture&>(picture).Bitmap();
  // A file from another writer is allowed a channel difference of 12.
  EXPECT_LE(MaxChannelDiff(b.GetPixel(2, 4), clRed), 12);
  EXPECT_LE(MaxChannelDiff(b.GetPixel(13, 4), clBlue), 12);

  // A pf16bit source exercises the ReadRow path of encoding, not the direct 24-bit one.
  TBitmap source(32, 16, pf16bit);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 32; ++x) source.SetPixel(x, y, x < 16 ? clGreen : clWhite);
  const std::vector<std::uint8_t> jpeg = EncodeJpeg(source, 95);
  TBitmap decoded;
  DecodeJpeg(jpeg.data(), jpeg.size(), decoded);
  EXPECT_EQ(decoded.PixelFormat(), pf24bit);
  EXPECT_LE(MaxChannelDiff(decoded.GetPixel(4, 8), clGreen), 8);
  EXPECT_LE(MaxChannelDiff(decoded.GetPixel(28, 8), clWhite), 8);

  std::vector<std::uint8_t> damaged(jpeg.begin(), jpeg.begin() + 40);
  // The first 40 bytes alone must be refused, and decoded keeps its width of 32.
  EXPECT_THROW(DecodeJpeg(damaged.data(), damaged.size(), decoded), EInvalidGraphic);
  EXPECT_EQ(decoded.Width(), 32);
}

TEST(Pictures, GifKeepsFewColoursExactlyAndQuantisesMany) {
  TBitmap few(4, 1, pf24bit);
  few.SetPixel(0, 0, clRed);
  few.SetPixel(1, 0, clBlue);
  few.SetPixel(2, 0, RGBColor(1, 2, 3));
  few.SetPixel(3, 0, clWhite);
  std::vector<TColor> palette = GifPalette(few);
  EXPECT_EQ(palette.size(), 4u);
  EXPECT_NE(std::find(palette.begin(), palette.end(), RGBColor(1, 2, 3)), palette.end());
  const std::vector<std::uint8_t> gif = EncodeGif(few);
  ASSERT_GE(gif.size(), 13u);
  EXPECT_EQ(std::string(gif.begin(), gif.begin() + 3), "GIF");
  // The logical screen's width and height sit at offsets 6 and 8.
  EXPECT_EQ(U16(gif, 6), 4);
  EXPECT_EQ(U16(gif, 8), 1);
  TPicture back;
  back.LoadFromData(gif);
  EXPECT_EQ(back.GraphicClassName(), "TGIFImage");
  // Colours come back exact because the palette held all four.
  for (int x = 0; x < 4; ++x) EXPECT_EQ(back.Bitmap()->GetPixel(x, 0), few.GetPixel(x, 0));
  std::vector<std::uint8_t> damaged(gif.begin(), gif.begin() + 20);
  // A damaged GIF is refused, and the picture keeps its width of 4.
  EXPECT_THROW(back.LoadFromData(damaged), EInvalidGraphic);
  EXPECT_EQ(back.Width(), 4);

  // A smooth ramp of 64 x 64 distinct colours: 256 entries, each pixel near its colour.
  TBitmap many(64, 64, pf24bit);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) many.SetPixel(x, y, RGBColor(x * 4, y * 4, 128));
  palette = GifPalette(many);
  EXPECT_EQ(palette.size(), 256u);
  int worst = 0;
  // Samples every seventh pixel in each direction. For each sample it takes the closest palette
  // entry, and the worst of those must stay within 16.
  for (int y = 0; y < 64; y += 7)
    for (int x = 0; x < 64; x += 7) {
      int best = 255;
      for (TColor p : palette) best = std::min(best, MaxChannelDiff(p, many.GetPixel(x, y)));
      worst = std::max(worst, best);
    }
  EXPECT_LE(worst, 16);
  EXPECT_NO_THROW(EncodeGif(many));
}

TEST(Pictures, StoredDataRoundTripAndUnknownKinds) {
  TPicture picture;
  picture.Bitmap()->SetPixelFormat(pf24bit);
  picture.Bitmap()->SetSize(2, 2);
  picture.Bitmap()->SetPixel(1, 0, clRed);
  const std::vector<std::uint8_t> data = picture.SaveData();
  // Stored data starts with a length byte, 7, then the class name, then at offset 8 a 32-bit count
  // of the bytes after the first 12.
  ASSERT_EQ(data[0], 7);
  EXPECT_EQ(std::string(data.begin() + 1, data.begin() + 8), "TBitmap");
  EXPECT_EQ(U32(data, 8), data.size() - 12);

  TPicture copy;
  copy.LoadData(data);
  EXPECT_EQ(copy.Bitmap()->GetPixel(1, 0), clRed);

  TPicture jpeg;
  jpeg.LoadFromFile(Data + "halves.jpg");
  const std::vector<std::uint8_t> original = ReadBinaryFile(Data + "halves.jpg");
  const std::vector<std::uint8_t> stored = jpeg.SaveData();
  // For a JPEG the header is 1 + 10 + 4 = 15 bytes.
  EXPECT_EQ(std::vector<std::uint8_t>(stored.begin() + 15, stored.end()), original);  // "TJPEGImage" kept byte for byte

  TPicture assigned;
  assigned.Assign(&jpeg);
  EXPECT_EQ(assigned.GraphicClassName(), "TJPEGImage");
  EXPECT_EQ(assigned.Width(), 16);

  // A TIFF file is not a kind this code loads.
  EXPECT_THROW(picture.LoadFromFile(Data + "halves.tif"), EInvalidGraphic);
  std::vector<std::uint8_t> truncated(data.begin(), data.begin() + 20);
  // Cut-off stored data is refused, and copy keeps its 2x2 content.
  EXPECT_THROW(copy.LoadData(truncated), EInvalidGraphic);
  EXPECT_EQ(copy.Width(), 2);
}

}  // namespace
