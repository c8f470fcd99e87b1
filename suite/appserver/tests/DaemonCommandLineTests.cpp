// appserver's command line as a user meets it: wrong arguments and missing
// profiles end before anything is served or created.
#include "Daemon.h"
#include "FreePort.h"
#include "RunProgram.h"
#include "ServerConfig.h"
#include "TempDir.h"
#include "TestDatabases.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// The built program, run through a shell command line.
const std::string Program = KESR_OUTPUT_DIR "/appserver";

TEST(DaemonCommandLine, HelpDescribesEveryOptionOnStandardOutput) {
  // "--port 1 --help" shows help is answered even after other options.
  for (const char* help : {"--help", "-h", "--port 1 --help"}) {
    const TProgramRun run = RunProgram(Program + " " + help);
    EXPECT_EQ(run.Status, 0) << help;
    EXPECT_EQ(run.Err, "") << help;
    for (const char* item : {"--config FILE", "--port N", "--scramble PASSWORD", "1-65535", "Exit status"})
      EXPECT_NE(run.Out.find(item), std::string::npos) << help << ": " << item;
  }
}

TEST(DaemonCommandLine, ScramblePrintsTheValueForThePasswordKey) {
  const TProgramRun run = RunProgram(Program + " --scramble 'erp secret'");
  EXPECT_EQ(run.Status, 0);
  // Standard output is exactly the encoded value and a newline.
  EXPECT_EQ(run.Out, Appserver::EncodeSQLSa("erp secret") + "\n");
}

// Nothing is served, nothing is printed on standard output and no database
// appears beside a profile that is not there.
TEST(DaemonCommandLine, RefusesWrongArgumentsAndMissingProfiles) {
  const TTempDir folder;
  const std::string missing = folder.Path() + "OrvaneS.ini";
  struct Case {
    std::string Arguments, Message;
  };
  // With no arguments, the missing default profile's message hints at --config. An explicit
  // --config gives the shorter message ending the line.
  const Case cases[] = {
      {"", "the server profile " + missing + " does not exist; name one with --config"},
      {"--config " + missing, "the server profile " + missing + " does not exist\n"},
      {"--port abc", "--port abc is not a port number from 1 to 65535"},
      {"--port 99999", "--port 99999 is not a port number from 1 to 65535"},
      {"--port -5", "--port -5 is not a port number from 1 to 65535"},
      {"--port 0", "--port 0 is not a port number from 1 to 65535"},
      {"--port 80x", "--port 80x is not a port number from 1 to 65535"},
      {"--port", "--port needs a port number"},
      {"--config", "--config needs a file"},
      {"--scramble", "--scramble needs a password"},
      {"--frobnicate", "unknown option --frobnicate"},
      {"serve", "unexpected argument serve"},
  };
  for (const Case& c : cases) {
    // The variable set before the program points the default profile at the missing path.
    const TProgramRun run = RunProgram("KESR_APPSERVER_INI=" + missing + " " + Program + " " + c.Arguments);
    EXPECT_EQ(run.Status, 2) << c.Arguments;
    EXPECT_EQ(run.Out, "") << c.Arguments;
    EXPECT_NE(run.Err.find("appserver: " + c.Message), std::string::npos) << c.Arguments << "\n" << run.Err;
  }
  // The folder stays empty, so no database was created beside the missing profile.
  EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
}

TEST(DaemonCommandLine, PortOptionWinsOverTheProfile) {
  const std::vector<std::string> ini{"[DBE Setting]", "MainDBType=SQLITE", "MainDBName=" + TestDatabases::SqlitePath()};
  // TDaemon writes ServerPort=0 into the profile, so only --port can make the daemon use this
  // port.
  const int port = FreePort();  // the profile says 0: any free port
  TDaemon daemon(ini, {"--port", std::to_string(port)});
  EXPECT_EQ(daemon.Port(), port);
  EXPECT_EQ(daemon.Stop(), 0);
}

}  // namespace
