// The project's scripts as a new user meets them: help on standard output,
// and wrong arguments named before anything is installed or built.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "RunProgram.h"
#include "TempDir.h"

namespace {

const std::string Scripts = std::string(KESR_SOURCE_DIR) + "/scripts/";

TEST(Scripts, HelpDescribesEveryOptionOnStandardOutput) {
  struct Case {
    std::string Script;
    std::vector<std::string> Items;
  };
  const Case cases[] = {
      {"demo",
       {"init", "script FILE", "--json", "--", "KESR_DEMO_BUILD", "bash scripts/demo script data/host/example.script"}},
      {"test", {"--sanitize", "-L LABEL", "bash scripts/test -L host"}},
      {"build", {"NAME", "CMAKE-OPTION", "scripts/build dev -DKESR_SANITIZE=ON"}},
      {"setup", {"scripts/debian-packages"}},
  };
  for (const Case& c : cases)
    for (const char* help : {"--help", "-h"}) {
      const TProgramRun run = RunProgram("bash " + Scripts + c.Script + " " + help);
      EXPECT_EQ(run.Status, 0) << c.Script << " " << help;
      EXPECT_EQ(run.Err, "") << c.Script << " " << help;
      for (const std::string& item : c.Items)
        EXPECT_NE(run.Out.find(item), std::string::npos) << c.Script << ": " << item;
    }
}

// Each of these would otherwise cost an installation and a build first.
TEST(Scripts, RefuseWrongArgumentsBeforeTheyInstallOrBuild) {
  struct Case {
    std::string Command, Message;
  };
  const Case cases[] = {
      {"demo --frobnicate", "scripts/demo: unknown option --frobnicate"},
      {"demo frobnicate", "scripts/demo: unknown command frobnicate"},
      {"demo init script x", "scripts/demo: unexpected argument script after the command init"},
      {"demo script", "scripts/demo: script needs a file of user actions"},
      {"demo script /nonexistent.script", "scripts/demo: the script /nonexistent.script does not exist"},
      {"test --frobnicate", "scripts/test: unknown option --frobnicate"},
      {"test -L", "scripts/test: -L needs a label"},
      {"build", "scripts/build: no build name given"},
      {"build --frobnicate", "scripts/build: unknown option --frobnicate"},
      {"build ../elsewhere", "scripts/build: ../elsewhere is not a build name"},
      {"build dev Release", "scripts/build: Release is not a CMake option"},
      {"setup frobnicate", "scripts/setup: unknown argument frobnicate"},
  };
  for (const Case& c : cases) {
    const TProgramRun run = RunProgram("env -u KESR_DEMO_BUILD bash " + Scripts + c.Command);
    EXPECT_NE(run.Status, 0) << c.Command;
    EXPECT_EQ(run.Out, "") << c.Command;
    EXPECT_EQ(run.Err.rfind(c.Message, 0), 0u) << c.Command << "\n" << run.Err;
  }
}

// The demo on this build: standard output is erp-host's JSON lines only.
TEST(Scripts, DemoOutputIsOnlyTheHostsLines) {
  const TTempDir folder;
  const std::string server = folder.Write("OrvaneS.ini", "[DBE Setting]\nDemoOrders=20\n");
  const TProgramRun run = RunProgram("KESR_DEMO_BUILD=" KESR_OUTPUT_DIR "/.. KESR_APPSERVER_INI=" + server + " bash " +
                                     Scripts + "demo --json init");
  EXPECT_EQ(run.Status, 0) << run.Err;
  std::istringstream lines(run.Out);
  int count = 0;
  for (std::string line; std::getline(lines, line); ++count) EXPECT_EQ(line.rfind("{\"event\":", 0), 0u) << line;
  EXPECT_GT(count, 0);
}

}  // namespace
