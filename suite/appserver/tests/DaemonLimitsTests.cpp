// The daemon under a busy office and a careless one: connection and idle
// limits, abandoned and endless statements, the descriptor limit, a stop in
// the middle of work, and a crash the clients ride out.
#include "Daemon.h"
#include "ErrorText.h"
#include "LoopbackSocket.h"
#include "PgDatabase.h"
#include "ProcessActivity.h"
#include "RemoteClient.h"
#include "RemoteProtocol.h"
#include "SqliteDatabase.h"
#include "TestDatabases.h"

#include "ComObj.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

using namespace Appserver;
using namespace std::chrono_literals;

namespace {

// Minutes of work on the small demo data (300 orders to the fourth power).
const char* const kCrossJoin = "SELECT COUNT(*) AS N FROM $$COPTC A, $$COPTC B, $$COPTC C, $$COPTC D";

std::string ConninfoValue(const std::string& conninfo, const std::string& key) {
  const auto at = conninfo.find(key + "=");
  if (at == std::string::npos) return {};
  const auto start = at + key.size() + 1;
  return conninfo.substr(start, conninfo.find(' ', start) - start);
}

// The profile of a daemon on the demo database of this test process.
std::vector<std::string> Profile(TBackendKind kind, const std::vector<std::string>& more = {}) {
  std::vector<std::string> ini = {"[DBE Setting]"};
  if (kind == TBackendKind::Sqlite) {
    ini.insert(ini.end(), {"MainDBType=SQLITE", "MainDBName=" + TestDatabases::SqlitePath()});
  } else {
    const std::string& c = TestDatabases::PgConninfo();
    ini.insert(ini.end(), {"MainDBType=POSTGRESQL", "MainServerName=127.0.0.1:" + ConninfoValue(c, "port"),
                           "MainDBName=" + ConninfoValue(c, "dbname"), "MainUserName=" + ConninfoValue(c, "user")});
  }
  ini.insert(ini.end(), more.begin(), more.end());
  return ini;
}

const TVarArgs kLogin = {VarArrayOf({"DS", "DEMOA", "ds"})};

// A new connection repeats the login and the session's Connect.
Variant Client(int port) {
  return Variant(std::make_shared<TRemoteObject>("127.0.0.1", port, std::vector<std::string>{"Login", "Connect"}));
}

Variant LoggedInClient(int port) {
  Variant s = Client(port);
  OleCall(s, "Login", {kLogin[0]});
  return s;
}

Variant ConnectedClient(int port) {
  Variant s = LoggedInClient(port);
  OleCall(s, "Connect", {VarArrayOf({"KESR52", "DS", "DEMOA", "DEMO", "COPTC"})});
  return s;
}

// What the server sends on a raw connection within the time: "" when it
// hangs up without a word, "(silent)" when it neither speaks nor hangs up.
std::string ServerWords(int socket, std::chrono::milliseconds within) {
  pollfd fd{socket, POLLIN, 0};
  if (poll(&fd, 1, static_cast<int>(within.count())) <= 0) return "(silent)";
  std::string body;
  try {
    if (!ReadRemoteFrame(socket, body)) return "";
    return DecodeRemoteReply(body).ErrorMessage;
  } catch (const Exception&) {
    return "";
  }
}

bool Eventually(const std::function<bool()>& done, std::chrono::milliseconds within) {
  for (const auto until = std::chrono::steady_clock::now() + within; std::chrono::steady_clock::now() < until;) {
    if (done()) return true;
    std::this_thread::sleep_for(100ms);
  }
  return done();
}

TEST(DaemonLimits, RefusesClientsBeyondTheLimitWithAClearErrorAndServesThemLater) {
  TDaemon daemon(Profile(TBackendKind::Sqlite, {"[DBPasswordCtrl]", "MaxClients=2"}));
  Variant first = LoggedInClient(daemon.Port()), second = LoggedInClient(daemon.Port());
  EXPECT_EQ(OleGetProperty(first, "SQLType").AsInteger(), 0);
  EXPECT_EQ(OleGetProperty(second, "SQLType").AsInteger(), 0);
  Variant third = Client(daemon.Port());
  EXPECT_EQ(ErrorTextOf<Exception>([&] { OleCall(third, "Login", {kLogin[0]}); }),
            "The application server already serves its limit of 2 connections; try again later");
  first = Unassigned();  // a place comes free; the refused client's next call gets it
  EXPECT_TRUE(Eventually([&] {
    try {
      OleCall(third, "Login", {kLogin[0]});
      return OleGetProperty(third, "SQLType").AsInteger() == 0;
    } catch (const Exception&) {
      return false;
    }
  }, 5s));
}

TEST(DaemonLimits, ClosesIdleConnectionsAndTheClientComesBackWithItsSession) {
  TDaemon daemon(Profile(TBackendKind::Sqlite, {"[DBPasswordCtrl]", "ClientIdleTimeOut=1"}));
  const int idle = LoopbackConnect(daemon.Port());
  EXPECT_EQ(ServerWords(idle, 5s), "");
  close(idle);
  // A half-sent message does not hold the connection either.
  const int stalled = LoopbackConnect(daemon.Port());
  ASSERT_EQ(write(stalled, "\x00\x00\x01\x00xy", 6), 6);
  EXPECT_NE(ServerWords(stalled, 5s), "(silent)");
  close(stalled);
  Variant client = ConnectedClient(daemon.Port());
  std::this_thread::sleep_for(1500ms);
  // The server closed the idle connection; the call reconnects and repeats Connect.
  EXPECT_EQ(VarArrayHighBound(OleCall(client, "PowerData"), 1), 5);
}

class TDaemonOnBackend : public ::testing::TestWithParam<TBackendKind> {
protected:
  void SetUp() override {
    if (GetParam() == TBackendKind::Postgres && TestDatabases::PgConninfo().empty())
      GTEST_SKIP() << TestDatabases::PgSkipReason();
  }
  // Statements of the daemon's database still running, other than our own question.
  int RunningStatements(int daemonPid) {
    if (GetParam() == TBackendKind::Sqlite) return KeepsWorking(daemonPid) ? 1 : 0;
    TPgDatabase db(TestDatabases::PgConninfo());
    return static_cast<int>(std::stoll(DbValueText(
        db.Query("SELECT COUNT(*) FROM pg_stat_activity WHERE state = 'active' AND pid <> pg_backend_pid() "
                 "AND query LIKE '%COPTC%'", {}).Rows.at(0).at(0))));
  }
};

TEST_P(TDaemonOnBackend, AStatementWhoseClientLeftIsCancelled) {
  TDaemon daemon(Profile(GetParam(), {"MainSessions=1"}));
  const int leaving = LoopbackConnect(daemon.Port());
  {
    TVarArgs login = kLogin;
    TVarArgs connect = {VarArrayOf({"KESR52", "DS", "DEMOA", "DEMO", "COPTC"})};
    std::string reply;
    for (auto& [member, args] : {std::pair<const char*, TVarArgs&>{"Login", login}, {"Connect", connect}}) {
      WriteRemoteFrame(leaving, EncodeRemoteCall(member, TInvokeKind::Method, args));
      ASSERT_TRUE(ReadRemoteFrame(leaving, reply));
      ASSERT_TRUE(DecodeRemoteReply(reply).Ok) << member;
    }
    TVarArgs request = {Variant("Provider1"), Variant(kCrossJoin)};
    WriteRemoteFrame(leaving, EncodeRemoteCall("DataRequest", TInvokeKind::Method, request));
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(RunningStatements(daemon.Pid()), 1);
  }
  close(leaving);
  EXPECT_TRUE(Eventually([&] { return RunningStatements(daemon.Pid()) == 0; }, 5s));
  // The only database session is free again for the next client.
  Variant next = ConnectedClient(daemon.Port());
  EXPECT_GT(OleCall(next, "DataRequest", {"Provider1", "SELECT COUNT(*) AS N FROM $$COPTC"})[1][0][0].AsInteger(), 0);
}

TEST_P(TDaemonOnBackend, SigtermStopsWithinSecondsByCancellingARunningStatement) {
  TDaemon daemon(Profile(GetParam()));
  Variant client = ConnectedClient(daemon.Port());
  std::string error;
  std::thread running([&] {
    error = ErrorTextOf<Exception>([&] { OleCall(client, "DataRequest", {"Provider1", kCrossJoin}); });
  });
  std::this_thread::sleep_for(500ms);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(daemon.Stop(), 0);
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 5);
  running.join();
  EXPECT_EQ(error, "the statement was cancelled: its client went away or the server is stopping");
  EXPECT_NE(daemon.Output().find("appserver stopped"), std::string::npos);
}

// Every write the server acknowledged survives a crash of the daemon in the
// middle of the work; the clients see clear errors and carry on once it is back.
TEST_P(TDaemonOnBackend, AcknowledgedWritesSurviveAKillAndTheClientsRecover) {
  const std::string dbCopy = std::filesystem::temp_directory_path() / ("kesr-crash-" + std::to_string(getpid()) + ".db");
  std::vector<std::string> profile = Profile(GetParam());
  if (GetParam() == TBackendKind::Sqlite) {
    std::filesystem::copy_file(TestDatabases::SqlitePath(), dbCopy, std::filesystem::copy_options::overwrite_existing);
    profile = {"[DBE Setting]", "MainDBType=SQLITE", "MainDBName=" + dbCopy};
  }
  auto daemon = std::make_unique<TDaemon>(profile);
  const int port = daemon->Port();
  const std::string tag = "crash" + std::to_string(getpid()) + "-";
  constexpr int kClients = 8;
  constexpr std::size_t kWrites = 40;
  std::vector<std::vector<std::string>> acknowledged(kClients), errors(kClients);
  std::atomic<int> written{0};
  std::vector<std::thread> clients;
  for (int c = 0; c < kClients; ++c)
    clients.emplace_back([&, c] {
      std::unique_ptr<Variant> server;
      const auto until = std::chrono::steady_clock::now() + 90s;
      // A write whose answer was lost is not repeated: the next one has a text of its own.
      for (int attempt = 0; acknowledged[c].size() < kWrites && std::chrono::steady_clock::now() < until; ++attempt) {
        const std::string text = tag + std::to_string(c) + "-" + std::to_string(attempt);
        try {
          if (!server) server = std::make_unique<Variant>(ConnectedClient(port));
          const std::string sql = "INSERT INTO $$ADMTA (COMPANY,CREATOR,USR_GROUP,CREATE_DATE,FLAG,TA001,TA002,TA003,"
                                  "TA004,TA005,TA006) VALUES('DEMOA','DS','ADMIN','20240301','1','KESR52','Email','Y','" +
                                  text + "','10:00:00','20240301')";
          if (OleCall(*server, "RunFreeSQL", {sql.c_str()}).AsInteger() == 1) acknowledged[c].push_back(text);
          ++written;
        } catch (const Exception& e) {
          errors[c].push_back(e.Message());
          std::this_thread::sleep_for(100ms);
        }
      }
    });
  ASSERT_TRUE(Eventually([&] { return written >= static_cast<int>(kClients * kWrites / 3); }, 30s));
  daemon->Kill();
  std::this_thread::sleep_for(500ms);
  daemon = std::make_unique<TDaemon>(profile, std::vector<std::string>{"--port", std::to_string(port)});
  for (auto& t : clients) t.join();

  std::unique_ptr<IDatabase> db;
  if (GetParam() == TBackendKind::Sqlite) db = std::make_unique<TSqliteDatabase>(dbCopy);
  else db = std::make_unique<TPgDatabase>(TestDatabases::PgConninfo());
  std::set<std::string> stored;
  for (const auto& row : db->Query("SELECT TA004 FROM DEMOA_ADMTA WHERE TA004 LIKE ?", {tag + "%"}).Rows)
    stored.insert(DbValueText(row[0]));
  int acknowledgedCount = 0, errorCount = 0;
  for (int c = 0; c < kClients; ++c) {
    for (const auto& text : acknowledged[c]) EXPECT_EQ(stored.count(text), 1u) << text;
    acknowledgedCount += static_cast<int>(acknowledged[c].size());
    errorCount += static_cast<int>(errors[c].size());
    // Each error is one clear sentence; after the restart the client wrote again.
    for (const auto& e : errors[c]) EXPECT_NE(e.find("application server"), std::string::npos) << e;
    EXPECT_EQ(acknowledged[c].size(), static_cast<std::size_t>(kWrites));
  }
  EXPECT_GT(errorCount, 0);
  EXPECT_GE(static_cast<int>(stored.size()), acknowledgedCount);
  if (GetParam() == TBackendKind::Sqlite) {
    EXPECT_EQ(DbValueText(db->Query("PRAGMA integrity_check", {}).Rows.at(0).at(0)), "ok");
    db.reset();
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(dbCopy + suffix);
  }
}

INSTANTIATE_TEST_SUITE_P(Backends, TDaemonOnBackend, ::testing::Values(TBackendKind::Sqlite, TBackendKind::Postgres),
                         [](const auto& info) { return info.param == TBackendKind::Sqlite ? "Sqlite" : "Postgres"; });

// With few descriptors the daemon neither spins nor leaves clients hanging
// without a word: it keeps descriptors for its own work, refuses the clients
// beyond them clearly, and serves again once descriptors come free.
TEST(DaemonLimits, KeepsServingAtTheDescriptorLimit) {
  TDaemon daemon(Profile(TBackendKind::Sqlite, {"MainSessions=1", "[DBPasswordCtrl]", "MaxClients=1000"}), {}, 160);
  std::vector<int> peers;
  for (int i = 0; i < 120; ++i)
    if (const int s = LoopbackConnect(daemon.Port()); s >= 0) peers.push_back(s);
  std::this_thread::sleep_for(500ms);
  EXPECT_FALSE(KeepsWorking(daemon.Pid()));
  int told = 0;
  for (int s : peers)
    if (ServerWords(s, 10ms).find("connections; try again later") != std::string::npos) ++told;
  EXPECT_GT(told, 0);
  // The clients it took are served.
  std::string reply;
  WriteRemoteFrame(peers[0], EncodeRemoteCall("Login", TInvokeKind::Method, kLogin));
  ASSERT_TRUE(ReadRemoteFrame(peers[0], reply));
  EXPECT_TRUE(DecodeRemoteReply(reply).Ok);
  for (int s : peers) close(s);
  EXPECT_TRUE(Eventually([&] {
    try {
      return OleGetProperty(LoggedInClient(daemon.Port()), "SQLType").AsInteger() == 0;
    } catch (const Exception&) {
      return false;
    }
  }, 5s));
  EXPECT_TRUE(daemon.Running());
}

TEST(DaemonLimits, AClientReportsALostConnectionOnceAndReconnectsToTheRestartedDaemon) {
  const auto profile = Profile(TBackendKind::Sqlite);
  auto daemon = std::make_unique<TDaemon>(profile);
  const int port = daemon->Port();
  Variant client = ConnectedClient(port);
  std::string lost;
  std::thread running([&] {
    lost = ErrorTextOf<Exception>([&] { OleCall(client, "DataRequest", {"Provider1", kCrossJoin}); });
  });
  std::this_thread::sleep_for(500ms);
  daemon->Kill();
  running.join();
  EXPECT_EQ(lost, "The connection to the application server 127.0.0.1:" + std::to_string(port) +
                      " broke during DataRequest (the server closed the connection); the next call connects again");
  EXPECT_NE(ErrorTextOf<Exception>([&] { OleCall(client, "PowerData"); }).find("Cannot connect to the application server"),
            std::string::npos);
  daemon = std::make_unique<TDaemon>(profile, std::vector<std::string>{"--port", std::to_string(port)});
  // The same object goes on: connected again, with the session it had.
  EXPECT_EQ(VarToStr(OleCall(client, "PowerData")[3]), "ADMIN");
}

}  // namespace
