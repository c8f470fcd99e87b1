/*
 * Turns a page's display list into a compact byte string and back, so a finished page can leave
 * memory and be rebuilt later. TWriter and TReader hold the wire format: every number is a zig-zag
 * varint and a text is its byte length followed by its bytes. EncodePage writes the page size, the
 * item count, then each item as its variant index followed by its fields. DecodePage reads the
 * same fields in the same order, so the two must change together. Fonts and bitmaps travel as
 * their number in TPageShares (-1 for none), so decoding needs the shares that encoded the page.
 */
#include "PageEncoding.h"

#include <cstdint>
#include <cstring>


namespace {

class TWriter {
public:
  explicit TWriter(std::string& Out) : FOut(Out) {}
  void Int(std::int64_t Value) {
    // Zig-zag varint: small coordinates and colours take one to three bytes.
    std::uint64_t v = (static_cast<std::uint64_t>(Value) << 1) ^ static_cast<std::uint64_t>(Value >> 63);
    // Seven bits per byte, low bits first, with the high bit set on every byte but the last: 300
    // zig-zags to 600 and is written as 0xD8 0x04.
    while (v >= 0x80) {
      FOut += static_cast<char>((v & 0x7F) | 0x80);
      v >>= 7;
    }
    FOut += static_cast<char>(v);
  }
  void Rect(const TRect& R) {
    Int(R.Left);
    Int(R.Top);
    Int(R.Right);
    Int(R.Bottom);
  }
  void Point(const TPoint& P) {
    Int(P.X);
    Int(P.Y);
  }
  void Text(const std::string& S) {
    // The length goes first so the reader knows where the text ends; the text may hold any bytes.
    Int(static_cast<std::int64_t>(S.size()));
    FOut += S;
  }

private:
  std::string& FOut;
};

class TReader {
public:
  explicit TReader(std::string_view In) : FIn(In) {}
  std::int64_t Int() {
    std::uint64_t v = 0;
    for (int shift = 0;; shift += 7) {
      // Ten bytes carry all 64 bits; a longer run of continuation bytes, or input ending
      // mid-number, is reported as a cut-short page.
      if (FPos >= FIn.size() || shift > 63) throw EPageEncodingError("stored page is cut short");
      const auto byte = static_cast<unsigned char>(FIn[FPos++]);
      v |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
      if (!(byte & 0x80)) break;
    }
    // Undoes the zig-zag: 3 gives 1 xor -1 = -2, and 2 gives 1 xor 0 = 1.
    return static_cast<std::int64_t>(v >> 1) ^ -static_cast<std::int64_t>(v & 1);
  }
  int Int32() { return static_cast<int>(Int()); }
  TRect Rect() {
    TRect r;
    r.Left = Int32();
    r.Top = Int32();
    r.Right = Int32();
    r.Bottom = Int32();
    return r;
  }
  TPoint Point() {
    TPoint p;
    p.X = Int32();
    p.Y = Int32();
    return p;
  }
  std::string Text() {
    const auto size = static_cast<std::size_t>(Int());
    // Compared against what remains rather than FPos + size, so a huge stored length cannot wrap
    // around and pass the check.
    if (size > FIn.size() - FPos) throw EPageEncodingError("stored page is cut short");
    std::string s(FIn.substr(FPos, size));
    FPos += size;
    return s;
  }
  bool AtEnd() const { return FPos == FIn.size(); }

private:
  std::string_view FIn;
  std::size_t FPos = 0;
};

// One overload per item type; the field order here is the format and must match the case for that
// type in DecodePage.
struct TItemWriter {
  TWriter& W;
  TPageShares& Shares;
  void operator()(const TPageFill& f) const {
    W.Rect(f.Box);
    W.Int(f.Color);
  }
  void operator()(const TPageLine& l) const {
    W.Point(l.From);
    W.Point(l.To);
    W.Int(l.Color);
    W.Int(l.Width);
  }
  void operator()(const TPageShape& s) const {
    W.Int(s.Kind);
    W.Rect(s.Box);
    W.Int(s.PenColor);
    W.Int(s.PenWidth);
    W.Int(s.Filled);
    W.Int(s.BrushColor);
  }
  void operator()(const TPageText& t) const {
    W.Rect(t.Clip);
    // FontIndex may add the font to the shares, which is why encoding takes the shares by
    // non-const reference.
    W.Int(t.Font ? Shares.FontIndex(t.Font) : -1);
    W.Int(t.Alignment);
    W.Int(t.LineHeight);
    W.Int(static_cast<std::int64_t>(t.Lines.size()));
    for (const TPageTextLine& line : t.Lines) {
      W.Int(line.Top);
      W.Text(line.Text);
    }
  }
  void operator()(const TPagePicture& p) const {
    W.Rect(p.Box);
    // Bitmaps are numbered by object, so one bitmap shown on many pages is written everywhere as
    // the same number.
    W.Int(p.Bitmap ? Shares.BitmapIndex(p.Bitmap) : -1);
    W.Int(p.Stretch);
    W.Int(p.Center);
  }
};

}  // namespace

void EncodePage(const TPageContent& Page, TPageShares& Shares, std::string& Out) {
  TWriter w(Out);
  w.Int(Page.Width);
  w.Int(Page.Height);
  w.Int(static_cast<std::int64_t>(Page.Items.size()));
  const TItemWriter items{w, Shares};
  for (const TPageItem& item : Page.Items) {
    // The variant index is the tag DecodePage switches on: 0 fill, 1 line, 2 shape, 3 text, 4
    // picture; reordering TPageItem's alternatives changes the stored format.
    w.Int(static_cast<std::int64_t>(item.index()));
    std::visit(items, item);
  }
}

std::unique_ptr<TPageContent> DecodePage(std::string_view Bytes, const TPageShares& Shares) {
  TReader r(Bytes);
  auto page = std::make_unique<TPageContent>();
  page->Width = r.Int32();
  page->Height = r.Int32();
  const std::int64_t count = r.Int();
  // Every item takes at least its tag byte, so a count above the byte length can only come from
  // damaged input; checking before reserve keeps it from asking for a huge allocation.
  if (count < 0 || static_cast<std::size_t>(count) > Bytes.size()) throw EPageEncodingError("stored page is damaged");
  page->Items.reserve(static_cast<std::size_t>(count));
  for (std::int64_t i = 0; i < count; ++i) {
    switch (r.Int()) {
      case 0: {
        TPageFill f;
        f.Box = r.Rect();
        f.Color = static_cast<TColor>(r.Int());
        page->Add(f);
        break;
      }
      case 1: {
        TPageLine l;
        l.From = r.Point();
        l.To = r.Point();
        l.Color = static_cast<TColor>(r.Int());
        l.Width = r.Int32();
        page->Add(l);
        break;
      }
      case 2: {
        TPageShape s;
        s.Kind = static_cast<TPageShapeKind>(r.Int());
        s.Box = r.Rect();
        s.PenColor = static_cast<TColor>(r.Int());
        s.PenWidth = r.Int32();
        s.Filled = r.Int() != 0;
        s.BrushColor = static_cast<TColor>(r.Int());
        page->Add(s);
        break;
      }
      case 3: {
        TPageText t;
        t.Clip = r.Rect();
        // A non-negative number the shares never handed out makes FontAt throw EListError, not
        // EPageEncodingError.
        if (const int font = r.Int32(); font >= 0) t.Font = Shares.FontAt(font);
        t.Alignment = static_cast<TAlignment>(r.Int());
        t.LineHeight = r.Int32();
        const std::int64_t lines = r.Int();
        // Each line takes at least two bytes, so the byte length bounds this count as well.
        if (lines < 0 || static_cast<std::size_t>(lines) > Bytes.size()) throw EPageEncodingError("stored page is damaged");
        t.Lines.reserve(static_cast<std::size_t>(lines));
        for (std::int64_t l = 0; l < lines; ++l) {
          // Top is read into a local first because it was written before the text; a braced list
          // is evaluated in member order, which would read Text first.
          const int top = r.Int32();
          t.Lines.push_back({TPageString(r.Text()), top});
        }
        page->Add(std::move(t));
        break;
      }
      case 4: {
        TPagePicture p;
        p.Box = r.Rect();
        if (const int bitmap = r.Int32(); bitmap >= 0) p.Bitmap = Shares.BitmapAt(bitmap);
        p.Stretch = r.Int() != 0;
        p.Center = r.Int() != 0;
        page->Add(std::move(p));
        break;
      }
      default: throw EPageEncodingError("stored page holds an unknown item");
    }
  }
  // Leftover bytes mean the record did not end where the page did.
  if (!r.AtEnd()) throw EPageEncodingError("stored page is damaged");
  return page;
}
