/*
 * Builds a one-page PDF 1.4 file in memory and writes it in one call. BeginDoc resets the state
 * and writes the header, the information dictionary and the start of the page's content stream.
 * Each DrawImage adds drawing operators to that stream and keeps the image's dictionary and RGB
 * samples apart. EndDoc closes the content and appends, in order, the fixed objects, the images,
 * the page, the catalog, the cross-reference table and the trailer, then writes every piece to
 * FileName. Objects must be recorded in the order of their numbers, since FOffsets is indexed by
 * that order; image buffers move into the output, and the one of largest capacity is kept per
 * thread for the next document.
 */
#include "libPDF.h"

#include <cstdio>
#include <ctime>

#include "BinaryFile.h"
#include "Bitmap.h"
#include "TypInfo.h"

namespace {

constexpr const char* DefaultAuthor = "KESR52C";
constexpr const char* Eol = "\r\n";

constexpr const char* StandardFonts[14] = {
    "Helvetica",   "Helvetica-Bold", "Helvetica-Oblique", "Helvetica-BoldOblique", "Courier",
    "Courier-Bold", "Courier-Oblique", "Courier-BoldOblique", "Times-Roman", "Times-Bold",
    "Times-Italic", "Times-BoldItalic", "Symbol", "ZapfDingbats"};

// Every line of the file ends in CR LF, and the fixed lengths counted in EndDoc take it as two
// bytes.
std::string Line(const std::string& text) { return text + Eol; }

// A PDF literal string body: "\", "(" and ")" are escaped so that a document
// text cannot break the file's syntax; non-ASCII text is written as UTF-16
// with a byte-order mark, as PDF text strings require.
std::string PdfText(const std::string& utf8) {
  // Text entirely below 0x80 is written as it is; a single byte at or above 0x80 switches the
  // whole string to UTF-16BE after the FE FF mark.
  bool ascii = true;
  for (unsigned char c : utf8) ascii = ascii && c < 0x80;
  std::string bytes;
  if (ascii) {
    bytes = utf8;
  } else {
    bytes = "\xFE\xFF";
    for (std::size_t i = 0; i < utf8.size();) {
      auto b = static_cast<unsigned char>(utf8[i]);
      // Sequence length from the lead byte; a byte that leads no sequence (a stray continuation
      // byte, or 0xF8 and up) counts as one character of its own value. Example: é is C3 A9, and
      // 0xC3 >> 5 is 6, so the length is 2.
      int length = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 1;
      // The lead byte keeps 7 - length payload bits, and each continuation byte adds six: for C3
      // A9, (0x03 << 6) | 0x29 = 0xE9. A sequence cut short by the end of the string stops early,
      // and i steps past size, which ends the loop.
      char32_t cp = length == 1 ? b : (b & (0x7F >> length));
      for (int k = 1; k < length && i + k < utf8.size(); ++k) cp = (cp << 6) | (utf8[i + k] & 0x3F);
      i += length;
      auto unit = [&bytes](unsigned u) {
        bytes.push_back(static_cast<char>(u >> 8));
        bytes.push_back(static_cast<char>(u & 0xFF));
      };
      // Above U+FFFF a surrogate pair is written: for U+1F600, 0x1F600 - 0x10000 = 0xF600, which
      // gives D83D and DE00.
      if (cp >= 0x10000) {
        cp -= 0x10000;
        unit(0xD800 + (cp >> 10));
        unit(0xDC00 + (cp & 0x3FF));
      } else {
        unit(cp);
      }
    }
  }
  std::string out;
  for (char c : bytes) {
    if (c == '\\' || c == '(' || c == ')') out.push_back('\\');
    out.push_back(c);
  }
  return out;
}

// Local time as the fourteen digits yyyymmddHHMMSS that follow D: in the information dictionary.
std::string CreationDate() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[64];
  std::snprintf(text, sizeof text, "%04d%02d%02d%02d%02d%02d", local.tm_year + 1900, local.tm_mon + 1,
                local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
  return text;
}

// Indirect reference to the object with that number and generation 0.
std::string Ref(int number) { return std::to_string(number) + " 0 R"; }

// The storage of the last image written on this thread. Page exports write
// one image of the same size after another; reusing it spares allocating,
// and the kernel faulting in, megabytes of samples for every page.
thread_local std::string SpareImage;

}  // namespace

// Makes FontNumber and Size reachable by name through the class registry.
const TClass& TPDFFont::StaticClass() {
  static const TClass Class = TClassBuilder<TPDFFont>("TPDFFont")
                                  .Property("FontNumber", &TPDFFont::FontNumber, &TPDFFont::SetFontNumber)
                                  .Property("Size", &TPDFFont::Size, &TPDFFont::SetSize)
                                  .Build();
  return Class;
}

// PageNumber and Font are registered without a setter and so are read-only; the stated defaults
// match the members' initial values.
const TClass& TPrintPDF::StaticClass() {
  static const TClass Class =
      TClassBuilder<TPrintPDF>("TPrintPDF")
          .Property("FileName", &TPrintPDF::FileName, &TPrintPDF::SetFileName)
          .Property("TITLE", &TPrintPDF::TITLE, &TPrintPDF::SetTITLE)
          .Property("PageNumber", &TPrintPDF::PageNumber, nullptr)
          .Property("PageWidth", &TPrintPDF::PageWidth, &TPrintPDF::SetPageWidth).Default(612)
          .Property("PageHeight", &TPrintPDF::PageHeight, &TPrintPDF::SetPageHeight).Default(792)
          .Property("LineWidth", &TPrintPDF::LineWidth, &TPrintPDF::SetLineWidth).Default(1)
          .Property("Author", &TPrintPDF::Author, &TPrintPDF::SetAuthor)
          .Property("Creator", &TPrintPDF::Creator, &TPrintPDF::SetCreator)
          .Property("Producer", &TPrintPDF::Producer, &TPrintPDF::SetProducer)
          .Property("Keywords", &TPrintPDF::Keywords, &TPrintPDF::SetKeywords)
          .Property("Subject", &TPrintPDF::Subject, &TPrintPDF::SetSubject)
          .Property("Font", &TPrintPDF::Font, nullptr)
          .Property("Compress", &TPrintPDF::Compress, &TPrintPDF::SetCompress).Default(0)
          .Build();
  return Class;
}

// Author, Creator and Producer start as DefaultAuthor; the font record is owned by the writer and
// deleted with it.
TPrintPDF::TPrintPDF(TComponent* AOwner)
    : TComponent(AOwner), FAuthor(DefaultAuthor), FCreator(DefaultAuthor), FProducer(DefaultAuthor),
      FFont(new TPDFFont) {}

TPrintPDF::~TPrintPDF() { delete FFont; }

std::string TPrintPDF::StartObject(int number) const { return Line(std::to_string(number) + " 0 obj"); }

// FOffsetTotal becomes the offset just past this object, which is where the next object starts.
// The header seeded it with the offset of object 1, so FOffsets[k - 1] is the offset of object k
// only while objects are recorded in number order.
void TPrintPDF::RecordObject(const std::string& object) {
  FOffsetTotal += static_cast<long long>(object.size());
  FOffsets.push_back(FOffsetTotal);
  FOutput += object;
  ++FObjectCount;
}

// This keeps the same bookkeeping as RecordObject, but it moves the image buffer into FOutputParts
// after the text so far and restarts FOutput with the closing tail, leaving image empty. The image
// already holds its dictionary and the stream keyword, so head, image and tail together make the
// whole object.
void TPrintPDF::RecordImageObject(int number, std::string& image) {
  const std::string head = StartObject(number), tail = Eol + Line("endstream") + Line("endobj");
  FOffsetTotal += static_cast<long long>(head.size() + image.size() + tail.size());
  FOffsets.push_back(FOffsetTotal);
  FOutput += head;
  FOutputParts.push_back(std::move(FOutput));
  FOutputParts.push_back(std::move(image));
  FOutput = tail;
  ++FObjectCount;
}

// Everything from a previous document is cleared, so one writer can produce several files in turn.
void TPrintPDF::BeginDoc() {
  FPageNumber = 1;
  FObjectCount = 0;
  FOffsetTotal = 0;
  FOffsets.clear();
  FContentObjects.clear();
  FFontObjects.clear();
  FOutput.clear();
  FOutputParts.clear();
  FObject.clear();
  FPageContent.clear();
  FImages.clear();

  const std::string header = Line("%PDF-1.4");
  FOffsetTotal = static_cast<long long>(header.size());
  FOffsets.push_back(FOffsetTotal);
  FOutput = header;

  std::string info = StartObject(1);
  info += Line("<<");
  info += Line("/Producer (" + PdfText(FProducer) + ")");
  info += Line("/Author (" + PdfText(FAuthor) + ")");
  info += Line("/CreationDate (D:" + CreationDate() + ")");
  info += Line("/Creator (" + PdfText(FCreator) + ")");
  info += Line("/Keywords (" + PdfText(FKeywords) + ")");
  info += Line("/Subject (" + PdfText(FSubject) + ")");
  info += Line("/Title (" + PdfText(FTitle) + ")");
  info += Line("/ModDate ()");
  info += Line(">>");
  info += Line("endobj");
  RecordObject(info);

  // The stream's length is known only in EndDoc, so /Length refers to object 3, which will hold
  // the number. FContentHeaderLength marks where the stream keyword begins, for that count.
  FObject = StartObject(2) + Line("<< /Length " + Ref(3)) + Line(" >>");
  FContentHeaderLength = FObject.size();
  FObject += Line("stream");
  FContentObjects.push_back(2);
  FInDocument = true;
}

void TPrintPDF::DrawImage(int X, int Y, TBitmap* Bitmap) {
  if (!FInDocument) throw Exception("DrawImage called outside BeginDoc ... EndDoc");
  if (!Bitmap) throw Exception("DrawImage needs a bitmap");
  Bitmap->SetPixelFormat(pf24bit);
  // Images are named Im1, Im2 and so on in drawing order, and EndDoc makes them objects 21, 22 and
  // so on.
  const int index = static_cast<int>(FImages.size()) + 1;
  const int w = Bitmap->Width(), h = Bitmap->Height();
  // The page unit is the bitmap pixel: with the page sized to the bitmap the
  // image covers the page exactly.
  const int W = w, H = h;
  FPageContent += Line("q");
  // The cm matrix scales the unit square to W by H and moves it to X and to PDF's bottom-up Y. On
  // the default 792-unit page, with Y 20 and a 5-pixel-high bitmap, that is 792 - 20 - 5 = 767.
  FPageContent += Line(std::to_string(W) + " 0 0 " + std::to_string(H) + " " + std::to_string(X) + " " +
                       std::to_string(FPageHeight - Y - H) + " cm");
  FPageContent += Line("/Im" + std::to_string(index) + " Do");
  FPageContent += Line("Q");

  // Three bytes per pixel with no row padding, which is also the stream's /Length: 3 x 2 pixels
  // give 18.
  const long long sampleBytes = static_cast<long long>(w) * 3 * h;
  std::string image;
  // Takes over the spare buffer; clear keeps its capacity, so the resize below mostly fills memory
  // already allocated instead of allocating new memory.
  image.swap(SpareImage);
  image.clear();
  image += Line("<< /Type /XObject");
  image += Line("/Subtype /Image");
  image += Line("/Width " + std::to_string(w));
  image += Line("/Height " + std::to_string(h));
  image += Line("/ColorSpace /DeviceRGB");
  image += Line("/BitsPerComponent 8");
  image += Line("/Length " + std::to_string(sampleBytes));
  image += Line("/Name /Im" + std::to_string(index));
  image += Line(">>");
  image += Line("stream");
  const std::size_t at = image.size();
  image.resize(at + static_cast<std::size_t>(sampleBytes));
  auto* out = reinterpret_cast<std::uint8_t*>(image.data() + at);
  // Rows are copied from the top down, as PDF image samples run. Each scan line stores a pixel as
  // blue, green, red, and the bytes are turned around to RGB.
  for (int y = 0; y < h; ++y) {
    const std::uint8_t* in = Bitmap->ScanLine(y);
    for (const std::uint8_t* end = in + static_cast<std::size_t>(w) * 3; in != end; in += 3, out += 3) {
      out[0] = in[2];
      out[1] = in[1];
      out[2] = in[0];
    }
  }
  FImages.push_back(std::move(image));
}

void TPrintPDF::EndDoc() {
  if (!FInDocument) throw Exception("EndDoc called without BeginDoc");
  // n is the number of images; every object number after 20 depends on it.
  const int n = static_cast<int>(FImages.size());

  FObject += FPageContent + Line("endstream") + Line("endobj");
  RecordObject(FObject);
  // The data length of the stream: past the dictionary, FObject holds "stream" CR LF (8 bytes),
  // then the operators, then "endstream" CR LF "endobj" CR LF (19 bytes), and 6 + 21 takes away
  // those 27. With one image the four operator lines come to 36.
  const long long contentLength = static_cast<long long>(FObject.size() - FContentHeaderLength) - 6 - 21;
  FObject.clear();

  RecordObject(StartObject(3) + Line(std::to_string(contentLength)) + Line("endobj"));

  FOutlinesObject = 4;
  RecordObject(StartObject(4) + Line("<< /Type /Outlines") + Line("/Count 0") + Line(">>") + Line("endobj"));

  // The fourteen standard Type 1 fonts become objects 5 to 18, named F1 to F14.
  for (int k = 1; k <= 14; ++k) {
    const int number = 4 + k;
    FFontObjects.push_back(number);
    RecordObject(StartObject(number) + Line("<< /Type /Font") + Line("/Subtype /Type1") +
                 Line("/Name /F" + std::to_string(k)) + Line(std::string("/BaseFont /") + StandardFonts[k - 1]) +
                 Line("/Encoding /WinAnsiEncoding") + Line(">>") + Line("endobj"));
  }

  FPagesObject = 19;
  FResourcesObject = 20;
  std::string pages = StartObject(FPagesObject) + Line("<< /Type /Pages") + Line("/Kids [");
  // With one page this reference is 20 + n + 1, the page object recorded below.
  for (int page = 1; page <= FPageNumber; ++page) pages += Line(Ref(FPagesObject + page + n + 1));
  pages += Line("]") + Line("/Count " + std::to_string(FPageNumber)) + Line(">>") + Line("endobj");
  RecordObject(pages);

  std::string resources = StartObject(FResourcesObject) + Line("<< /ProcSet [ /PDF /Text /ImageC]") + Line("/XObject << ");
  for (int i = 1; i <= n; ++i) resources += Line("/Im" + std::to_string(i) + " " + Ref(FResourcesObject + i));
  resources += Line(">>") + Line("/Font << ");
  for (std::size_t k = 0; k < FFontObjects.size(); ++k)
    resources += Line("/F" + std::to_string(k + 1) + " " + Ref(FFontObjects[k]) + " ");
  resources += Line(">>") + Line(">>") + Line("endobj");
  RecordObject(resources);

  // The images follow the resources as objects 21 to 20 + n, keeping the number order that
  // FOffsets relies on.
  for (int i = 1; i <= n; ++i) RecordImageObject(FResourcesObject + i, FImages[i - 1]);

  const int pageObject = FResourcesObject + n + 1;
  RecordObject(StartObject(pageObject) + Line("<< /Type /Page") + Line("/Parent " + Ref(FPagesObject)) +
               Line("/MediaBox [ 0 0 " + std::to_string(FPageWidth) + " " + std::to_string(FPageHeight) + "]") +
               Line("/Contents " + Ref(FContentObjects.front())) + Line("/Resources " + Ref(FResourcesObject)) +
               Line(">>") + Line("endobj"));

  FCatalogObject = pageObject + 1;
  RecordObject(StartObject(FCatalogObject) + Line("<< /Type /Catalog") + Line("/Pages " + Ref(FPagesObject)) +
               Line("/Outlines " + Ref(FOutlinesObject)) + Line(">>") + Line("endobj"));

  // Offset of the xref keyword, which startxref repeats.
  const long long xrefOffset = FOffsetTotal;
  const int size = FCatalogObject + 1;
  FOutput += Line("xref");
  FOutput += Line("0 " + std::to_string(size));
  FOutput += Line("0000000000 65535 f");
  for (int object = 1; object < size; ++object) {
    char entry[32];
    // Each entry is ten digits, a space, the five-digit generation, a space, n and CR LF, which
    // makes the 20 bytes the table format requires.
    std::snprintf(entry, sizeof entry, "%010lld 00000 n", FOffsets[object - 1]);
    FOutput += Line(entry);
  }
  FOutput += Line("trailer");
  FOutput += Line("<< /Size " + std::to_string(size));
  FOutput += Line("/Root " + Ref(FCatalogObject));
  FOutput += Line("/Info 1 0 R");
  FOutput += Line(">>");
  FOutput += Line("startxref");
  FOutput += Line(std::to_string(xrefOffset));
  FOutput += Line("%%EOF");

  // The state is released before the write, so a write that raises still leaves the writer ready
  // for another BeginDoc.
  FInDocument = false;
  std::vector<std::string> parts;
  parts.swap(FOutputParts);
  parts.push_back(std::move(FOutput));
  FOutput.clear();
  FImages.clear();
  std::vector<TByteSpan> pieces;
  // The pieces point into parts, which stays alive until the write has finished.
  for (const std::string& part : parts) pieces.push_back({part.data(), part.size()});
  WriteBinaryFile(FFileName, pieces);
  // The buffer of largest capacity, normally an image's, is kept for the next DrawImage on this
  // thread.
  for (std::string& part : parts)
    if (part.capacity() > SpareImage.capacity()) SpareImage.swap(part);
}
