#pragma once
// TWorkAhead: runs a job for items 1..Count on worker threads ahead of a
// loop that takes the results strictly in order. At most Window items are
// done but not yet taken, so memory does not grow with Count. Destroying
// the queue stops the workers and hands every result that was made but
// never taken to Discard (a cancelled or failed loop leaves nothing behind).
#include <algorithm>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

template <class TResult>
class TWorkAhead {
public:
  using TJob = std::function<TResult(int Item)>;
  using TDiscard = std::function<void(TResult&)>;

  TWorkAhead(int Workers, int Count, TJob Job, TDiscard Discard)
      : FCount(Count), FWindow(2 * std::max(1, Workers)), FJob(std::move(Job)), FDiscard(std::move(Discard)) {
    for (int i = 0; i < std::max(1, Workers); ++i) FThreads.emplace_back([this] { Work(); });
  }

  ~TWorkAhead() {
    {
      const std::lock_guard<std::mutex> Lock(FMutex);
      FStopping = true;
    }
    FChanged.notify_all();
    for (std::thread& Thread : FThreads) Thread.join();
    for (auto& [Item, Result] : FDone) FDiscard(Result);
  }

  TWorkAhead(const TWorkAhead&) = delete;
  TWorkAhead& operator=(const TWorkAhead&) = delete;

  // Waits for item Item (the next in order) and hands its result over.
  TResult Take(int Item) {
    std::unique_lock<std::mutex> Lock(FMutex);
    FChanged.wait(Lock, [&] { return FDone.count(Item) > 0; });
    TResult Result = std::move(FDone.at(Item));
    FDone.erase(Item);
    FTaken = Item;
    Lock.unlock();
    FChanged.notify_all();
    return Result;
  }

private:
  void Work() {
    for (;;) {
      int Item;
      {
        std::unique_lock<std::mutex> Lock(FMutex);
        FChanged.wait(Lock, [&] { return FStopping || FNext > FCount || FNext <= FTaken + FWindow; });
        if (FStopping || FNext > FCount) return;
        Item = FNext++;
      }
      TResult Result = FJob(Item);
      {
        const std::lock_guard<std::mutex> Lock(FMutex);
        FDone.emplace(Item, std::move(Result));
      }
      FChanged.notify_all();
    }
  }

  const int FCount;
  const int FWindow;
  TJob FJob;
  TDiscard FDiscard;
  std::mutex FMutex;
  std::condition_variable FChanged;
  std::map<int, TResult> FDone;
  int FNext = 1;
  int FTaken = 0;
  bool FStopping = false;
  std::vector<std::thread> FThreads;
};
