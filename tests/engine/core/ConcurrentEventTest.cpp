// An event whose listeners come and go on other threads while it is raised.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/ConcurrentEvent.h"

namespace {

using engine::ConcurrentEvent;
using engine::Subscription;

// Sets a flag when the listener that owns it is freed.
struct FreedFlag {
  explicit FreedFlag(std::atomic<bool>* f) : freed(f) {}
  FreedFlag(const FreedFlag&) = delete;
  FreedFlag& operator=(const FreedFlag&) = delete;
  ~FreedFlag() { freed->store(true); }
  std::atomic<bool>* freed;
};

TEST(ConcurrentEvent, ListenersChangedDuringARaiseOnTheSameThread) {
  ConcurrentEvent<int> event;
  std::vector<std::string> calls;
  Subscription second, late;
  Subscription first = event.Subscribe([&](int v) {
    calls.push_back("first " + std::to_string(v));
    second.Unsubscribe();  // not called any more, in this raise either
    if (!late.IsActive())
      late = event.Subscribe([&](int w) { calls.push_back("late " + std::to_string(w)); });
  });
  second = event.Subscribe([&](int v) { calls.push_back("second " + std::to_string(v)); });
  Subscription self;
  self = event.Subscribe([&](int v) {
    calls.push_back("self " + std::to_string(v));
    self.Unsubscribe();
  });
  event.Invoke(1);
  event.Invoke(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"first 1", "self 1", "first 2", "late 2"}));
  EXPECT_EQ(event.ListenerCount(), 2u);
}

TEST(ConcurrentEvent, ASubscriptionThatOutlivesItsEventIsHarmless) {
  Subscription sub;
  {
    ConcurrentEvent<> event;
    sub = event.Subscribe([] {});
    EXPECT_TRUE(event.HasListeners());
  }
  sub.Unsubscribe();
  EXPECT_FALSE(sub.IsActive());
}

// The main thread is inside a raise, held in its first listener, while another thread removes the
// third listener and adds a fourth: the third is not called and stays alive until the raise ends;
// the fourth first hears the next raise.
TEST(ConcurrentEvent, ARemovalFromAnotherThreadDuringARaiseSkipsTheListenerAndKeepsItAlive) {
  ConcurrentEvent<int> event;
  std::mutex m;
  std::condition_variable cv;
  bool inRaise = false, changed = false;
  std::atomic<bool> thirdFreed{false};
  std::atomic<bool> freedWhileRaising{true};
  std::vector<std::string> calls;  // main thread only

  Subscription first = event.Subscribe([&](int v) {
    calls.push_back("first " + std::to_string(v));
    if (v != 1) return;
    std::unique_lock lock(m);
    inRaise = true;
    cv.notify_all();
    cv.wait(lock, [&] { return changed; });
    freedWhileRaising = thirdFreed.load();
  });
  Subscription second = event.Subscribe([&](int v) { calls.push_back("second " + std::to_string(v)); });
  auto flag = std::make_shared<FreedFlag>(&thirdFreed);
  Subscription third =
      event.Subscribe([&calls, flag](int v) { calls.push_back("third " + std::to_string(v)); });
  flag.reset();  // the listener holds the only reference now
  Subscription fourth;

  std::thread other([&] {
    std::unique_lock lock(m);
    cv.wait(lock, [&] { return inRaise; });
    third.Unsubscribe();
    fourth = event.Subscribe([&calls](int v) { calls.push_back("fourth " + std::to_string(v)); });
    changed = true;
    cv.notify_all();
  });
  event.Invoke(1);
  other.join();
  EXPECT_FALSE(freedWhileRaising.load()) << "the raise keeps a removed listener alive";
  EXPECT_TRUE(thirdFreed.load()) << "and lets it go when it ends";
  event.Invoke(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"first 1", "second 1", "first 2", "second 2", "fourth 2"}));
}

// Many threads subscribe and unsubscribe listeners that own heap state while one thread raises.
TEST(ConcurrentEvent, ListenersComeAndGoOnManyThreadsWhileOneRaises) {
  ConcurrentEvent<int> event;
  std::atomic<int> running{4};
  std::atomic<long> calls{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < 300; ++round) {
        auto owned = std::make_shared<std::string>(std::to_string(t * 1000 + round));
        Subscription a = event.Subscribe([&calls, owned](int) { calls += owned->empty() ? 0 : 1; });
        Subscription b = event.Subscribe([&calls, owned](int) { calls += owned->size() > 0 ? 1 : 0; });
        a.Unsubscribe();
      }
      --running;
    });
  }
  int raises = 0;
  while (running.load() > 0) {
    event.Invoke(raises++);
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(event.ListenerCount(), 0u);
  calls = 0;
  event.Invoke(0);
  EXPECT_EQ(calls.load(), 0);
}

}  // namespace
