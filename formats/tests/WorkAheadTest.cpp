#include "WorkAhead.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace {

// Items far past the window, taken in order; each worker number stands for
// one thread, so that a job's scratch space per worker is never shared.
TEST(WorkAheadTest, HandsEveryItemOverInOrderAndEachWorkerNumberIsOneThread) {
  constexpr int Workers = 3, Count = 100;
  std::mutex Lock;
  std::vector<std::set<std::thread::id>> Threads(Workers);
  {
    TWorkAhead<int> Ahead(
        Workers, Count,
        [&](int Item, int Worker) {
          const std::lock_guard<std::mutex> Guard(Lock);
          Threads.at(static_cast<std::size_t>(Worker)).insert(std::this_thread::get_id());
          return Item * 10;
        },
        [](int&) {});
    for (int i = 1; i <= Count; ++i) EXPECT_EQ(Ahead.Take(i), i * 10);
  }
  std::set<std::thread::id> All;
  for (const auto& Of : Threads) {
    EXPECT_LE(Of.size(), 1u);
    All.insert(Of.begin(), Of.end());
  }
  std::size_t Used = 0;
  for (const auto& Of : Threads) Used += Of.size();
  EXPECT_EQ(All.size(), Used);
}

// A loop that stops early: every item made and not taken is discarded, and
// no more than the window is made ahead of the last item taken.
TEST(WorkAheadTest, StoppingEarlyDiscardsWhatWasMadeAheadAndMakesNoMore) {
  constexpr int Workers = 2, Count = 50;
  std::atomic<int> Made{0};
  std::vector<int> Discarded;
  {
    TWorkAhead<int> Ahead(
        Workers, Count,
        [&](int Item, int) {
          ++Made;
          return Item;
        },
        [&](int& Item) { Discarded.push_back(Item); });
    for (int i = 1; i <= 3; ++i) ASSERT_EQ(Ahead.Take(i), i);
  }
  EXPECT_EQ(static_cast<int>(Discarded.size()), Made - 3);
  EXPECT_LE(Made, 3 + 2 * Workers);
  for (int Item : Discarded) EXPECT_GT(Item, 3);
}

}  // namespace
