// The two menu-side transitions: their steps, the lock they hold, the re-entry guard.
#include "tests/shell/flow/FlowFixture.h"

namespace flow_test {
namespace {

using Flow = FlowFixture;

// Comparing the whole log fixes the order of the steps. Both hides are logged before either is
// done, so page and menu leave together, and the level starts once both have ended and the banner
// is on.
TEST_F(Flow, IntoALevelTheMenuGoesTheLevelStartsAndItsViewShowsUnderOneLock) {
  flow->LoadLevelFromMenu(4, Placement::game_start, Placement::main, false, GameMode::Simple, true);
  EXPECT_EQ(Settle(), 1) << "one hold for the whole transition";
  EXPECT_EQ(screen.LockCount(), 0);
  EXPECT_EQ(log, (Lines{"page hide", "menu hide", "page hide done", "menu hide done", "banner on",
                        "start 4 game_start/main"}));
  EXPECT_TRUE(gameView->IsShown);
  EXPECT_FALSE(flow->LoadingGame());
}

TEST_F(Flow, TwoPlayersDoNotWantTheBanner) {
  flow->LoadLevelFromMenu(-1, Placement::two_players, Placement::main, true, GameMode::TwoPlayers, false);
  Settle();
  // The two searches belong together: the first shows that the banner was put off, the second that
  // it was not on at some other moment of the transition.
  EXPECT_NE(std::find(log.begin(), log.end(), "banner off"), log.end());
  EXPECT_EQ(std::find(log.begin(), log.end(), "banner on"), log.end());
}

TEST_F(Flow, ASecondStartWaitsUntilTheFirstHasTakenTheLock) {
  flow->LoadLevelFromMenu(0, Placement::main, Placement::main, true, GameMode::Simple, false);
  // No frame runs between the two calls, so the first has not taken the lock yet and the loading
  // flag alone can turn the second away.
  engine::Sequence again =
      flow->LoadLevelFromMenu(0, Placement::main, Placement::main, true, GameMode::Simple, false);
  EXPECT_EQ(again.Duration(), 0) << "a double tap in one frame starts nothing more";
  EXPECT_TRUE(flow->LoadingGame());
  // Stops on the first frame that holds the lock, so the checks below see the moment the flag
  // hands over to it.
  for (int i = 0; i < 5 && screen.LockCount() == 0; ++i) Frame();
  ASSERT_EQ(screen.LockCount(), 1) << "the first has taken the lock";
  EXPECT_FALSE(flow->LoadingGame());
  Settle();
  EXPECT_EQ(game.starts, 1);
}

TEST_F(Flow, AStartKilledBeforeItTookTheLockLetsTheNextOneGo) {
  engine::Sequence first =
      flow->LoadLevelFromMenu(0, Placement::main, Placement::main, true, GameMode::Simple, false);
  // The lock was not taken yet, so its release cannot be what clears the flag. A flag left set
  // would refuse the start below.
  first.Kill();
  Frame();
  EXPECT_FALSE(flow->LoadingGame());
  EXPECT_EQ(screen.LockCount(), 0);
  flow->LoadLevelFromMenu(2, Placement::main, Placement::main, true, GameMode::Simple, false);
  Settle();
  EXPECT_EQ(game.starts, 1);
}

TEST_F(Flow, ATransitionKilledHalfWayGivesTheLockBack) {
  engine::Sequence into =
      flow->LoadLevelFromMenu(0, Placement::main, Placement::main, true, GameMode::Simple, false);
  for (int i = 0; i < 10; ++i) Frame();
  EXPECT_EQ(screen.LockCount(), 1);
  into.Kill();
  // No frame runs after the kill, so the lock has to be released inside Kill() itself.
  EXPECT_EQ(screen.LockCount(), 0);
  EXPECT_TRUE(back.Stoppers() == 0);
}

TEST_F(Flow, BackFromALevelDisposesItHidesItsViewAndShowsTheMenuAndThePage) {
  flow->LoadLevelFromMenu(0, Placement::main, Placement::main, true, GameMode::Simple, false);
  Settle();
  log.clear();
  flow->FromGameToMenu(false);
  EXPECT_EQ(Settle(), 1);
  // Level, menu and page start together. The banner goes off once the level is disposed, while the
  // other two are still moving.
  EXPECT_EQ(log, (Lines{"dispose", "menu show", "page show", "dispose done", "banner off", "menu show done",
                        "page show done"}));
  EXPECT_FALSE(gameView->IsShown);
  EXPECT_EQ(screen.LockCount(), 0);
}

TEST_F(Flow, BackFastToATabDisposesAtOnceAndSwitchesSilently) {
  flow->LoadLevelFromMenu(0, Placement::main, Placement::main, true, GameMode::Simple, false);
  Settle();
  log.clear();
  flow->FromGameToMenu(true, TabBar::Home);
  Settle();
  // The silent switch to the tab stands in place of the page show, and the fast disposal logs no
  // separate end.
  EXPECT_EQ(log, (Lines{"menu show", "silent 2", "dispose fast", "banner off", "menu show done"}));
}

TEST_F(Flow, FromTheMenuItselfOnlyTheWindowsCloseAndThePageShows) {
  flow->FromGameToMenu(false);
  Settle();
  EXPECT_EQ(log, (Lines{"page show", "page show done"})) << "no banner, no level";
  log.clear();
  flow->FromGameToMenu(false, TabBar::Levels);
  Settle();
  // With a tab given, the click on it is the whole effect, and the page show is not logged.
  EXPECT_EQ(log, (Lines{"click 3"}));
}

}  // namespace
}  // namespace flow_test
