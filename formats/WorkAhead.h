#pragma once
// TWorkAhead: runs a job for items 1..Count on worker threads ahead of a
// loop that takes the results strictly in order. At most Window items are
// done but not yet taken, so memory does not grow with Count. Destroying
// the queue stops the workers and hands every result that was made but
// never taken to Discard (a cancelled or failed loop leaves nothing behind).
//
// The workers start once and live until the queue is destroyed. A thread is
// woken only when it has something to do: the loop when the item it waits
// for is done, a worker when the loop's taking makes room in the window.
#include <algorithm>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

template <class TResult>
class TWorkAhead {
public:
  // Worker (0 .. Workers-1) names the thread running the job, so that a job
  // can keep scratch space of its own between items.
  using TJob = std::function<TResult(int Item, int Worker)>;
  using TDiscard = std::function<void(TResult&)>;

  TWorkAhead(int Workers, int Count, TJob Job, TDiscard Discard)
      : FCount(Count), FWindow(2 * std::max(1, Workers)), FJob(std::move(Job)), FDiscard(std::move(Discard)),
        FSlots(static_cast<std::size_t>(FWindow)) {
    for (int i = 0; i < std::max(1, Workers); ++i) FThreads.emplace_back([this, i] { Work(i); });
  }

  ~TWorkAhead() {
    {
      const std::lock_guard<std::mutex> Lock(FMutex);
      FStopping = true;
    }
    FRoom.notify_all();
    for (std::thread& Thread : FThreads) Thread.join();
    for (std::optional<TResult>& Slot : FSlots)
      if (Slot) FDiscard(*Slot);
  }

  TWorkAhead(const TWorkAhead&) = delete;
  TWorkAhead& operator=(const TWorkAhead&) = delete;

  // Waits for item Item (the next in order) and hands its result over.
  TResult Take(int Item) {
    std::unique_lock<std::mutex> Lock(FMutex);
    std::optional<TResult>& Slot = SlotOf(Item);
    if (!Slot) {
      FAwaited = Item;
      FReady.wait(Lock, [&] { return Slot.has_value(); });
      FAwaited = 0;
    }
    TResult Result = std::move(*Slot);
    Slot.reset();
    FTaken = Item;
    const bool WakeWorker = FIdleWorkers > 0 && FNext <= FCount;
    Lock.unlock();
    if (WakeWorker) FRoom.notify_one();
    return Result;
  }

private:
  // Item i may only be started once item i - Window was taken, so its slot is free.
  std::optional<TResult>& SlotOf(int Item) { return FSlots[static_cast<std::size_t>((Item - 1) % FWindow)]; }

  void Work(int Worker) {
    for (;;) {
      int Item;
      {
        std::unique_lock<std::mutex> Lock(FMutex);
        if (!(FStopping || FNext > FCount || FNext <= FTaken + FWindow)) {
          ++FIdleWorkers;
          FRoom.wait(Lock, [&] { return FStopping || FNext > FCount || FNext <= FTaken + FWindow; });
          --FIdleWorkers;
        }
        if (FStopping || FNext > FCount) return;
        Item = FNext++;
      }
      TResult Result = FJob(Item, Worker);
      bool WakeLoop;
      {
        const std::lock_guard<std::mutex> Lock(FMutex);
        SlotOf(Item).emplace(std::move(Result));
        WakeLoop = FAwaited == Item;
      }
      if (WakeLoop) FReady.notify_one();
    }
  }

  const int FCount;
  const int FWindow;
  TJob FJob;
  TDiscard FDiscard;
  std::mutex FMutex;
  std::condition_variable FReady;  // the loop, waiting for item FAwaited
  std::condition_variable FRoom;   // idle workers, waiting for the window to move
  std::vector<std::optional<TResult>> FSlots;
  int FNext = 1;
  int FTaken = 0;
  int FAwaited = 0;
  int FIdleWorkers = 0;
  bool FStopping = false;
  std::vector<std::thread> FThreads;
};
