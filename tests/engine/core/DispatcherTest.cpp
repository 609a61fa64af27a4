/*
 * Tests the queue that carries actions from other threads to the one that calls Drain, and the
 * Action type that stores a callable. Invoke appends an action and Drain runs what was queued when
 * it began, passing exceptions to the global reporter. The first dispatcher alive also serves as
 * the static instance, so the tests rely on earlier ones having destroyed theirs.
 */
#include "engine/core/MainThreadDispatcher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/ExceptionReport.h"

namespace {

using engine::MainThreadDispatcher;

// Capture is installed as a plain function and cannot hold state, so it finds the running test's
// log through this pointer; set it before installing the reporter.
std::vector<std::string>* g_reported = nullptr;
void Capture(std::exception_ptr e) {
  try {
    // Rethrowing is the way to get at the exception behind an exception_ptr. Types not derived
    // from std::exception are not caught here.
    std::rethrow_exception(e);
  } catch (const std::exception& ex) {
    g_reported->push_back(ex.what());
  }
}

TEST(MainThreadDispatcher, RunsInOrderAndDefersWhatIsQueuedDuringADrain) {
  MainThreadDispatcher dispatcher;
  std::vector<std::string> calls;
  dispatcher.Invoke([&] { calls.push_back("a"); });
  dispatcher.Invoke([&] {
    calls.push_back("b");
    dispatcher.Invoke([&] { calls.push_back("queued during drain"); });
  });
  dispatcher.Invoke([&] { calls.push_back("c"); });
  // The action queued by b is not part of this batch: 3 run and 1 stays pending. Running it here
  // would let an action that requeues itself keep Drain from returning.
  EXPECT_EQ(dispatcher.Drain(), 3u);
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(dispatcher.PendingCount(), 1u);
  EXPECT_EQ(dispatcher.Drain(), 1u);
  EXPECT_EQ(calls.back(), "queued during drain");
  EXPECT_EQ(dispatcher.Drain(), 0u);
}

TEST(MainThreadDispatcher, ThrowingActionIsReportedAndTheRestRun) {
  std::vector<std::string> reported;
  g_reported = &reported;
  engine::SetExceptionReporter(&Capture);
  MainThreadDispatcher dispatcher;
  int ran = 0;
  dispatcher.Invoke([] { throw std::runtime_error("broken callback"); });
  dispatcher.Invoke([&] { ++ran; });
  dispatcher.Drain();
  // Uninstalled before the local log goes away, so later reports do not reach it.
  engine::SetExceptionReporter(nullptr);
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(reported, (std::vector<std::string>{"broken callback"}));
}

TEST(MainThreadDispatcher, NullActionsAndDisposedDispatcherQueueNothing) {
  MainThreadDispatcher dispatcher;
  std::function<void()> empty;
  EXPECT_FALSE(dispatcher.Invoke(empty));
  EXPECT_FALSE(dispatcher.Invoke(nullptr));
  int ran = 0;
  dispatcher.Invoke([&] { ++ran; });
  // Dispose also drops the action already queued, which is why ran stays 0 after the Drain.
  dispatcher.Dispose();
  EXPECT_FALSE(dispatcher.Invoke([&] { ++ran; }));
  EXPECT_EQ(dispatcher.Drain(), 0u);
  EXPECT_EQ(ran, 0);
}

TEST(MainThreadDispatcher, WakeHandlerFiresWhenTheQueueStopsBeingEmpty) {
  MainThreadDispatcher dispatcher;
  int wakes = 0;
  dispatcher.SetWakeHandler([&] { ++wakes; });
  dispatcher.Invoke([] {});
  dispatcher.Invoke([] {});
  // The second Invoke finds the queue already non-empty and sends no wake; the handler fires again
  // once a Drain has emptied it.
  EXPECT_EQ(wakes, 1);
  dispatcher.Drain();
  dispatcher.Invoke([] {});
  EXPECT_EQ(wakes, 2);
}

TEST(MainThreadDispatcher, FirstDispatcherIsTheInstanceUntilDestroyed) {
  ASSERT_EQ(MainThreadDispatcher::Instance(), nullptr);
  EXPECT_FALSE(MainThreadDispatcher::InvokeOnInstance([] {}));
  {
    MainThreadDispatcher first;
    MainThreadDispatcher second;
    EXPECT_EQ(MainThreadDispatcher::Instance(), &first);
    EXPECT_TRUE(MainThreadDispatcher::InvokeOnInstance([] {}));
    EXPECT_EQ(first.PendingCount(), 1u);
    EXPECT_EQ(second.PendingCount(), 0u);
  }
  EXPECT_EQ(MainThreadDispatcher::Instance(), nullptr);
}

TEST(MainThreadDispatcher, ActionsFromManyThreadsArriveOnceEachInPerThreadOrder) {
  MainThreadDispatcher dispatcher;
  constexpr int kThreads = 4;
  constexpr int kPerThread = 5000;
  // Workers just post; the push_back calls run on the draining thread, so these vectors need no
  // lock.
  std::vector<std::vector<int>> seen(kThreads);
  std::atomic<int> finishedThreads{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kPerThread; ++i) dispatcher.Invoke([&seen, t, i] { seen[t].push_back(i); });
      finishedThreads.fetch_add(1);
    });
  }
  // The main thread drains "frames" while the workers post.
  while (finishedThreads.load() < kThreads) dispatcher.Drain();
  for (std::thread& t : threads) t.join();
  // Collects what was posted after the loop's last Drain; after the joins nothing more can arrive.
  dispatcher.Drain();
  for (int t = 0; t < kThreads; ++t) {
    ASSERT_EQ(seen[t].size(), static_cast<size_t>(kPerThread)) << "thread " << t;
    for (int i = 0; i < kPerThread; ++i) ASSERT_EQ(seen[t][i], i) << "thread " << t;
  }
}

TEST(Action, SmallCapturesStayInlineAndLargeOnesAreBoxed) {
  int hits = 0;
  engine::Action small = [&hits] { ++hits; };
  EXPECT_TRUE(small.IsInline());
  std::array<char, 200> big{};
  // The 200-byte array is too big for inline storage. Its elements are zero, so this adds 1 and
  // both calls together give 2.
  engine::Action large = [big, &hits] { hits += big[0] + 1; };
  EXPECT_FALSE(large.IsInline());
  engine::Action moved = std::move(large);
  EXPECT_FALSE(static_cast<bool>(large));
  small();
  moved();
  EXPECT_EQ(hits, 2);
}

}  // namespace
