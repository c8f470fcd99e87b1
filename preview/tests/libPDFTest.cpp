/*
 * Tests TPrintPDF byte for byte. Each test writes a PDF into the test's temporary folder and
 * checks the object layout, the cross-reference offsets, the trailer and the samples against the
 * numbering EndDoc uses. It then has qpdf check the file or pdftoppm render it, so those programs
 * must be on the PATH.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <algorithm>

#include "BinaryFile.h"
#include "Bitmap.h"
#include "Canvas.h"
#include "Colors.h"
#include "FileText.h"
#include "PngCodec.h"
#include "libPDF.h"

namespace {

namespace fs = std::filesystem;

std::string Temp(const std::string& name) { return testing::TempDir() + name; }

// Writes a one-page document of the bitmaps, each drawn at (0, 0), with the
// page sized to the first bitmap as the page export does.
std::string WritePdf(const std::string& name, std::vector<TBitmap*> bitmaps, const std::string& title = "") {
  // The sample checks below read raw bytes, so they rely on the streams staying uncompressed even
  // with SetCompress(true).
  TPrintPDF pdf(nullptr);
  pdf.SetAuthor("");
  pdf.SetCompress(true);
  pdf.SetTITLE(title);
  pdf.SetPageWidth(bitmaps.front()->Width());
  pdf.SetPageHeight(bitmaps.front()->Height());
  pdf.SetFileName(Temp(name));
  pdf.BeginDoc();
  EXPECT_EQ(pdf.PageNumber(), 1);
  for (TBitmap* b : bitmaps) pdf.DrawImage(0, 0, b);
  pdf.EndDoc();
  return ReadWholeFile(Temp(name));
}

// Runs a command with its output discarded and returns std::system's status; 0 means success.
int Shell(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()); }

// The entries of the cross-reference table: the free entry, then one per object.
struct XrefInfo {
  std::size_t Offset = 0;
  int Count = 0;
  std::vector<std::string> Entries;
};

// Offset is where xref starts, just after the CR LF before it. Skipping "xref" CR LF (6 bytes) and
// the "0 " of the subsection line leaves the count, and the entries follow at 20 bytes each.
XrefInfo ParseXref(const std::string& pdf) {
  XrefInfo info;
  info.Offset = pdf.rfind("\r\nxref\r\n") + 2;
  std::size_t pos = info.Offset + 6;
  std::size_t eol = pdf.find("\r\n", pos);
  info.Count = std::stoi(pdf.substr(pos + 2, eol - pos - 2));
  pos = eol + 2;
  for (int i = 0; i < info.Count; ++i, pos += 20) info.Entries.push_back(pdf.substr(pos, 20));
  return info;
}

TEST(PrintPDF, LetterPageLayoutCrossReferenceAndTrailer) {
  // A 16-bit bitmap, so DrawImage has to switch it to 24 bits.
  TBitmap page(816, 1056, pf16bit);
  page.Canvas()->Brush().SetColor(clWhite);
  page.Canvas()->FillRect(Rect(0, 0, 816, 1056));
  const std::string pdf = WritePdf("letter.pdf", {&page});

  EXPECT_EQ(pdf.substr(0, 10), "%PDF-1.4\r\n");
  const XrefInfo xref = ParseXref(pdf);
  // 24 entries: the free entry and objects 1 to 23, which are info, content, length, outlines, 14
  // fonts, pages, resources, one image, page and catalog.
  EXPECT_EQ(xref.Count, 24);
  EXPECT_EQ(xref.Entries[0], "0000000000 65535 f\r\n");
  for (int object = 1; object < xref.Count; ++object) {
    const std::string& entry = xref.Entries[object];
    ASSERT_EQ(entry.size(), 20u);
    EXPECT_EQ(entry.substr(10), " 00000 n\r\n");
    const std::size_t offset = std::stoul(entry.substr(0, 10));
    // Every offset must land on its own object's "N 0 obj" line.
    EXPECT_EQ(pdf.compare(offset, std::to_string(object).size() + 8, std::to_string(object) + " 0 obj\r\n"), 0)
        << "object " << object;
  }
  // The trailer follows "xref" CR LF (6 bytes), "0 24" CR LF (6 bytes) and 24 entries of 20 bytes.
  const std::string trailer = pdf.substr(xref.Offset + 6 + 6 + 20 * 24);
  EXPECT_EQ(trailer, "trailer\r\n<< /Size 24\r\n/Root 23 0 R\r\n/Info 1 0 R\r\n>>\r\nstartxref\r\n" +
                         std::to_string(xref.Offset) + "\r\n%%EOF\r\n");

  // The image covers the page exactly.
  EXPECT_NE(pdf.find("2 0 obj\r\n<< /Length 3 0 R\r\n >>\r\nstream\r\nq\r\n816 0 0 1056 0 0 cm\r\n/Im1 Do\r\nQ\r\nendstream"),
            std::string::npos);
  EXPECT_NE(pdf.find("3 0 obj\r\n36\r\nendobj"), std::string::npos);  // the operators with their CR LFs
  EXPECT_NE(pdf.find("/Kids [\r\n22 0 R\r\n]\r\n/Count 1"), std::string::npos);
  EXPECT_NE(pdf.find("/MediaBox [ 0 0 816 1056]"), std::string::npos);
  // Only F1 is checked here; object 18 below shows the fourteenth font.
  EXPECT_NE(pdf.find("20 0 obj\r\n<< /ProcSet [ /PDF /Text /ImageC]\r\n/XObject << \r\n/Im1 21 0 R\r\n>>\r\n/Font << \r\n/F1 5 0 R \r\n"),
            std::string::npos);
  EXPECT_NE(pdf.find("18 0 obj\r\n<< /Type /Font\r\n/Subtype /Type1\r\n/Name /F14\r\n/BaseFont /ZapfDingbats\r\n"
                     "/Encoding /WinAnsiEncoding\r\n>>\r\nendobj\r\n"),
            std::string::npos);
  EXPECT_NE(pdf.find("23 0 obj\r\n<< /Type /Catalog\r\n/Pages 19 0 R\r\n/Outlines 4 0 R\r\n>>\r\nendobj\r\n"), std::string::npos);
  EXPECT_EQ(page.PixelFormat(), pf24bit);  // the caller's bitmap was switched to 24 bits

  EXPECT_EQ(Shell("qpdf --check '" + Temp("letter.pdf") + "'"), 0);
}

TEST(PrintPDF, InformationDictionaryKeepsEmptyKeysAndEscapesTexts) {
  TBitmap dot(1, 1, pf24bit);
  const std::string pdf = WritePdf("info.pdf", {&dot});
  const std::size_t date = pdf.find("/CreationDate (D:");
  ASSERT_NE(date, std::string::npos);
  // The 14 characters after "/CreationDate (D:" must all be digits.
  const std::string stamp = pdf.substr(date + 17, 14);
  EXPECT_EQ(std::count_if(stamp.begin(), stamp.end(), [](char c) { return c >= '0' && c <= '9'; }), 14);
  // Author was set empty, and Keywords, Subject and Title were left empty; each key still appears
  // with an empty value.
  EXPECT_NE(pdf.find("1 0 obj\r\n<<\r\n/Producer (KESR52C)\r\n/Author ()\r\n/CreationDate (D:" + stamp +
                     ")\r\n/Creator (KESR52C)\r\n/Keywords ()\r\n/Subject ()\r\n/Title ()\r\n/ModDate ()\r\n"
                     ">>\r\nendobj\r\n"),
            std::string::npos);

  // Parentheses and backslashes in a title cannot break the file.
  const std::string odd = WritePdf("title.pdf", {&dot}, "Q(3) a\\b");
  // Each parenthesis and the backslash gain a backslash.
  EXPECT_NE(odd.find("/Title (Q\\(3\\) a\\\\b)"), std::string::npos);
  EXPECT_EQ(Shell("qpdf --check '" + Temp("title.pdf") + "'"), 0);
}

TEST(PrintPDF, SamplesAreRgbRowsFromTheTop) {
  TBitmap small(3, 2, pf24bit);
  // Six distinct colours row by row, so a reversed row order or BGR byte order would show in the
  // samples.
  const TColor colors[2][3] = {{clRed, clLime, clBlue}, {clWhite, clBlack, RGBColor(1, 2, 3)}};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) small.SetPixel(x, y, colors[y][x]);
  const std::string pdf = WritePdf("small.pdf", {&small});
  const std::string head = "/Length 18\r\n/Name /Im1\r\n>>\r\nstream\r\n";
  const std::size_t at = pdf.find(head);
  ASSERT_NE(at, std::string::npos);
  const std::string samples = pdf.substr(at + head.size(), 18);
  // 3 x 2 pixels x 3 bytes = 18, top row first, with red, green and blue for each pixel.
  const unsigned char expected[18] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255, 0, 0, 0, 1, 2, 3};
  EXPECT_EQ(samples, std::string(reinterpret_cast<const char*>(expected), 18));
  // The samples end right before CR LF and endstream, so /Length is exact.
  EXPECT_EQ(pdf.substr(at + head.size() + 18, 19), "\r\nendstream\r\nendobj");
  EXPECT_NE(pdf.find("/Width 3\r\n/Height 2\r\n/ColorSpace /DeviceRGB\r\n/BitsPerComponent 8\r\n"), std::string::npos);
  EXPECT_EQ(Shell("qpdf --check '" + Temp("small.pdf") + "'"), 0);
}

// Rendered back, the page shows the whole bitmap: each corner keeps its colour.
TEST(PrintPDF, RenderedPageShowsTheWholeBitmap) {
  const int w = 240, h = 160;
  TBitmap page(w, h, pf16bit);
  TCanvas& c = *page.Canvas();
  c.Brush().SetColor(clWhite);
  c.FillRect(Rect(0, 0, w, h));
  const struct {
    TRect Box;
    TColor Color;
  } corners[] = {{Rect(0, 0, 6, 6), clRed},
                 {Rect(w - 6, 0, w, 6), clLime},
                 {Rect(0, h - 6, 6, h), clBlue},
                 {Rect(w - 6, h - 6, w, h), clBlack}};
  for (const auto& corner : corners) {
    c.Brush().SetColor(corner.Color);
    c.FillRect(corner.Box);
  }
  WritePdf("corners.pdf", {&page});
  const std::string base = Temp("corners");
  // At 72 dpi one page unit, and so one bitmap pixel, becomes one rendered pixel, which keeps the
  // image at 240 x 160.
  ASSERT_EQ(Shell("pdftoppm -r 72 -png -singlefile '" + Temp("corners.pdf") + "' '" + base + "'"), 0);
  const std::vector<std::uint8_t> png = ReadBinaryFile(base + ".png");
  TBitmap rendered;
  DecodePng(png.data(), png.size(), rendered);
  ASSERT_EQ(rendered.Width(), w);
  ASSERT_EQ(rendered.Height(), h);
  for (const auto& corner : corners) {
    // The corner pixel itself, and a pixel 8 in from that side, outside the 6-pixel square, which
    // must still be white.
    const int x = corner.Box.Left == 0 ? 0 : w - 1, y = corner.Box.Top == 0 ? 0 : h - 1;
    EXPECT_EQ(rendered.GetPixel(x, y), corner.Color) << x << "," << y;
    EXPECT_EQ(rendered.GetPixel(x == 0 ? 8 : w - 9, y), clWhite);
  }
}

TEST(PrintPDF, SeveralImagesNumberTheirObjectsInOrder) {
  // The first bitmap sets a 4 x 4 page; the second is 8-bit and 2 x 2.
  TBitmap a(4, 4, pf24bit), b(2, 2, pf8bit);
  const std::string pdf = WritePdf("two.pdf", {&a, &b});
  // Two images push the page to 23 and the catalog to 24, so the table has 25 entries.
  EXPECT_NE(pdf.find("/XObject << \r\n/Im1 21 0 R\r\n/Im2 22 0 R\r\n>>"), std::string::npos);
  EXPECT_NE(pdf.find("/Kids [\r\n23 0 R\r\n]"), std::string::npos);
  // The 2 x 2 image at Y 0 on the 4-unit page sits at 4 - 0 - 2 = 2.
  EXPECT_NE(pdf.find("q\r\n2 0 0 2 0 2 cm\r\n/Im2 Do\r\nQ\r\n"), std::string::npos);
  EXPECT_EQ(ParseXref(pdf).Count, 25);
  EXPECT_NE(pdf.find("/Size 25\r\n/Root 24 0 R"), std::string::npos);
  EXPECT_EQ(Shell("qpdf --check '" + Temp("two.pdf") + "'"), 0);
}

TEST(PrintPDF, WritesNoTemporaryFilesAndCanBeReused) {
  const fs::path previous = fs::current_path();
  // The working folder moves into an empty folder, so any file the writer leaves behind is
  // counted.
  const fs::path folder = Temp("pdf-cwd");
  fs::create_directories(folder);
  fs::current_path(folder);
  TBitmap bitmap(5, 5, pf24bit);
  TPrintPDF pdf(nullptr);
  pdf.SetFileName((folder / "a.pdf").string());
  pdf.BeginDoc();
  pdf.DrawImage(0, 0, &bitmap);
  pdf.EndDoc();
  pdf.SetFileName((folder / "b.pdf").string());
  pdf.BeginDoc();
  pdf.DrawImage(10, 20, &bitmap);
  pdf.EndDoc();
  fs::current_path(previous);
  int files = 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    ++files;
    // No leftover image files with the ~tmpim prefix.
    EXPECT_EQ(entry.path().filename().string().rfind("~tmpim", 0), std::string::npos);
  }
  // Only a.pdf and b.pdf.
  EXPECT_EQ(files, 2);
  // The default page is 612 x 792; Y is measured down from the top edge.
  EXPECT_NE(ReadWholeFile((folder / "b.pdf").string()).find("5 0 0 5 10 767 cm"), std::string::npos);
  // The second document starts from a clean state and has the same 24 entries as a first,
  // single-image one.
  EXPECT_EQ(ParseXref(ReadWholeFile((folder / "b.pdf").string())).Count, 24);
}

TEST(PrintPDF, FailuresAreRaised) {
  TBitmap bitmap(1, 1, pf24bit);
  TPrintPDF pdf(nullptr);
  // Before BeginDoc both calls raise.
  EXPECT_THROW(pdf.DrawImage(0, 0, &bitmap), Exception);
  EXPECT_THROW(pdf.EndDoc(), Exception);
  pdf.SetFileName(Temp("no-such-folder/out.pdf"));
  pdf.BeginDoc();
  pdf.DrawImage(0, 0, &bitmap);
  // A missing folder surfaces from EndDoc as EFCreateError.
  EXPECT_THROW(pdf.EndDoc(), EFCreateError);
}

TEST(PrintPDF, PublishedProperties) {
  TPrintPDF pdf(nullptr);
  EXPECT_EQ(pdf.PageWidth(), 612);
  EXPECT_EQ(pdf.PageHeight(), 792);
  EXPECT_EQ(pdf.LineWidth(), 1);
  EXPECT_FALSE(pdf.Compress());
  EXPECT_EQ(pdf.Font()->FontNumber(), 4);
  EXPECT_EQ(pdf.Font()->Size(), 12);
  // PageNumber becomes 1 only at BeginDoc.
  EXPECT_EQ(pdf.PageNumber(), 0);
  EXPECT_EQ(std::string(pdf.ClassType().ClassName()), "TPrintPDF");
}

}  // namespace
