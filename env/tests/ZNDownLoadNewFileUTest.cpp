/*
 * Checks the parsing of the server's file-list text, the updater switch read from its registry
 * key, and the log line written when that key is missing.
 */
#include "ZNDownLoadNewFileU.h"

#include <gtest/gtest.h>

#include "DynLib.h"
#include "EnvFixture.h"

namespace {

// Both the tag form <Modify>…</Modify><Path>…</Path> and the assigned form Modify = '…', Path =
// '…' give the stamp and the path. An unclosed tag or quote gives an empty value, and a missing
// item stays empty.
TEST(FileList, BothNotationsGiveTheStampAndThePath) {
  const struct {
    const char* Text;
    const char* Stamp;
    const char* Path;
  } cases[] = {
      {"<Modify>2024/01/31 14:05:09</Modify><Path>\\\\erp\\S_PKG\\kesr52s.dll</Path>", "2024/01/31 14:05:09",
       "\\\\erp\\S_PKG\\kesr52s.dll"},
      {"Modify = '2024/01/31 14:05:09', Path = '\\\\erp\\S_PKG\\kesr52s.dll'", "2024/01/31 14:05:09",
       "\\\\erp\\S_PKG\\kesr52s.dll"},
      // The tag notation is looked for first.
      {"Path = 'assigned' <Path>tagged</Path>", "", "tagged"},
      {"<Modify>2024/01/31</Modify>", "2024/01/31", ""},
      {"<Path>unclosed", "", ""},
      {"Modify = 'unclosed", "", ""},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    const TServerFileInfo info = ParseFileList(c.Text);
    EXPECT_EQ(info.Stamp, c.Stamp) << c.Text;
    EXPECT_EQ(info.Path, c.Path) << c.Text;
  }
}

// The updater's key with its switch; none: the key is missing.
class TUpdaterRegistry : public TRegistryKeyGuard {
public:
  explicit TUpdaterRegistry(const char* GoAhead)
      : TRegistryKeyGuard("HKEY_LOCAL_MACHINE\\Software\\KRTN\\Mereth",
                          GoAhead ? std::vector<std::pair<std::string, std::string>>{{"GoAhead", GoAhead}}
                                  : std::vector<std::pair<std::string, std::string>>{},
                          GoAhead != nullptr) {}
};

// The value is trimmed and must then be exactly 1; 11, yes, a non-ASCII word and an empty value
// leave updating off.
TEST(UpdaterSwitch, OnlyATrimmedOneTurnsUpdatingOn) {
  const std::pair<const char*, bool> cases[] = {
      {"1", true}, {"1 ", true}, {" 1", true}, {"0", false}, {"yes", false}, {"是", false}, {"", false}, {"11", false},
  };
  for (const auto& [value, on] : cases) {
    TUpdaterRegistry registry(value);
    EXPECT_EQ(UpdaterGoAhead(), on) << '"' << value << '"';
  }
}

TEST(UpdaterSwitch, MissingKeyIsLoggedAndLeavesTheLocalFileInUse) {
  TUpdaterRegistry registry(nullptr);
  TFixedClock clock;
  const std::string log = ExeFolder() + "Log/Alert_ZNDownLoadNewFileU_20240131.log";
  // The log may already hold lines from earlier runs, so only the one line this call adds is
  // checked; the file name and the timestamp come from the fixed clock.
  const std::size_t before = FileLines(log).size();
  std::string error = "stale";
  // With the key missing, the call still returns true and keeps the local file.
  EXPECT_TRUE(UpdateModuleFile("<Modify>2024/01/31</Modify>", "/nowhere/MOD.so", error, false));
  const std::vector<std::string> lines = FileLines(log);
  ASSERT_EQ(lines.size(), before + 1);
  EXPECT_EQ(lines.back(), "[2024/01/31 14:05:09:007] Read Upgrader Registry Error: No UPGRADER_REGISTRY_PATH");
}

}  // namespace
