// The module updater against the download library and a file server on
// 127.0.0.1: an outdated server-side library is replaced by the one the
// server holds, and every failure keeps the old copy.
#include "ZNDownLoadNewFileU.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>

#include "BrevmarkU.h"
#include "DynLib.h"
#include "EnvGuard.h"
#include "FileBytes.h"
#include "ModalDriver.h"
#include "RegistryValues.h"
#include "TempDir.h"
#include "TestHttpServer.h"
#include "ZipFixture.h"

namespace {

// Writes local time as "YYYY/MM/DD HH:MM:SS", one of the notations that ParseFileStamp reads.
std::string StampOf(std::time_t Seconds) {
  char text[32];
  std::strftime(text, sizeof text, "%Y/%m/%d %H:%M:%S", std::localtime(&Seconds));
  return text;
}

// Today's updater log beside the executable.
std::string UpdaterLogText() {
  // The log name ends in the current local date as eight digits.
  const std::time_t now = std::time(nullptr);
  char date[16];
  std::strftime(date, sizeof date, "%Y%m%d", std::localtime(&now));
  return FileBytes(ExeFolder() + "Log/Alert_ZNDownLoadNewFileU_" + date + ".log");
}

// The macro is joined to the literal by string-literal concatenation, so it has to expand to a
// string literal.
const std::string TestModules = KESR_OUTPUT_DIR "/testmodules/";

class UpdaterTest : public ::testing::Test {
protected:
  // Each test starts with the version 1 module as the local copy, aged 48 hours. A server stamp
  // one hour old therefore counts as newer, and one 72 hours old does not.
  UpdaterTest() {
    std::filesystem::create_directories(Install.Path() + "S_PKG");
    std::filesystem::create_directories(Install.Path() + "tmp");
    LocalModule = Install.Write("S_PKG/UPDMODS.so", FileBytes(TestModules + "UPDV1.so"));
    std::filesystem::last_write_time(LocalModule,
                                      std::filesystem::file_time_type::clock::now() - std::chrono::hours(48));
    FileServerAt(Server.URL());
    NewArchive = ZipBytes({{"UPDMODS.so", FileBytes(TestModules + "UPDV2.so")}});
  }

  // The updater switched on, and the client profile naming the file server.
  void FileServerAt(const std::string& URL, const std::string& GoAhead = "1") {
    Install.Write("OrvaneC.ini", "[Server Information]\r\nFileServerURL=" + URL + "\r\n");
    // The old guard is destroyed first and puts back the store it saved, so the new guard saves
    // that same store and the guards stay nested.
    Registry.reset();
    Registry.emplace(std::vector<std::array<std::string, 3>>{{OrvaneKeyPath, "ClientPath", Install.Path()},
                                                             {UpdaterKeyPath, "GoAhead", GoAhead}});
  }
  // The host's answer: the server's copy changed an hour ago.
  static std::string FileList() {
    // The server path ends in ".dll", yet the expected request is "/s_pkg/updmods.so.zip". The
    // path is lowercased, takes the local module's extension, and gets ".zip" appended.
    return "<Modify>" + StampOf(std::time(nullptr) - 3600) + "</Modify><Path>S_PKG\\UPDMODS.dll</Path>";
  }
  bool Update(const std::string& List, bool Interactive = false) {
    ErrorText.clear();
    return UpdateModuleFile(List, LocalModule, ErrorText, Interactive);
  }
  // Returns 0 when the module will not load and -1 when it exports no ModuleVersion. The library
  // is freed before returning.
  int LoadedVersion() const {
    HMODULE module = LoadLibrary(LocalModule);
    if (!module) return 0;
    auto* version = reinterpret_cast<int (*)()>(GetProcAddress(module, "ModuleVersion"));
    const int answer = version ? version() : -1;
    FreeLibrary(module);
    return answer;
  }
  bool StillOldModule() const { return FileBytes(LocalModule) == FileBytes(TestModules + "UPDV1.so"); }

  // Install is declared before Temp, so its path exists when Temp's initializer runs. TMPDIR then
  // points into the installation, where the downloaded archive is expected.
  TTempDir Install;
  TEnvGuard Temp{"TMPDIR", (Install.Path() + "tmp").c_str()};
  TTestHttpServer Server;
  std::string LocalModule, NewArchive, ErrorText;
  const std::string ArchivePath = "/s_pkg/updmods.so.zip";
  // Kept optional so that FileServerAt can swap the registry guard in the middle of a test.
  std::optional<TRegistryValues> Registry;
};

TEST_F(UpdaterTest, OutdatedModuleIsReplacedAndTheNewOneLoads) {
  Server.Serve(ArchivePath, NewArchive);
  ASSERT_TRUE(Update(FileList())) << ErrorText;
  EXPECT_EQ(ErrorText, "");
  EXPECT_EQ(Server.Requests(), std::vector<std::string>{ArchivePath});
  EXPECT_EQ(LoadedVersion(), 2);
  EXPECT_TRUE(std::filesystem::exists(Install.Path() + "tmp/UPDMODS.so.zip"));  // the archive is left

  // Now current: the next look-up downloads nothing.
  EXPECT_TRUE(Update(FileList()));
  EXPECT_EQ(Server.Requests().size(), 1u);
}

TEST_F(UpdaterTest, CurrentModuleOrSwitchedOffUpdaterDownloadsNothing) {
  Server.Serve(ArchivePath, NewArchive);
  const std::string olderServerCopy =
      "<Modify>" + StampOf(std::time(nullptr) - 72 * 3600) + "</Modify><Path>S_PKG\\UPDMODS.dll</Path>";
  // The server copy is older than the local one, so nothing is fetched.
  EXPECT_TRUE(Update(olderServerCopy));
  // None of these GoAhead values switches the updater on.
  for (const char* off : {"0", "yes", ""}) {
    FileServerAt(Server.URL(), off);
    EXPECT_TRUE(Update(FileList())) << off;
  }
  EXPECT_TRUE(Server.Requests().empty());
  EXPECT_TRUE(StillOldModule());
}

TEST_F(UpdaterTest, FailuresKeepTheOldModuleAndAreLogged) {
  std::string closedPort;
  {
    // A server that is destroyed at the end of this block leaves an address with nothing
    // listening, so connections to it are refused.
    TTestHttpServer gone;
    closedPort = gone.URL();
  }
  // Download failures and unzip failures are told apart by the start of the error text. The
  // escaping entry must not leave files in either folder, which the checks after the loop confirm.
  const struct {
    const char* What;
    std::vector<TTestReply> Replies;
    bool Refused;
    const char* Failure;
  } cases[] = {
      {"not found", {{404, "none"}}, false, "DownLoad new file["},
      {"connection refused", {}, true, "DownLoad new file["},
      {"cut in the middle", {{200, NewArchive, static_cast<long>(NewArchive.size() / 2)}}, false, "DownLoad new file["},
      {"corrupt zip", {{200, "PK\3\4 this is no archive"}}, false, "Unzip new file["},
      {"escaping entry", {{200, ZipBytes({{"UPDMODS.so", "evil module"}, {"../evil", "evil"}})}}, false,
       "Unzip new file["},
  };
  for (const auto& c : cases) {
    Server.Reply(ArchivePath, c.Replies);
    FileServerAt(c.Refused ? closedPort : Server.URL());
    EXPECT_FALSE(Update(FileList())) << c.What;
    // rfind with position 0 can only match at the start, so this checks that the error text begins
    // with the prefix.
    EXPECT_EQ(ErrorText.rfind(std::string(c.Failure) + LocalModule + "] failed. ", 0), 0u)
        << c.What << ": " << ErrorText;
    // The log line holds "] ", then the exact error text, then CR LF.
    EXPECT_NE(UpdaterLogText().find("] " + ErrorText + "\r\n"), std::string::npos) << c.What;
    EXPECT_TRUE(StillOldModule()) << c.What;
    EXPECT_EQ(LoadedVersion(), 1) << c.What;
  }
  EXPECT_FALSE(std::filesystem::exists(Install.Path() + "evil"));
  EXPECT_FALSE(std::filesystem::exists(Install.Path() + "S_PKG/evil"));
}

TEST_F(UpdaterTest, TheUserRetriesAFailedDownload) {
  // Two Retry answers meet the two 404 replies; the third request gets the archive.
  Server.Reply(ArchivePath, {{404, "busy"}, {404, "busy"}, {200, NewArchive}});
  TScriptedModalDriver driver;
  driver.Choose(mrRetry).Choose(mrRetry);
  TModalDriverScope scope(driver);
  ASSERT_TRUE(Update(FileList(), true)) << ErrorText;
  EXPECT_EQ(Server.Requests().size(), 3u);
  ASSERT_EQ(driver.Seen().size(), 2u);
  for (const std::string& seen : driver.Seen())
    EXPECT_NE(seen.find("DownLoad new file[" + LocalModule + "] failed. "), std::string::npos) << seen;
  EXPECT_EQ(LoadedVersion(), 2);
}

// After Abort the scripted driver must have no answers left.
TEST_F(UpdaterTest, AbortOrAHostWithoutUserGivesUp) {
  Server.Reply(ArchivePath, {{404, "none"}});
  {
    TScriptedModalDriver driver;
    driver.Choose(mrAbort);
    TModalDriverScope scope(driver);
    EXPECT_FALSE(Update(FileList(), true));
    EXPECT_EQ(driver.Remaining(), 0u);
  }
  // Nobody to answer: the default answer is Abort, not an endless Retry.
  DefaultModalDriver().ClearLog();
  // With no scripted driver, the default driver logs one dialog and the update stops after a
  // single further request, which makes two requests in the test.
  EXPECT_FALSE(Update(FileList(), true));
  EXPECT_EQ(DefaultModalDriver().Log().size(), 1u);
  EXPECT_EQ(Server.Requests().size(), 2u);
  EXPECT_TRUE(StillOldModule());
}

// Each path is given an empty reply queue, so it answers 404 and the update fails. The request
// path is still recorded and can be compared.
TEST_F(UpdaterTest, FileListNotationsNameTheServerFile) {
  const std::string stamp = StampOf(std::time(nullptr) - 3600);
  const struct {
    std::string List;
    std::string Request;
  } cases[] = {
      {"Modify = '" + stamp + "' Path = 'S_PKG\\UPDMODS.dll'", ArchivePath},
      {"<Modify>" + stamp + "</Modify>", "/updmods.so.zip"},  // no path: the bare file name
      {"<Modify>" + stamp + "</Modify><Path>D:\\Erp\\Server\\S_PKG\\UPDMODS.DLL</Path>",
       "/erp/server/s_pkg/updmods.so.zip"},
  };
  for (const auto& c : cases) {
    Server.Reply(c.Request, {});
    EXPECT_FALSE(Update(c.List)) << c.List;
    EXPECT_EQ(Server.Requests().back(), c.Request) << c.List;
  }
}

// A module named by a network path is refused, with a log entry, before any request is sent.
TEST_F(UpdaterTest, NetworkPathIsRefusedBeforeAnyDownload) {
  Server.Serve(ArchivePath, NewArchive);
  const std::string networkModule = "\\\\srv\\share\\UPDMODS.so";
  EXPECT_FALSE(UpdateModuleFile(FileList(), networkModule, ErrorText, false));
  EXPECT_EQ(ErrorText, "Net File can't update![" + networkModule + "]");
  EXPECT_TRUE(Server.Requests().empty());
  EXPECT_NE(UpdaterLogText().find("] " + ErrorText), std::string::npos);
}

}  // namespace
