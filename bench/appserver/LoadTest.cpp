// A busy office against the daemon: 50 clients, each connecting and sending
// 20 sales-order report queries as the module builds them, on SQLite and on
// PostgreSQL; prints throughput and latency and fails on any error.
//   appserver_load [CLIENTS [QUERIES]]
#include "ComObj.h"
#include "Daemon.h"
#include "DemoData.h"
#include "ModuleStatements.h"
#include "RemoteClient.h"
#include "TestDatabases.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace Appserver;

namespace {

// Shared by every client thread and written only under the mutex in Load. Milliseconds holds one
// round trip per answered query, Errors holds one message per failure, and Seconds is the wall
// time from before the first thread starts to after the last one joins.
struct TLoadResult {
  std::vector<double> Milliseconds;
  std::vector<std::string> Errors;
  double Seconds = 0;
};

// One month of orders per query, a different month for each client.
std::string ReportQuery(int client, int query) {
  ModuleStatements::TReportConditions c;
  c.Approval = "";
  // Each client's queries step through the months, and each client starts one month later than the
  // one before. For example, client 5 and query 9 give (5+9)%12 = 2, so month 3 and dates 20240301
  // to 20240328. Day 28 exists in every month.
  const int month = 1 + (client + query) % 12;
  const std::string mm = (month < 10 ? "0" : "") + std::to_string(month);
  c.DateFrom = "2024" + mm + "01";
  c.DateTo = "2024" + mm + "28";
  return ModuleStatements::Build(c);
}

// Starts one thread per client, and each thread opens its own remote connection. A thread logs in,
// connects, then sends its queries one after another and times each round trip. If a thread
// throws, its remaining queries are abandoned and only one error is recorded, so the answered
// count falls short of clients × queries, and Run checks for that.
TLoadResult Load(int port, int clients, int queries) {
  TLoadResult result;
  std::mutex lock;
  std::vector<std::thread> threads;
  const auto start = std::chrono::steady_clock::now();
  for (int c = 0; c < clients; ++c)
    threads.emplace_back([&, c] {
      try {
        Variant server(std::make_shared<TRemoteObject>("127.0.0.1", port));
        OleCall(server, "Login", {VarArrayOf({"DS", "DEMOA", "ds"})});
        OleCall(server, "Connect", {VarArrayOf({"KESR52", "DS", "DEMOA", "DEMO", "COPTC"})});
        for (int q = 0; q < queries; ++q) {
          const auto sent = std::chrono::steady_clock::now();
          const Variant packet = OleCall(server, "DataRequest", {"Provider1", ReportQuery(c, q).c_str()});
          const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - sent).count();
          // The lock is taken after the clock is read, so time spent waiting for other threads is
          // not added to the latency.
          std::lock_guard guard(lock);
          // An answer whose packet[1] array is empty is counted as an error, but its latency is
          // still recorded.
          if (VarArrayHighBound(packet[1], 1) < 0) result.Errors.push_back("an empty answer");
          result.Milliseconds.push_back(ms);
        }
      } catch (const Exception& e) {
        std::lock_guard guard(lock);
        result.Errors.push_back(e.Message());
      }
    });
  // All threads must be joined before the elapsed time is read and before result is returned,
  // because the threads write to it by reference.
  for (auto& t : threads) t.join();
  result.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return result;
}

// Takes values by copy so sorting does not disturb the caller. It returns the element at index
// floor(p·n), clamped to the last element. For example, 1000 latencies at p=0.95 give index 950,
// and 20 at p=0.5 give index 10. An empty input gives 0.
double Percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[std::min(values.size() - 1, static_cast<std::size_t>(p * static_cast<double>(values.size())))];
}

// Returns the text after "key=" up to the next space, or to the end when there is no space (npos
// minus start makes substr take the rest). For example, "host=h port=5433 dbname=d" with key port
// gives "5433". A missing key gives an empty string.
std::string ConninfoValue(const std::string& conninfo, const std::string& key) {
  const auto at = conninfo.find(key + "=");
  if (at == std::string::npos) return {};
  const auto start = at + key.size() + 1;
  return conninfo.substr(start, conninfo.find(' ', start) - start);
}

// The daemon lives only for this call. The run succeeds only when there are no errors and every
// query was answered. At most the first five errors are printed.
bool Run(const char* name, const std::vector<std::string>& profile, int clients, int queries) {
  TDaemon daemon(profile);
  const TLoadResult r = Load(daemon.Port(), clients, queries);
  std::printf("%-10s %d clients x %d queries: %zu answered in %.2f s, %.1f queries/s, p50 %.1f ms, p95 %.1f ms, "
              "%zu errors\n",
              name, clients, queries, r.Milliseconds.size(), r.Seconds,
              static_cast<double>(r.Milliseconds.size()) / r.Seconds, Percentile(r.Milliseconds, 0.50),
              Percentile(r.Milliseconds, 0.95), r.Errors.size());
  for (std::size_t i = 0; i < r.Errors.size() && i < 5; ++i) std::printf("  error: %s\n", r.Errors[i].c_str());
  return r.Errors.empty() && r.Milliseconds.size() == static_cast<std::size_t>(clients * queries);
}

}  // namespace

int main(int argc, char** argv) {
  // A non-numeric argument makes atoi return 0, and std::max turns that into 1.
  const int clients = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;
  const int queries = argc > 2 ? std::max(1, std::atoi(argv[2])) : 20;
  // The full demo size: the report queries meet realistic volumes.
  TestDatabases::SetDemoOptions(TDemoOptions());
  bool ok = Run("SQLite", {"[DBE Setting]", "MainDBType=SQLITE", "MainDBName=" + TestDatabases::SqlitePath()}, clients,
                queries);
  const std::string& pg = TestDatabases::PgConninfo();
  if (pg.empty()) {
    std::printf("PostgreSQL skipped: %s\n", TestDatabases::PgSkipReason().c_str());
  } else {
    // Run is evaluated before `&& ok`, so the PostgreSQL run still happens after a SQLite failure.
    // The host is always loopback, with only the port taken from the conninfo.
    ok = Run("PostgreSQL",
             {"[DBE Setting]", "MainDBType=POSTGRESQL", "MainServerName=127.0.0.1:" + ConninfoValue(pg, "port"),
              "MainDBName=" + ConninfoValue(pg, "dbname"), "MainUserName=" + ConninfoValue(pg, "user")},
             clients, queries) && ok;
  }
  return ok ? 0 : 1;
}
