// The two-player rules on small boards: who begins, how a turn goes on and ends, scores, the
// pictures a player may not take, the returned stacks, the notices of a turn change and the end.
#include "tests/level/twoplayers/TwoPlayersFixture.h"

namespace {

using T = TwoPlayersTile;
// Short names for where a tile starts. The tests below call the rules directly on boards small
// enough to follow by hand: Start gives a new game with a chosen first player, Resume sets the
// turn, the scores and the last picture and can place tiles in hands or on stacks, and Pick takes
// the first open tile of a picture. Turn, scores and open tiles change within the pick, whereas
// turn windows, frames and returned stacks need frames to be run.
constexpr auto Hand = Cell::Space::Hand;
constexpr auto Returned = Cell::Space::ReturnedToField;
constexpr auto Top = TileHandPanelSide::Top;

TEST(TwoPlayersRulesTest, TheFirstTurnIsDrawnAndBothScoresStartAtZero) {
  // The scripted value is added to the lower bound of the draw: 0 gives the turn to the top player
  // and 1 to the bottom one.
  for (const auto& [draw, turn] : {std::pair{0, Turn::Top}, std::pair{1, Turn::Bottom}}) {
    TwoPlayersFixture f;
    f.Start(Row({0, 1, 2}), draw);
    EXPECT_EQ(f.rules->GetTurn(), turn) << "draw " << draw;
    EXPECT_EQ(f.rules->TopScore(), 0);
    EXPECT_EQ(f.rules->BotScore(), 0);
    EXPECT_EQ(f.Count("started"), 1u);
    // The frames fade, so their alpha is read after the fade has ended.
    f.Run(0.5f);
    const float topFrame = f.Top().FramePieces()[0]->GetColor().a;
    const float bottomFrame = f.Bottom().FramePieces()[0]->GetColor().a;
    EXPECT_FLOAT_EQ(topFrame, turn == Turn::Top ? 1.0f : 0.0f) << "only the current player's frame is on";
    EXPECT_FLOAT_EQ(bottomFrame, turn == Turn::Bottom ? 1.0f : 0.0f);
  }
}

TEST(TwoPlayersRulesTest, ATurnGoesOnWithItsPictureAndEndsWithATripleOrWhenNoneIsLeft) {
  const struct {
    const char* name;
    std::vector<int> board;
    std::vector<int> picks;  // by the bottom player, who begins
    Turn turn;
    int bot, top;
    std::vector<int32_t> takeable;  // afterwards
  } cases[] = {
      {"a lone first pick passes", {0, 1, 1, 2, 2, 3}, {0}, Turn::Top, 0, 0, {1, 1, 2, 2, 3}},
      {"a second free copy keeps the turn", {0, 0, 1, 2, 3, 4}, {0}, Turn::Bottom, 0, 0, {0}},
      {"the last free copy passes", {0, 0, 1, 2, 3, 4}, {0, 0}, Turn::Top, 0, 0, {1, 2, 3, 4}},
      {"a triple scores and passes", {0, 0, 0, 0, 1, 2}, {0, 0, 0}, Turn::Top, 1, 0, {0, 1, 2}},
  };
  for (const auto& c : cases) {
    TwoPlayersFixture f;
    f.Start(Row(c.board), 1);
    // In the last case a fourth 0 is still free after the triple, yet the turn passes. The top
    // player may take it, because the bottom hand no longer holds a 0.
    for (int id : c.picks) f.Pick(id);
    EXPECT_EQ(f.rules->GetTurn(), c.turn) << c.name;
    EXPECT_EQ(f.rules->BotScore(), c.bot) << c.name;
    EXPECT_EQ(f.rules->TopScore(), c.top) << c.name;
    EXPECT_EQ(f.TakeableIds(), c.takeable) << c.name;
    EXPECT_EQ(f.Count("step"), c.turn == Turn::Top ? 1u : 0u) << c.name << ": one save per turn change";
    // The last picture ties the player to it during a turn; -1 means no such tie, so it must be
    // reset when the turn passes.
    EXPECT_EQ(f.rules->LastPickedTileId(), c.turn == Turn::Top ? -1 : c.picks.back()) << c.name;
  }
}

TEST(TwoPlayersRulesTest, AFullHandCostsAPointFromTwoAndGoesBackAsStacks) {
  // The point is taken only from a score of 2 or more: 2 becomes 1 and 5 becomes 4, while 0 and 1
  // stay.
  for (const auto& [score, after] : {std::pair{0, 0}, {1, 1}, {2, 1}, {5, 4}}) {
    // With three places and 5 and 6 already held, the single pick of 0 fills the hand without a
    // triple.
    TwoPlayersFixture f(3, 3);
    std::vector<T> tiles = Row({0, 1, 2, 3});
    tiles.push_back({0, 9, 9, 5, Hand, TileHandPanelSide::Bottom});
    tiles.push_back({0, 9, 6, 6, Hand, TileHandPanelSide::Bottom});
    f.Resume(tiles, Turn::Bottom, score, 3);
    ASSERT_EQ(f.Ids(f.Bottom().CellItems()), (std::vector<int32_t>{5, 6}));
    f.Pick(0);
    EXPECT_EQ(f.rules->BotScore(), after) << "from " << score;
    EXPECT_EQ(f.rules->TopScore(), 3);
    EXPECT_EQ(f.rules->GetTurn(), Turn::Top);
    EXPECT_EQ(f.Bottom().TileCount(), 0);
    // The score, the turn and the empty hand are there at once; the stacks fill only after the
    // delay and the moves.
    f.Run(1.0f);
    const auto& stacks = f.Bottom().ReturnedPlaces();
    ASSERT_EQ(stacks.size(), 3u);
    std::vector<int32_t> tops;
    for (const auto& s : stacks) {
      ASSERT_EQ(s.tiles.size(), 1u);
      EXPECT_EQ(s.tiles[0]->Cell->space, Returned);
      EXPECT_EQ(s.tiles[0]->Cell->side, TileHandPanelSide::Bottom);
      tops.push_back(s.tiles[0]->Cell->Id);
    }
    // One tile per stack from the left, with the tile picked last at the end.
    EXPECT_EQ(tops, (std::vector<int32_t>{5, 6, 0})) << "in the hand's order";
    EXPECT_EQ(f.Top().ReturnedPlaces()[0].tiles.size(), 0u);
  }
}

TEST(TwoPlayersRulesTest, PicturesTheOpponentHoldsAreBlockedOnTheBoardAndOnStackTops) {
  TwoPlayersFixture f(4, 2);
  std::vector<T> tiles = Row({3, 3, 1, 2});
  tiles.push_back({0, 9, 9, 3, Hand, Top});
  tiles.push_back({0, 9, 6, 3, Returned, Top});
  tiles.push_back({0, 9, 3, 1, Returned, TileHandPanelSide::Bottom});
  f.Resume(tiles, Turn::Bottom, 0, 0);
  f.Pick(1);
  // The turn goes on because open stack tops count as copies as well as board tiles. This one lies
  // on the bottom player's own stack.
  EXPECT_EQ(f.rules->GetTurn(), Turn::Bottom) << "another 1 lies on a stack top";
  for (CellItem* v : f.renderer->CellItems()) {
    if (v->Cell->Id == 3 && v->Cell->space != Hand) {
      EXPECT_TRUE(v->Blocked) << v->ToString();
    }
  }
  // Both 3s on the board and the one on the stack are shut because the top hand holds a 3, and the
  // 2 because the turn is tied to picture 1.
  EXPECT_EQ(f.TakeableIds(), (std::vector<int32_t>{1}));
  f.Pick(1);
  EXPECT_EQ(f.rules->GetTurn(), Turn::Top);
  // The top player may take everything but what the bottom hand holds.
  EXPECT_EQ(f.TakeableIds(), (std::vector<int32_t>{3, 3, 2, 3}));
}

TEST(TwoPlayersRulesTest, TakingAStackTopOpensTheTileBeneathInTheSamePick) {
  TwoPlayersFixture f(4, 2);
  std::vector<T> tiles = Row({4, 5});
  // Two stacks for three tiles: 7 goes to stack 0, 8 to stack 1, and 9 back to stack 0 on top of
  // 7.
  for (int id : {7, 8, 9})
    tiles.push_back({0, 9, static_cast<float>(16 - id), id, Returned, TileHandPanelSide::Bottom});
  f.Resume(tiles, Turn::Bottom, 0, 0);
  const auto& stacks = f.Bottom().ReturnedPlaces();
  ASSERT_EQ(f.Ids(stacks[0].tiles), (std::vector<int32_t>{7, 9})) << "the third tile goes round to stack 0";
  ASSERT_EQ(f.Ids(stacks[1].tiles), (std::vector<int32_t>{8}));
  EXPECT_TRUE(stacks[0].tiles[0]->Blocked) << "a tile under a top is out of reach";
  f.Pick(9);
  // The 9 was the only one of its picture, so the same pick uncovers the 7 and passes the turn,
  // and the opponent can take the 7 straight away.
  EXPECT_EQ(f.rules->GetTurn(), Turn::Top);
  EXPECT_EQ(f.Ids(f.rules->ReturnedTops()), (std::vector<int32_t>{7, 8}));
  EXPECT_FALSE(stacks[0].tiles[0]->Blocked);
  EXPECT_EQ(f.TakeableIds(), (std::vector<int32_t>{4, 5, 7, 8}));
}

TEST(TwoPlayersRulesTest, ThePickThatEmptiesTheBoardEndsTheGameByTheScores) {
  const struct {
    std::vector<int> board;
    int draw;
    std::vector<int> picks;
    TwoPlayers::WinType result;
    int inHands;
  } cases[] = {
      {{0, 1}, 1, {0, 1}, TwoPlayers::WinType::DRAW, 2},
      {{0, 0, 0, 1}, 1, {0, 0, 0, 1}, TwoPlayers::WinType::FIRST_PLAYER, 1},
      {{0, 0, 0, 1}, 0, {0, 0, 0, 1}, TwoPlayers::WinType::SECOND_SECOND, 1},
  };
  for (const auto& c : cases) {
    TwoPlayersFixture f;
    f.Start(Row(c.board), c.draw);
    // In the second case the bottom player scores with three 0s, then the top player takes the 1
    // and empties the board at 1 to 0. The third case is the same with the top player beginning,
    // so the winner is the other side.
    for (int id : c.picks) f.Pick(id);
    EXPECT_EQ(f.Count("completed"), 1u);
    EXPECT_EQ(f.rules->GetWinType(), c.result);
    EXPECT_EQ(f.Top().TileCount() + f.Bottom().TileCount(), c.inHands)
        << "tiles in the hands count for nothing";
    // Well past the 0.05 s a turn window waits, so one left pending would have been recorded.
    f.Run(0.5f);
    EXPECT_TRUE(f.notices.shown.empty()) << "no turn window after the end";
    EXPECT_FLOAT_EQ(f.Top().FramePieces()[0]->GetColor().a, 0.0f);
    EXPECT_FLOAT_EQ(f.Bottom().FramePieces()[0]->GetColor().a, 0.0f);
  }
}

// Bottom holds a 0; the 0 on top covers the only other picture, so once the bottom player has
// passed the top player has nothing to take.
std::vector<T> NothingForTop() {
  // The 4 lies under a 0 on the floor above. The two 0s on the board and the one in the bottom
  // hand make a triple once the turn has come back.
  return {
      {0, 0, 0, 4}, {0, 3, 0, 0}, {0, 6, 0, 2}, {1, 0, 0, 0}, {0, 9, 9, 0, Hand, TileHandPanelSide::Bottom}};
}

TEST(TwoPlayersRulesTest, APlayerWithNothingToTakeIsToldSoOnceAndTheTurnGoesBack) {
  TwoPlayersFixture f;
  f.Resume(NothingForTop(), Turn::Bottom, 0, 0);
  // There is no second 2, so the turn passes. The top player then finds the 0s shut by the bottom
  // hand and the 4 covered.
  f.Pick(2);
  EXPECT_EQ(f.rules->GetTurn(), Turn::Top);
  EXPECT_TRUE(f.notices.shown.empty()) << "the window waits 0.05 s";
  f.Run(0.1f);
  ASSERT_EQ(f.notices.shown.size(), 1u);
  EXPECT_EQ(f.notices.shown[0].top, "no_tiles");
  EXPECT_EQ(f.notices.shown[0].bottom, "");
  ASSERT_TRUE(f.notices.shown[0].onHide);
  // The recording window never hides by itself, so the test calls the handler; the turn goes back
  // only then.
  f.notices.shown[0].onHide();
  EXPECT_EQ(f.rules->GetTurn(), Turn::Bottom);
  f.Run(0.1f);
  EXPECT_EQ(f.notices.shown.size(), 1u) << "no move notice after the nothing-to-take notice";
  f.Pick(0);
  // The first 0 keeps the turn because another is free; the second completes a triple with the one
  // already held.
  f.Pick(0);
  EXPECT_EQ(f.rules->BotScore(), 1);
  f.Run(0.1f);
  ASSERT_EQ(f.notices.shown.size(), 2u) << "the next turn change shows the move notice again";
  EXPECT_EQ(f.notices.shown[1].top, "two_player_your_move");
  EXPECT_FALSE(f.notices.shown[1].onHide);
  // One step for each turn change: to the top player, back to the bottom one, and to the top again
  // after the triple.
  EXPECT_EQ(f.Count("step"), 3u);
}

TEST(TwoPlayersRulesTest, WhenNeitherPlayerCanTakeATileTheGameEnds) {
  for (const auto& [bot, result] :
       {std::pair{0, TwoPlayers::WinType::DRAW}, {2, TwoPlayers::WinType::FIRST_PLAYER}}) {
    TwoPlayersFixture f;
    // Both hands hold a 0 (taken in a resumed game before the rule blocked it); the 0 covers the rest.
    f.Resume(
        {{0, 0, 0, 4}, {1, 0, 0, 0}, {0, 9, 9, 0, Hand, Top}, {0, 9, 6, 0, Hand, TileHandPanelSide::Bottom}},
        Turn::Bottom, bot, 0, 7);
    // Each hand shuts the 0 for the other side, and the 4 is under it. The turn passes on
    // resuming, the top player has nothing either, and the game ends by the stored scores.
    EXPECT_EQ(f.rules->GetTurn(), Turn::Top) << "stored mid-turn with no 7 left: the turn passed";
    f.Run(0.2f);
    EXPECT_EQ(f.Count("completed"), 1u);
    EXPECT_EQ(f.rules->GetWinType(), result);
    EXPECT_TRUE(f.notices.shown.empty());
  }
}

TEST(TwoPlayersRulesTest, AGameStoredMidTurnGoesOnWithThePictureTakenLast) {
  // With 0 as the last picture only the two 0s are open. With -1 the turn is not tied to a
  // picture, and the empty top hand shuts nothing, so all four tiles are open.
  for (const auto& [last, takeable] :
       {std::pair{0, std::vector<int32_t>{0, 0}}, std::pair{-1, std::vector<int32_t>{0, 0, 1, 2}}}) {
    TwoPlayersFixture f;
    std::vector<T> tiles = Row({0, 0, 1, 2});
    tiles.push_back({0, 9, 9, 0, Hand, TileHandPanelSide::Bottom});
    f.Resume(tiles, Turn::Bottom, 1, 2, last);
    EXPECT_EQ(f.rules->GetTurn(), Turn::Bottom);
    EXPECT_EQ(f.rules->BotScore(), 1);
    EXPECT_EQ(f.rules->TopScore(), 2);
    EXPECT_EQ(f.TakeableIds(), takeable) << "last picture " << last;
    EXPECT_EQ(f.Ids(f.Bottom().CellItems()), (std::vector<int32_t>{0}));
  }
}

TEST(TwoPlayersRulesTest, LeavingRightAfterATurnChangeOpensNoTurnWindow) {
  for (bool leave : {false, true}) {
    TwoPlayersFixture f;
    f.Start(Row({0, 1, 2}), 1);
    f.Pick(0);
    // Stops inside the 0.05 s wait, with the turn window due but not yet shown. The run without
    // leaving proves that it would have come.
    f.Run(0.02f);
    // The fixture's destructor calls Dispose as well, so it has to bear a second call.
    if (leave) f.rules->Dispose();
    f.Run(0.2f);
    EXPECT_EQ(f.notices.shown.size(), leave ? 0u : 1u) << (leave ? "left" : "stayed");
    if (!leave) {
      EXPECT_EQ(f.notices.shown[0].top, "two_player_your_move");
    }
  }
}

TEST(TwoPlayersRulesTest, BoostersOtherThanTheShuffleDoNothing) {
  TwoPlayersFixture f;
  f.Start(Row({0, 0, 1, 2}), 1);
  EXPECT_FALSE(f.rules->CanHint());
  EXPECT_FALSE(f.rules->CanShuffle());
  f.rules->BackTile();
  f.rules->HintTile();
  f.rules->SwitchTiles();
  f.Pick(0);
  // Called again with a tile in the hand, since on an untouched board there would be nothing to
  // take back.
  f.rules->BackTile();
  EXPECT_EQ(f.Bottom().TileCount(), 1) << "no undo in this mode";
}

}  // namespace
