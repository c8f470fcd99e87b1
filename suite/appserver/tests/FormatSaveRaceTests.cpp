// Many clients saving one format at once through the daemon: every save the
// server acknowledged is in the stored layout, and every other attempt was
// told that it lost. Each client saves what it read plus a line of its own,
// so a save that overwrote another's would drop that other's line.
#include "Daemon.h"
#include "RemoteClient.h"
#include "TestDatabases.h"

#include "ComObj.h"
#include "StrUtils.h"
#include "VarArray.h"

#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

using namespace Appserver;

namespace {

// SQLite uses the test file; PostgreSQL takes host, port, dbname and user from the space-separated
// key=value conninfo.
std::vector<std::string> DaemonProfile(TBackendKind kind) {
  if (kind == TBackendKind::Sqlite)
    return {"[DBE Setting]", "MainDBType=SQLITE", "MainDBName=" + TestDatabases::SqlitePath()};
  std::map<std::string, std::string> c;  // "host=... port=... dbname=... user=..."
  std::istringstream in(TestDatabases::PgConninfo());
  for (std::string pair; in >> pair;) c[pair.substr(0, pair.find('='))] = pair.substr(pair.find('=') + 1);
  return {"[DBE Setting]", "MainDBType=POSTGRESQL", "MainServerName=" + c["host"] + ":" + c["port"],
          "MainDBName=" + c["dbname"], "MainUserName=" + c["user"]};
}

// Splits at CRLF, keeping empty pieces: "a\r\nb" gives {"a", "b"}, "a\r\n" gives {"a", ""}, and
// empty text gives one empty line.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t b = 0;;) {
    const size_t e = text.find("\r\n", b);
    lines.push_back(text.substr(b, e == std::string::npos ? std::string::npos : e - b));
    if (e == std::string::npos) return lines;
    b = e + 2;
  }
}

class TFormatSaveRace : public ::testing::TestWithParam<TBackendKind> {};

TEST_P(TFormatSaveRace, EveryAcknowledgedSaveIsInTheStoredFormat) {
  if (GetParam() == TBackendKind::Postgres && TestDatabases::PgConninfo().empty())
    GTEST_SKIP() << TestDatabases::PgSkipReason();
  TDaemon daemon(DaemonProfile(GetParam()));
  const std::string cls = "TfrmKesr52Fmt", name = "竞争格式";
  // Each client logs in with the user's name in lower case as password and connects with the same
  // arguments as the admin.
  auto connect = [&](const std::string& user) {
    Variant s(std::make_shared<TRemoteObject>("127.0.0.1", daemon.Port()));
    OleCall(s, "Login", {VarArrayOf({user, "DEMOA", LowerCase(user)})});
    OleCall(s, "Connect", {VarArrayOf({"KESR52", user, "DEMOA", "DEMO", "COPTC"})});
    return s;
  };
  Variant admin = connect("DS");
  Variant first = VarArrayOf({"object frmKesr52Fmt: TfrmKesr52Fmt", "end"}), size = 0;
  // This is the format row that every client reads and saves; the test needs the insert to return
  // 1.
  ASSERT_EQ(OleCall(admin, "RunInsUpdSQL", {false, VarRef(first), VarArrayOf({"DEMOA", "DS", "ADMIN", cls, name, "", ""}),
                                            VarRef(size)}).AsInteger(), 1);

  constexpr int kClients = 50, kAttempts = 20;
  std::mutex lock;
  std::set<std::string> acknowledged;
  int lockFailures = 0, saveFailures = 0;
  std::vector<std::string> errors;
  std::vector<std::thread> clients;
  for (int c = 0; c < kClients; ++c)
    clients.emplace_back([&, c] {
      try {
        // Odd clients log in as U001 and even ones as DS, so saves from two users compete.
        const std::string user = c % 2 ? "U001" : "DS";
        Variant s = connect(user);
        for (int a = 0; a < kAttempts; ++a) {
          Variant out;
          // out holds the counter at index 0 and the layout text at index 1; a result of 0 or
          // below throws, ending this client.
          if (OleCall(s, "GetBlobField", {VarArrayOf({cls, name}), VarRef(out)}).AsInteger() <= 0)
            throw EOleError("the format is gone");
          const std::string counter = VarToStr(out[0]), tag = "Saved " + std::to_string(c) + "/" + std::to_string(a);
          int number = counter.empty() ? 0 : std::stoi(counter);
          // The counter wraps: a stored 999 is treated as 0, so the next save writes 1 again.
          if (number == 999) number = 0;
          // Takes the save flag with the counter this client read; a negative result counts as a
          // lock failure and the attempt ends without saving.
          if (OleCall(s, "RunUpdFlagSQL", {VarArrayOf({number, counter, cls, name})}).AsInteger() < 0) {
            std::lock_guard guard(lock);
            ++lockFailures;
            continue;
          }
          std::vector<Variant> lines;
          for (const auto& line : Lines(VarToStr(out[1]))) lines.emplace_back(line);
          lines.emplace_back(tag);
          Variant layout = VarArrayOf(lines), kb = 1;
          // Saves the extended layout with number + 1; only a result of 1 is an acknowledged save,
          // and anything else counts as a refused overwrite.
          const int saved = OleCall(s, "RunInsUpdSQL", {true, VarRef(layout),
                                                        VarArrayOf({"DEMOA", user, "", std::to_string(number + 1), cls,
                                                                    name, ""}),
                                                        VarRef(kb)}).AsInteger();
          std::lock_guard guard(lock);
          if (saved == 1)
            acknowledged.insert(tag);
          else
            ++saveFailures;
        }
      } catch (const std::exception& e) {
        std::lock_guard guard(lock);
        errors.push_back(e.what());
      }
    });
  for (auto& t : clients) t.join();

  // gtest evaluates the streamed message only when the expectation fails, so front() is read only
  // when errors is non-empty.
  EXPECT_TRUE(errors.empty()) << errors.size() << " clients failed, the first: " << errors.front();
  // All 50 × 20 = 1000 attempts must land in exactly one bin; a client that threw leaves some
  // uncounted.
  EXPECT_EQ(static_cast<int>(acknowledged.size()) + lockFailures + saveFailures, kClients * kAttempts);
  // At least one lost race is required, so a run without contention fails.
  EXPECT_GT(lockFailures + saveFailures, 0);
  Variant out;
  ASSERT_GT(OleCall(admin, "GetBlobField", {VarArrayOf({cls, name}), VarRef(out)}).AsInteger(), 0);
  std::set<std::string> stored;
  for (const auto& line : Lines(VarToStr(out[1])))
    if (line.rfind("Saved ", 0) == 0) stored.insert(line);
  // Equality checks both directions: no acknowledged tag is missing and no refused save left its
  // tag behind.
  EXPECT_EQ(stored, acknowledged);
  ASSERT_FALSE(acknowledged.empty());
  // There is one acknowledged save per counter step: 1 save gives "1", 999 give "999", and 1000
  // wrap to "1".
  EXPECT_EQ(VarToStr(out[0]), std::to_string((acknowledged.size() - 1) % 999 + 1));
  std::cout << acknowledged.size() << " saves acknowledged, " << lockFailures << " lock failures, " << saveFailures
            << " refused overwrites\n";
  EXPECT_GT(OleCall(admin, "RunDeleteSQL", {VarArrayOf({cls, name})}).AsInteger(), 0);
}

INSTANTIATE_TEST_SUITE_P(Backends, TFormatSaveRace, ::testing::Values(TBackendKind::Sqlite, TBackendKind::Postgres),
                         [](const auto& info) { return info.param == TBackendKind::Sqlite ? "Sqlite" : "Postgres"; });

}  // namespace
