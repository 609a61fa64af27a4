// The two-player hand: where a tile goes, what it reports and when, how a hand goes back onto its
// stacks (animated and at once), and what clearing leaves.
#include "tests/level/twoplayers/TwoPlayersFixture.h"

namespace {

// Drives the bottom hand directly, without the turn rules, and writes down its events as short
// strings in the order they arrive. Each test builds a board, moves tiles into the hand with Add,
// and compares the hand's order, the returned stacks and the event list. Changes made within a
// call are checked at once; those that belong to a tween are checked after frames have been run.
// Calls to Run name TwoPlayersFixture because the test base class has a Run of its own.
class HandTest : public ::testing::Test, public TwoPlayersFixture {
 protected:
  void SetUp() override {
    Bottom().Initialize(3, pack, TileHandPanelSide::Bottom, nullptr);
    subs += Bottom().OnCellsCollected.Subscribe([this] { events.push_back("collected"); });
    subs += Bottom().OnCellCollected.Subscribe(
        [this](CellItem* v) { events.push_back("one " + std::to_string(v->Cell->Id)); });
    subs += Bottom().OnCellNoDestroyCollect.Subscribe([this] { events.push_back("kept"); });
    subs += Bottom().OnPlacesFull.Subscribe([this] { events.push_back("full"); });
    subs += Bottom().OnCellsCollectAnimationStart.Subscribe([this] { events.push_back("vanish"); });
    // The single-player events of the base are never raised by this hand.
    subs += static_cast<TileHandPanel&>(Bottom()).OnCellsCollected.Subscribe(
        [this] { events.push_back("base"); });
    // The cast names the base class's event, so a member of the same name in the two-player hand
    // cannot be picked instead.
    subs += static_cast<TileHandPanel&>(Bottom()).OnCellAddedFinished.Subscribe(
        [this](bool, bool, bool) { events.push_back("base"); });
  }
  void Add(int id) {
    // Takes the first copy still on the board. A tile leaves the Field space as soon as it is
    // added, so calling Add(1) twice takes two different tiles.
    for (CellItem* v : renderer->CellItems())
      if (v->Cell->Id == id && v->Cell->space == Cell::Space::Field)
        return Bottom().AddCellItem(*v, false, false);
    FAIL() << "no tile " << id;
  }
  // Which place each hand tile hangs under, by index.
  std::vector<int> Places() {
    std::vector<int> out;
    for (CellItem* v : Bottom().CellItems()) {
      const std::string& name = v->Transform->Parent()->Name();
      // Drops the four letters of "Cell": a tile under "Cell2" gives 2. This relies on the names
      // the fixture gives to the places.
      out.push_back(std::stoi(name.substr(4)));
    }
    return out;
  }
};

TEST_F(HandTest, AnEqualTileGoesBesideItsPictureAndTheOthersShiftRight) {
  Build(Row({1, 2, 1, 3, 5, 6}));
  Add(1);
  Add(2);
  Add(1);
  // Tiles arrive as 1, 2, 1. The second 1 goes in right after the first and moves the 2 from place
  // 1 to place 2, while the arrival order stays as it was.
  EXPECT_EQ(Ids(Bottom().CellItems()), (std::vector<int32_t>{1, 1, 2}));
  EXPECT_EQ(Ids(Bottom().ArrivalOrder()), (std::vector<int32_t>{1, 2, 1}));
  // A tile is put under its new place at once and only its offset is animated, so the places are
  // already right before any frame has run; the offset reaches zero later.
  EXPECT_EQ(Places(), (std::vector<int>{0, 1, 2}));
  for (CellItem* v : Bottom().CellItems()) {
    EXPECT_EQ(v->Cell->space, Cell::Space::Hand);
    EXPECT_EQ(v->Cell->side, TileHandPanelSide::Bottom) << "the hand that took it";
  }
  EXPECT_EQ(events, (std::vector<std::string>{"kept", "kept", "kept"}));
  TwoPlayersFixture::Run(0.5f);
  for (CellItem* v : Bottom().CellItems()) EXPECT_NEAR(v->Transform->AnchoredPosition().x, 0, 0.01f);
}

TEST_F(HandTest, ATripleIsReportedBeforeTheCallReturnsAndVanishesAfterTheMove) {
  Build(Row({4, 1, 1, 1}));
  Add(4);
  Add(1);
  Add(1);
  events.clear();
  Add(1);
  // Each tile of the triple is reported before the group is, all within the call, and no "kept"
  // comes for the pick that completes it.
  EXPECT_EQ(events, (std::vector<std::string>{"one 1", "one 1", "one 1", "collected"}));
  EXPECT_EQ(Ids(Bottom().CellItems()), (std::vector<int32_t>{4}));
  EXPECT_EQ(Bottom().ArrivalOrder().size(), 1u);
  for (CellItem* v : ViewsOf(1)) EXPECT_EQ(v->Cell->space, Cell::Space::Nowhere);
  TwoPlayersFixture::Run(0.3f);
  EXPECT_EQ(std::count(events.begin(), events.end(), "vanish"), 0) << "the tile is still on its way";
  // Now 0.5 s after the pick: the move has ended, and the vanishing starts once for the whole
  // triple.
  TwoPlayersFixture::Run(0.2f);
  EXPECT_EQ(std::count(events.begin(), events.end(), "vanish"), 1);
}

TEST_F(HandTest, TheLastPlaceTakenWithoutATripleReportsAFullHandOnly) {
  Build(Row({1, 2, 3, 4}));
  for (int id : {1, 2, 3, 4}) Add(id);
  // The fourth tile raises "full" in place of "kept", so a listener gets one outcome per pick.
  EXPECT_EQ(events, (std::vector<std::string>{"kept", "kept", "kept", "full"}));
  EXPECT_FALSE(Bottom().CanAddCell());
  // The length comes from the fixture's four places, not from the 3 passed to Initialize.
  EXPECT_EQ(Bottom().HandLength(), 4) << "as many as the layout's places";
}

TEST_F(HandTest, AHandGoesBackOneTilePerStackAndCoversTheEarlierTops) {
  Build(Row({1, 2, 3, 5, 6, 7}));
  for (int id : {1, 2}) Add(id);
  Bottom().BackToFieldAnimated(0.4f, *renderer);
  // The first hand has to be laid out fully, 1 on stack 0 and 2 on stack 1, so that the second one
  // finds tiles to cover.
  TwoPlayersFixture::Run(1.0f);
  for (int id : {3, 5, 6}) Add(id);
  // The second hand starts again at stack 0: 3 covers 1, 5 covers 2, and 6 lands on the empty
  // stack 2.
  engine::Sequence second = Bottom().BackToFieldAnimated(0.4f, *renderer);
  bool ended = false;
  second.OnComplete([&] { ended = true; });
  EXPECT_EQ(Bottom().TileCount(), 0) << "the hand is empty at once";
  EXPECT_TRUE(Bottom().ArrivalOrder().empty());
  for (int id : {3, 5, 6}) EXPECT_EQ(ViewsOf(id).size(), 0u) << "off the board's floors at once";
  EXPECT_EQ(Bottom().ReturnedPlaces()[2].tiles.size(), 0u) << "laid out after the delay";
  // Still inside the 0.4 s delay. The next 0.8 s bring the total to 1.1 s, enough for the delay
  // and the moves.
  TwoPlayersFixture::Run(0.3f);
  EXPECT_FALSE(ended);
  TwoPlayersFixture::Run(0.8f);
  EXPECT_TRUE(ended);
  const auto& stacks = Bottom().ReturnedPlaces();
  EXPECT_EQ(Ids(stacks[0].tiles), (std::vector<int32_t>{1, 3}));
  EXPECT_EQ(Ids(stacks[1].tiles), (std::vector<int32_t>{2, 5}));
  EXPECT_EQ(Ids(stacks[2].tiles), (std::vector<int32_t>{6}));
  // Only the top tile of a stack can be taken, so covering a tile blocks it.
  EXPECT_TRUE(stacks[0].tiles[0]->Blocked);
  EXPECT_TRUE(stacks[1].tiles[0]->Blocked);
  EXPECT_FALSE(stacks[2].tiles[0]->Blocked);
  const float h = stacks[0].tiles[1]->Renderer->GetNode().GetRect().height;
  ASSERT_GT(h, 0);
  EXPECT_NEAR(stacks[0].tiles[0]->Transform->AnchoredPosition().y, 0, 0.01f);
  EXPECT_NEAR(stacks[0].tiles[1]->Transform->AnchoredPosition().y, h * 0.25f, 0.01f)
      << "a quarter tile higher";
  EXPECT_EQ(stacks[0].tiles[1]->Transform->Parent(), stacks[0].cellTransform);
  // A tile on top must receive touches again to be picked from its stack.
  EXPECT_TRUE(stacks[0].tiles[1]->Collider->RaycastTarget());
}

TEST_F(HandTest, AResumedGamesReturnedTilesAreLaidAtOnceGoingRoundTheStacks) {
  std::vector<TwoPlayersTile> tiles;
  for (int i = 0; i < 6; ++i)
    tiles.push_back(
        {0, static_cast<float>(i) * 1.5f, 0, i, Cell::Space::ReturnedToField, TileHandPanelSide::Bottom});
  Build(tiles);
  // A copy is passed because the call empties the list it is given. The order is noted beforehand
  // for the same reason, and from the views, so that it does not rest on how the renderer sorts
  // them.
  std::vector<CellItem*> returned(renderer->CellItems().begin(), renderer->CellItems().end());
  const std::vector<int32_t> order = Ids(returned);
  Bottom().BackToFieldFast(*renderer, returned);
  EXPECT_TRUE(returned.empty());
  const auto& stacks = Bottom().ReturnedPlaces();
  ASSERT_EQ(stacks.size(), 4u);
  // Tile i goes to stack i % 4: six tiles put 0 and 4 on the first stack, 1 and 5 on the second,
  // and one each on the other two.
  EXPECT_EQ(Ids(stacks[0].tiles), (std::vector<int32_t>{order[0], order[4]}));
  EXPECT_EQ(Ids(stacks[1].tiles), (std::vector<int32_t>{order[1], order[5]}));
  EXPECT_EQ(Ids(stacks[3].tiles), (std::vector<int32_t>{order[3]}));
  EXPECT_TRUE(stacks[0].tiles[0]->Blocked);
  EXPECT_FALSE(stacks[0].tiles[1]->Blocked);
  EXPECT_FALSE(stacks[3].tiles[0]->Blocked);
  EXPECT_EQ(stacks[1].tiles[1]->Transform->Parent(), stacks[1].cellTransform);
  // The height offset is there without running a frame, as nothing is animated when a game is
  // resumed.
  EXPECT_GT(stacks[1].tiles[1]->Transform->AnchoredPosition().y, 1.0f);
}

TEST_F(HandTest, ClearingLeavesNoTileOnAnyStackAndTheFrameOff) {
  Build(Row({1, 2, 3}));
  Bottom().SetActiveYourTurn(true);
  for (int id : {1, 2}) Add(id);
  Bottom().BackToFieldAnimated(0.4f, *renderer);
  TwoPlayersFixture::Run(1.0f);
  EXPECT_FLOAT_EQ(Bottom().FramePieces()[1]->GetColor().a, 1.0f);
  // Leaves one tile in the hand and two on the stacks, so that clearing has both to deal with.
  Add(3);
  Bottom().ClearPanel();
  for (const auto& stack : Bottom().ReturnedPlaces()) EXPECT_TRUE(stack.tiles.empty());
  EXPECT_EQ(Bottom().TileCount(), 0);
  // The frame fades out over time, unlike the tiles, which are gone as soon as the call returns.
  TwoPlayersFixture::Run(0.5f);
  EXPECT_FLOAT_EQ(Bottom().FramePieces()[1]->GetColor().a, 0.0f);
  EXPECT_EQ(std::count(events.begin(), events.end(), "base"), 0);
}

}  // namespace
