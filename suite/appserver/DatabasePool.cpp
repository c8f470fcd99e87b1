/*
 * Lends a bounded set of database sessions to the server's clients. Each client holds a
 * TPooledDatabase that calls Acquire before a statement and Release after it, or keeps the session
 * from Begin until Commit or Rollback. The pool keeps idle sessions in a stack and counts the open
 * ones (idle plus lent) under one mutex. A condition variable wakes clients waiting for a session
 * when one is released or closed, or when a client is cancelled. A session that is no longer
 * Reusable is closed on release, so the count shrinks and a new session opens on the next demand.
 */
#include "DatabasePool.h"

namespace Appserver {
namespace {

// A client's view of the pool. Cancel may come from another thread at any
// moment; the lock only guards which session is lent, never a statement.
class TPooledDatabase final : public IDatabase {
public:
  TPooledDatabase(std::shared_ptr<TDatabasePool> pool, TBackendKind kind) : FPool(std::move(pool)), FKind(kind) {}
  // Any session still lent, including one inside an unfinished transaction, goes back to the pool,
  // which keeps it only if it reports itself Reusable.
  ~TPooledDatabase() override { GiveBack(); }

  TBackendKind Kind() const override { return FKind; }
  TRowSet QueryReadOnly(const std::string& sql, const std::vector<TDbValue>& params) override {
    return Borrowed([&](IDatabase& db) { return db.QueryReadOnly(sql, params); });
  }
  TRowSet Query(const std::string& sql, const std::vector<TDbValue>& params) override {
    return Borrowed([&](IDatabase& db) { return db.Query(sql, params); });
  }
  std::int64_t Execute(const std::string& sql, const std::vector<TDbValue>& params) override {
    return Borrowed([&](IDatabase& db) { return db.Execute(sql, params); });
  }
  void ExecuteScript(const std::string& script) override {
    Borrowed([&](IDatabase& db) { db.ExecuteScript(script); });
  }
  void InsertRows(const std::string& table, const std::vector<std::string>& columns,
                  const std::vector<std::vector<TDbValue>>& rows) override {
    Borrowed([&](IDatabase& db) { db.InsertRows(table, columns, rows); });
  }
  std::vector<TColumnInfo> Columns(const std::string& table) override {
    return Borrowed([&](IDatabase& db) { return db.Columns(table); });
  }
  // The session stays lent from Begin to Commit or Rollback.
  void Begin() override {
    Borrowed([&](IDatabase& db) {
      db.Begin();
      // The flag is set only after Begin succeeds, so a failed Begin gives the session straight
      // back.
      FInTransaction = true;
    });
  }
  void Commit() override { EndTransaction([](IDatabase& db) { db.Commit(); }); }
  void Rollback() override { EndTransaction([](IDatabase& db) { db.Rollback(); }); }

  void Cancel() noexcept override {
    FCancelled = true;
    {
      std::lock_guard lock(FLock);
      if (FLent) FLent->Cancel();
    }
    FPool->WakeWaiters();
  }
  // This only reports the client's cancel flag; the lent session's own state is judged by the pool
  // in Release.
  bool Reusable() const override { return !FCancelled; }

private:
  IDatabase& Lent() {
    // Refusing before borrowing means a cancelled client never takes a session from the pool.
    if (FCancelled) ThrowStatementStopped(true, {});
    if (!FLent) {
      // Acquire runs without FLock held, so a Cancel from another thread is not blocked while this
      // waits. Cancel calls WakeWaiters so the waiting Acquire sees the flag.
      auto session = FPool->Acquire(FCancelled);
      std::lock_guard lock(FLock);
      FLent = std::move(session);
      // A cancel that came while the session was on its way.
      if (FCancelled) FLent->Cancel();
    }
    return *FLent;
  }

  void GiveBack() noexcept {
    std::unique_ptr<IDatabase> session;
    {
      std::lock_guard lock(FLock);
      session = std::move(FLent);
    }
    if (session) FPool->Release(std::move(session));
  }

  template <class TWork>
  auto Borrowed(TWork work) -> decltype(work(std::declval<IDatabase&>())) {
    struct TReturn {
      TPooledDatabase& Self;
      ~TReturn() {
        // Outside a transaction the session goes back after every statement, even when the work
        // throws. Inside one it stays lent until EndTransaction.
        if (!Self.FInTransaction) Self.GiveBack();
      }
    } giveBack{*this};
    return work(Lent());
  }

  template <class TWork>
  void EndTransaction(TWork work) {
    if (!FInTransaction || !FLent) throw EDatabaseError("no transaction is open");
    // The flag is cleared before the work runs, so the session is given back even if Commit or
    // Rollback throws.
    FInTransaction = false;
    struct TReturn {
      TPooledDatabase& Self;
      ~TReturn() { Self.GiveBack(); }
    } giveBack{*this};
    work(*FLent);
  }

  std::shared_ptr<TDatabasePool> FPool;
  TBackendKind FKind;
  std::mutex FLock;
  std::unique_ptr<IDatabase> FLent;
  bool FInTransaction = false;
  std::atomic<bool> FCancelled{false};
};

}  // namespace

std::shared_ptr<TDatabasePool> TDatabasePool::Create(TOpener open, std::size_t size, std::chrono::milliseconds wait) {
  // The constructor is private, so make_shared cannot reach it. Shared ownership is needed for
  // shared_from_this in NewClient.
  return std::shared_ptr<TDatabasePool>(new TDatabasePool(std::move(open), size, wait));
}

TDatabasePool::TDatabasePool(TOpener open, std::size_t size, std::chrono::milliseconds wait)
    : FOpen(std::move(open)), FSize(std::max<std::size_t>(size, 1)), FWait(wait) {
  // Opening one session here tells the pool the backend kind. If it throws, Create throws too.
  auto first = FOpen();
  FKind = first->Kind();
  FIdle.push_back(std::move(first));
  FOpenCount = 1;
}

std::unique_ptr<IDatabase> TDatabasePool::NewClient() {
  return std::make_unique<TPooledDatabase>(shared_from_this(), FKind);
}

std::size_t TDatabasePool::OpenSessions() const {
  std::lock_guard lock(FLock);
  return FOpenCount;
}

std::unique_ptr<IDatabase> TDatabasePool::Acquire(const std::atomic<bool>& cancelled) {
  std::unique_lock lock(FLock);
  // The deadline is fixed once, so repeated or spurious wake-ups never stretch the total wait past
  // FWait.
  const auto deadline = std::chrono::steady_clock::now() + FWait;
  for (;;) {
    if (cancelled) ThrowStatementStopped(true, {});
    if (!FIdle.empty()) {
      // The session returned last is lent first.
      auto session = std::move(FIdle.back());
      FIdle.pop_back();
      return session;
    }
    // There is room under the limit, so a new session is opened after the loop, outside the lock.
    if (FOpenCount < FSize) break;
    // A timeout is only an error if there is still neither an idle session nor room. A session
    // freed right at the deadline is taken on the next pass.
    if (FChanged.wait_until(lock, deadline) == std::cv_status::timeout && FIdle.empty() && FOpenCount >= FSize)
      throw EDatabaseError("all " + std::to_string(FSize) +
                           " database sessions of the server are busy; try again in a moment");
  }
  // The slot is reserved before unlocking so that callers opening at the same time cannot exceed
  // FSize. If the opener fails, the reservation is undone and one waiter is woken.
  ++FOpenCount;
  lock.unlock();
  try {
    return FOpen();
  } catch (...) {
    lock.lock();
    --FOpenCount;
    FChanged.notify_one();
    throw;
  }
}

void TDatabasePool::Release(std::unique_ptr<IDatabase> session) noexcept {
  bool keep = false;
  try {
    // A Reusable that throws counts as not reusable.
    keep = session->Reusable();
  } catch (...) {
  }
  std::unique_ptr<IDatabase> closing;
  {
    std::lock_guard lock(FLock);
    if (keep) {
      FIdle.push_back(std::move(session));
    } else {
      closing = std::move(session);  // closed outside the lock; a new one opens on demand
      --FOpenCount;
    }
  }
  FChanged.notify_one();
}

void TDatabasePool::WakeWaiters() noexcept {
  std::lock_guard lock(FLock);
  // Every waiter is woken because the cancelled client may be any one of them; the others go back
  // to waiting.
  FChanged.notify_all();
}

}  // namespace Appserver
