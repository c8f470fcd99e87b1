#pragma once
// A bounded set of database sessions shared by every client of the server.
// A client's database borrows a session for one statement (or for a whole
// transaction) and gives it back, so idle clients hold none and the
// database sees at most Size connections however many clients there are.
#include "Database.h"

#include <condition_variable>
#include <functional>
#include <mutex>

namespace Appserver {

class TDatabasePool : public std::enable_shared_from_this<TDatabasePool> {
public:
  using TOpener = std::function<std::unique_ptr<IDatabase>()>;
  // Opens the first session at once, so a database that cannot be reached
  // fails here. A client that finds every session busy waits up to wait.
  static std::shared_ptr<TDatabasePool> Create(TOpener open, std::size_t size, std::chrono::milliseconds wait);
  TDatabasePool(const TDatabasePool&) = delete;
  TDatabasePool& operator=(const TDatabasePool&) = delete;

  // One client's database: borrows from this pool for every statement.
  std::unique_ptr<IDatabase> NewClient();
  std::size_t OpenSessions() const;

  // For the clients' databases.
  std::unique_ptr<IDatabase> Acquire(const std::atomic<bool>& cancelled);
  void Release(std::unique_ptr<IDatabase> session) noexcept;
  void WakeWaiters() noexcept;

private:
  TDatabasePool(TOpener open, std::size_t size, std::chrono::milliseconds wait);

  TOpener FOpen;
  const std::size_t FSize;
  const std::chrono::milliseconds FWait;
  TBackendKind FKind;
  mutable std::mutex FLock;
  std::condition_variable FChanged;
  std::vector<std::unique_ptr<IDatabase>> FIdle;
  std::size_t FOpenCount = 0;  // idle and lent
};

}  // namespace Appserver
