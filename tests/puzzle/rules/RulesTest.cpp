#include <gtest/gtest.h>

#include "foundation/device/lifecycle/ApplicationSignals.h"
#include "puzzle/input/TouchManager.h"
#include "tests/puzzle/rules/RulesFixture.h"

namespace {

struct FakeTouches : Touches::ITouchSource {
  std::vector<Touches::TouchInfo> down;
  size_t TouchCount() const override { return down.size(); }
  void GetTouches(std::vector<Touches::TouchInfo>& out) override {
    out.insert(out.end(), down.begin(), down.end());
  }
};

// The rules with a touch tracker over the board: taps go through the tracker's hit test and the
// rules' press handler, as in a level.
class TapFixture : public RulesFixture {
 public:
  void StartWithTouches(const std::vector<FloorSpec>& floors) {
    Start(floors);
    renderer->FieldRenderLite::ShowCells([] {});  // every view in sight at once
    ui.Layout();
    touch = std::make_unique<BoardTouchManager>(*renderer, fingers, ui);
    rules->ApplyTouchManager(*touch);
  }
  // A finger down on the centre of the view's own touch area for one frame, then up.
  void Tap(CellItem* v) {
    engine::Vector2 c[4];
    v->Collider->GetNode().GetWorldCorners(c);
    fingers.down = {
        {1, {(c[0].x + c[2].x) / 2, static_cast<float>(ui.ScreenHeight()) - (c[0].y + c[2].y) / 2}}};
    touch->Update();
    fingers.down.clear();
    touch->Update();
  }
  ~TapFixture() { touch.reset(); }

  FakeTouches fingers;
  std::unique_ptr<BoardTouchManager> touch;
};

// One tile below, one above it reaching 0.6 to the right: the lower tile's own centre lies outside
// the upper tile, so a tap there reaches the lower tile's touch area.
const std::vector<FloorSpec> kCoveredPair = {{{0, 0, 0}, {3, 0, 1}}, {{0.6f, 0, 2}}};

TEST(Rules, ATapOnACoveredTileDoesNothing) {
  TapFixture f;
  f.StartWithTouches(kCoveredPair);
  CellItem* covered = f.ViewAt(0, 0, 0);
  ASSERT_TRUE(covered->Blocked);
  std::vector<CellItem*> pressed;
  engine::Subscription s =
      f.touch->OnMouseDown.Subscribe([&](CellItem* v, engine::Vector2) { pressed.push_back(v); });
  f.Tap(covered);
  ASSERT_EQ(pressed, (std::vector<CellItem*>{covered})) << "the tracker reports the covered tile";
  EXPECT_EQ(covered->Cell->space, Cell::Space::Field);
  EXPECT_EQ(f.hand->TileCount(), 0);
  EXPECT_EQ(f.Count("step"), 0u);
}

TEST(Rules, APickRenewsTheMarksSoTheUncoveredTileTakesATap) {
  TapFixture f;
  f.StartWithTouches(kCoveredPair);
  CellItem* lower = f.ViewAt(0, 0, 0);
  CellItem* upper = f.ViewAt(1, 0.6f, 0);
  ASSERT_TRUE(lower->Blocked);
  f.Tap(upper);
  ASSERT_EQ(upper->Cell->space, Cell::Space::Hand);
  EXPECT_FALSE(lower->Blocked) << "uncovered by the pick";
  f.Tap(lower);
  EXPECT_EQ(lower->Cell->space, Cell::Space::Hand);
  EXPECT_EQ(f.HandIds(), (std::vector<int32_t>{2, 0}));
}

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

// The tile picked last comes back, not the one standing last in the hand: a tile inserted next
// to its equal stands before the others.
TEST(Rules, UndoReturnsTheTilePickedLastAlsoWhenItWasInsertedBesideItsEqual) {
  RulesFixture f;
  f.Start(Row({0, 1, 0, 2, 2}));
  CellItem* firstA = f.ViewsOf(0)[0];
  CellItem* b = f.ViewsOf(1)[0];
  CellItem* secondA = f.ViewsOf(0)[1];
  f.Pick(firstA);
  f.Pick(b);
  f.Pick(secondA);
  ASSERT_EQ(f.HandIds(), (std::vector<int32_t>{0, 0, 1}));
  ASSERT_EQ(f.hand->CellItems().back(), b);
  f.rules->BackTile();
  f.RunUntil([&] { return f.Count("back") > 0; });
  EXPECT_EQ(secondA->Cell->space, Cell::Space::Field);
  EXPECT_EQ(firstA->Cell->space, Cell::Space::Hand);
  EXPECT_EQ(b->Cell->space, Cell::Space::Hand);
  EXPECT_EQ(f.HandIds(), (std::vector<int32_t>{0, 1}));
  EXPECT_FALSE(secondA->Blocked) << "back on the board and free";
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
  // id 3: one free and two covered (the most on the board); id 6: two free and one covered; the
  // other pictures one free each. Only free tiles count, so the group is 6.
  f.Start({{{0, 0, 3}, {2, 0, 3}, {4, 0, 3}, {6, 0, 6}, {8, 0, 6}, {10, 0, 6}, {12, 0, 4}},
           {{2, 0, 5}, {4, 0, 7}, {10, 0, 8}}});
  ASSERT_TRUE(f.ViewAt(0, 2, 0)->Blocked);
  ASSERT_TRUE(f.ViewAt(0, 4, 0)->Blocked);
  ASSERT_TRUE(f.ViewAt(0, 10, 0)->Blocked);
  ASSERT_EQ(f.hand->GetIdForHint(), -2);
  ASSERT_TRUE(f.rules->CanHint());
  EXPECT_EQ(f.rules->GetHintTitleId(), std::optional<int32_t>(6));
  f.rules->HintTile();
  for (float x : {6.0f, 8.0f, 10.0f}) EXPECT_EQ(f.ViewAt(0, x, 0)->Cell->space, Cell::Space::Nowhere) << x;
  EXPECT_EQ(f.ViewsOf(3).size(), 3u) << "no tile of id 3 was taken";
  EXPECT_EQ(f.host.stars, 3);
  f.RunUntil([&] { return f.host.locks == 0; });
  EXPECT_EQ(f.Count("hint"), 3u);
}

// Ties between the largest free groups go to the random draw.
TEST(Rules, HintChoosesAmongEquallyLargeFreeGroupsAtRandom) {
  for (int draw : {0, 1}) {
    RulesFixture f;
    f.Start(Row({2, 2, 5, 5, 9}));
    f.rules = nullptr;  // rebuilt below with a scripted draw
    MosswickGameplay::Collaborators c{*f.hand,   f.pack,  &f.strikeView,
                                      f.signals, f.host,  &f.host,
                                      &f.host,   &f.host, StarsType::MatchingWithoutTimer};
    MosswickGameplay rules(f.tweens, c, [draw](int n) { return n == 2 ? draw : 0; });
    rules.InitializeFieldRenderer(*f.renderer);
    rules.InitializeGame();
    EXPECT_EQ(rules.GetHintTitleId(), std::optional<int32_t>(draw == 0 ? 2 : 5));
    rules.Dispose();
  }
}

// Covered tiles are taken from the highest floor down when too few are free.
TEST(Rules, HintTakesCoveredTilesFromTheHighestFloorFirst) {
  RulesFixture f;
  // A free A to start the hand; three covered A: two on floor 0, one on floor 1.
  f.Start({{{0, 0, 0}, {4, 0, 0}, {12, 0, 0}}, {{0, 0, 1}, {4, 0, 2}, {8, 0, 0}}, {{8, 0, 3}}});
  CellItem* high = f.ViewAt(1, 8, 0);
  ASSERT_TRUE(high->Blocked);
  ASSERT_TRUE(f.ViewAt(0, 0, 0)->Blocked);
  ASSERT_TRUE(f.ViewAt(0, 4, 0)->Blocked);
  f.Pick(f.ViewAt(0, 12, 0));
  ASSERT_EQ(f.hand->GetIdForHint(), 0);
  f.rules->HintTile();  // two more A are needed, none is free
  EXPECT_EQ(high->Cell->space, Cell::Space::Nowhere) << "floor 1 first";
  EXPECT_EQ(f.ViewAt(0, 0, 0)->Cell->space, Cell::Space::Nowhere) << "then floor 0 in view order";
  EXPECT_EQ(f.ViewAt(0, 4, 0)->Cell->space, Cell::Space::Field);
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
