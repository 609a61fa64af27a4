// Week writes on the save queue's workers against the main thread, which keeps changing and
// reading the live week and writes it itself now and then, frame after frame, as challenge
// levels in play do (run under ThreadSanitizer by ./check).
#include <gtest/gtest.h>

#include <chrono>

#include "engine/core/Runtime.h"
#include "progression/controllers/WeeklyProgressController.h"
#include "tests/progression/WeeklyFixture.h"

namespace {

using namespace weekly_test;

class WeeklyThreadsTest : public WeeklyTest {};

TEST_F(WeeklyThreadsTest, WeekWritesAndMainThreadUseShareNoRecord) {
  auto clock = std::make_unique<engine::ManualClockSource>();
  // The runtime takes ownership of the clock; this pointer stays usable for moving time while the
  // runtime lives.
  engine::ManualClockSource* manual = clock.get();
  engine::Runtime runtime(std::move(clock), engine::Runtime::Options{3});
  ChallengeController& c = StartChallenge();
  {
    // The queue uses the runtime's routines and pool, so this block ends it before Shutdown. The
    // controllers refer to the queue and are declared after it, so they go first.
    AsyncCaller queue(true, runtime.Routines(), runtime.Pool());
    std::vector<std::unique_ptr<Progress::WeeklyProgressController>> levels;
    for (int i = 0; i < 3; ++i)
      levels.push_back(std::make_unique<Progress::WeeklyProgressController>(c, queue, nullptr,
                                                                            StarsType::MatchingWithoutTimer));
    long long ms = 0;
    int64_t reads = 0;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    constexpr int kSteps = 60;
    // Steps 0 to 60 save; later rounds only run frames until nothing is active or queued, so the
    // file is final when it is read.
    for (int step = 0; step <= kSteps || queue.IsActive() || queue.QueuedGroupCount() > 0; ++step) {
      if (step <= kSteps) {
        for (int i = 0; i < 3; ++i) {
          GameLevelInfo info;
          info.LevelID = Current().Get(2, i).LevelID;
          info.Level = Current().CombineID(info.LevelID);
          info.StarsCount = step;
          info.TryNumber = 1;
          info.SecondChanceShown = step;
          levels[static_cast<size_t>(i)]->SaveProgress(info, FakeBoard(12, step % 12).Save(step),
                                                       step == kSteps && i != 1, false);
        }
        // At steps 0, 7 and so on to 56 the main thread writes the same week file that queued
        // writes target.
        if (step % 7 == 0) {
          ASSERT_TRUE(c.ResaveWeek());
        }
        // Changes the live week directly, with no save of its own. The last flip, at step 55,
        // reaches the file through the saves that follow.
        if (step % 11 == 0) Current().Week()->RewardTaked = !Current().Week()->RewardTaked;
      }
      reads += c.GetLevelToLoad() + ChallengeController::StarsCount() + Current().TodayCompletedLevelsCount();
      reads += Current().GetLevelInfoByFullKey(c.GetLevelToLoad()).StarCount;
      runtime.Loop().RunFrame();
      manual->Set(static_cast<double>(ms += 5) / 1000.0);
      // Real time, not the manual clock, so a stuck queue fails the test instead of hanging it.
      ASSERT_LT(std::chrono::steady_clock::now(), giveUp) << "the writes never ended";
    }
    EXPECT_NE(reads, 0);
  }
  runtime.Shutdown();
  // What is on disk is the live week as it ended.
  std::unique_ptr<WeekData> disk = WeekOnDisk(Current().Key());
  ASSERT_NE(disk, nullptr);
  // A copy, whose valid marks are cleared because the week read from disk comes without them.
  // Equality then shows that no older write landed last.
  WeekData live = *Current().Week();
  for (DayData& day : live.Days())
    for (Progress::LevelInfo& slot : day.Levels()) slot.Valid = false;
  EXPECT_EQ(*disk, live);
  EXPECT_TRUE(live.Get(2, 0).Completed);
  EXPECT_TRUE(live.Get(2, 1).InProgress);
  EXPECT_EQ(live.Get(2, 1).SecondChanceShown, 60);
}

}  // namespace
