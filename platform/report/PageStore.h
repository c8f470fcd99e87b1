#pragma once
// The generated pages of a report. Each page is a display list in page
// pixels (1/96 inch at zoom 100) - texts already broken into lines, fills,
// lines, shapes and pictures - so it can be drawn at any resolution later
// without running the report again. A store may hold tens of thousands of
// pages: finished pages wait as bytes in a temporary file, and what pages
// share stays in memory once: one record per distinct font, one bitmap per
// picture while it is unchanged.
#include <cstdint>
#include <cstdio>
#include <deque>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <variant>
#include <vector>

#include "Exceptions.h"
#include "Font.h"
#include "Types.h"

class TBitmap;

struct TPageFont {
  std::string Name;
  int Height = -12;  // pixels at 96 dpi, as TFont::Height
  TFontStyles Style;
  TColor Color = 0;
  TFontCharset Charset = DEFAULT_CHARSET;
  bool operator==(const TPageFont&) const = default;
};

struct TPageFill {
  TRect Box;
  TColor Color = 0xFFFFFF;
};

struct TPageLine {
  TPoint From;
  TPoint To;  // drawn up to and including To
  TColor Color = 0;
  int Width = 1;
};

enum TPageShapeKind { pskRectangle, pskEllipse };

struct TPageShape {
  TPageShapeKind Kind = pskRectangle;
  TRect Box;
  TColor PenColor = 0;
  int PenWidth = 1;  // 0: no outline
  bool Filled = false;
  TColor BrushColor = 0xFFFFFF;
};

// An immutable text: copying a line or a text item copies a reference.
class TPageString {
public:
  TPageString() = default;
  explicit TPageString(std::string Text) : FText(std::make_shared<const std::string>(std::move(Text))) {}
  const std::string& Str() const;
  operator const std::string&() const { return Str(); }
  friend bool operator==(const TPageString& A, const TPageString& B) { return A.Str() == B.Str(); }
  friend bool operator==(const TPageString& A, const std::string& B) { return A.Str() == B; }

private:
  std::shared_ptr<const std::string> FText;
};

std::ostream& operator<<(std::ostream& Out, const TPageString& Text);

// One line of a text item; it is aligned within Clip's width at Top.
struct TPageTextLine {
  TPageString Text;
  int Top = 0;
};

struct TPageText {
  TRect Clip;
  std::shared_ptr<const TPageFont> Font;  // never null in a stored page
  TAlignment Alignment = taLeftJustify;
  int LineHeight = 0;
  std::vector<TPageTextLine> Lines;
};

// Bitmaps are shared between the pages that show the same picture.
struct TPagePicture {
  TRect Box;
  std::shared_ptr<const TBitmap> Bitmap;
  bool Stretch = false;
  bool Center = false;
};

using TPageItem = std::variant<TPageFill, TPageLine, TPageShape, TPageText, TPagePicture>;

// What the pages of a store share: one record per distinct font, and the
// fonts and bitmaps numbered so that a page kept as bytes can name them.
class TPageShares {
public:
  // The shared record equal to Font.
  std::shared_ptr<const TPageFont> Font(const TPageFont& Font);
  int FontIndex(const std::shared_ptr<const TPageFont>& Font);
  int BitmapIndex(const std::shared_ptr<const TBitmap>& Bitmap);
  // EListError for an index that was never handed out.
  const std::shared_ptr<const TPageFont>& FontAt(int Index) const;
  const std::shared_ptr<const TBitmap>& BitmapAt(int Index) const;
  std::size_t MemoryUsed() const;
  void Clear();

private:
  std::vector<std::shared_ptr<const TPageFont>> FFonts;
  std::vector<std::shared_ptr<const TBitmap>> FBitmaps;
  std::unordered_map<const void*, int> FIndexes;
};

struct TPageContent {
  int Width = 0;   // the paper in page pixels
  int Height = 0;
  std::vector<TPageItem> Items;
  // The store's shares when the page belongs to one; texts added are then
  // given the shared font.
  TPageShares* Shares = nullptr;
  // Builds the item in place (no temporary variant to copy from).
  template <class T>
  void Add(T Item) {
    if constexpr (std::is_same_v<T, TPageText>) Share(Item);
    Items.emplace_back(std::in_place_type<T>, std::move(Item));
  }

private:
  void Share(TPageText& Text) const;
};

enum TPageStoreStatus { gsEmpty, gsBusy, gsFinished, gsCancelled };

// Told after every generated page; answering false cancels the generation.
class IPageProgress {
public:
  virtual ~IPageProgress() = default;
  // PageCount pages so far; Record is the 1-based record reached and
  // RecordCount the data set's size (0 without data).
  virtual bool PageGenerated(int PageCount, int Record, int RecordCount) = 0;
};

class TPageStore {
public:
  TPageStore() = default;
  TPageStore(const TPageStore&) = delete;
  TPageStore& operator=(const TPageStore&) = delete;

  // Drops every page and starts a generation; paper size in tenths of a
  // millimetre and margins in millimetres as the report had them.
  void BeginGeneration(int PaperWidth, int PaperLength, double LeftMargin, double TopMargin);
  TPageContent& NewPage(int Width, int Height);
  // Cancelled: the pages made so far are kept, the status tells.
  void EndGeneration(bool Cancelled);
  void Clear();

  int PageCount() const { return static_cast<int>(FStored.size()) + (FCurrent ? 1 : 0); }
  // 1-based; EListError outside 1..PageCount. Finished pages wait in a
  // temporary file and are read back on demand: the reference stays valid
  // until CachedPages other pages have been read or the store starts anew.
  const TPageContent& Page(int PageNumber) const;
  static constexpr int CachedPages = 16;

  TPageStoreStatus Status() const { return FStatus; }
  bool Finished() const { return FStatus == gsFinished; }
  bool Cancelled() const { return FStatus == gsCancelled; }

  // A cancel request checked after every page (a progress window's button).
  void Cancel() { FCancelRequested = true; }
  bool CancelRequested() const { return FCancelRequested; }

  // Not owned; nullptr for none.
  IPageProgress* Progress() const { return FProgress; }
  void SetProgress(IPageProgress* Value) { FProgress = Value; }

  // Bytes the store holds in memory (shared fonts and bitmaps once), and
  // the bytes of its finished pages in the temporary file.
  std::size_t MemoryUsed() const;
  std::uint64_t FileBytes() const { return FFileSize; }

  int PaperWidth() const { return FPaperWidth; }
  int PaperLength() const { return FPaperLength; }
  double LeftMargin() const { return FLeftMargin; }
  double TopMargin() const { return FTopMargin; }

private:
  struct TStoredPage {
    std::uint64_t Offset = 0;
    std::uint32_t Size = 0;
  };
  struct TFileCloser {
    void operator()(std::FILE* File) const { std::fclose(File); }
  };
  // Moves the page being generated into the file.
  void StoreCurrentPage();
  void DropPages();

  TPageShares FShares;  // outlives the pages that point at it
  std::unique_ptr<TPageContent> FCurrent;
  std::vector<TStoredPage> FStored;
  std::unique_ptr<std::FILE, TFileCloser> FFile;
  std::uint64_t FFileSize = 0;
  std::string FBuffer;
  mutable std::deque<std::pair<int, std::unique_ptr<TPageContent>>> FCache;
  TPageStoreStatus FStatus = gsEmpty;
  bool FCancelRequested = false;
  IPageProgress* FProgress = nullptr;
  int FPaperWidth = 0;
  int FPaperLength = 0;
  double FLeftMargin = 0;
  double FTopMargin = 0;
};
