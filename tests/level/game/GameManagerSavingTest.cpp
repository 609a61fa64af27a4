// The level controller with the progress store: levels played by taps are saved step by step, a game
// started again carries on the unfinished board, wins move the game on, and a loss leaves no
// board behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <tuple>

#include "engine/core/Runtime.h"
#include "foundation/data/files/FileManagerDesktop.h"
#include "progression/chapters/ChapterManager.h"
#include "level/end/GameWinWindow.h"
#include "shell/windows/WindowsManager.h"
#include "tests/level/game/GameFixture.h"
#include "tests/progression/ProgressFixture.h"

namespace {

namespace fs = std::filesystem;
using progress_test::TempFolder;

class SavingGame : public GameFixture {
 protected:
  // The window closes and the game starts again, into the level a new game plays.
  void QuitAndStartAgain() {
    level.reset();
    tweens.KillAll();
    world.Boot();
    MakeLevel();
    ASSERT_TRUE(Start(world.store->GetNewGameLevel(), false));
    ASSERT_TRUE(RunUntil(GameManager::State::Playing));
  }
  void WinAndGoOn() {
    Play(true);
    ASSERT_EQ(level->GetState(), GameManager::State::Won);
    for (float t = 0; t < 10 && !level->PanelButton(); t += kDt) Frame();
    SettleSaves();
    ASSERT_NE(level->PanelButton(), nullptr);
    level->PanelButton()->Press();
    Frame();
    ASSERT_TRUE(RunUntil(GameManager::State::Playing));
  }
  // Every tile as (picture, floor, place, space), and the hand's pictures, in a fixed order.
  using Tile = std::tuple<int32_t, int, float, float, int>;
  std::vector<Tile> Tiles() const {
    std::vector<Tile> out;
    for (CellItem* v : level->Renderer().CellItems())
      out.emplace_back(v->Cell->Id, v->Floor, v->Cell->place.x, v->Cell->place.y,
                       static_cast<int>(v->Cell->space));
    std::sort(out.begin(), out.end());
    return out;
  }
  std::vector<int32_t> HandPictures() const {
    std::vector<int32_t> out;
    for (CellItem* v : level->Hand().CellItems()) out.push_back(v->Cell->Id);
    std::sort(out.begin(), out.end());
    return out;
  }

  ProgressManager* store() { return world.store.get(); }
  ChapterManager* chapters() { return world.chapters.get(); }
  FileManagerDesktop& files = world.files;
};

TEST_F(SavingGame, WinsMoveTheGameOnAndAnUnfinishedBoardComesBack) {
  ASSERT_TRUE(Start(store()->GetNewGameLevel(), false));
  ASSERT_TRUE(RunUntil(GameManager::State::Playing));
  EXPECT_EQ(level->LevelIndex(), 0);
  EXPECT_EQ(level->Title(), "Chapter 1 \u00B7 Level 1");
  WinAndGoOn();
  EXPECT_TRUE(store()->GetLevelInfo(0).Completed);
  EXPECT_FALSE(fs::exists(files.GetLevelProgressPath(0)));
  EXPECT_EQ(level->LevelIndex(), 1);
  WinAndGoOn();
  const int secondStars = store()->GetLevelInfo(1).StarCount;
  EXPECT_GE(secondStars, 12);
  EXPECT_EQ(level->LevelIndex(), 2);
  EXPECT_EQ(ProgressManager::GetLevelsCountCompleted(), 2);

  // Halfway through the third level the window closes.
  for (int i = 0; i < 5; ++i) {
    Tap(Choose(i % 2 == 0));
    Run(0.45f);
  }
  ASSERT_GT(level->Hand().TileCount(), 0) << "the test wants tiles in the hand";
  SettleSaves();
  const std::vector<Tile> board = Tiles();
  const std::vector<int32_t> hand = HandPictures();
  const int stars = level->GetStars();
  const int tries = level->LevelInfo().TryNumber;
  EXPECT_TRUE(store()->GetLevelInfo(2).InProgress);
  EXPECT_EQ(ProgressManager::GetLastInProgressLevel(), 2);

  QuitAndStartAgain();
  EXPECT_EQ(level->LevelIndex(), 2);
  EXPECT_FALSE(level->LevelInfo().IsNewGame);
  EXPECT_EQ(Tiles(), board);
  EXPECT_EQ(HandPictures(), hand);
  EXPECT_EQ(level->GetStars(), stars);
  EXPECT_EQ(level->LevelInfo().TryNumber, tries) << "a resumed board is the same try";

  WinAndGoOn();
  EXPECT_EQ(level->LevelIndex(), 3);
  SettleSaves();
  const std::vector<Tile> fourth = Tiles();
  QuitAndStartAgain();
  EXPECT_EQ(level->LevelIndex(), 3) << "the level after the last win";
  EXPECT_EQ(Tiles(), fourth) << "its start was saved too";

  // A level won before shows its best stars.
  ASSERT_TRUE(Start(1, true));
  ASSERT_TRUE(RunUntil(GameManager::State::Playing));
  EXPECT_EQ(level->Title(), "Chapter 1 \u00B7 Level 2");
  EXPECT_EQ(level->BestStars(), secondStars);
  EXPECT_TRUE(level->LevelInfo().IsReplay);
}

TEST_F(SavingGame, ALossLeavesNoBoardAndCountsItsTryOnce) {
  ASSERT_TRUE(Start(8, false));
  ASSERT_TRUE(RunUntil(GameManager::State::Playing));
  EXPECT_EQ(level->LevelInfo().TryNumber, 1);
  // Quick taps: the saves of earlier steps still wait when the hand fills.
  for (int i = 0; i < 40 && level->GetState() == GameManager::State::Playing; ++i) {
    if (CellItem* v = Choose(false)) Tap(v);
  }
  ASSERT_EQ(level->GetState(), GameManager::State::Lost);
  Run(2.5f);
  SettleSaves();
  ASSERT_NE(level->PanelButton(), nullptr);
  EXPECT_FALSE(fs::exists(files.GetLevelProgressPath(8))) << "no board of a lost try comes back";
  const Progress::LevelInfo record = store()->GetLevelInfo(8);
  EXPECT_EQ(record.BeginCount, 0) << "the lost try is not counted";
  EXPECT_EQ(record.SecondChanceShown, 2);
  EXPECT_FALSE(record.Completed);
  level->PanelButton()->Press();
  Frame();
  ASSERT_TRUE(RunUntil(GameManager::State::Playing));
  EXPECT_TRUE(level->LevelInfo().IsNewGame);
  EXPECT_EQ(level->LevelInfo().TryNumber, 1);
  EXPECT_EQ(level->Hand().TileCount(), 0);
}

TEST_F(SavingGame, ALevelOfTheNextChapterWithoutALayoutGetsAGeneratedBoard) {
  for (int i = 0; i < 20; ++i) ASSERT_TRUE(store()->SetLevelInfo(i, 3, true, false, false, 1, 0, 1, 0));
  chapters()->CheckLastChapterCompleted();
  ASSERT_EQ(store()->GetLevelInfo(23).LevelID, 23);
  // Every id up to 89 ships a layout; a server's chapter may name a later one that has not
  // downloaded yet.
  ASSERT_TRUE(store()->SetLevelInfo(23, Progress::LevelInfo(0, 120, 0, false, false, false, 0, 0, 0, 0)));
  ASSERT_EQ(store()->GetLevelInfo(23).LevelID, 120);
  ASSERT_TRUE(Start(store()->GetNewGameLevel() + 3, false));
  ASSERT_TRUE(RunUntil(GameManager::State::Playing));
  EXPECT_EQ(level->Title(), "Chapter 2 \u00B7 Level 4");
  EXPECT_EQ(level->LevelInfo().LevelID, 120);
  EXPECT_GE(level->Renderer().CellItems().size(), 120u) << "a board of the later chapters";
  EXPECT_EQ(level->Renderer().CellItems().size() % 3, 0u);
}

// The rating rule is asked at a win before the win is counted (the rating follows the win after N
// completed levels), and the rating window comes before the win window.
class RatingGame : public SavingGame {
 protected:
  void Decorate(GameManager::Deps& deps) override {
    deps.ratingDue = [this] {
      askedAt.push_back(ProgressManager::GetLevelsCountCompleted());
      return due;
    };
    deps.openRating = [this](std::function<void(bool)> closed) {
      ratingNext = [closed] { closed(true); };
      return true;
    };
  }
  std::vector<int> askedAt;
  bool due = false;
  std::function<void()> ratingNext;
};

TEST_F(RatingGame, TheRatingIsAskedBeforeTheWinCountsAndComesBeforeTheWinWindow) {
  ASSERT_TRUE(Start(world.store->GetNewGameLevel(), false));
  ASSERT_TRUE(RunUntil(GameManager::State::Playing));
  WinAndGoOn();  // not due: the win window as before
  EXPECT_EQ(askedAt, std::vector<int>{0});
  EXPECT_FALSE(ratingNext);
  due = true;
  Play(true);
  ASSERT_EQ(level->GetState(), GameManager::State::Won);
  for (float t = 0; t < 5 && !ratingNext; t += kDt) Frame();
  EXPECT_EQ(askedAt, (std::vector<int>{0, 1}));  // the count before this second win
  EXPECT_EQ(ProgressManager::GetLevelsCountCompleted(), 2);
  ASSERT_TRUE(ratingNext);
  Run(2);
  EXPECT_EQ(level->PanelButton(), nullptr) << "the win window waits for the rating";
  EXPECT_NE(level->Windows().Front(), level->WinWindow());
  ratingNext();
  for (float t = 0; t < 10 && !level->PanelButton(); t += kDt) Frame();
  EXPECT_NE(level->PanelButton(), nullptr);
}

}  // namespace
