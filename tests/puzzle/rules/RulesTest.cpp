#include <gtest/gtest.h>

#include "foundation/device/lifecycle/ApplicationSignals.h"
#include "tests/puzzle/rules/RulesFixture.h"

namespace {

// The stars of each mode for one pick script: two pairs, then the two triples one right after
// the other (a combo), then a pick without a triple and the third triple.
struct StarsCase {
  StarsType type;
  std::vector<int> starsAfterTriple;  // the host's stars after each of the three triples
  bool comboFed;
};

class StarsTable : public ::testing::TestWithParam<StarsCase> {};

TEST_P(StarsTable, TriplesComboAndBreak) {
  const StarsCase& c = GetParam();
  RulesFixture f;
  f.Start(Row({0, 0, 0, 1, 1, 1, 2, 2, 2, 3}), c.type);
  std::vector<int> stars;
  for (int id : {0, 0, 1, 1}) f.PickId(id);
  f.PickId(0);
  stars.push_back(f.host.stars);
  f.PickId(1);
  stars.push_back(f.host.stars);
  for (int i = 0; i < 3; ++i) f.PickId(2);  // the first of these completes nothing
  stars.push_back(f.host.stars);
  EXPECT_EQ(stars, c.starsAfterTriple);
  if (!c.comboFed) {
    EXPECT_EQ(f.rules->Strike().StrikePower, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Modes, StarsTable,
    ::testing::Values(
        // 3, then 6 at power 2, then the pick without a triple breaks the combo: 3 again.
        StarsCase{StarsType::MatchingWithoutTimer, {3, 9, 12}, true},
        // 3 x max(power, 1) with the power before the triple; picks do not break the timed combo.
        StarsCase{StarsType::MatchingWithTimer, {3, 15, 27}, true},
        StarsCase{StarsType::SimpleTimer, {0, 0, 0}, true},
        StarsCase{StarsType::None, {0, 0, 0}, false}));

TEST(Rules, FillingPickFailsBeforeTheStepAndDoesNotWin) {
  RulesFixture f;
  f.Start(Row({0, 1, 2, 3, 4, 5, 6, 7, 8}));
  for (int id = 0; id < 7; ++id) f.PickId(id);
  EXPECT_EQ(f.Count("failed"), 0u) << "seven tiles in an eight-cell hand";
  f.events.clear();
  f.PickId(7);
  EXPECT_EQ(f.events, (std::vector<std::string>{"failed", "step"}));
  // A full hand takes no more taps.
  f.PickId(8);
  EXPECT_EQ(f.hand->TileCount(), 8);
}

TEST(Rules, LastTripleReportsTheStepThenTheWin) {
  RulesFixture f;
  f.Start(Row({5, 5, 5}));
  f.PickId(5);
  f.PickId(5);
  f.events.clear();
  f.PickId(5);
  EXPECT_EQ(f.events, (std::vector<std::string>{"step", "completed"}));
}

TEST(Rules, UndoAfterATripleReturnsTheTilePickedBefore) {
  RulesFixture f;
  f.Start(Row({0, 1, 1, 1, 2, 2}));
  CellItem* a = f.ViewsOf(0)[0];
  f.Pick(a);
  for (int i = 0; i < 3; ++i) f.PickId(1);
  ASSERT_EQ(f.HandIds(), (std::vector<int32_t>{0}));
  ASSERT_TRUE(f.rules->CanBack());
  f.events.clear();
  f.rules->BackTile();
  EXPECT_EQ(f.host.locks, 1);
  f.RunUntil([&] { return f.Count("back") > 0; });
  EXPECT_EQ(a->Cell->space, Cell::Space::Field);
  EXPECT_EQ(f.hand->TileCount(), 0);
  EXPECT_EQ(f.events, (std::vector<std::string>{"back", "step"}));
  EXPECT_EQ(f.host.locks, 0);
  // Nothing left to undo.
  f.rules->BackTile();
  EXPECT_EQ(f.host.locks, 0);
}

TEST(Rules, HintTakesTheCoveredTileThatCompletesTheHandsPair) {
  RulesFixture f;
  // Floor 0: A under the upper tile; two free A beside; B everywhere else.
  f.Start({{{0, 0, 0}, {2, 0, 0}, {3, 0, 0}, {5, 0, 1}, {6, 0, 1}, {7, 0, 1}}, {{0, 0, 2}}});
  CellItem* covered = f.ViewAt(0, 0, 0);
  ASSERT_TRUE(covered->Blocked);
  f.Pick(f.ViewAt(0, 2, 0));
  f.Pick(f.ViewAt(0, 3, 0));
  // Board's free A are gone; the one left is covered.
  ASSERT_EQ(f.hand->GetIdForHint(), 0);
  ASSERT_TRUE(f.rules->CanHint());
  f.events.clear();
  f.rules->HintTile();
  EXPECT_EQ(covered->Cell->space, Cell::Space::Nowhere) << "the covered A completed the triple";
  EXPECT_EQ(f.hand->TileCount(), 0);
  f.RunUntil([&] { return f.host.locks == 0; });
  EXPECT_EQ(f.host.maxLocks, 1);
  EXPECT_EQ(f.Count("hint"), 1u);
}

TEST(Rules, HintOnAnEmptyHandTakesTheLargestFreeGroupAndCompletesItFromCovered) {
  RulesFixture f;
  // id 3: two free on floor 0 and one covered; id 4: one free; id 5 (upper floor): one free.
  f.Start({{{0, 0, 3}, {2, 0, 3}, {4, 0, 3}, {6, 0, 4}, {8, 0, 6}, {9, 0, 6}}, {{4, 0, 5}}});
  ASSERT_TRUE(f.ViewAt(0, 4, 0)->Blocked);
  ASSERT_EQ(f.hand->GetIdForHint(), -2);
  ASSERT_TRUE(f.rules->CanHint());
  const std::optional<int32_t> id = f.rules->GetHintTitleId();
  ASSERT_TRUE(id.has_value());
  EXPECT_TRUE(*id == 3 || *id == 6) << "a group of the largest size (two free)";
  f.rules->HintTile();
  for (CellItem* v : f.renderer->CellItems())
    if (v->Cell->Id == *id) {
      EXPECT_NE(v->Cell->space, Cell::Space::Field);
    }
  EXPECT_EQ(f.host.stars, 3);
  f.RunUntil([&] { return f.host.locks == 0; });
  EXPECT_EQ(f.Count("hint"), *id == 3 ? 3u : 2u);
}

TEST(Rules, NoHintWhenItCouldNotFitOrTheHandIsFull) {
  RulesFixture f;
  f.Start(Row({0, 1, 2, 3, 4, 5, 6, 7, 7, 7}));
  for (int id = 0; id < 7; ++id) f.PickId(id);
  EXPECT_EQ(f.hand->GetIdForHint(), -1);
  EXPECT_FALSE(f.rules->CanHint());
  f.rules->HintTile();
  EXPECT_EQ(f.hand->TileCount(), 7);
  f.PickId(7);  // fills the hand: the loss
  EXPECT_FALSE(f.rules->CanHint()) << "a full hand takes no hint";
  f.rules->HintTile();
  EXPECT_EQ(f.hand->TileCount(), 8);
  EXPECT_EQ(f.host.locks, 0);
}

TEST(Rules, ReturnAllHandPutsEveryTileBack) {
  RulesFixture f;
  f.Start(Row({0, 1, 2, 3, 4, 5, 6, 7, 8}));
  for (int id = 0; id < 8; ++id) f.PickId(id);
  f.events.clear();
  f.rules->ReturnAllHand();
  EXPECT_EQ(f.hand->TileCount(), 0);
  EXPECT_EQ(f.events, (std::vector<std::string>{"step"}));
  for (CellItem* v : f.renderer->CellItems()) EXPECT_EQ(v->Cell->space, Cell::Space::Field);
  f.Run(1);
  EXPECT_TRUE(f.rules->CanHint());
}

TEST(Rules, SwitchRaisesItsEndOnceAfterTheLastTile) {
  RulesFixture f;
  PackCellView second = f.pack.Packs[0];
  second.Name = "second";
  f.pack.Packs.push_back(second);
  f.Start(Row({0, 0, 0, 1, 1, 1}));
  f.rules->SwitchTiles();
  f.Run(0.2f);
  f.rules->SwitchTiles();  // again while the first runs
  f.Run(2);
  EXPECT_EQ(f.Count("switched"), 1u);
  EXPECT_EQ(f.pack.CurrentPackIndex(), 0) << "two switches between two packs";
}

// Every booster leaves the input lock where it found it once its animation is over.
TEST(Rules, InputLockBalancedAfterEveryBooster) {
  struct Case {
    const char* name;
    void (*use)(MosswickGameplay&);
    bool locks;
  } cases[] = {{"undo", [](MosswickGameplay& r) { r.BackTile(); }, true},
               {"hint", [](MosswickGameplay& r) { r.HintTile(); }, true},
               {"shuffle", [](MosswickGameplay& r) { r.ShuffleTiles(); }, true},
               {"switch", [](MosswickGameplay& r) { r.SwitchTiles(); }, false},
               {"autocomplete", [](MosswickGameplay& r) { r.TestWin(); }, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RulesFixture f;
    f.Start(Row({0, 0, 0, 1, 1, 1, 2, 2, 2}));
    f.PickId(1);
    f.Run(0.5f);
    c.use(*f.rules);
    if (c.locks) {
      EXPECT_GE(f.host.locks, 1);
    }
    f.Run(6);
    EXPECT_EQ(f.host.locks, 0);
    EXPECT_EQ(f.host.maxLocks, c.locks ? 1 : 0);
  }
}

TEST(Rules, AutoCompletionWinsAndStopsWhenNoPickIsLeft) {
  {
    RulesFixture f;
    f.Start(Row({0, 0, 0, 1, 1, 1, 2, 2, 2}));
    f.rules->TestWin();
    f.Run(2);
    EXPECT_EQ(f.Count("completed"), 1u);
    EXPECT_EQ(f.host.locks, 0);
    EXPECT_FALSE(f.rules->AutoCompleting());
  }
  {
    RulesFixture f;
    f.Start(Row({0, 0}));  // not dealt in triples: a pair is left in the hand
    f.rules->TestWin();
    f.Run(2);
    EXPECT_EQ(f.hand->TileCount(), 2);
    EXPECT_FALSE(f.rules->AutoCompleting());
    EXPECT_EQ(f.host.locks, 0);
  }
  {
    RulesFixture f;
    f.Start(Row({0, 0, 0, 1, 1, 1, 2, 2, 2}));
    f.rules->TestWin();
    const int inHandOrGone = 9 - static_cast<int>(f.ViewsOf(0).size() + f.ViewsOf(1).size() + f.ViewsOf(2).size());
    f.rules->Dispose();
    f.Run(2);
    const int after = 9 - static_cast<int>(f.ViewsOf(0).size() + f.ViewsOf(1).size() + f.ViewsOf(2).size());
    EXPECT_EQ(after, inHandOrGone) << "no pick after the rules were disposed";
    EXPECT_EQ(f.host.locks, 0);
  }
}

TEST(Rules, RandomStarsSetTheTimerFromTheStarTimes) {
  RulesFixture f;
  f.Start(Row({0, 0, 0}));
  GameLevelInfo info;
  info.Seconds3 = 40;
  info.Seconds2 = 80;
  info.Timer = 7;
  f.rules->TestWinWithRandStars(info);  // the fixture's random answers 0: r = 1
  EXPECT_EQ(info.Timer, 80);
  EXPECT_EQ(info.GetStarCount(StarsType::SimpleTimer, true), 1);
}

TEST(Rules, HandSideFromRemote) {
  EXPECT_EQ(MosswickGameplay::SideFromRemote(0), TileHandPanelSide::Top);
  EXPECT_EQ(MosswickGameplay::SideFromRemote(1), TileHandPanelSide::Bottom);
  EXPECT_EQ(MosswickGameplay::SideFromRemote(2), TileHandPanelSide::Top);
  EXPECT_EQ(MosswickGameplay::SideFromRemote(-1), TileHandPanelSide::Top);
}

TEST(Rules, AppPauseOpensThePauseWindowUntilTheWin) {
  RulesFixture f;
  f.Start(Row({0, 0, 0}));
  f.host.gameOver = true;
  f.signals.Fire(ApplicationPause{});
  EXPECT_EQ(f.host.pauseWindows, 0) << "not during the loss sequence";
  f.host.gameOver = false;
  f.signals.Fire(ApplicationPause{});
  EXPECT_EQ(f.host.pauseWindows, 1);
  for (int i = 0; i < 3; ++i) f.PickId(0);
  ASSERT_EQ(f.Count("completed"), 1u);
  f.signals.Fire(ApplicationPause{});
  EXPECT_EQ(f.host.pauseWindows, 1);
}

TEST(Rules, PicksAfterDisposeChangeNothing) {
  RulesFixture f;
  f.Start(SmallBoard());
  f.PickId(1);
  EXPECT_EQ(f.hand->TileCount(), 1);
  f.rules->Dispose();
  f.PickId(2);
  EXPECT_EQ(f.hand->TileCount(), 1);
}

}  // namespace
