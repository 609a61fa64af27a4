/*
 * Checks a thread pool and the task handles it returns: waiting with and without a time limit,
 * errors kept per task, continuations on the main thread and shutdown. A gate keeps workers busy
 * where a test needs unfinished work, so those tests do not depend on timing. Exceptions thrown in
 * a task show up as a faulted task and not in the waiting thread.
 */
#include "engine/core/ThreadPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/core/MainThreadDispatcher.h"

namespace {

using engine::Task;
using engine::ThreadPool;

// Holds workers until the test opens it.
class Gate {
 public:
  // The flag changes under the lock so that a thread between its check and its sleep cannot miss
  // the wake-up. Nothing closes the gate again, so later Pass calls return at once.
  void Open() {
    {
      std::lock_guard lock(_m);
      _open = true;
    }
    _cv.notify_all();
  }
  void Pass() {
    std::unique_lock lock(_m);
    _cv.wait(lock, [&] { return _open; });
  }

 private:
  std::mutex _m;
  std::condition_variable _cv;
  bool _open = false;
};

TEST(ThreadPool, WaitAllSeesEveryTaskEndAndKeepsErrorsPerTask) {
  ThreadPool pool(3);
  std::atomic<int> done{0};
  std::vector<Task> tasks;
  for (int i = 0; i < 10; ++i) {
    // The index is captured by value because the loop variable changes while tasks wait. Counting
    // comes before the throw, so task 4 is included in the ten.
    tasks.push_back(pool.Run([&done, i] {
      done.fetch_add(1);
      if (i == 4) throw std::runtime_error("task 4 failed");
    }));
  }
  EXPECT_TRUE(Task::WaitAll(tasks));
  EXPECT_EQ(done.load(), 10);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(tasks[i].IsFaulted(), i == 4) << i;
}

TEST(ThreadPool, TimedWaitsRunOutWhileWorkIsHeld) {
  // Two workers are needed: one is stuck at the gate while the other runs the quick task. With a
  // single worker, quick.Wait() would not return.
  ThreadPool pool(2);
  Gate gate;
  Task held = pool.Run([&] { gate.Pass(); });
  Task quick = pool.Run([] {});
  quick.Wait();
  EXPECT_FALSE(held.WaitFor(0.001));
  std::vector<Task> both{quick, held};
  EXPECT_FALSE(Task::WaitAll(both, 0.001));
  gate.Open();
  EXPECT_TRUE(Task::WaitAll(both, 30.0));
  EXPECT_TRUE(held.IsDone());
}

TEST(ThreadPool, ContinuationRunsOnTheMainThreadAtTheNextDrain) {
  engine::MainThreadDispatcher dispatcher;
  ThreadPool pool(2);
  const std::thread::id mainId = std::this_thread::get_id();
  std::thread::id workerId, continuationId;
  bool faulted = false;
  Task task = pool.Run([&] {
    workerId = std::this_thread::get_id();
    throw std::runtime_error("worker failed");
  });
  std::atomic<bool> continued{false};
  // The handler receives the ended task and can read its fault state; the thread ids stored on
  // both sides are compared afterwards.
  task.ContinueOnMainThread(dispatcher, [&](const Task& t) {
    continuationId = std::this_thread::get_id();
    faulted = t.IsFaulted();
    continued = true;
  });
  task.Wait();
  // The continuation is queued by the worker right after the task ends; poll a bounded number of frames.
  for (int frame = 0; frame < 100000 && !continued; ++frame) dispatcher.Drain();
  ASSERT_TRUE(continued);
  EXPECT_NE(workerId, mainId);
  EXPECT_EQ(continuationId, mainId);
  EXPECT_TRUE(faulted);

  // Continuing a task that has already ended still goes through the dispatcher.
  bool late = false;
  task.ContinueOnMainThread(dispatcher, [&](const Task&) { late = true; });
  EXPECT_FALSE(late);
  dispatcher.Drain();
  EXPECT_TRUE(late);
}

TEST(ThreadPool, ShutdownFinishesQueuedWorkThenRefusesNewWork) {
  std::atomic<int> done{0};
  ThreadPool pool(1);
  Gate gate;
  // Holds the only worker, so the five tasks below are still queued when they are posted.
  pool.Run([&] { gate.Pass(); });
  for (int i = 0; i < 5; ++i) pool.Run([&] { done.fetch_add(1); });
  // Must come before Shutdown, which waits for the queued work and would otherwise block on the
  // closed gate.
  gate.Open();
  pool.Shutdown();
  EXPECT_EQ(done.load(), 5);
  // A refused task comes back already ended and faulted, so waiting on it cannot hang. Adding 100
  // would make an unwanted run obvious in the count.
  Task refused = pool.Run([&] { done.fetch_add(100); });
  EXPECT_TRUE(refused.IsDone());
  EXPECT_TRUE(refused.IsFaulted());
  EXPECT_EQ(done.load(), 5);
}

}  // namespace
