// erp-host preview and print with the sales-order module on the demo server:
// the controller's runs with the host's conditions (action 6) or the form's
// own (action 5), a picture of the preview, jobs at a CUPS server of the test's own.
#include <gtest/gtest.h>

#include <cups/cups.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "CupsTestServer.h"
#include "FileText.h"
#include "HostInstallation.h"
#include "PictureInfo.h"

namespace {

// Every order of the small demo database.
const std::string AllOrders = "--from 20000101 --to 20991231";

// A plain substring test, so an expected JSON event still matches when other lines or text come
// before or after it in the output.
bool Has(const std::string& Text, const std::string& Part) { return Text.find(Part) != std::string::npos; }

// Each test gets a fresh THostInstallation, so its temporary client folder, registry store and
// small demo database are built anew and nothing one test saves or exports is seen by another.
class HostPreviewTest : public ::testing::Test {
protected:
  TProgramRun Run(const std::string& Arguments, const std::string& Environment = "") const {
    // "--json" always goes before the test's own arguments; Environment is handed to Host, which
    // puts it ahead of the installation's variables on the shell command line.
    return Installation.Host("KESR52C.so", "--json " + Arguments, Environment);
  }
  THostInstallation Installation;
};

TEST_F(HostPreviewTest, PreviewShowsTheFirstPageAndKeepsItsPicture) {
  // The picture goes into the installation's temporary folder, so it is removed together with the
  // fixture.
  const std::string Picture = Installation.Dir.Path() + "preview.png";
  const TProgramRun Ran = Run("preview " + AllOrders + " --snapshot " + Picture);
  ASSERT_EQ(Ran.Status, 0) << Ran.Out << Ran.Err;
  EXPECT_TRUE(Has(Ran.Out, R"({"event":"result","operation":"Execute","action":6,"value":0})")) << Ran.Out;
  EXPECT_TRUE(Has(Ran.Out, R"({"event":"previewed","snapshot":")" + Picture + "\"}")) << Ran.Out;
  // Only the start of PictureInfo's output is checked: rfind at position 0 is 0 only when the text
  // begins with "PNG ".
  EXPECT_EQ(PictureInfo(Picture).rfind("PNG ", 0), 0u) << PictureInfo(Picture);
}

TEST_F(HostPreviewTest, FailuresEndWithTheModulesReasonOrTheWrongOption) {
  const struct {
    const char* Arguments;
    int Status;
    const char* Reason;
  } cases[] = {
      {"preview --numbers-list 9999-00000000", 5, "erp-host: the preview failed: 没有符合条件的资料!\n"},
      {"preview --printer x", 1, "erp-host: unknown option --printer\n"},
      {"print --snapshot x.png", 1, "erp-host: unknown option --snapshot\n"},
      {"print --copies 0", 1, "erp-host: --copies 0 is not a number of copies from 1 to 999\n"},
      {"print --printer NoSuchQueue", 5, "erp-host: there is no printer NoSuchQueue"},
  };
  // Status 1 marks an option that erp-host refuses itself; 5 marks a preview or print that failed
  // later. Only the first size-of-Reason characters of standard error are compared, so the printer
  // case may carry more text after the queue name.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Arguments);
    const TProgramRun Ran = Run(c.Arguments);
    EXPECT_EQ(Ran.Status, c.Status) << Ran.Out << Ran.Err;
    EXPECT_EQ(Ran.Err.substr(0, std::string(c.Reason).size()), c.Reason) << Ran.Err;
  }
}

// Without condition options the form runs on its own conditions (action 5).
TEST_F(HostPreviewTest, WithoutConditionsTheFormsOwnRunIsTheOne) {
  const TProgramRun Ran = Run("preview");
  EXPECT_EQ(Ran.Status, 0) << Ran.Out << Ran.Err;
  EXPECT_TRUE(Has(Ran.Out, R"({"event":"result","operation":"Execute","action":5,"value":0})")) << Ran.Out;
}

TEST_F(HostPreviewTest, PrintSendsAJobPerCopyToTheChosenPrinter) {
  std::string Skip;
  // When no CUPS server can be started, Start fills Skip with the reason and returns nothing, and
  // the test is skipped rather than failed.
  const auto Cups = TCupsTestServer::Start(Skip);
  if (!Cups) GTEST_SKIP() << Skip;
  // CUPS_SERVER is built from the server and port that the CUPS client library in this test
  // process reports, so erp-host's jobs reach the test's own server.
  const std::string Server = "CUPS_SERVER=" + std::string(cupsServer()) + ":" + std::to_string(ippPort());
  const TProgramRun Ran = Run("print " + AllOrders + " --approval approved --printer " + Cups->Queue() + " --copies 2",
                              Server);
  ASSERT_EQ(Ran.Status, 0) << Ran.Out << Ran.Err;
  EXPECT_TRUE(Has(Ran.Out, R"({"event":"printed","printer":")" + Cups->Queue() + R"(","copies":2})")) << Ran.Out;
  const std::vector<int> Jobs = Cups->JobIds();
  // "--copies 2" must make two separate jobs. Only the last one is waited for, and its output file
  // is checked by its first four bytes.
  ASSERT_EQ(Jobs.size(), 2u);
  ASSERT_TRUE(Cups->WaitForCompletion(Jobs.back(), 30));
  EXPECT_EQ(ReadWholeFile(Cups->OutputFile()).substr(0, 4), "RaS2");
}

}  // namespace
