/*
 * Checks TRegistry, which reads keys and values from a text file of bracketed key paths, each
 * followed by name=value lines. KESR_REGISTRY chooses the file. The fixture points that variable
 * at a file in a temporary folder for the process and puts back the earlier value afterwards. A
 * key's values are read when it is opened, so changes to the file show only after another open. A
 * store in memory can take the file's place through SetRegistryStore.
 */
#include "Registry.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Points KESR_REGISTRY at a file of the test's own for the test's duration.
class RegistryFileTest : public testing::Test {
protected:
  void SetUp() override {
    // The process id keeps concurrent test processes from writing the same file.
    FFolder = std::filesystem::temp_directory_path() /
              ("kesr-registry-" + std::to_string(getpid()));
    std::filesystem::create_directories(FFolder);
    FFileName = (FFolder / "registry").string();
    // Whether the variable existed is kept apart from its value, so TearDown can unset it rather
    // than leave it set to empty text.
    const char* previous = getenv("KESR_REGISTRY");
    FHadPrevious = previous != nullptr;
    if (previous) FPrevious = previous;
    setenv("KESR_REGISTRY", FFileName.c_str(), 1);
  }
  void TearDown() override {
    if (FHadPrevious) setenv("KESR_REGISTRY", FPrevious.c_str(), 1);
    else unsetenv("KESR_REGISTRY");
    std::filesystem::remove_all(FFolder);
  }
  // Binary mode writes the CRLF line ends exactly as the text gives them.
  void Write(const std::string& text) { std::ofstream(FFileName, std::ios::binary) << text; }

  std::filesystem::path FFolder;
  std::string FFileName;

private:
  std::string FPrevious;
  bool FHadPrevious = false;
};

// Holds CRLF line ends, a comment, names and values with spaces around them, a value containing
// '=', a duplicate name in other case, an empty value, and a line without '='. It also has a key
// path ending in a backslash and the same path under a second root.
const char* const SuiteKeys =
    "; the suite's installation\r\n"
    "[HKEY_LOCAL_MACHINE\\Software\\ZNT\\Orvane]\r\n"
    "ClientPath=/opt/orvane/client/\r\n"
    "  ProfileType = 1\r\n"
    "ProfileName=a=b  \r\n"
    "clientpath=/second/wins/not\r\n"
    "Empty=\r\n"
    "not a value line\r\n"
    "\r\n"
    "[HKEY_LOCAL_MACHINE\\Software\\KRTN\\Mereth\\]\r\n"
    "GoAhead= 1\r\n"
    "[HKEY_CURRENT_USER\\Software\\ZNT\\Orvane]\r\n"
    "ClientPath=/home/user/\r\n";

TEST_F(RegistryFileTest, ReadsValuesOfAPresentFile) {
  Write(SuiteKeys);
  TRegistry registry;
  registry.RootKey = HKEY_LOCAL_MACHINE;
  ASSERT_TRUE(registry.OpenKeyReadOnly("Software\\ZNT\\Orvane"));
  EXPECT_EQ(registry.ReadString("ClientPath"), "/opt/orvane/client/");
  EXPECT_EQ(registry.ReadString("CLIENTPATH"), "/opt/orvane/client/") << "first one wins";
  EXPECT_EQ(registry.ReadString("profiletype"), " 1") << "names trimmed, values as they stand";
  EXPECT_EQ(registry.ReadString("ProfileName"), "a=b  ");
  EXPECT_TRUE(registry.ValueExists("Empty"));
  EXPECT_EQ(registry.ReadString("Empty"), "");
  EXPECT_FALSE(registry.ValueExists("ServerPath"));
  EXPECT_EQ(registry.ReadString("ServerPath"), "");
  // There are four names, because the duplicate and the line without '=' are not counted.
  EXPECT_EQ(registry.GetValueNames().size(), 4u);

  // Key paths match regardless of case, of a leading backslash here, and of a trailing one in the
  // file.
  ASSERT_TRUE(registry.OpenKeyReadOnly("\\software\\krtn\\mereth"));
  EXPECT_EQ(registry.ReadString("GoAhead"), " 1");
  EXPECT_FALSE(registry.ValueExists("ClientPath")) << "values of the previous key are gone";

  registry.RootKey = HKEY_CURRENT_USER;
  ASSERT_TRUE(registry.OpenKeyReadOnly("Software\\ZNT\\Orvane"));
  // The same path under another root holds its own values.
  EXPECT_EQ(registry.ReadString("ClientPath"), "/home/user/");
}

TEST_F(RegistryFileTest, ParentKeysExistThroughTheirSubkeys) {
  Write(SuiteKeys);
  TRegistry registry;
  registry.RootKey = HKEY_LOCAL_MACHINE;
  EXPECT_TRUE(registry.KeyExists("Software"));
  EXPECT_TRUE(registry.KeyExists("Software\\ZNT"));
  // Keys match whole path segments, so part of a segment is not a key.
  EXPECT_FALSE(registry.KeyExists("Software\\ZN"));
  EXPECT_FALSE(registry.KeyExists("Software\\ZNT\\Orvane\\Sub"));
  EXPECT_TRUE(registry.KeyExists("")) << "the root itself";
  ASSERT_TRUE(registry.OpenKeyReadOnly("Software\\ZNT"));
  // A key that exists only as a parent opens but holds no values.
  EXPECT_TRUE(registry.GetValueNames().empty());
  EXPECT_FALSE(registry.OpenKeyReadOnly("Software\\Other"));
  EXPECT_EQ(registry.ReadString("ClientPath"), "");
}

TEST_F(RegistryFileTest, MissingFileBehavesAsMissingKey) {
  TRegistry registry;
  registry.RootKey = HKEY_LOCAL_MACHINE;
  // A missing file is not an error: opens fail and reads give empty text.
  EXPECT_FALSE(registry.OpenKeyReadOnly("Software\\ZNT\\Orvane"));
  EXPECT_FALSE(registry.KeyExists("Software"));
  EXPECT_FALSE(registry.ValueExists("ClientPath"));
  EXPECT_EQ(registry.ReadString("ClientPath"), "");
}

TEST_F(RegistryFileTest, ReadsTheFileAnewOnEveryOpen) {
  TRegistry registry;
  registry.RootKey = HKEY_LOCAL_MACHINE;
  EXPECT_FALSE(registry.OpenKeyReadOnly("Software\\ZNT\\Orvane"));
  Write(SuiteKeys);
  ASSERT_TRUE(registry.OpenKeyReadOnly("Software\\ZNT\\Orvane"));
  Write("[HKEY_LOCAL_MACHINE\\Software\\ZNT\\Orvane]\nClientPath=/moved/\n");
  EXPECT_EQ(registry.ReadString("ClientPath"), "/opt/orvane/client/") << "an open key keeps its values";
  ASSERT_TRUE(registry.OpenKeyReadOnly("Software\\ZNT\\Orvane"));
  EXPECT_EQ(registry.ReadString("ClientPath"), "/moved/");
}

TEST(RegistryTest, FileNameComesFromTheEnvironment) {
  const char* previous = getenv("KESR_REGISTRY");
  const std::string saved = previous ? previous : "";
  unsetenv("KESR_REGISTRY");
  // Without the variable, the fixed default path is used.
  EXPECT_EQ(RegistryFileName(), "/etc/kesr/registry");
  setenv("KESR_REGISTRY", "/tmp/elsewhere", 1);
  EXPECT_EQ(RegistryFileName(), "/tmp/elsewhere");
  // Leaves the environment as the test found it, unsetting the variable if it was absent.
  if (previous) setenv("KESR_REGISTRY", saved.c_str(), 1);
  else unsetenv("KESR_REGISTRY");
}

TEST(RegistryTest, AStoreInMemoryStandsInForTheFile) {
  TRegistryData data;
  data.AddValue("HKEY_LOCAL_MACHINE\\Software\\ZNT\\Orvane", "ServerPath", "/srv/orvane/");
  // SetRegistryStore returns the store it replaces, which is kept so the test can put it back.
  const auto previous = SetRegistryStore(std::make_shared<TMemoryRegistryStore>(data));
  TRegistry registry;
  registry.RootKey = HKEY_LOCAL_MACHINE;
  EXPECT_TRUE(registry.OpenKeyReadOnly("Software\\ZNT\\Orvane"));
  EXPECT_EQ(registry.ReadString("ServerPath"), "/srv/orvane/");
  // A root handle that names no known root makes the open fail even for a path the store holds.
  registry.RootKey = 0x12345;
  EXPECT_FALSE(registry.OpenKeyReadOnly("Software\\ZNT\\Orvane")) << "unknown root";
  SetRegistryStore(previous);
}

}  // namespace
