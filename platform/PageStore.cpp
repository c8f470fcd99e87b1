/*
 * Holds the pages of a generated report and shares repeated fonts and texts between their items to
 * save memory. BeginGeneration resets the store, NewPage starts each page, and EndGeneration
 * closes the run. Each new page moves the texts seen on the previous page into a lookup, so equal
 * texts share storage only between neighbouring pages. MemoryUsed estimates the bytes held,
 * counting each shared object once.
 */
#include "PageStore.h"

#include <ostream>
#include <unordered_set>

#include "Bitmap.h"

// ---- TPageString ------------------------------------------------------------

const std::string& TPageString::Str() const {
  // A string with no shared text reads as this single empty string.
  static const std::string empty;
  return FText ? *FText : empty;
}

std::ostream& operator<<(std::ostream& Out, const TPageString& Text) { return Out << Text.Str(); }

// ---- TPageShares ------------------------------------------------------------

std::shared_ptr<const TPageFont> TPageShares::Font(const TPageFont& Font) {
  // The search is linear over every distinct font kept so far, and an equal font returns the first
  // shared copy.
  for (const auto& known : FFonts)
    if (*known == Font) return known;
  FFonts.push_back(std::make_shared<const TPageFont>(Font));
  return FFonts.back();
}

TPageString TPageShares::Text(TPageString Text) {
  const std::string& text = Text.Str();
  // A text seen on this page is shared at once. A text seen on the previous page is reused from
  // there and then recorded for this page.
  if (auto it = FCurrent.find(text); it != FCurrent.end()) return it->second;
  if (auto it = FPrevious.find(text); it != FPrevious.end()) Text = it->second;
  const std::string& kept = Text.Str();  // the shared copy's own characters key the map
  FCurrent.emplace(std::string_view(kept), Text);
  return Text;
}

void TPageShares::NextPage() {
  // Moving out of the map leaves it in an unspecified state, so it is cleared before it is used
  // again.
  FPrevious = std::move(FCurrent);
  FCurrent.clear();
}

void TPageShares::Clear() {
  FFonts.clear();
  FCurrent.clear();
  FPrevious.clear();
}

// ---- TPageContent -----------------------------------------------------------

void TPageContent::Share(TPageText& Text) const {
  // Without shares, for example on a page that NewPage did not make, the text keeps its own
  // copies.
  if (!Shares) return;
  if (Text.Font) Text.Font = Shares->Font(*Text.Font);
  for (TPageTextLine& line : Text.Lines) line.Text = Shares->Text(std::move(line.Text));
  Text.Lines.shrink_to_fit();
}

// ---- TPageStore -------------------------------------------------------------

void TPageStore::BeginGeneration(int PaperWidth, int PaperLength, double LeftMargin, double TopMargin) {
  FPages.clear();
  FShares.Clear();
  FStatus = gsBusy;
  FCancelRequested = false;
  FPaperWidth = PaperWidth;
  FPaperLength = PaperLength;
  FLeftMargin = LeftMargin;
  FTopMargin = TopMargin;
}

TPageContent& TPageStore::NewPage(int Width, int Height) {
  // The finished page is trimmed and the shares move forward before the new page is added.
  TrimLastPage();
  FShares.NextPage();
  auto page = std::make_unique<TPageContent>();
  page->Width = Width;
  page->Height = Height;
  // The page points into this store's shares, so it is only valid while the store exists.
  page->Shares = &FShares;
  FPages.push_back(std::move(page));
  return *FPages.back();
}

void TPageStore::TrimLastPage() {
  if (!FPages.empty()) FPages.back()->Items.shrink_to_fit();
}

void TPageStore::EndGeneration(bool Cancelled) {
  TrimLastPage();
  FStatus = Cancelled ? gsCancelled : gsFinished;
}

void TPageStore::Clear() {
  FPages.clear();
  FShares.Clear();
  FStatus = gsEmpty;
  FCancelRequested = false;
}

std::size_t TPageStore::MemoryUsed() const {
  std::unordered_set<const void*> counted;
  // The lambda returns true only the first time a non-null address is seen.
  const auto once = [&counted](const void* shared) { return shared && counted.insert(shared).second; };
  const auto stringBytes = [](const std::string& s) {
    // Short texts live inside the string object.
    return sizeof(std::string) + (s.capacity() > 15 ? s.capacity() + 1 : 0);
  };
  // A shared object's control block: two counters and the object's pointer.
  constexpr std::size_t kControlBlock = 16;
  // The estimate adds the page pointers, then each page's items, each text's lines, and each
  // shared font, string and bitmap once. For example, a string with capacity 20 counts
  // sizeof(std::string) plus 21 bytes.
  std::size_t bytes = FPages.capacity() * sizeof(FPages[0]);
  for (const auto& page : FPages) {
    bytes += sizeof(TPageContent) + page->Items.capacity() * sizeof(TPageItem);
    for (const TPageItem& item : page->Items) {
      if (const auto* text = std::get_if<TPageText>(&item)) {
        bytes += text->Lines.capacity() * sizeof(TPageTextLine);
        if (once(text->Font.get())) bytes += kControlBlock + sizeof(TPageFont) + stringBytes(text->Font->Name);
        for (const TPageTextLine& line : text->Lines)
          if (once(&line.Text.Str())) bytes += kControlBlock + stringBytes(line.Text.Str());
      } else if (const auto* picture = std::get_if<TPagePicture>(&item)) {
        if (once(picture->Bitmap.get()))
          bytes += kControlBlock + sizeof(TBitmap) +
                   static_cast<std::size_t>(picture->Bitmap->RowBytes()) * picture->Bitmap->Height();
      }
    }
  }
  return bytes;
}

const TPageContent& TPageStore::Page(int PageNumber) const {
  // Page numbers run from 1 to PageCount(), and anything else throws EListError with the count.
  if (PageNumber < 1 || PageNumber > PageCount())
    throw EListError("Page " + std::to_string(PageNumber) + " out of range (" + std::to_string(PageCount()) +
                     " pages)");
  return *FPages[PageNumber - 1];
}

TPageContent& TPageStore::Page(int PageNumber) {
  // The non-const overload reuses the const range check.
  return const_cast<TPageContent&>(static_cast<const TPageStore&>(*this).Page(PageNumber));
}
