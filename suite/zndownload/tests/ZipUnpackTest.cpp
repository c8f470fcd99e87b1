/*
 * Tests UnpackArchive on archives built in memory, each unpacked over a target folder that starts
 * with one old module. A good archive must replace and add files. Escaping names, damaged bytes, a
 * cut archive or a missing one must leave the folder exactly as it was, with no new files.
 */
#include "ZipUnpack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "FileBytes.h"
#include "TempDir.h"
#include "ZipFixture.h"

namespace {

// Lists paths relative to Folder, recursively and sorted, so any leftover temporary file or folder
// changes the result.
std::vector<std::string> FolderContent(const std::string& Folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(Folder))
    names.push_back(std::filesystem::relative(entry.path(), Folder).string());
  std::sort(names.begin(), names.end());
  return names;
}

class ZipUnpackTest : public ::testing::Test {
protected:
  ZipUnpackTest() {
    std::filesystem::create_directory(Dir.Path() + "target");
    Dir.Write("target/MOD.so", "old module");
  }
  std::string Archive(const TZipEntries& Entries) { return Dir.Write("new.zip", ZipBytes(Entries)); }
  std::string Target() const { return Dir.Path() + "target"; }

  TTempDir Dir;
};

// The folder entry "sub/" writes no file, so Files counts 2. The backslash in "sub\deep" is taken
// as a separator.
TEST_F(ZipUnpackTest, EveryEntryReplacesOrJoinsTheTargetFolder) {
  const TUnpackResult result =
      UnpackArchive(Archive({{"MOD.so", "new module"}, {"sub/", ""}, {"sub\\deep/data.txt", "data"}}), Target());
  ASSERT_TRUE(result.Done) << result.Error;
  EXPECT_EQ(result.Files, 2u);
  EXPECT_EQ(FileBytes(Target() + "/MOD.so"), "new module");
  EXPECT_EQ(FileBytes(Target() + "/sub/deep/data.txt"), "data");
  EXPECT_EQ(FolderContent(Target()), (std::vector<std::string>{"MOD.so", "sub", "sub/deep", "sub/deep/data.txt"}));
}

TEST_F(ZipUnpackTest, EscapingNamesRefuseTheWholeArchive) {
  // Each escaping name sits beside a valid entry, so the whole archive must be refused and the
  // valid entry must not be written either.
  for (const char* name : {"../evil", "sub/../../evil", "/tmp/evil", "\\evil", "C:evil", ".."}) {
    const TUnpackResult result = UnpackArchive(Archive({{"MOD.so", "new module"}, {name, "evil"}}), Target());
    EXPECT_FALSE(result.Done) << name;
    EXPECT_NE(result.Error.find("outside the target folder"), std::string::npos) << result.Error;
    EXPECT_EQ(FileBytes(Target() + "/MOD.so"), "old module") << name;
    EXPECT_EQ(FolderContent(Target()), std::vector<std::string>{"MOD.so"}) << name;
    EXPECT_FALSE(std::filesystem::exists(Dir.Path() + "evil")) << name;
  }
}

// The damage breaks the checksum of the second entry, after the first has been written under its
// temporary name. Neither file may appear, and Files stays 0.
TEST_F(ZipUnpackTest, DamagedOrMissingArchivesLeaveTheOldFilesAndNoLeftovers) {
  const std::string good = ZipBytes({{"A.txt", "first file"}, {"MOD.so", "new module"}});
  const struct {
    const char* What;
    std::string Bytes;
  } cases[] = {
      {"not a zip", "this is no archive at all"},
      {"second entry fails its checksum", Damaged(good, "new module")},
      {"cut in the middle", good.substr(0, good.size() / 2)},
  };
  for (const auto& c : cases) {
    const TUnpackResult result = UnpackArchive(Dir.Write("bad.zip", c.Bytes), Target());
    EXPECT_FALSE(result.Done) << c.What;
    EXPECT_FALSE(result.Error.empty()) << c.What;
    EXPECT_EQ(result.Files, 0u) << c.What;
    EXPECT_EQ(FolderContent(Target()), std::vector<std::string>{"MOD.so"}) << c.What;
    EXPECT_EQ(FileBytes(Target() + "/MOD.so"), "old module") << c.What;
  }
  EXPECT_FALSE(UnpackArchive(Dir.Path() + "missing.zip", Target()).Done);
}

}  // namespace
