/*
 * Implements the page store and what its pages share. TPageShares keeps one record per distinct
 * font and numbers fonts and bitmaps in a single address-to-number map; PageEncoding writes those
 * numbers in place of the objects. TPageStore holds only the page being built in memory: each
 * NewPage and EndGeneration encodes it into a reused buffer and appends it to an unnamed temporary
 * file, noting its offset and size. Page reads a finished page back and decodes it into a small
 * first-in first-out cache. DropPages empties cache, pages, file and shares together, since stored
 * bytes only mean something with the shares that numbered them.
 */
#include "PageStore.h"

#include <cerrno>
#include <cstdlib>
#include <ostream>
#include <unistd.h>

#include "Bitmap.h"
#include "PageEncoding.h"
#include "Paths.h"

// ---- TPageString ------------------------------------------------------------

const std::string& TPageString::Str() const {
  // A default-constructed string has no text and reads as empty.
  static const std::string empty;
  return FText ? *FText : empty;
}

std::ostream& operator<<(std::ostream& Out, const TPageString& Text) { return Out << Text.Str(); }

// ---- TPageShares ------------------------------------------------------------

std::shared_ptr<const TPageFont> TPageShares::Font(const TPageFont& Font) {
  // Fonts are matched by value with a linear search, so equal fonts from different pages share one
  // record.
  for (const auto& known : FFonts)
    if (*known == Font) return known;
  FFonts.push_back(std::make_shared<const TPageFont>(Font));
  // The number is the record's position in FFonts, which FontAt looks up when decoding.
  FIndexes.emplace(FFonts.back().get(), static_cast<int>(FFonts.size()) - 1);
  return FFonts.back();
}

int TPageShares::FontIndex(const std::shared_ptr<const TPageFont>& Font) {
  // Fonts and bitmaps share one map keyed by address; objects the shares keep alive at once have
  // distinct addresses.
  if (const auto it = FIndexes.find(Font.get()); it != FIndexes.end()) return it->second;
  // A font made outside the shares: numbered by its value.
  return FIndexes.at(this->Font(*Font).get());
}

int TPageShares::BitmapIndex(const std::shared_ptr<const TBitmap>& Bitmap) {
  // emplace adds only an unseen address, numbered by the current count: the first bitmap gets 0,
  // the next 1, and a bitmap seen again keeps its number.
  const auto [it, added] = FIndexes.emplace(Bitmap.get(), static_cast<int>(FBitmaps.size()));
  // Kept alive so its address, the key, is not reused for another bitmap during the run.
  if (added) FBitmaps.push_back(Bitmap);
  return it->second;
}

const std::shared_ptr<const TPageFont>& TPageShares::FontAt(int Index) const {
  if (Index < 0 || Index >= static_cast<int>(FFonts.size()))
    throw EListError("Font " + std::to_string(Index) + " out of range");
  return FFonts[Index];
}

const std::shared_ptr<const TBitmap>& TPageShares::BitmapAt(int Index) const {
  if (Index < 0 || Index >= static_cast<int>(FBitmaps.size()))
    throw EListError("Picture " + std::to_string(Index) + " out of range");
  return FBitmaps[Index];
}

std::size_t TPageShares::MemoryUsed() const {
  // A map node: the key, the number and the chain pointer; shared objects
  // carry a control block of two counters.
  constexpr std::size_t kNode = 32, kControlBlock = 16;
  // An estimate: map nodes at a fixed size and 16 bytes per vector slot for a shared pointer.
  std::size_t bytes = FIndexes.size() * kNode + (FFonts.capacity() + FBitmaps.capacity()) * 16;
  for (const auto& font : FFonts) bytes += kControlBlock + sizeof(TPageFont) + font->Name.capacity();
  for (const auto& bitmap : FBitmaps)
    bytes += kControlBlock + sizeof(TBitmap) + static_cast<std::size_t>(bitmap->RowBytes()) * bitmap->Height();
  return bytes;
}

void TPageShares::Clear() {
  // Cleared together because the numbers in the map are positions in the vectors.
  FFonts.clear();
  FBitmaps.clear();
  FIndexes.clear();
}

// ---- TPageContent -----------------------------------------------------------

void TPageContent::Share(TPageText& Text) const {
  // Pages of a store point at the shared record, so a font is held once and FontIndex finds it by
  // address without a search.
  if (Shares && Text.Font) Text.Font = Shares->Font(*Text.Font);
}

// ---- TPageStore -------------------------------------------------------------

namespace {

// Bytes of a page in memory (without what it shares).
std::size_t PageBytes(const TPageContent& Page) {
  std::size_t bytes = sizeof(TPageContent) + Page.Items.capacity() * sizeof(TPageItem);
  for (const TPageItem& item : Page.Items)
    if (const auto* text = std::get_if<TPageText>(&item)) {
      bytes += text->Lines.capacity() * sizeof(TPageTextLine);
      for (const TPageTextLine& line : text->Lines) {
        const std::string& text = line.Text.Str();
        // Each line counts a fixed 16 bytes plus the string object; the text's capacity and
        // terminator are added only above 15 characters, shorter texts being taken as held inside
        // the string object.
        bytes += 16 + sizeof(std::string) + (text.capacity() > 15 ? text.capacity() + 1 : 0);
      }
    }
  return bytes;
}

// A temporary file that disappears when it is closed (or the process ends).
std::FILE* OpenScratchFile() {
  std::string path = GetTempPath() + "kesr-pages-XXXXXX";
  // mkstemp replaces the X's with a unique name and opens the file.
  const int fd = mkstemp(path.data());
  if (fd < 0) throw EFCreateError("Cannot create the page file in " + GetTempPath(), errno, 0);
  // Removing the name at once leaves the open file nameless, so the system deletes it once it is
  // closed.
  unlink(path.c_str());
  std::FILE* file = fdopen(fd, "w+b");
  if (!file) {
    // errno is saved because close may overwrite it.
    const int error = errno;
    close(fd);
    throw EFCreateError("Cannot open the page file", error, 0);
  }
  return file;
}

}  // namespace

void TPageStore::BeginGeneration(int PaperWidth, int PaperLength, double LeftMargin, double TopMargin) {
  DropPages();
  FStatus = gsBusy;
  FCancelRequested = false;
  FPaperWidth = PaperWidth;
  FPaperLength = PaperLength;
  FLeftMargin = LeftMargin;
  FTopMargin = TopMargin;
}

TPageContent& TPageStore::NewPage(int Width, int Height) {
  // The previous page is encoded first, so a reference returned by an earlier NewPage is no longer
  // valid.
  StoreCurrentPage();
  FCurrent = std::make_unique<TPageContent>();
  FCurrent->Width = Width;
  FCurrent->Height = Height;
  // With Shares set, texts added to the page get the shared font record.
  FCurrent->Shares = &FShares;
  return *FCurrent;
}

void TPageStore::StoreCurrentPage() {
  if (!FCurrent) return;
  // The file is created lazily, with the first finished page.
  if (!FFile) FFile.reset(OpenScratchFile());
  // FBuffer is reused so its capacity carries over between pages.
  FBuffer.clear();
  EncodePage(*FCurrent, FShares, FBuffer);
  // Seeks to the end first because reading pages back moves the file position.
  if (std::fseek(FFile.get(), static_cast<long>(FFileSize), SEEK_SET) != 0 ||
      std::fwrite(FBuffer.data(), 1, FBuffer.size(), FFile.get()) != FBuffer.size())
    throw EInOutError("Cannot write page " + std::to_string(PageCount()) + " to the page file", errno, 0);
  // Offset and size are noted only after a full write.
  FStored.push_back({FFileSize, static_cast<std::uint32_t>(FBuffer.size())});
  FFileSize += FBuffer.size();
  FCurrent.reset();
}

void TPageStore::EndGeneration(bool Cancelled) {
  FStatus = Cancelled ? gsCancelled : gsFinished;
  StoreCurrentPage();
}

void TPageStore::Clear() {
  DropPages();
  FStatus = gsEmpty;
  FCancelRequested = false;
}

void TPageStore::DropPages() {
  FCache.clear();
  FCurrent.reset();
  FStored.clear();
  FFile.reset();
  FFileSize = 0;
  FShares.Clear();
}

std::size_t TPageStore::MemoryUsed() const {
  // The temporary file's bytes are not counted here; FileBytes reports them.
  std::size_t bytes = FStored.capacity() * sizeof(TStoredPage) + FBuffer.capacity() + FShares.MemoryUsed();
  if (FCurrent) bytes += PageBytes(*FCurrent);
  for (const auto& [number, page] : FCache) bytes += PageBytes(*page);
  return bytes;
}

const TPageContent& TPageStore::Page(int PageNumber) const {
  if (PageNumber < 1 || PageNumber > PageCount())
    throw EListError("Page " + std::to_string(PageNumber) + " out of range (" + std::to_string(PageCount()) +
                     " pages)");
  // A number past the stored pages can only be the page still being built, which is always the
  // last.
  if (PageNumber > static_cast<int>(FStored.size())) return *FCurrent;
  for (const auto& [number, page] : FCache)
    if (number == PageNumber) return *page;
  const TStoredPage& stored = FStored[PageNumber - 1];
  std::string bytes(stored.Size, '\0');
  if (std::fseek(FFile.get(), static_cast<long>(stored.Offset), SEEK_SET) != 0 ||
      std::fread(bytes.data(), 1, bytes.size(), FFile.get()) != bytes.size())
    throw EInOutError("Cannot read page " + std::to_string(PageNumber) + " from the page file", errno, 0);
  // Oldest-first eviction: with 16 pages cached, the next new read drops the page read earliest,
  // and references to it become invalid.
  if (FCache.size() >= CachedPages) FCache.pop_front();
  // Decoding against FShares resolves the numbers in the bytes to this run's fonts and bitmaps.
  FCache.emplace_back(PageNumber, DecodePage(bytes, FShares));
  return *FCache.back().second;
}
