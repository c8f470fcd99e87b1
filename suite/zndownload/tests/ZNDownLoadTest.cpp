/*
 * Loads the download library by name, looks up its export by name and drives it against the
 * loopback test server. A complete transfer must replace the target file. A failed one must keep
 * the target, leave no other files in the folder, and report a reason and a status. The stub
 * exports must return zero.
 */
#include "ZNDownLoad.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "DynLib.h"
#include "FileBytes.h"
#include "TempDir.h"
#include "TestHttpServer.h"

namespace {

// The library as the updater sees it: loaded by name, looked up by name.
class ZNDownLoadTest : public ::testing::Test {
protected:
  // An ASSERT in SetUp ends the test before its body calls through a null function pointer.
  void SetUp() override {
    Handle = LoadLibrary("ZNDownLoad.dll");
    ASSERT_NE(Handle, nullptr) << GetLastErrorText();
    DownLoad = reinterpret_cast<decltype(&ZNDownLoadFileEx)>(GetProcAddress(Handle, "ZNDownLoadFileEx"));
    ASSERT_NE(DownLoad, nullptr);
  }
  void TearDown() override {
    if (Handle) FreeLibrary(Handle);
  }

  struct TAnswer {
    bool Done;
    std::string Error;
    std::uint32_t Bytes, Status;
  };
  TAnswer Fetch(const std::string& BaseURL, const std::string& ServerFile, const std::string& Target) {
    char buffer[ZNDownLoadErrorSize];
    // The buffer starts with no zero byte, so the check below shows that the library wrote a
    // terminator.
    std::memset(buffer, '?', sizeof buffer);  // the library terminates the text
    // The starting value 99 makes an output that the library never wrote show up. The cases expect
    // 0 for a refused connection and for a missing name.
    std::uint32_t bytes = 99, status = 99;
    const bool done =
        DownLoad(0, BaseURL.c_str(), "KRTN", "60", ServerFile.c_str(), Target.c_str(), &bytes, buffer, &status, 0) != 0;
    EXPECT_NE(std::memchr(buffer, 0, sizeof buffer), nullptr);
    return {done, buffer, bytes, status};
  }
  // Lists only the top level, sorted, so any temporary file left beside the target breaks the
  // comparison.
  std::vector<std::string> FolderContent() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(Dir.Path()))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  HMODULE Handle = nullptr;
  decltype(&ZNDownLoadFileEx) DownLoad = nullptr;
  TTestHttpServer Server;
  TTempDir Dir;
};

TEST_F(ZNDownLoadTest, CompleteTransferReplacesTheTarget) {
  // The expected address shows the space encoded as %20 and the backslash turned into a slash.
  const std::string body(200000, 'z');
  Server.Serve("/S_PKG/mod%20s.so.zip", body);
  const std::string target = Dir.Write("mod.zip", "older archive");
  const TAnswer answer = Fetch(Server.URL(), "S_PKG\\mod s.so.zip", target);
  ASSERT_TRUE(answer.Done) << answer.Error;
  EXPECT_EQ(answer.Error, "");
  EXPECT_EQ(answer.Bytes, body.size());
  EXPECT_EQ(answer.Status, 200u);
  EXPECT_EQ(FileBytes(target), body);
  EXPECT_EQ(FolderContent(), std::vector<std::string>{"mod.zip"});
}

TEST_F(ZNDownLoadTest, FailedTransfersKeepTheTargetAndSayWhy) {
  // The body is cut after 5000 of 100000 bytes. The status stays 200, but the transfer must count
  // as failed.
  Server.Reply("/cut.zip", {{200, std::string(100000, 'c'), 5000}});
  std::string closedPort;
  {
    TTestHttpServer gone;
    closedPort = gone.URL();
  }
  // A 400-character name must still be reported as 404, with a terminated error text.
  const std::string longName(400, 'n');
  const struct {
    const char* What;
    std::string BaseURL, ServerFile, Reason;
    std::uint32_t Status;
  } cases[] = {
      {"not found", Server.URL(), "missing.zip", "404", 404},
      {"long name not found", Server.URL(), longName, "404", 404},
      {"connection refused", closedPort, "any.zip", "onnect", 0},
      {"cut in the middle", Server.URL(), "cut.zip", "", 200},
      {"no file named", Server.URL(), "", "No server file", 0},
  };
  for (const auto& c : cases) {
    const std::string target = Dir.Write("mod.zip", "older archive");
    const TAnswer answer = Fetch(c.BaseURL, c.ServerFile, target);
    EXPECT_FALSE(answer.Done) << c.What;
    EXPECT_NE(answer.Error, "") << c.What;
    EXPECT_NE(answer.Error.find(c.Reason), std::string::npos) << c.What << ": " << answer.Error;
    EXPECT_EQ(answer.Status, c.Status) << c.What;
    EXPECT_EQ(FileBytes(target), "older archive") << c.What;
    EXPECT_EQ(FolderContent(), std::vector<std::string>{"mod.zip"}) << c.What;
  }
}

// The lookup-only exports are called without arguments and must answer 0. UnZipFilesOrDir with a
// null archive must set the count to 0 and give a message.
TEST_F(ZNDownLoadTest, LookedUpOnlyExportsAreHarmless) {
  for (const char* name : {"CompareFileToDownEx", "NeedDownLoad", "UnZipFilesList", "UnZipFilesXML", "GetFileList"}) {
    auto* function = reinterpret_cast<std::uint8_t (*)()>(GetProcAddress(Handle, name));
    ASSERT_NE(function, nullptr) << name;
    EXPECT_EQ(function(), 0) << name;
  }
  auto* unzip = reinterpret_cast<decltype(&UnZipFilesOrDir)>(GetProcAddress(Handle, "UnZipFilesOrDir"));
  char buffer[ZNDownLoadErrorSize];
  std::uint32_t count = 7;
  EXPECT_EQ(unzip(nullptr, Dir.Path().c_str(), buffer, &count), 0);
  EXPECT_STREQ(buffer, "No archive or no target folder given");
  EXPECT_EQ(count, 0u);
}

}  // namespace
