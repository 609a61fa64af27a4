// The magnifier's searches on the level's own queue and the game's real pool while the player
// picks tiles: the worker reads only its copies (ThreadSanitizer watches the board).
#include <gtest/gtest.h>

#include <chrono>

#include "tests/level/game/GameFixture.h"

namespace {

class MagnifierThreads : public GameFixture {
 protected:
  GameManager::Deps LevelDeps() override {
    GameManager::Deps deps = GameFixture::LevelDeps();
    deps.hintWorker = nullptr;  // the level's own search queue
    return deps;
  }
  // Frames until the queue is empty, for at most a minute of real time.
  void Settle() {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while ((level->FoundMoverQueue().IsActive() || level->FoundMoverQueue().QueuedGroupCount() > 0) &&
           std::chrono::steady_clock::now() < giveUp)
      Frame();
  }
};

TEST_F(MagnifierThreads, SearchesRunOnWorkersWhileTilesArePicked) {
  ASSERT_TRUE(Start(0));
  ASSERT_TRUE(RunUntil(GameManager::State::Playing));
  int taps = 0;
  while (taps < 12 && level->GetState() == GameManager::State::Playing) {
    CellItem* v = Choose(true);
    if (!v) break;
    Tap(v);  // each step queues a new search while the last may still run
    ++taps;
  }
  ASSERT_GT(taps, 3);
  Settle();
  EXPECT_FALSE(level->FoundMoverQueue().IsActive());
  if (level->GetState() == GameManager::State::Playing) {
    Run(0.1f);
    EXPECT_TRUE(level->IsMagnifier()) << "the latest search's move is shown";
    EXPECT_GT(level->MagnifierCall(), taps);
  }
}

}  // namespace
