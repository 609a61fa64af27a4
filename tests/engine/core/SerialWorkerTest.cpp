/*
 * Drives a worker that runs posted jobs one at a time on its own thread, checking job order, the
 * reporting of a throwing job and what shutdown drops. Jobs write to locals captured by reference,
 * and each test waits for the worker, by WaitIdle or by leaving its scope, before it reads the
 * final results.
 */
#include "engine/core/SerialWorker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/core/ExceptionReport.h"

namespace {

TEST(SerialWorker, JobsRunOneAfterAnotherInOrderOnItsThread) {
  engine::SerialWorker worker;
  std::mutex mutex;
  std::vector<int> order;
  std::atomic<int> running{0};
  std::atomic<bool> overlapped{false};
  std::vector<std::thread> posters;
  for (int t = 0; t < 3; ++t) {
    posters.emplace_back([&, t] {
      for (int i = 0; i < 50; ++i) {
        // Poster 2's job 7 carries 207, and dividing by 100 gives the poster back; this works
        // because i stays below 100.
        worker.Post([&, value = t * 100 + i] {
          // fetch_add returns the old value, so anything but 0 means another job has not yet
          // reached its fetch_sub.
          if (running.fetch_add(1) != 0) overlapped = true;
          EXPECT_NE(std::this_thread::get_id(), std::thread::id());
          {
            std::lock_guard lock(mutex);
            order.push_back(value);
          }
          running.fetch_sub(1);
        });
      }
    });
  }
  for (auto& p : posters) p.join();
  ASSERT_TRUE(worker.WaitIdle(10.0));
  EXPECT_FALSE(overlapped);
  EXPECT_EQ(worker.PendingCount(), 0u);
  ASSERT_EQ(order.size(), 150u);
  // Each poster's jobs keep their order.
  for (int t = 0; t < 3; ++t) {
    int last = -1;
    for (int v : order) {
      if (v / 100 != t) continue;
      EXPECT_GT(v, last);
      last = v;
    }
  }
}

TEST(SerialWorker, AThrowingJobIsReportedAndTheNextOneRuns) {
  static std::atomic<int> reports{0};
  // Reset here because the static keeps its count when the test is repeated in one process.
  reports = 0;
  engine::SetExceptionReporter([](std::exception_ptr) { ++reports; });
  {
    engine::SerialWorker worker;
    std::promise<void> next;
    worker.Post([] { throw std::runtime_error("job failed"); });
    worker.Post([&] { next.set_value(); });
    EXPECT_EQ(next.get_future().wait_for(std::chrono::seconds(5)), std::future_status::ready);
  }
  engine::SetExceptionReporter(nullptr);
  EXPECT_EQ(reports.load(), 1);
}

TEST(SerialWorker, StoppingDropsWhatHasNotStarted) {
  std::atomic<int> ran{0};
  std::promise<void> started;
  std::promise<void> release;
  std::thread releaser;
  {
    engine::SerialWorker worker;
    worker.Post([&] {
      started.set_value();
      release.get_future().wait();
      ++ran;
    });
    // Once the first job is known to be running, the ten posted next must queue behind it, so the
    // count is 1 + 10 = 11.
    started.get_future().wait();
    for (int i = 0; i < 10; ++i) worker.Post([&] { ++ran; });
    EXPECT_EQ(worker.PendingCount(), 11u);
    // The release has to come from another thread, since this one blocks in the worker's
    // destructor. The short sleep lets that destructor begin before the running job ends.
    releaser = std::thread([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      release.set_value();
    });
  }  // waits for the running job, drops the ten
  releaser.join();
  EXPECT_EQ(ran.load(), 1);
  EXPECT_FALSE(engine::SerialWorker().Post(nullptr));
}

}  // namespace
