#include "foundation/threading/AsyncCaller.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

#include "ThreadingFixture.h"

namespace {

class AsyncCallerTest : public ThreadingTest {
 protected:
  AsyncCaller Make(bool autoCall = true) {
    return AsyncCaller(autoCall, _runtime->Routines(), _runtime->Pool());
  }
  // Main-thread record of what ran, with the clock time.
  void Mark(const std::string& what) { marks.push_back(what + "@" + std::to_string(NowMs())); }
  std::vector<std::string> marks;
};

// Waits (bounded, no sleep) until `count` workers are inside at the same time.
bool MeetTogether(std::atomic<int>& inside, int count) {
  inside.fetch_add(1);
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (inside.load() < count) {
    if (std::chrono::steady_clock::now() > giveUp) return false;
    std::this_thread::yield();
  }
  return true;
}

TEST_F(AsyncCallerTest, NullActionsReturnTheCallerAndQueueNothing) {
  AsyncCaller caller = Make();
  std::function<void()> none;
  EXPECT_EQ(&caller.Append(none, true), &caller);
  EXPECT_EQ(&caller.Join(none, false), &caller);
  EXPECT_EQ(caller.QueuedGroupCount(), 0u);
  EXPECT_FALSE(caller.IsActive());
}

TEST_F(AsyncCallerTest, TwoMainThreadActionsAreTwoGroupsEachAfterItsOwnPause) {
  AsyncCaller caller = Make();
  caller.Append([&] { Mark("a"); }, true).Append([&] { Mark("b"); }, true);
  EXPECT_EQ(caller.QueuedGroupCount(), 2u);  // the runner takes "a" only after its pause
  for (int i = 0; i < 10; ++i) Frame(5);     // frames at 0, 5, 10, ... ms
  // "a" after 10 ms; "b" after its own 10 ms counted from when "a" was done.
  EXPECT_EQ(marks, (std::vector<std::string>{"a@10", "b@20"}));
  EXPECT_FALSE(caller.IsActive());
}

TEST_F(AsyncCallerTest, AppendThenJoinWorkerActionsRunTogetherOffTheMainThread) {
  AsyncCaller caller = Make();
  std::atomic<int> inside{0};
  std::atomic<bool> together1{false}, together2{false};
  std::atomic<bool> offMain{true};
  const auto mainId = std::this_thread::get_id();
  caller
      .Append(
          [&] {
            together1 = MeetTogether(inside, 2);
            offMain = offMain && std::this_thread::get_id() != mainId;
          },
          false)
      .Join(
          [&] {
            together2 = MeetTogether(inside, 2);
            offMain = offMain && std::this_thread::get_id() != mainId;
          },
          false)
      .Append([&] { Mark("after"); }, true);
  EXPECT_EQ(caller.QueuedGroupCount(), 2u);
  ASSERT_TRUE(FramesUntil([&] { return !marks.empty(); }));
  EXPECT_TRUE(together1);
  EXPECT_TRUE(together2);
  EXPECT_TRUE(offMain);
}

TEST_F(AsyncCallerTest, JoinStartsANewGroupWhenNothingWaitsOrTheLastGroupIsMainThread) {
  AsyncCaller caller = Make(false);
  caller.Join([] {}, false);  // nothing waits: a new group
  EXPECT_EQ(caller.QueuedGroupCount(), 1u);
  caller.Append([] {}, true);
  caller.Join([] {}, false);  // the last group is a main-thread group: a new group
  EXPECT_EQ(caller.QueuedGroupCount(), 3u);
  caller.Join([] {}, false);  // joins the waiting worker group
  EXPECT_EQ(caller.QueuedGroupCount(), 3u);
}

TEST_F(AsyncCallerTest, JoinAfterTheLastGroupWasTakenStartsANewGroup) {
  AsyncCaller caller = Make();
  caller.Append([&] { Mark("main"); }, true);
  for (int i = 0; i < 3; ++i) Frame(5);  // at 10 ms the runner takes the group and runs it
  ASSERT_EQ(marks.size(), 1u);
  caller.Join([&] {}, false);
  EXPECT_EQ(caller.QueuedGroupCount(), 1u);
}

TEST_F(AsyncCallerTest, ClearQueueOfAnOwnerDropsOnlyItsWaitingGroups) {
  AsyncCaller caller = Make();
  const uint64_t mine = AsyncCaller::NewOwnerTag();
  const uint64_t other = AsyncCaller::NewOwnerTag();
  EXPECT_NE(mine, other);
  caller.Append([&] { Mark("mine 1"); }, true, mine)
      .Append([&] { Mark("other"); }, true, other)
      .Append([&] { Mark("nobody's"); }, true)
      .Append([&] { Mark("mine 2"); }, true, mine);
  caller.ClearQueue(mine);
  EXPECT_EQ(caller.QueuedGroupCount(), 2u);
  caller.Join([] {}, false);  // the last group went: a join starts a group of its own
  EXPECT_EQ(caller.QueuedGroupCount(), 3u);
  caller.Append([&] { Mark("mine 3"); }, true, mine);
  ASSERT_TRUE(FramesUntil([&] { return marks.size() == 3; }));
  std::vector<std::string> names;
  for (const std::string& m : marks) names.push_back(m.substr(0, m.find('@')));
  EXPECT_EQ(names, (std::vector<std::string>{"other", "nobody's", "mine 3"}));
}

TEST_F(AsyncCallerTest, ClearQueueWhileAGroupRunsLetsItFinishAndDropsOnlyTheWaitingOnes) {
  AsyncCaller caller = Make();
  std::atomic<bool> release{false};
  std::atomic<bool> workerDone{false};
  caller.Append(
      [&] {
        while (!release) std::this_thread::yield();
        workerDone = true;
      },
      false);
  caller.Append([&] { Mark("dropped"); }, true);
  ASSERT_TRUE(FramesUntil([&] { return caller.QueuedGroupCount() == 1; }));  // the worker group was taken
  caller.ClearQueue();
  caller.Append([&] { Mark("queued after clear"); }, true);
  release = true;
  ASSERT_TRUE(FramesUntil([&] { return !marks.empty(); }));
  EXPECT_TRUE(workerDone);
  ASSERT_EQ(marks.size(), 1u);
  EXPECT_EQ(marks[0].substr(0, marks[0].find('@')), "queued after clear");
}

// A level's teardown drops its save queue while a worker group may still be writing through the
// progress store, which goes right after: the caller must not return before that group ended.
TEST_F(AsyncCallerTest, ARunningWorkerGroupHasEndedWhenTheCallerIsGone) {
  std::atomic<bool> taken{false};
  std::atomic<bool> release{false};
  std::atomic<bool> done{false};
  {
    auto caller = std::make_unique<AsyncCaller>(true, _runtime->Routines(), _runtime->Pool());
    caller->Append(
        [&] {
          taken = true;
          while (!release) std::this_thread::yield();
          // Still busy for a while after the release, as a file write would be.
          const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(30);
          while (std::chrono::steady_clock::now() < until) std::this_thread::yield();
          done = true;
        },
        false);
    caller->Append([&] { Mark("never"); }, true);
    ASSERT_TRUE(FramesUntil([&] { return taken.load(); }));
    release = true;
    caller.reset();
    EXPECT_TRUE(done) << "the caller returned while its worker group was still running";
  }
  for (int i = 0; i < 5; ++i) Frame(10);
  EXPECT_TRUE(marks.empty()) << "a waiting group ran after its caller was gone";
}

TEST_F(AsyncCallerTest, ThrowingActionsAreLoggedAndTheNextGroupStillRuns) {
  AsyncCaller caller = Make();
  caller.Append([] { throw std::runtime_error("disk full"); }, true);
  caller.Append([] { throw std::logic_error("first worker"); }, false)
      .Join([] { throw std::logic_error("second worker"); }, false);
  caller.Append([&] { Mark("next"); }, true);
  ASSERT_TRUE(FramesUntil([&] { return !marks.empty(); }));
  std::vector<std::string> errors;
  for (const std::string& line : Log()) {
    if (line.rfind("AsyncCaller error: ", 0) == 0) errors.push_back(line);
  }
  EXPECT_EQ(errors, (std::vector<std::string>{"AsyncCaller error: std::runtime_error: disk full",
                                              "AsyncCaller error: std::logic_error: first worker"}));
}

TEST_F(AsyncCallerTest, StartCallWhileARunnerIsActiveDoesNothing) {
  AsyncCaller caller = Make(false);
  caller.Append([&] { Mark("a"); }, true).Append([&] { Mark("b"); }, true);
  caller.StartCall();
  EXPECT_TRUE(caller.IsActive());
  Frame(5);
  caller.StartCall();  // active: no second runner
  for (int i = 0; i < 6; ++i) Frame(5);
  EXPECT_EQ(marks, (std::vector<std::string>{"a@10"}));  // without AutoCall one group per start
  EXPECT_FALSE(caller.IsActive());
  caller.StartCall();
  for (int i = 0; i < 3; ++i) Frame(5);
  ASSERT_EQ(marks.size(), 2u);
  EXPECT_EQ(marks[1].substr(0, 2), "b@");
}

TEST_F(AsyncCallerTest, StoppedRunnerDoesNotLeaveTheCallerActiveForEver) {
  AsyncCaller caller = Make();
  caller.Append([&] { Mark("waiting"); }, true);
  EXPECT_TRUE(caller.IsActive());
  _runtime->Routines().StopAll();
  EXPECT_FALSE(caller.IsActive());
  caller.Append([&] { Mark("runs"); }, true);
  for (int i = 0; i < 5; ++i) Frame(5);
  ASSERT_EQ(marks.size(), 2u);  // the old group waited in the queue and runs first
  EXPECT_EQ(marks[1].substr(0, 4), "runs");
}

TEST_F(AsyncCallerTest, MainThreadJoinOntoAWaitingWorkerGroupStaysOnTheMainThread) {
  AsyncCaller caller = Make();
  caller.Append([] {}, false);
#ifdef NDEBUG
  std::thread::id ranOn;
  caller.Join(
      [&] {
        ranOn = std::this_thread::get_id();
        Mark("main");
      },
      true);
  EXPECT_EQ(caller.QueuedGroupCount(), 2u);
  ASSERT_TRUE(FramesUntil([&] { return !marks.empty(); }));
  EXPECT_EQ(ranOn, std::this_thread::get_id());
#else
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(caller.Join([] {}, true), "cannot join a worker group");
#endif
}

}  // namespace
