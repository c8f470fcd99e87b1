/*
 * Tests the message queue. PostMessage waits in the queue for DispatchNextMessage, while
 * SendMessage delivers at once and returns the handler's result. Messages to a released handle are
 * dropped, and a message filter sees each dispatched message, including WM_QUIT, and can stop its
 * delivery. TRecorder holds a handle for its lifetime and logs what it receives. Drain empties the
 * queue at the start of each test, so leftovers from earlier tests are not counted.
 */
#include "MessageQueue.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Records what it receives; optionally releases its own handle on a message.
class TRecorder : public TWindowTarget {
public:
  TRecorder() : Handle(AllocateHWnd(this)) {}
  ~TRecorder() { DeallocateHWnd(Handle); }
  void DispatchWindowMessage(TMessage& m) override {
    Received.push_back(m.Msg);
    // The result is WParam + LParam, so sending 3 and 4 returns 7.
    m.Result = static_cast<LRESULT>(m.WParam + m.LParam);
    // Posting from inside the handler tests that a message queued during a drain is still
    // dispatched by that same drain.
    if (m.Msg == WM_USER + 1) PostMessage(Handle, WM_USER + 2);
  }
  HWND Handle;
  std::vector<unsigned> Received;
};

void Drain() {
  while (DispatchNextMessage()) {
  }
}

TEST(MessageQueue, PostIsQueuedSendIsImmediate) {
  Drain();
  TRecorder w;
  EXPECT_TRUE(PostMessage(w.Handle, WM_CLOSE));
  EXPECT_EQ(SendMessage(w.Handle, WM_USER + 10, 3, 4), 7);
  EXPECT_EQ(w.Received, (std::vector<unsigned>{WM_USER + 10}));
  EXPECT_EQ(PendingMessageCount(), 1u);
  // A message posted while the queue runs is delivered in the same drain.
  PostMessage(w.Handle, WM_USER + 1);
  Drain();
  EXPECT_EQ(w.Received, (std::vector<unsigned>{WM_USER + 10, WM_CLOSE, WM_USER + 1, WM_USER + 2}));
}

TEST(MessageQueue, MessageToDestroyedWindowIsDropped) {
  Drain();
  HWND stale;
  {
    TRecorder w;
    stale = w.Handle;
    PostMessage(w.Handle, WM_CLOSE);
  }
  EXPECT_FALSE(IsWindow(stale));
  // The new window never gets the old one's handle or its queued message.
  TRecorder fresh;
  EXPECT_NE(fresh.Handle, stale);
  // The stale WM_CLOSE is still taken off the queue by this dispatch, but no window receives it.
  EXPECT_TRUE(DispatchNextMessage());
  EXPECT_TRUE(fresh.Received.empty());
  EXPECT_FALSE(PostMessage(stale, WM_CLOSE));
  EXPECT_EQ(SendMessage(stale, WM_CLOSE), 0);
  // The queue is now empty, so dispatch reports that nothing was done.
  EXPECT_FALSE(DispatchNextMessage());
}

TEST(MessageQueue, FilterSeesAndCanStopMessages) {
  Drain();
  struct TStopClose : TMessageFilter {
    void FilterMessage(HWND, TMessage& m, bool& handled) override {
      Seen.push_back(m.Msg);
      handled = m.Msg == WM_CLOSE;
    }
    std::vector<unsigned> Seen;
  } filter;
  SetMessageFilter(&filter);
  TRecorder w;
  PostMessage(w.Handle, WM_CLOSE);
  PostMessage(w.Handle, WM_USER + 5);
  PostQuitMessage(0);
  Drain();
  SetMessageFilter(nullptr);
  // The filter sees all three messages, including WM_QUIT. It marks WM_CLOSE handled, so only
  // WM_USER + 5 reaches the window.
  EXPECT_EQ(filter.Seen, (std::vector<unsigned>{WM_CLOSE, WM_USER + 5, WM_QUIT}));
  EXPECT_EQ(w.Received, (std::vector<unsigned>{WM_USER + 5}));
}

}  // namespace
