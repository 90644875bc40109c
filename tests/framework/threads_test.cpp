// Windows belong to the thread that created them: only it receives their posted messages,
// and any thread may post to them without waiting.
#include <gtest/gtest.h>

#include <future>
#include <thread>
#include <vector>

#include "framework/testing/ui_driver.h"
#include "tests/framework/test_windows.h"

namespace {

constexpr unsigned kPing = kWmApp + 7;

TEST(ThreadOwnershipTest, OnlyTheCreatingThreadOwnsAWindow) {
  HostWindow host;
  ASSERT_NE(host.GetSafeHwnd(), nullptr);
  EXPECT_TRUE(host.IsOwnedByCallingThread());
  bool ownedByOther = true;
  std::thread([&] { ownedByOther = host.IsOwnedByCallingThread(); }).join();
  EXPECT_FALSE(ownedByOther);

  CWnd detached;
  EXPECT_FALSE(detached.IsOwnedByCallingThread());
}

TEST(ThreadOwnershipTest, APostFromAnotherThreadWaitsForTheOwnersPump) {
  HostWindow host;
  bool posted = false;
  std::thread([&] {
    posted = host.PostMessage(kPing, 1, 2);
    ui::Pump();  // the poster's own queue: the message is not in it
  }).join();
  // The owner joined without pumping, so the post did not wait for it.
  EXPECT_TRUE(posted);
  EXPECT_TRUE(host.Seen(kPing).empty());
  ui::Pump();
  ASSERT_EQ(host.Seen(kPing).size(), 1u);
  EXPECT_EQ(host.Seen(kPing)[0].wParam, 1u);
  EXPECT_EQ(host.Seen(kPing)[0].lParam, 2);
}

TEST(ThreadOwnershipTest, EachThreadPumpsOnlyTheMessagesOfItsOwnWindows) {
  std::promise<HostWindow*> created;
  std::promise<void> postedToWorker;
  std::size_t seenBeforeWorkerPumped = 99;
  std::size_t seenAfterWorkerPumped = 0;
  std::thread worker([&] {
    HostWindow workerWindow;
    created.set_value(&workerWindow);
    postedToWorker.get_future().wait();
    seenBeforeWorkerPumped = workerWindow.Seen(kPing).size();
    ui::Pump();
    seenAfterWorkerPumped = workerWindow.Seen(kPing).size();
  });
  HostWindow* workerWindow = created.get_future().get();
  HostWindow host;
  EXPECT_FALSE(workerWindow->IsOwnedByCallingThread());
  EXPECT_TRUE(workerWindow->PostMessage(kPing, 3, 4));
  EXPECT_TRUE(host.PostMessage(kPing, 5, 6));
  ui::Pump();  // delivers the main thread's message only
  postedToWorker.set_value();
  worker.join();

  EXPECT_EQ(seenBeforeWorkerPumped, 0u);
  EXPECT_EQ(seenAfterWorkerPumped, 1u);
  ASSERT_EQ(host.Seen(kPing).size(), 1u);
  EXPECT_EQ(host.Seen(kPing)[0].wParam, 5u);
}

// One round on one thread: a host window with two edits is created, the focus moves between
// them, the host's posted messages are pumped, and everything is destroyed. True when each
// window saw exactly what its own thread did to it.
bool LiveOneRound(WParam tag) {
  HostWindow host;
  CEdit first;
  CEdit second;
  if (!first.Create(kWsVisible | kWsTabStop, {10, 10, 110, 30}, host, 1) ||
      !second.Create(kWsVisible | kWsTabStop, {10, 40, 110, 60}, host, 2) ||
      first.GetParentHandle() != host.GetSafeHwnd()) {
    return false;
  }
  if (!first.SetFocus() || !ui::HasFocus(first.GetSafeHwnd()) || !second.SetFocus() ||
      ui::HasFocus(first.GetSafeHwnd())) {
    return false;
  }
  for (int i = 0; i < 3; ++i)
    host.PostMessage(kPing, tag, i);
  ui::Pump();
  const std::vector<SeenMessage> seen = host.Seen(kPing);
  if (seen.size() != 3) return false;
  for (const SeenMessage& message : seen) {
    if (message.wParam != tag) return false;
  }
  return true;
}

TEST(ThreadOwnershipTest, ThreadsCreateFocusPostAndDestroyWindowsOfTheirOwnAtOnce) {
  constexpr int kThreads = 8;
  constexpr int kRounds = 100;
  std::vector<int> failed(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, &failed] {
      for (int round = 0; round < kRounds; ++round) {
        if (!LiveOneRound(static_cast<WParam>(t))) ++failed[static_cast<std::size_t>(t)];
      }
    });
  }
  for (std::thread& thread : threads)
    thread.join();
  EXPECT_EQ(failed, std::vector<int>(kThreads, 0));
}

}  // namespace
