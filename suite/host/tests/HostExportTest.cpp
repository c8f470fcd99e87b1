// erp-host export against the export test module: the options become the
// report's conditions and every page a file, followed on standard output.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "HostInstallation.h"
#include "PictureInfo.h"

namespace {

namespace fs = std::filesystem;

// The export test module on an installation of the test's own, and a folder for the files.
class HostExportTest : public ::testing::Test {
protected:
  // Runs erp-host with the export test module on this test's own installation.
  TProgramRun Export(const std::string& Arguments) const { return Installation.Host("TESTEXC.so", Arguments); }

  // Names of the files in the output folder; empty if the export never created the folder.
  std::set<std::string> Written() const {
    std::set<std::string> Names;
    if (fs::exists(Out))
      for (const auto& Entry : fs::directory_iterator(Out)) Names.insert(Entry.path().filename().string());
    return Names;
  }

  // The output lines that contain Event, in order, for checking the reported events.
  static std::vector<std::string> LinesWith(const std::string& Text, const std::string& Event) {
    std::vector<std::string> Lines;
    std::istringstream In(Text);
    for (std::string Line; std::getline(In, Line);)
      if (Line.find(Event) != std::string::npos) Lines.push_back(Line);
    return Lines;
  }

  THostInstallation Installation;
  // Declared after Installation, so Installation.Dir already exists when this is initialized.
  const std::string Out = Installation.Dir.Path() + "out";
};

TEST_F(HostExportTest, ListedOrdersBecomeJpgFilesFollowedAsJsonPages) {
  const TProgramRun Run = Export("--json export --numbers-list 2201-20240001,2201-20240002,2201-20240003 --kind jpg "
                                 "--output " + Out + " --prefix so_");
  ASSERT_EQ(Run.Status, 0) << Run.Out << Run.Err;
  // Three listed numbers give three pages, each reported as one JSON line with its page number and
  // the total.
  EXPECT_EQ(LinesWith(Run.Out, R"("event":"page")"),
            (std::vector<std::string>{R"({"event":"page","page":1,"pages":3})", R"({"event":"page","page":2,"pages":3})",
                                      R"({"event":"page","page":3,"pages":3})"}));
  EXPECT_EQ(LinesWith(Run.Out, R"("event":"exported")").size(), 1u) << Run.Out;
  EXPECT_NE(Run.Out.find(R"("files":3)"), std::string::npos) << Run.Out;
  // With --prefix so_ the three pages are written as so_1.jpg to so_3.jpg.
  EXPECT_EQ(Written(), (std::set<std::string>{"so_1.jpg", "so_2.jpg", "so_3.jpg"}));
  EXPECT_EQ(PictureInfo(Out + "/so_2.jpg"), "JPEG 816x1056");
}

TEST_F(HostExportTest, WithoutATerminalEveryPageIsAPlainLine) {
  // A range of ten numbers gives ten pages; without --json, each page is reported as a plain
  // key=value line.
  const TProgramRun Run = Export("export --numbers 2201-20240001..2201-20240010 --kind pdf --resolution 50 --output " + Out);
  ASSERT_EQ(Run.Status, 0) << Run.Out << Run.Err;
  const std::vector<std::string> Pages = LinesWith(Run.Out, "page page=");
  ASSERT_EQ(Pages.size(), 10u) << Run.Out;
  EXPECT_EQ(Pages.front(), "page page=1 pages=10");
  EXPECT_EQ(Pages.back(), "page page=10 pages=10");
  EXPECT_EQ(Written().size(), 10u);
  // Without --prefix, the ten pages are named page_01 to page_10.
  EXPECT_TRUE(Written().count("page_01.pdf") && Written().count("page_10.pdf"));
  // qpdf --check must accept the last file as a PDF.
  EXPECT_EQ(RunProgram("qpdf --check '" + Out + "/page_10.pdf'").Status, 0);
}

TEST_F(HostExportTest, FailuresEndWithAOneLineReasonAndANonZeroStatus) {
  const struct {
    const char* Arguments;
    int Status;
    const char* Reason;
  } cases[] = {
      {"export --approval void --output OUT", 5, "erp-host: the export failed: 没有符合条件的资料!\n"},
      {"export --kind tiff --output OUT", 1, "erp-host: --kind tiff is not one of bmp, jpg, gif, pdf\n"},
      {"export --from 2024-01-01 --output OUT", 1, "erp-host: --from 2024-01-01 is not a date YYYYMMDD\n"},
      {"export --kind bmp", 1, "erp-host: export needs --output FOLDER\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Arguments);
    std::string Arguments = c.Arguments;
    // OUT is replaced by the output folder; the last case has no OUT, so it runs without --output.
    if (const auto At = Arguments.find("OUT"); At != std::string::npos) Arguments.replace(At, 3, Out);
    const TProgramRun Run = Export(Arguments);
    EXPECT_EQ(Run.Status, c.Status) << Run.Out << Run.Err;
    // Only the first line of standard error is compared, newline included.
    EXPECT_EQ(Run.Err.substr(0, Run.Err.find('\n') + 1), c.Reason) << Run.Err;
    // No failed export leaves a file behind.
    EXPECT_TRUE(Written().empty());
  }
}

TEST_F(HostExportTest, WithTheServerDownTheModuleCannotInitialiseAndNothingIsWritten) {
  // An empty registry points the module at no application server, so Initialize fails before
  // anything is exported.
  std::ofstream(Installation.Dir.Path() + "registry") << "";
  const TProgramRun Run = Export("export --output " + Out);
  EXPECT_EQ(Run.Status, 4) << Run.Out << Run.Err;
  EXPECT_EQ(Run.Err.rfind("erp-host: the module could not initialise (Initialize answered -1): 无法连接应用服务器", 0), 0u) << Run.Err;
  // That reason is the only line written to standard error.
  EXPECT_EQ(std::count(Run.Err.begin(), Run.Err.end(), '\n'), 1);
  EXPECT_TRUE(Written().empty());
}

}  // namespace
