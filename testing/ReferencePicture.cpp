/*
 * Checks a drawn bitmap against the reference PNG at Folder/Name. With KESR_UPDATE_REFERENCES=1 it
 * instead writes the bitmap there and skips the test. Otherwise the sizes must match exactly, and
 * a pixel counts as differing only when some colour channel is off by more than 64.
 */
#include "ReferencePicture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <utility>

#include "Bitmap.h"
#include "Colors.h"
#include "Picture.h"

namespace {

void Save(const TBitmap& Picture, const std::string& Path) {
  TPicture picture;
  picture.AssignBitmap(Picture);
  picture.SaveToFile(Path);
}

}  // namespace

void ExpectMatchesReference(const TBitmap& Picture, const std::string& Folder, const std::string& Name) {
  const std::string path = Folder + "/" + Name;
  const char* update = std::getenv("KESR_UPDATE_REFERENCES");
  if (update && std::string(update) == "1") {
    std::filesystem::create_directories(Folder);
    Save(Picture, path);
    GTEST_SKIP() << "wrote " << path;
  }
  TPicture reference;
  ASSERT_NO_THROW(reference.LoadFromFile(path)) << path;
  // Comparison runs over the reference's size, which the two assertions above make equal to the
  // drawn size.
  const TBitmap& ref = *std::as_const(reference).Bitmap();
  ASSERT_EQ(ref.Width(), Picture.Width()) << Name;
  ASSERT_EQ(ref.Height(), Picture.Height()) << Name;
  long bad = 0;
  for (int y = 0; y < ref.Height(); ++y)
    for (int x = 0; x < ref.Width(); ++x) {
      const TColor a = ref.GetPixel(x, y), b = Picture.GetPixel(x, y);
      // A pixel's difference is its largest single-channel gap, so a shift in one channel alone is
      // enough to count.
      const int diff = std::max({std::abs(GetRValue(a) - GetRValue(b)), std::abs(GetGValue(a) - GetGValue(b)),
                                 std::abs(GetBValue(a) - GetBValue(b))});
      if (diff > 64) ++bad;
    }
  const long total = static_cast<long>(ref.Width()) * ref.Height();
  // Up to one pixel in 2000 may differ: a 100x100 picture allows 5, and 816x1056 (861696 pixels)
  // allows 430.
  EXPECT_LE(bad, total / 2000) << Name << ": " << bad << " of " << total << " pixels differ";
  if (bad > total / 2000) Save(Picture, std::string(KESR_OUTPUT_DIR) + "/actual-" + Name);
}
