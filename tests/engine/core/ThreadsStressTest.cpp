/*
 * Puts load on the dispatcher and the thread pool from several threads at once and checks that no
 * work is lost or run twice. In the first test each posted action has its own counter, raised only
 * while the main thread drains, so the counters need no lock. The second test counts tasks
 * submitted to one pool by four threads.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "engine/core/MainThreadDispatcher.h"
#include "engine/core/ThreadPool.h"

namespace {

using engine::MainThreadDispatcher;
using engine::Task;
using engine::ThreadPool;

TEST(ThreadsStress, PoolTasksAndForeignThreadsPostToTheDispatcherWithoutLossOrDuplicates) {
  MainThreadDispatcher dispatcher;
  ThreadPool pool(4);
  constexpr int kThreads = 6;
  constexpr int kPerThread = 4000;
  constexpr int kTasks = 200;
  // Producer actions use slots 0 to 23999 and task continuations 24000 to 24199; thread 2 with i =
  // 5 gets 2 * 4000 + 5 = 8005.
  std::vector<int> counts(kThreads * kPerThread + kTasks, 0);  // touched on the main thread only
  std::atomic<int> producersDone{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kPerThread; ++i) {
        const int id = t * kPerThread + i;
        MainThreadDispatcher::InvokeOnInstance([&counts, id] { ++counts[id]; });
      }
      producersDone.fetch_add(1);
    });
  }
  std::vector<Task> tasks;
  for (int k = 0; k < kTasks; ++k) {
    const int id = kThreads * kPerThread + k;
    Task task = pool.Run([] {});
    task.ContinueOnMainThread(dispatcher, [&counts, id](const Task&) { ++counts[id]; });
    tasks.push_back(task);
  }
  while (producersDone.load() < kThreads || !Task::WaitAll(tasks, 0.0)) dispatcher.Drain();
  for (std::thread& t : threads) t.join();
  // Continuations are queued by the worker after the task is seen done; bounded polling.
  for (int frame = 0; frame < 1000000; ++frame) {
    dispatcher.Drain();
    // An empty queue alone proves nothing, since a worker may not have queued its continuation
    // yet, so the loop also wants every counter at 1.
    if (dispatcher.PendingCount() == 0) {
      bool all = true;
      for (int c : counts) all = all && c == 1;
      if (all) break;
    }
  }
  // A 0 here means a lost action and a 2 a duplicate; the message gives its slot.
  for (size_t i = 0; i < counts.size(); ++i) ASSERT_EQ(counts[i], 1) << "action " << i;
}

TEST(ThreadsStress, ManyTasksFromSeveralThreadsAllEnd) {
  ThreadPool pool(3);
  std::atomic<int> ran{0};
  std::vector<std::thread> submitters;
  std::vector<std::vector<Task>> tasks(4);
  for (int s = 0; s < 4; ++s) {
    submitters.emplace_back([&, s] {
      // Each submitter appends to its own inner vector and the outer one keeps its size, so the
      // handles need no lock.
      for (int i = 0; i < 500; ++i) tasks[s].push_back(pool.Run([&] { ran.fetch_add(1); }));
    });
  }
  // The vectors may be read only after the submitters have finished filling them.
  for (std::thread& t : submitters) t.join();
  for (auto& set : tasks) EXPECT_TRUE(Task::WaitAll(set));
  EXPECT_EQ(ran.load(), 2000);
  pool.Shutdown();
}

}  // namespace
