// erp-host against the application server daemon over the network: the
// module and the session's services log in with the session's password.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <regex>
#include <thread>

#include "FileText.h"
#include "FreePort.h"
#include "RunProgram.h"
#include "TempDir.h"

namespace {

const std::string Bin = KESR_OUTPUT_DIR, Source = KESR_SOURCE_DIR;

// The daemon on a free port with a small demo database of its own.
class TNetworkServer {
public:
  TNetworkServer() : FPort(FreePort()) {
    FFolder.Write("OrvaneS.ini", "[DBE Setting]\nMainDBType=SQLITE\nMainDBName=erp.db\nDemoOrders=20\n");
    const TProgramRun run = RunProgram(Bin + "/appserver --config " + FFolder.Path() + "OrvaneS.ini --port " +
                                       std::to_string(FPort) + " >" + FFolder.Path() + "log 2>&1 & echo $!");
    FPid = std::stoi(run.Out);
    for (int wait = 0; wait < 600 && ReadWholeFile(FFolder.Path() + "log").find("listening") == std::string::npos; ++wait)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ~TNetworkServer() {
    kill(FPid, SIGTERM);
    waitpid(FPid, nullptr, 0);
  }
  int Port() const { return FPort; }
  std::string Log() const { return ReadWholeFile(FFolder.Path() + "log"); }

private:
  TTempDir FFolder;
  int FPort, FPid = -1;
};

std::string Replaced(std::string text, const std::string& pattern, const std::string& by) {
  return std::regex_replace(text, std::regex(pattern, std::regex::multiline), by);
}

// The demo client installation pointed at the server by a host name, so that
// nothing is created in process; the host logs in with the given password.
TProgramRun RunHostAgainst(const TNetworkServer& server, const std::string& scrambledPassword) {
  const TTempDir client;
  const std::string port = std::to_string(server.Port());
  client.Write("OrvaneC.ini", Replaced(Replaced(ReadWholeFile(Source + "/data/config/OrvaneC.ini"), "^ComputerName=.*$",
                                                "ComputerName=localhost"),
                                       "^ServerPort=.*$", "ServerPort=" + port));
  std::filesystem::create_symlink(Source + "/data/config/MultiLanguage", client.Path() + "MultiLanguage");
  const std::string registry = client.Write(
      "registry", Replaced(ReadWholeFile(Source + "/data/config/registry"), "^ClientPath=.*$", "ClientPath=" + client.Path()));
  std::string host = ReadWholeFile(Source + "/data/host/erp-host.ini");
  host = Replaced(host, "^Address=.*$", "Address=localhost");
  host = Replaced(host, "^Port=.*$", "Port=" + port);
  host = Replaced(host, "^Password=.*$", "Password=" + scrambledPassword);
  host = Replaced(host, "^Messages=.*$", "Messages=" + Source + "/data/host/Messages.ini");
  const std::string config = client.Write("erp-host.ini", host);
  return RunProgram("KESR_REGISTRY=" + registry + " " + Bin + "/erp-host --config " + config + " --module " + Bin +
                    "/TESTMDC.so --json init");
}

TEST(ErpHostOverTheNetwork, TheSessionsPasswordOpensTheModulesConnection) {
  const TNetworkServer server;
  ASSERT_NE(server.Log().find("listening"), std::string::npos) << server.Log();
  const std::string scramble = Bin + "/appserver --scramble ";
  const TProgramRun good = RunHostAgainst(server, RunProgram(scramble + "ds").Out.substr(0, 4));
  EXPECT_EQ(good.Status, 0) << good.Out << good.Err;
  EXPECT_NE(good.Out.find(R"("operation":"Initialize","value":0)"), std::string::npos) << good.Out;
  EXPECT_NE(good.Out.find(R"("program":"TESTMD")"), std::string::npos) << good.Out;
  EXPECT_EQ(good.Out.find(R"("kind":"error")"), std::string::npos) << good.Out;
  // A wrong password: the server answers nothing and the module reports it and closes.
  const TProgramRun wrong = RunHostAgainst(server, RunProgram(scramble + "nope").Out.substr(0, 8));
  EXPECT_NE(wrong.Out.find(R"("kind":"error")"), std::string::npos) << wrong.Out;
  EXPECT_NE(wrong.Out.find(R"({"event":"notify","code":304})"), std::string::npos) << wrong.Out;
}

}  // namespace
