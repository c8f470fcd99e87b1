// Statements that run too long or whose client went away stop, on both
// backends, and the shared pool of sessions stays bounded and usable.
#include "DatabasePool.h"
#include "ErrorText.h"
#include "PgDatabase.h"
#include "PgTestServer.h"
#include "SqliteDatabase.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <thread>

using namespace Appserver;
using namespace std::chrono_literals;

namespace {

// Counts to a billion: minutes of work on either backend.
const char* const kLongStatement =
    "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 1000000000) SELECT COUNT(*) FROM n";

// Parameterized by backend, so each test below runs once on SQLite and once on Postgres.
class TStatementLimits : public ::testing::TestWithParam<TBackendKind> {
protected:
  void SetUp() override {
    // When no Postgres test server is available, its cases are skipped with the server's stated
    // reason, and the SQLite cases still run.
    if (GetParam() == TBackendKind::Postgres && !TPgTestServer::Instance()) GTEST_SKIP() << TPgTestServer::SkipReason();
  }
  // The session gets the given per-statement limit. Postgres creates one fresh database on the
  // first call and reuses its conninfo afterwards, so sessions of one test share data.
  std::unique_ptr<IDatabase> Open(std::chrono::milliseconds limit) {
    if (GetParam() == TBackendKind::Sqlite) return std::make_unique<TSqliteDatabase>(FDir.Path() + "limits.db", limit);
    if (FPgConninfo.empty()) FPgConninfo = TPgTestServer::Instance()->NewDatabase();
    return std::make_unique<TPgDatabase>(FPgConninfo, limit);
  }
  TTempDir FDir;
  std::string FPgConninfo;
};

// Seconds as a double, so elapsed times below one second compare directly.
double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

TEST_P(TStatementLimits, AStatementPastTheTimeLimitStopsAndTheSessionGoesOn) {
  // A 300ms limit, which the expected error text states as "0.3 s".
  auto db = Open(300ms);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(ErrorTextOf<EStatementStopped>([&] { db->QueryReadOnly(kLongStatement, {}); }),
            "the statement ran longer than the server's limit of 0.3 s and was stopped; narrow the conditions");
  // The statement would run for minutes, so finishing in under five seconds shows the limit
  // stopped it.
  EXPECT_LT(SecondsSince(start), 5);
  // Unlike a cancel, a stop by the time limit leaves the session usable for the next query.
  EXPECT_TRUE(db->Reusable());
  EXPECT_EQ(DbValueText(db->Query("SELECT 7", {}).Rows.at(0).at(0)), "7");
  // The limit is per statement: a transaction's COMMIT after a slow-ish
  // statement is not caught by a deadline left behind.
  db->ExecuteScript("CREATE TABLE T (A INT)");
  db->Begin();
  db->Execute("INSERT INTO T (A) VALUES (1)", {});
  // Waiting 400ms, past the 300ms limit, between statements of one transaction; a deadline still
  // armed from the INSERT would stop the COMMIT.
  std::this_thread::sleep_for(400ms);
  db->Commit();
  EXPECT_EQ(DbValueText(db->Query("SELECT COUNT(*) FROM T", {}).Rows.at(0).at(0)), "1");
}

TEST_P(TStatementLimits, CancelStopsTheRunningStatementFromAnotherThread) {
  // The test expects a 0ms limit not to stop the statement on its own; only the Cancel below ends
  // it.
  auto db = Open(0ms);
  std::string error;
  const auto start = std::chrono::steady_clock::now();
  // The statement blocks on its own thread, so this thread can cancel the same session; error is
  // read only after the join.
  std::thread running([&] { error = ErrorTextOf<EStatementStopped>([&] { db->QueryReadOnly(kLongStatement, {}); }); });
  // Gives the statement time to start before it is cancelled.
  std::this_thread::sleep_for(300ms);
  db->Cancel();
  running.join();
  EXPECT_EQ(error, "the statement was cancelled: its client went away or the server is stopping");
  EXPECT_LT(SecondsSince(start), 5);
  // Cancelled is final: the session refuses more work and is not handed on.
  EXPECT_FALSE(db->Reusable());
  // A cancelled session throws at once instead of running the query.
  EXPECT_THROW(db->Query("SELECT 1", {}), EStatementStopped);
}

// A write that waits for another session's lock on the SQLite file is
// stopped the same way, by cancel and by the time limit, long before the
// wait for the lock would give up.
TEST(TSqliteLockWait, CancelAndTheTimeLimitEndTheWaitForALock) {
  TTempDir dir;
  const std::string path = dir.Path() + "locked.db";
  // No limit is passed here. holder's open transaction with an insert keeps the file locked until
  // the Commit after the loop.
  TSqliteDatabase holder(path);
  holder.ExecuteScript("CREATE TABLE T (A INT)");
  holder.Begin();
  holder.Execute("INSERT INTO T (A) VALUES (1)", {});
  struct TCase {
    std::chrono::milliseconds Limit;
    bool Cancel;
    std::string Error;
  };
  // Two cases against the same held lock: a 0ms limit ended only by Cancel, and a 300ms limit that
  // ends the wait by itself.
  for (const TCase& c : {TCase{0ms, true, "the statement was cancelled: its client went away or the server is stopping"},
                         TCase{300ms, false, "the statement ran longer than the server's limit of 0.3 s and was "
                                             "stopped; narrow the conditions"}}) {
    // A second connection to the same file, so its insert has to wait for holder's lock.
    TSqliteDatabase waiting(path, c.Limit);
    std::string error;
    const auto start = std::chrono::steady_clock::now();
    std::thread writer([&] {
      error = ErrorTextOf<EStatementStopped>([&] { waiting.Execute("INSERT INTO T (A) VALUES (2)", {}); });
    });
    std::this_thread::sleep_for(300ms);
    if (c.Cancel) waiting.Cancel();
    writer.join();
    EXPECT_EQ(error, c.Error);
    // Under two seconds: the wait ends by cancel or limit, not by the lock wait giving up.
    EXPECT_LT(SecondsSince(start), 2);
  }
  holder.Commit();
  // Only holder's row is counted, because both waiting inserts were stopped.
  EXPECT_EQ(DbValueText(holder.Query("SELECT COUNT(*) FROM T", {}).Rows.at(0).at(0)), "1");
}

// Gives test names the suffix Sqlite or Postgres instead of an index.
INSTANTIATE_TEST_SUITE_P(Backends, TStatementLimits, ::testing::Values(TBackendKind::Sqlite, TBackendKind::Postgres),
                         [](const auto& info) { return info.param == TBackendKind::Sqlite ? "Sqlite" : "Postgres"; });

class TDatabasePoolTest : public ::testing::Test {
protected:
  // A direct session creates the table first, so every pooled session finds T. The factory
  // captures path by value, so it stays valid after this call returns.
  std::shared_ptr<TDatabasePool> Pool(std::size_t size, std::chrono::milliseconds wait = 10s) {
    const std::string path = FDir.Path() + "pool.db";
    TSqliteDatabase(path).ExecuteScript("CREATE TABLE IF NOT EXISTS T (A INT)");
    return TDatabasePool::Create([path] { return std::make_unique<TSqliteDatabase>(path); }, size, wait);
  }
  TTempDir FDir;
};

TEST_F(TDatabasePoolTest, ManyClientsShareAtMostTheSessionsOfThePool) {
  auto pool = Pool(3);
  std::vector<std::unique_ptr<IDatabase>> clients;
  // Twelve clients over three sessions; the test checks that no more than three sessions are ever
  // open.
  for (int i = 0; i < 12; ++i) clients.push_back(pool->NewClient());
  std::atomic<std::size_t> mostOpen{0};
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (auto& client : clients)
    threads.emplace_back([&, db = client.get()] {
      for (int i = 0; i < 20; ++i) {
        try {
          TTransaction tx(*db);
          db->Execute("INSERT INTO T (A) VALUES (?)", {std::int64_t{i}});
          tx.Commit();
          db->QueryReadOnly("SELECT COUNT(*) FROM T", {});
        } catch (const Exception&) {
          // Any failure counts, including a wait for a session that runs out, and the test
          // requires none.
          ++failures;
        }
        // Sampled once per iteration, so this catches a peak only when it coincides with a sample.
        mostOpen = std::max<std::size_t>(mostOpen, pool->OpenSessions());
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(failures, 0);
  EXPECT_LE(mostOpen, 3u);
  // 12 clients times 20 inserts gives 240 rows.
  EXPECT_EQ(DbValueText(clients[0]->Query("SELECT COUNT(*) FROM T", {}).Rows[0][0]), "240");
}

TEST_F(TDatabasePoolTest, AClientWaitsForABusySessionUntilCancelledOrTooLong) {
  auto pool = Pool(1, 300ms);
  auto holder = pool->NewClient(), waiter = pool->NewClient();
  holder->Begin();  // keeps the only session
  // waiter gives up after the 300ms wait with EDatabaseError, not EStatementStopped, and the text
  // names the pool size of 1.
  EXPECT_EQ(ErrorTextOf<EDatabaseError>([&] { waiter->Query("SELECT 1", {}); }),
            "all 1 database sessions of the server are busy; try again in a moment");
  holder->Rollback();
  // Once the rollback frees the only session, waiter gets it.
  EXPECT_EQ(DbValueText(waiter->Query("SELECT 1", {}).Rows[0][0]), "1");
  // A cancel reaches a client that waits for a session, too.
  auto patient = TDatabasePool::Create([this] { return std::make_unique<TSqliteDatabase>(FDir.Path() + "pool.db"); }, 1, 60s);
  auto first = patient->NewClient(), second = patient->NewClient();
  first->Begin();
  std::string error;
  std::thread waiting([&] { error = ErrorTextOf<EStatementStopped>([&] { second->Query("SELECT 1", {}); }); });
  std::this_thread::sleep_for(200ms);
  second->Cancel();
  waiting.join();
  // Only the word is checked, not the whole message.
  EXPECT_NE(error.find("cancelled"), std::string::npos);
  first->Rollback();
}

TEST_F(TDatabasePoolTest, ACancelledSessionIsClosedAndReplaced) {
  auto pool = Pool(1);
  auto leaving = pool->NewClient();
  // leaving holds the pool's only session while its long statement runs.
  std::thread running([&] { EXPECT_THROW(leaving->QueryReadOnly(kLongStatement, {}), EStatementStopped); });
  std::this_thread::sleep_for(300ms);
  leaving->Cancel();
  running.join();
  // The cancelled session is closed rather than returned to the pool, so none is left open.
  EXPECT_EQ(pool->OpenSessions(), 0u);
  // The next client's query makes the pool open a fresh session, which brings the count to 1.
  auto next = pool->NewClient();
  EXPECT_EQ(DbValueText(next->Query("SELECT 2", {}).Rows[0][0]), "2");
  EXPECT_EQ(pool->OpenSessions(), 1u);
}

}  // namespace
