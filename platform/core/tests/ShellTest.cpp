/*
 * Checks TDesktopShell against the environment it runs in. With no display variables it only
 * records opened documents and reports them on the error stream. With DISPLAY set it starts
 * whatever xdg-open comes first on PATH. Windows-style paths become forward-slash paths before
 * use, and StartProgram runs a program from a given folder. The last test swaps the process-wide
 * shell through SetShell and puts the old one back.
 */
#include "Shell.h"

#include <gtest/gtest.h>

#include <sstream>
#include <unistd.h>

#include "EnvGuard.h"
#include "TempDir.h"

namespace {

class HeadlessShell : public testing::Test {
protected:
  // The guards are declared before FShell, and members are built in that order, so the shell is
  // created with both display variables already unset.
  TEnvGuard FDisplay{"DISPLAY", nullptr};
  TEnvGuard FWayland{"WAYLAND_DISPLAY", nullptr};
  std::ostringstream FOut, FErr;
  TDesktopShell FShell{FOut, FErr};
  TTempDir FDir;
};

TEST_F(HeadlessShell, OpenedFilesAreRecordedNotStarted) {
  EXPECT_TRUE(FShell.OpenDocument("C:\\Export\\page1.bmp"));
  EXPECT_TRUE(FShell.OpenDocument("/tmp/page2.bmp"));
  // Backslashes become forward slashes in the recorded names, while a path already in that form is
  // kept as given.
  EXPECT_EQ(FShell.RecordedFiles(), (std::vector<std::string>{"C:/Export/page1.bmp", "/tmp/page2.bmp"}));
  EXPECT_NE(FErr.str().find("page1.bmp"), std::string::npos);
}

TEST_F(HeadlessShell, PropertiesShowTheFileFacts) {
  std::string file = FDir.Write("KESR52C.so", std::string(1234, 'x'));
  EXPECT_TRUE(FShell.ShowProperties(file));
  std::string out = FOut.str();
  EXPECT_NE(out.find("Name: " + file + "\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Size: 1234 bytes\n"), std::string::npos) << out;
  // Only the start of the modified time is checked, since the exact value depends on when the
  // temporary file was written.
  EXPECT_NE(out.find("Modified: 20"), std::string::npos) << out;

  EXPECT_FALSE(FShell.ShowProperties(FDir.Path() + "missing.so"));
  EXPECT_NE(FErr.str().find("missing.so"), std::string::npos);
}

TEST(DesktopShell, StartsTheAssociatedProgramDetached) {
  TTempDir dir;
  // The fake xdg-open writes its first argument to a file named "opened" beside itself, so the
  // test sees what was passed without a desktop.
  dir.Write("xdg-open", "#!/bin/sh\necho \"$1\" > \"${0%/*}/opened\"\n");
  std::filesystem::permissions(dir.Path() + "xdg-open", std::filesystem::perms::owner_all);
  TEnvGuard display("DISPLAY", ":0");
  std::ostringstream out, err;
  TDesktopShell shell(out, err);
  {
    // PATH only has to point at the fake program during the call, because the program is looked up
    // when it is started.
    TEnvGuard path("PATH", dir.Path().c_str());
    EXPECT_TRUE(shell.OpenDocument("C:\\Export\\a.pdf"));
  }
  std::string opened;
  // The program runs detached, so its output file is polled: at most 100 tries 50 ms apart, about
  // 5 seconds.
  for (int i = 0; i < 100 && opened.empty(); ++i) {
    std::ifstream(dir.Path() + "opened") >> opened;
    if (opened.empty()) usleep(50000);
  }
  EXPECT_EQ(opened, "C:/Export/a.pdf");
  EXPECT_TRUE(shell.RecordedFiles().empty());

  // A PATH naming a folder that does not exist leaves no program to find, so OpenDocument must
  // report failure.
  TEnvGuard path("PATH", (dir.Path() + "none").c_str());
  EXPECT_FALSE(shell.OpenDocument("a.pdf")) << "no program to start";
}

TEST(DesktopShell, StartsAProgramInItsFolderWithoutArguments) {
  TTempDir dir;
  // The helper writes its argument count and working folder, so "0 <dir>bin" proves it got no
  // arguments and ran in the given folder.
  dir.Write("bin/helper", "#!/bin/sh\necho \"$# $(pwd)\" > \"${0%/*}/started\"\n");
  std::filesystem::permissions(dir.Path() + "bin/helper", std::filesystem::perms::owner_all);
  std::ostringstream out, err;
  TDesktopShell shell(out, err);
  // A Windows program name finds the native program without ".exe".
  EXPECT_TRUE(shell.StartProgram(dir.Path() + "bin\\helper.exe", dir.Path() + "bin\\"));
  std::string started;
  for (int i = 0; i < 100 && started.empty(); ++i) {
    std::ifstream in(dir.Path() + "bin/started");
    std::getline(in, started);
    if (started.empty()) usleep(50000);
  }
  EXPECT_EQ(started, "0 " + dir.Path() + "bin");
  EXPECT_FALSE(shell.StartProgram(dir.Path() + "bin/missing.exe", dir.Path()));
}

TEST(ShellRegistry, TestsCanReplaceTheShell) {
  struct TFake : TShell {
    std::vector<std::string> Opened;
    bool OpenDocument(const std::string& f) override {
      Opened.push_back(f);
      return true;
    }
    bool ShowProperties(const std::string&) override { return false; }
  } fake;
  // SetShell returns the shell it replaced, which is put back before the checks so later tests use
  // the normal shell again.
  TShell* previous = SetShell(&fake);
  Shell().OpenDocument("a.pdf");
  SetShell(previous);
  EXPECT_EQ(fake.Opened, std::vector<std::string>{"a.pdf"});
  EXPECT_NE(&Shell(), &fake);
}

}  // namespace
