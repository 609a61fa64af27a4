/*
 * Checks the board renderer as a whole: building floors and tiles, covering and uncovering, undo,
 * hit tests, the hint jump, shuffling, the opening and clean-up between levels. A BoardFixture
 * holds the field, blocker map, pool, tweens and renderer, and its clock moves only when a test
 * runs it. The views point at the field's own cells, so tests change a cell's space or place
 * directly and then ask the renderer to catch up. That sharing also sets the order of teardown:
 * views are disposed before their cells go.
 */
#include <gtest/gtest.h>

#include <map>

#include "foundation/utilities/IEnumerableExtensions.h"
#include "tests/puzzle/support/LogCapture.h"
#include "tests/puzzle/view/BoardFixture.h"

using engine::Vector2;
using engine::Vector3;

namespace {

// One object stands in for both interfaces, so a test can see that a shuffle takes and returns the
// two kinds of input together.
class CountingInteractions : public IBoostersInteractions, public IGameInteractions {
 public:
  void SetActiveInteractions(bool active) override { boosters = active; }
  // Counts instead of setting a flag, so a lock released twice or not at all leaves a value other
  // than zero.
  void DisableInteractions() override { ++locks; }
  void EnableInteractions() override { --locks; }
  bool boosters = true;
  int locks = 0;
};

// Makes only the state change of a pick: the node stays where it is. The space is set first
// because UpdateBlockers derives the covered looks from it.
void Pick(BoardFixture& b, CellItem& v) {
  v.Cell->space = Cell::Space::Hand;
  b.renderer->UpdateBlockers();
}

TEST(FieldRenderer, FloorsStackInOrderAndTilesDrawByTheDiagonal) {
  BoardFixture b;
  b.Build({{{1, 1, 0}, {0, 0, 1}, {1, 0, 2}, {0, 1, 3}}, {{0.5f, 0.5f, 4}}});
  engine::Node* f0 = b.renderer->FloorTransform(0);
  engine::Node* f1 = b.renderer->FloorTransform(1);
  ASSERT_TRUE(f0 && f1);
  EXPECT_EQ(f0->Name(), "Floor 0");
  EXPECT_EQ(f0->Parent(), b.area);
  EXPECT_LT(f0->SiblingIndex(), f1->SiblingIndex()) << "a higher floor draws over a lower one";
  // Inside a floor ascending x - y: (0,1) -1, then (0,0) and (1,1) 0 in board order, then (1,0) 1.
  const Place expected[] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
  ASSERT_EQ(f0->ChildCount(), 4u);
  std::vector<Place> drawn;
  // Walks the children in sibling order, which is drawing order, and maps each node back to its
  // view to get the place.
  for (size_t i = 0; i < f0->ChildCount(); ++i)
    for (CellItem* v : b.renderer->CellsOnFloors()[0])
      if (v->Transform == f0->Child(i)) drawn.push_back(v->Cell->place);
  ASSERT_EQ(drawn.size(), 4u);
  // (1,1) and (0,0) share the key 0 and keep the board's order (stable sort).
  EXPECT_EQ(drawn[0], expected[0]);
  EXPECT_EQ(drawn[1], expected[1]);
  EXPECT_EQ(drawn[2], expected[2]);
  EXPECT_EQ(drawn[3], expected[3]);
  CellItem* top = b.renderer->CellsOnFloors()[1][0];
  // The tile at (0.5, 0.5) with a size of 100 by 110 starts at (50, 55); floor 1 adds (-10, 12),
  // giving (40, 67) at depth -1.
  EXPECT_EQ(top->Transform->AnchoredPosition3D(), (Vector3{50 - 10, 55 + 12, -1})) << "one floor offset up";
  EXPECT_EQ(b.renderer->CellItems().front()->Floor, 0);
  EXPECT_EQ(b.renderer->CellItems().back(), top) << "creation order: floor 0 first";
}

TEST(FieldRenderer, ViewsShareTheBoardsCells) {
  BoardFixture b;
  b.Build(SmallBoard());
  for (CellItem* v : b.renderer->CellItems()) {
    bool found = false;
    // Compares addresses, not values: a view holding an equal copy of its cell would fail here.
    b.field->ForEachCell([&](Cell& c) { found = found || &c == v->Cell; });
    EXPECT_TRUE(found);
  }
  b.renderer->CellItems()[0]->Cell->Id = 9;
  EXPECT_EQ(b.field->GetFloor(0).GetCell(0).Id + b.field->GetFloor(0).GetCell(3).Id, 9)
      << "a change through the view is a change of the board";
}

TEST(FieldRenderer, BlockedLookFollowsTheBlockerMapThroughPicksAndUndos) {
  BoardFixture b;
  b.Build(SmallBoard());
  CellItem* left = b.ViewAt(0, 0, 0);
  CellItem* right = b.ViewAt(0, 1, 0);
  CellItem* free = b.ViewAt(0, 2, 0);
  CellItem* top = b.ViewAt(1, 0.5f, 0);
  EXPECT_TRUE(left->Blocked);
  EXPECT_TRUE(right->Blocked);
  EXPECT_FALSE(free->Blocked);
  EXPECT_FALSE(top->Blocked);
  EXPECT_EQ(left->Shadow->GetColor(), TileThemeColors::HiddenTileColor);

  // The top tile sits at x 0.5 and so covers the tiles at 0 and 1 but not the one at 2; picking it
  // frees both.
  Pick(b, *top);
  EXPECT_FALSE(left->Blocked);
  EXPECT_FALSE(right->Blocked);
  EXPECT_EQ(left->Shadow->GetColor(), engine::Color::Clear());

  Pick(b, *left);
  EXPECT_EQ(left->Shadow->GetColor(), engine::Color::Clear()) << "a tile in the hand keeps the free look";

  bool returned = false;
  // Space and covered looks change inside the call, so they are checked before any time passes.
  // Only the movement and the callback wait for the clock.
  b.renderer->BackToField(*top, [&] { returned = true; });
  EXPECT_EQ(top->Cell->space, Cell::Space::Field);
  EXPECT_TRUE(right->Blocked) << "the undone tile covers its neighbour again";
  EXPECT_EQ(right->Shadow->GetColor(), TileThemeColors::HiddenTileColor);
  EXPECT_FALSE(left->Blocked) << "a tile in the hand is not redrawn";
  b.Run(0.45f);
  EXPECT_TRUE(returned);
  EXPECT_EQ(top->Transform->AnchoredPosition3D(), top->Position);
}

TEST(FieldRenderer, UndoneTileTakesItsDrawPlaceInTheFloor) {
  BoardFixture b;
  b.Build({{{0, 0, 0}, {1, 0, 1}, {2, 0, 2}, {3, 0, 0}}});
  engine::Node* floor = b.renderer->FloorTransform(0);
  CellItem* first = b.ViewAt(0, 0, 0);
  CellItem* third = b.ViewAt(0, 2, 0);
  engine::Node* hand = b.root->CreateChild("Hand");
  for (CellItem* v : {first, third}) {
    Pick(b, *v);
    // Moving the nodes out of the floor forces BackToField to restore the parent as well as the
    // sibling index.
    v->Transform->SetParent(hand, true);
  }
  // All tiles have y 0, so the draw key is x. Keys 1 and 3 are left on the floor, and key 2 goes
  // in right after key 1.
  b.renderer->BackToField(*third, nullptr);
  EXPECT_EQ(third->Transform->Parent(), floor);
  EXPECT_EQ(third->Transform->SiblingIndex(), b.ViewAt(0, 1, 0)->Transform->SiblingIndex() + 1)
      << "right after its nearest smaller neighbour";
  b.renderer->BackToField(*first, nullptr);
  EXPECT_EQ(first->Transform->SiblingIndex(), 0) << "no smaller neighbour: drawn under all the others";
}

TEST(FieldRenderer, HitTestFindsTheTopmostTileFirst) {
  BoardFixture b;
  // Two neighbours that overlap on floor 0 and a tile above both.
  b.Build({{{0, 0, 0}, {0.5f, -0.5f, 1}}, {{0.25f, -0.25f, 2}}});
  // The qualified name calls the base class version, which shows the tiles without the animated
  // opening.
  b.renderer->FieldRenderLite::ShowCells(nullptr);  // every tile at once
  b.renderer->EnableColliders();
  b.ui.Layout();
  // Uses the given tile only as a point on the board and returns whichever tile is hit first
  // there, so it also works for a tile that is hidden. Hits that belong to no tile are passed
  // over.
  auto hitAt = [&](CellItem* over) -> CellItem* {
    const Vector2 world = over->Collider->GetNode().TransformPoint({0, 0});
    std::vector<engine::Graphic*> hits;
    b.ui.RaycastAll(world, hits);
    for (engine::Graphic* g : hits)
      if (CellItem* v = b.renderer->GetItemByCollider(g)) return v;
    return nullptr;
  };
  CellItem* upper = b.ViewAt(1, 0.25f, -0.25f);
  CellItem* a = b.ViewAt(0, 0, 0);
  CellItem* c = b.ViewAt(0, 0.5f, -0.5f);
  EXPECT_EQ(hitAt(upper), upper);
  upper->Cell->space = Cell::Space::Hand;
  upper->Transform->SetActive(false);
  b.ui.Layout();
  // The draw keys are 0 for the tile at (0, 0) and 0.5 + 0.5 = 1 for the other, so the second is
  // drawn later and receives the hit.
  EXPECT_EQ(hitAt(upper), c) << "of two overlapping neighbours the one drawn later (larger x - y) is on top";
  EXPECT_EQ(hitAt(a), a);
  EXPECT_EQ(b.renderer->GetItemByCollider(nullptr), nullptr);
  // A graphic unknown to the board must give null, because callers pass raycast hits of all kinds
  // to this lookup.
  engine::HitArea stranger;
  EXPECT_EQ(b.renderer->GetItemByCollider(&stranger), nullptr);
}

TEST(FieldRenderer, HintJumpFindsTheTileByValueAndHops) {
  BoardFixture b;
  b.Build(SmallBoard());
  CellItem* target = b.ViewAt(0, 2, 1);
  // The copy has another address than the board's cell, so the renderer can find the tile only by
  // comparing values.
  std::unique_ptr<Cell> copy = target->Cell->GetCopy();
  b.renderer->AnimateMagnifier(*copy, 0.5f);
  EXPECT_EQ(b.renderer->MagnifierCell(), target);
  const float rest = target->Position.y;
  b.Run(0.4f);
  EXPECT_FLOAT_EQ(target->Transform->AnchoredPosition().y, rest) << "waits deltaStart first";
  b.Run(0.1f + 0.18f);
  EXPECT_NEAR(target->Transform->AnchoredPosition().y, rest + 20, 0.2f) << "at the top of the first hop";
  // A hop is 0.18 seconds up and 0.18 down. One of the six legs is done, so five remain, followed
  // by the first second of the pause. The next run adds the other second and one rise.
  b.Run(0.18f * 5 + 1.0f);
  EXPECT_NEAR(target->Transform->AnchoredPosition().y, rest, 0.01f) << "three hops end at rest";
  b.Run(1.0f + 0.18f);
  EXPECT_NEAR(target->Transform->AnchoredPosition().y, rest + 20, 0.2f) << "and the loop starts again";
  // Called at the top of a hop: the tile must return to its place at once, and the half second
  // that follows shows that no tween moves it again.
  b.renderer->ClearMagnifierAnimate();
  EXPECT_EQ(target->Transform->AnchoredPosition3D(), target->Position);
  b.Run(0.5f);
  EXPECT_EQ(target->Transform->AnchoredPosition3D(), target->Position);
}

TEST(FieldRenderer, HintJumpWithoutDelayStartsAtOnce) {
  for (float deltaStart : {0.0f, -1.0f}) {
    BoardFixture b;
    b.Build(SmallBoard());
    CellItem* target = b.ViewAt(0, 2, 1);
    // The temporary copy is destroyed when this statement ends, so the jump must not hold on to
    // the cell passed in.
    b.renderer->AnimateMagnifier(*target->Cell->GetCopy(), deltaStart);
    b.Run(0.18f + BoardFixture::kDt);
    EXPECT_NEAR(target->Transform->AnchoredPosition().y, target->Position.y + 20, 0.2f)
        << "deltaStart " << deltaStart;
  }
}

TEST(FieldRenderer, HintJumpWithoutAMatchingTileDoesNothing) {
  BoardFixture b;
  b.Build(SmallBoard());
  Cell stranger(7, 7);
  stranger.space = Cell::Space::Field;
  b.renderer->AnimateMagnifier(stranger, 0);  // nothing earlier to jump
  EXPECT_EQ(b.renderer->MagnifierCell(), nullptr);
  EXPECT_FALSE(b.renderer->MagnifierTween().IsActive());
  CellItem* earlier = b.ViewAt(0, 2, 0);
  b.renderer->AnimateMagnifier(*earlier->Cell->GetCopy(), 0);
  b.Run(0.1f);
  // The old jump is stopped and its tile put back even though the new hint matches nothing;
  // otherwise a tile would go on hopping for an outdated hint.
  b.renderer->AnimateMagnifier(stranger, 0);
  EXPECT_FALSE(b.renderer->MagnifierTween().IsActive())
      << "an outdated hint stops the old jump and starts none";
  EXPECT_EQ(earlier->Transform->AnchoredPosition3D(), earlier->Position);
}

TEST(FieldRenderer, ShuffleKeepsPictureCountsAndHandTilesAndLocksInputMeanwhile) {
  // A fixed seed makes the shuffled order the same on each run.
  IEnumerableExtensions::SetSeed(11);
  BoardFixture b;
  b.Build(
      {{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 1}, {1, 1, 1}, {2, 1, 1}, {3, 0, 2}, {3, 1, 2}, {4, 0, 2}}});
  CountingInteractions level;
  b.renderer->SetLevelInteractions(&level, &level);
  CellItem* inHand = b.ViewAt(0, 4, 0);
  // A tile in the hand takes no part in the shuffle, so its Id must still be 2 afterwards, while
  // the counts per Id are taken over all tiles.
  inHand->Cell->space = Cell::Space::Hand;
  std::map<int, int> before;
  for (CellItem* v : b.renderer->CellItems()) ++before[v->Cell->Id];
  bool finished = false;
  b.renderer->Shuffle([&] { finished = true; });
  // Input is locked within the call, before the first frame, so no click can slip in ahead of the
  // slide.
  EXPECT_FALSE(level.boosters);
  EXPECT_EQ(level.locks, 1);
  const float took = b.RunUntil([&] { return finished; });
  EXPECT_TRUE(finished);
  EXPECT_GT(took, 0.3f) << "the slide, then the opening";
  EXPECT_TRUE(level.boosters);
  EXPECT_EQ(level.locks, 0);
  std::map<int, int> after;
  for (CellItem* v : b.renderer->CellItems()) {
    ++after[v->Cell->Id];
    EXPECT_EQ(v->Logo->GetSprite(), PictureOf(b.pack.CellsPack(), v->Cell->Id)) << "every view shows its id";
  }
  EXPECT_EQ(before, after);
  EXPECT_EQ(inHand->Cell->Id, 2);
  EXPECT_FLOAT_EQ(b.area->AnchoredPosition().x, 0);
}

TEST(FieldRenderer, ShuffleRightAfterAnUndoStillGivesInputBack) {
  BoardFixture b;
  b.Build(SmallBoard());
  CountingInteractions level;
  b.renderer->SetLevelInteractions(&level, &level);
  CellItem* top = b.ViewAt(1, 0.5f, 0);
  top->Cell->space = Cell::Space::Hand;
  b.renderer->UpdateBlockers();
  b.renderer->BackToField(*top, nullptr);
  // Stops partway through the return, so the shuffle begins while the undo animation is still
  // running.
  b.Run(0.1f);
  bool finished = false;
  b.renderer->Shuffle([&] { finished = true; });
  // The undo's return ends inside the slide and re-fits the board area.
  b.RunUntil([&] { return finished; });
  EXPECT_TRUE(finished);
  EXPECT_EQ(level.locks, 0);
  EXPECT_TRUE(level.boosters);
}

TEST(FieldRenderer, ShuffleWithNoTileOnTheBoardOnlyReappliesPictures) {
  BoardFixture b;
  b.Build({{{0, 0, 0}, {1, 0, 1}}});
  for (CellItem* v : b.renderer->CellItems()) {
    v->Cell->space = Cell::Space::Hand;
    // Clearing the sprites makes the reapplied picture visible to the test, since the Ids
    // themselves must not change.
    v->Logo->SetSprite(nullptr);
  }
  b.renderer->NativeShuffle();
  EXPECT_EQ(b.ViewAt(0, 0, 0)->Cell->Id, 0);
  EXPECT_EQ(b.ViewAt(0, 1, 0)->Cell->Id, 1);
  EXPECT_EQ(b.ViewAt(0, 1, 0)->Logo->GetSprite(), PictureOf(b.pack.CellsPack(), 1));
}

TEST(FieldRenderer, ConsistencyReportNamesOverlapsAndMisplacedTiles) {
  BoardFixture b;
  // Created before Build so that reports made while the board is being built are captured too.
  LogCapture log;
  b.Build({{{0, 0, 0}, {2, 0, 1}}});
  EXPECT_TRUE(log.lines.empty()) << "a sound board reports nothing";
  // Moving the cell from (2, 0) to (0.5, 0.5) makes it overlap the one at (0, 0). Its view keeps
  // the old Position, so it also counts as misplaced.
  b.ViewAt(0, 2, 0)->Cell->place = Place(0.5f, 0.5f);
  b.ViewAt(0, 0, 0)->Position = {1, 2, 0};
  b.renderer->DebugCorrectCells("before");
  ASSERT_EQ(log.lines.size(), 1u);
  const std::string& r = log.lines[0].text;
  EXPECT_NE(r.find("Placement: <color=#778beb>before</color>"), std::string::npos) << r;
  EXPECT_NE(r.find("<color=#c44569>0: "), std::string::npos) << r;
  EXPECT_NE(r.find(" bad pos ("), std::string::npos) << r;
  size_t lines = 0;
  for (char ch : r) lines += ch == '\n';
  EXPECT_EQ(lines, 3u) << "one overlap, and two views off their place (one moved, one misplaced): " << r;
}

TEST(FieldRenderer, DisposingDuringTheOpeningEndsItWithoutStartingPlay) {
  BoardFixture b;
  b.Build(SmallBoard());
  bool started = false;
  b.renderer->ShowCells([&] { started = true; });
  // Disposes partway through the opening, then runs long enough for a surviving tween to reach its
  // callback, which would start play on a board that is gone.
  b.Run(0.3f);
  b.renderer->DisposeField();
  b.Run(5.0f);
  EXPECT_FALSE(started);
  EXPECT_TRUE(b.renderer->CellItems().empty());
  EXPECT_EQ(b.pool->NumActive(), 0u);
  EXPECT_FALSE(b.scaler->StartRect().has_value());
}

TEST(FieldRenderer, HighlightFadesFreeTilesOnly) {
  BoardFixture b;
  b.Build(SmallBoard());
  CellItem* free = b.ViewAt(0, 2, 0);
  CellItem* covered = b.ViewAt(0, 0, 0);
  b.renderer->SetHighlighted(free, true);
  b.renderer->SetHighlighted(covered, true);
  // A null tile is accepted and ignored, as is a covered one; only the free tile takes the pressed
  // colour.
  b.renderer->SetHighlighted(nullptr, true);
  b.Run(0.12f);
  EXPECT_EQ(free->Renderer->GetColor(), b.pack.PressedTileColor);
  EXPECT_EQ(covered->Renderer->GetColor(), engine::Color::White());
  b.renderer->SetHighlighted(free, false);
  b.Run(0.12f);
  EXPECT_EQ(free->Renderer->GetColor(), engine::Color::White());
}

TEST(FieldRenderer, NextLevelReusesFloorsAndPutsAStoppedFloorBack) {
  BoardFixture b;
  b.Build(SmallBoard());
  engine::Node* floor1 = b.renderer->FloorTransform(1);
  FieldRenderer::AnimationType = 1;
  b.renderer->ShowCells([] {});
  b.Run(0.8f);  // floor 1 is flying in
  // The opening is cut off with floor 1 away from its place. The container is reused, so the next
  // Build has to bring it back to zero or the new tiles would be drawn shifted.
  b.renderer->StopShowingAnimation();
  b.renderer->DisposeField();
  EXPECT_EQ(b.pool->NumActive(), 0u);
  b.Build(SmallBoard());
  EXPECT_EQ(b.renderer->FloorTransform(1), floor1) << "containers are kept from level to level";
  EXPECT_EQ(floor1->LocalPosition(), Vector3::Zero());
  EXPECT_EQ(b.pool->CopiesMade(), 65u) << "the second level reuses the pooled objects";
}

TEST(FieldRenderer, ResumedBoardPutsHandTilesInTheHandAndHidesCollectedOnes) {
  BoardFixture b;
  std::vector<CellItem*> inHand;
  auto field = std::make_unique<Field>();
  Floor& f = field->IncFloors();
  const Cell::Space spaces[] = {Cell::Space::Field, Cell::Space::Hand, Cell::Space::Nowhere};
  for (int i = 0; i < 3; ++i) {
    Cell& c = f.AddCell(std::make_unique<Cell>(static_cast<float>(i), 0));
    c.space = spaces[i];
  }
  // The blocker map is filled from the field before the renderer receives it. The last argument
  // collects the views of tiles that are already in the hand.
  b.blockers.InitializeBlockers(*field);
  b.renderer->InitializeField(*field, b.pool.get(), b.pack, b.blockers, &inHand);
  ASSERT_EQ(inHand.size(), 1u);
  EXPECT_EQ(inHand[0]->Cell->space, Cell::Space::Hand);
  EXPECT_TRUE(inHand[0]->Transform->ActiveSelf());
  EXPECT_FALSE(b.ViewAt(0, 0, 0)->Transform->ActiveSelf()) << "board tiles wait for the opening";
  EXPECT_FALSE(b.ViewAt(0, 2, 0)->Transform->ActiveSelf());
  EXPECT_EQ(b.ViewAt(0, 2, 0)->Renderer->GetColor(), b.pack.DestroyTileColor);
  // The views point into the field's cells, so they are disposed first. Moving the owner into the
  // fixture keeps the cells at the same addresses and alive after this scope ends.
  b.renderer->DisposeField();
  b.field = std::move(field);  // outlives the views
}

}  // namespace
