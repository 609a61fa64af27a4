// Save jobs on the worker threads against the main thread's reads of the same store, frame after
// frame, as a level in play does (run under ThreadSanitizer by ./check).
#include <gtest/gtest.h>

#include <chrono>

#include "engine/core/Runtime.h"
#include "progression/controllers/MainProgressController.h"
#include "tests/progression/ProgressFixture.h"

namespace {

using namespace progress_test;

TEST_F(ProgressTest, SaveJobsAndMainThreadReadsShareTheStore) {
  auto clock = std::make_unique<engine::ManualClockSource>();
  // The runtime takes the clock over on the next line, so this raw pointer is kept for the loop
  // below, which still has to set the time. It is good as long as the runtime lives.
  engine::ManualClockSource* manual = clock.get();
  engine::Runtime runtime(std::move(clock), engine::Runtime::Options{3});
  Start();
  int notices = 0;
  engine::Subscription sub = ProgressManager::OnUpdateLastLevel.Subscribe([&](int32_t) { ++notices; });
  {
    // The queue runs on the runtime's routines and pool, so it and the controllers built on it
    // live in this inner scope and are gone before runtime.Shutdown().
    AsyncCaller queue(true, runtime.Routines(), runtime.Pool());
    constexpr int kLevels = 3;
    constexpr int kTiles = 30;
    std::vector<std::unique_ptr<MainProgressController>> controllers;
    for (int level = 0; level < kLevels; ++level)
      controllers.push_back(
          std::make_unique<MainProgressController>(*store, chapters, queue, StarsType::MatchingWithoutTimer));
    long long ms = 0;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    int step = 0;
    int64_t reads = 0;
    while (step <= kTiles || queue.IsActive() || queue.QueuedGroupCount() > 0) {
      // Steps 0 to 30 give 31 saves for each of the 3 levels, 93 in all. No new step is taken
      // while 8 or more groups wait; the reads, the tick and the frame go on meanwhile, so the
      // queue can drain.
      if (step <= kTiles && queue.QueuedGroupCount() < 8) {
        for (int level = 0; level < kLevels; ++level) {
          GameLevelInfo info;
          info.Level = level;
          info.StarsCount = step;
          info.TryNumber = 1;
          controllers[static_cast<size_t>(level)]->SaveProgress(info, FakeBoard(kTiles, step).Save(step),
                                                                step == kTiles && level != 1, false);
        }
        ++step;
      }
      // What the screens read while the saves run.
      for (int level = 0; level < kLevels; ++level) {
        reads += store->GetLevelInfo(level, true).StarCount;
        reads += store->LoadProgress(level).Progress;
      }
      reads += store->GetNewGameLevel() + ProgressManager::StarsCount() + store->MaxLevelIndex();
      reads += store->ExistsInProgress() ? 1 : 0;
      store->Tick();
      runtime.Loop().RunFrame();
      manual->Set(static_cast<double>(ms += 5) / 1000.0);
      // The limit is taken from the real clock, since the manual one moves 5 ms a frame whatever
      // the workers do; a stuck queue ends the test instead of looping for good.
      ASSERT_LT(std::chrono::steady_clock::now(), giveUp) << "the saves never ended";
    }
    EXPECT_GT(reads, 0);
  }
  runtime.Shutdown();
  store->Tick();
  EXPECT_TRUE(store->GetLevelInfo(0).Completed);
  EXPECT_TRUE(store->GetLevelInfo(2).Completed);
  // Levels 0 and 2 finished at step 30, so their board files are gone; level 1 was not finished
  // there and keeps its last board.
  EXPECT_FALSE(fs::exists(BoardFile(0)));
  EXPECT_FALSE(fs::exists(BoardFile(2)));
  EXPECT_TRUE(store->GetLevelInfo(1).InProgress);
  EXPECT_EQ(store->LoadProgress(1).StarsCount, 30) << "the last step of the unfinished level";
  EXPECT_EQ(ProgressManager::GetLastFinishedLevel(), 2);
  EXPECT_GE(notices, 1);
}

}  // namespace
