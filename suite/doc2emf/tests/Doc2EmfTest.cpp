// The background converter: PDF pages and pictures a user puts into C_DATA
// under a background's name become that background.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "BinaryFile.h"
#include "Bitmap.h"
#include "Doc2Emf.h"
#include "Exceptions.h"
#include "FileText.h"
#include "Picture.h"
#include "RunProgram.h"
#include "TempDir.h"

namespace {

namespace fs = std::filesystem;

// One Letter page with a black bar: pdftoppm rebuilds the missing
// cross-reference table.
const char* const kLetterPdf =
    "%PDF-1.4\n1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj\n"
    "2 0 obj<</Type/Pages/Kids[3 0 R]/Count 1>>endobj\n"
    "3 0 obj<</Type/Page/Parent 2 0 R/MediaBox[0 0 612 792]/Contents 4 0 R>>endobj\n"
    "4 0 obj<</Length 26>>stream\n0 0 0 rg 72 700 468 20 re f\nendstream endobj\n"
    "trailer<</Root 1 0 R>>\n%%EOF\n";

// Builds pictures and sources in a temporary folder. Dir.Path() evidently ends with a separator,
// since names are appended to it directly.
class Doc2EmfTest : public ::testing::Test {
protected:
  // Saves a blank picture of the given size under Name and returns its full path.
  std::string Picture(const std::string& Name, int Width, int Height) {
    TPicture picture;
    picture.Bitmap()->SetSize(Width, Height);
    const std::string path = Dir.Path() + Name;
    picture.SaveToFile(path);
    return path;
  }
  // Loads a written background by its contents, whatever its extension, so its size and format can
  // be checked.
  std::unique_ptr<TPicture> Background(const std::string& Name) {
    auto picture = std::make_unique<TPicture>();
    picture->LoadFromData(ReadBinaryFile(Dir.Path() + Name));
    return picture;
  }
  TTempDir Dir;
};

TEST_F(Doc2EmfTest, APdfsFirstPageBecomesAPictureAtThePagesScale) {
  Dir.Write("CHS_KESR52.pdf", kLetterPdf);
  ConvertToBackground(Dir.Path() + "CHS_KESR52.pdf", Dir.Path() + "CHS_KESR52.emf");
  const auto page = Background("CHS_KESR52.emf");
  EXPECT_EQ(page->GraphicClassName(), "TPngImage");
  // A Letter page is 612 × 792 points. At 96 dpi that is 612 / 72 × 96 = 816 and 792 / 72 × 96 =
  // 1056 pixels.
  EXPECT_EQ(page->Width(), 816);
  EXPECT_EQ(page->Height(), 1056);
  EXPECT_FALSE(fs::exists(Dir.Path() + "CHS_KESR52.emf.work"));
}

// Four ways to fail: bytes that do not decode, a PDF that pdftoppm rejects, an extension that is
// neither, and a missing file. Each must throw, leave the old target as it was, and leave no work
// folder behind.
TEST_F(Doc2EmfTest, WhatCannotBeReadLeavesTheOldBackground) {
  Dir.Write("CHS_A.emf", "old");
  Dir.Write("CHS_A.png", "not a picture");
  Dir.Write("CHS_A.pdf", "not a pdf");
  Dir.Write("CHS_A.txt", "text");
  for (const char* source : {"CHS_A.png", "CHS_A.pdf", "CHS_A.txt", "CHS_none.png"})
    EXPECT_THROW(ConvertToBackground(Dir.Path() + source, Dir.Path() + "CHS_A.emf"), Exception) << source;
  EXPECT_EQ(ReadWholeFile(Dir.Path() + "CHS_A.emf"), "old");
  EXPECT_FALSE(fs::exists(Dir.Path() + "CHS_A.emf.work"));
}

TEST_F(Doc2EmfTest, TheFolderRunConvertsOnlyNewSourcesNamedForABackground) {
  Picture("CHS_KESR52H.png", 40, 30);
  Picture("CHT_KESR52.bmp", 20, 10);
  Picture("CHS_OLD.png", 5, 5);
  Dir.Write("CHS_OLD.emf", "newer");
  // Makes the existing background an hour newer than its source, so the folder run must skip it.
  fs::last_write_time(Dir.Path() + "CHS_OLD.emf", fs::last_write_time(Dir.Path() + "CHS_OLD.png") + std::chrono::hours(1));
  Picture("logo.png", 5, 5);
  Dir.Write("CHS_BAD.jpg", "broken");

  const auto results = ConvertBackgrounds(Dir.Path());
  // Only three entries are expected. logo.png lacks the prefix, CHS_OLD.emf has no source
  // extension, and CHS_OLD.png is up to date. The sorted order is CHS_BAD, CHS_KESR52H,
  // CHT_KESR52.
  ASSERT_EQ(results.size(), 3u);
  EXPECT_NE(results[0].Error.find("CHS_BAD.jpg"), std::string::npos);
  EXPECT_EQ(results[1].Target, Dir.Path() + "CHS_KESR52H.emf");
  EXPECT_EQ(results[1].Error, "");
  EXPECT_EQ(results[2].Target, Dir.Path() + "CHT_KESR52.emf");
  EXPECT_EQ(Background("CHS_KESR52H.emf")->Width(), 40);
  // The BMP's bytes are copied unchanged rather than re-encoded, so the background still decodes
  // as a bitmap.
  EXPECT_EQ(Background("CHT_KESR52.emf")->GraphicClassName(), "TBitmap");
  EXPECT_EQ(ReadWholeFile(Dir.Path() + "CHS_OLD.emf"), "newer");
  EXPECT_FALSE(fs::exists(Dir.Path() + "logo.emf"));
  EXPECT_FALSE(fs::exists(Dir.Path() + "CHS_BAD.emf"));
}

TEST_F(Doc2EmfTest, TheProgramReadsTheInstallationsDataFolder) {
  // The registry file gives Dir as ClientPath, so the program looks for its sources in Dir's
  // C_DATA.
  Dir.Write("registry", "[HKEY_LOCAL_MACHINE\\Software\\ZNT\\Orvane]\nClientPath=" + Dir.Path() + "\n");
  Dir.Write("C_DATA/CHS_KESR52.pdf", kLetterPdf);
  const std::string program = std::string(KESR_OUTPUT_DIR) + "/C_ZNBIN/doc2emf";
  const TProgramRun run = RunProgram("KESR_REGISTRY='" + Dir.Path() + "registry' '" + program + "'");
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_TRUE(fs::exists(Dir.Path() + "C_DATA/CHS_KESR52.emf")) << run.Out;
  // The second run finds the background newer than its source, converts nothing, and still exits
  // with status 0.
  const TProgramRun again = RunProgram("KESR_REGISTRY='" + Dir.Path() + "registry' '" + program + "'");
  EXPECT_EQ(again.Status, 0);
  EXPECT_NE(again.Out.find("no new background"), std::string::npos) << again.Out;
  // A folder argument that does not exist gives exit status 2.
  EXPECT_EQ(RunProgram("'" + program + "' '" + Dir.Path() + "missing'").Status, 2);
}

}  // namespace
