/*
 * Checks how one tile view changes its look, place and animations. The cases build a small board
 * in a BoardFixture, take the first view from the renderer and call its methods, then compare
 * colours, sprites and node state. Where a change is animated, the fixture's clock is advanced by
 * hand, so the expected times are exact steps and not real waiting. Views last until the field is
 * disposed, while their nodes come from a pool and outlive them, which is why the disposal cases
 * look at both.
 */
#include <gtest/gtest.h>

#include "tests/puzzle/view/BoardFixture.h"

using engine::Color;
using engine::Vector3;

namespace {

struct SpaceCase {
  Cell::Space space;
  const char* name;
};

TEST(CellItem, SetViewBlockedChangesOnlyTilesOnTheBoard) {
  const SpaceCase cases[] = {{Cell::Space::Hand, "hand"},
                             {Cell::Space::Nowhere, "collected"},
                             {Cell::Space::ReturnedToField, "returned"}};
  for (const SpaceCase& c : cases) {
    BoardFixture b;
    // The nesting is floors, then tiles given as x, y and Id: one floor with a single tile at (0,
    // 0) with Id 3.
    b.Build({{{0, 0, 3}}});
    CellItem* v = b.renderer->CellItems()[0];
    v->Cell->space = c.space;
    v->Logo->SetColor(Color::White());
    v->SetViewBlocked(true, b.pack);
    EXPECT_FALSE(v->Blocked) << c.name << ": a tile off the board keeps its drawn state";
    EXPECT_EQ(v->Logo->GetColor(), Color::White()) << c.name;
  }
}

TEST(CellItem, BlockedLookDarkensThePictureAndTheTile) {
  BoardFixture b;
  b.Build({{{0, 0, 3}}});
  CellItem* v = b.renderer->CellItems()[0];
  v->SetViewBlocked(true, b.pack);
  EXPECT_TRUE(v->Blocked);
  EXPECT_EQ(v->Logo->GetColor(), b.pack.HiddenLogoColor);
  EXPECT_EQ(v->Shadow->GetColor(), TileThemeColors::HiddenTileColor);
  v->SetViewBlocked(false, b.pack);
  EXPECT_EQ(v->Logo->GetColor(), Color::White());
  EXPECT_EQ(v->Shadow->GetColor(), Color::Clear());
}

TEST(CellItem, AnimatedBlockedLookArrivesAfterATenthOfASecond) {
  BoardFixture b;
  b.Build({{{0, 0, 3}}});
  CellItem* v = b.renderer->CellItems()[0];
  v->SetViewBlockedAnimation(true, b.pack);
  // These two steps add up to 0.1 seconds, yet the fade is only half done, because the first frame
  // does not move it on. The later step of 0.06 carries it past the end.
  b.Step(0.05f);
  b.Step(0.05f);
  EXPECT_NE(v->Shadow->GetColor(), TileThemeColors::HiddenTileColor) << "half way after the first frame";
  b.Step(0.06f);
  EXPECT_EQ(v->Shadow->GetColor(), TileThemeColors::HiddenTileColor);
  EXPECT_EQ(v->Logo->GetColor(), b.pack.HiddenLogoColor);
}

TEST(CellItem, FastOffAndOn) {
  BoardFixture b;
  b.Build({{{0, 0, 3}}});
  CellItem* v = b.renderer->CellItems()[0];
  v->SetItOff(true, b.pack);
  EXPECT_FALSE(v->Transform->ActiveSelf());
  EXPECT_EQ(v->Renderer->GetColor(), b.pack.DestroyTileColor);
  // Leaves the scale as a half-finished shrink would, so the check below proves that SetItOn
  // resets it.
  v->Transform->SetLocalScale({0.3f, 0.3f, 1});
  v->SetItOn(true);
  EXPECT_TRUE(v->Transform->ActiveSelf());
  EXPECT_EQ(v->Transform->LocalScale(), Vector3::One());
  EXPECT_EQ(v->Renderer->GetColor(), Color::White());
  EXPECT_EQ(v->Logo->GetColor().a, 1.0f);
}

TEST(CellItem, AnimatedOffRisesShrinksAndHides) {
  BoardFixture b;
  b.Build({{{0, 0, 3}}});
  CellItem* v = b.renderer->CellItems()[0];
  // Tiles of a fresh board are inactive until the opening, so the node is switched on first;
  // otherwise the hidden state at the end would prove nothing.
  v->Transform->SetActive(true);
  const float y0 = v->Transform->AnchoredPosition().y;
  v->SetItOff(false, b.pack, 130);
  // The two stages run in sequence: the rise of 130 is complete by 0.36 seconds with the tile
  // still active, and the shrink is over by 0.61.
  b.Run(0.36f);
  EXPECT_FLOAT_EQ(v->Transform->AnchoredPosition().y, y0 + 130);
  EXPECT_TRUE(v->Transform->ActiveSelf()) << "still shrinking";
  b.Run(0.25f);
  EXPECT_FALSE(v->Transform->ActiveSelf());
  EXPECT_EQ(v->Transform->LocalScale(), Vector3::Zero());
  EXPECT_EQ(v->Renderer->GetColor().a, 0.0f);
}

TEST(CellItem, SecondIconSwapFinishesTheFirstWithItsCallback) {
  BoardFixture b;
  b.Build({{{0, 0, 3}}});
  CellItem* v = b.renderer->CellItems()[0];
  engine::Sprite a, bg, sh, a2;
  int firstDone = 0, secondDone = 0;
  v->SetNewIconAnimated(&a, &bg, &sh, [&] { ++firstDone; });
  b.Run(0.1f);
  // Starting a second swap completes the first within the call: its sprite is set and its callback
  // has run before any more time passes. Otherwise a caller waiting for the first callback would
  // be left hanging.
  v->SetNewIconAnimated(&a2, &bg, &sh, [&] { ++secondDone; });
  EXPECT_EQ(firstDone, 1);
  EXPECT_EQ(v->Logo->GetSprite(), &a);
  b.Run(0.7f);
  EXPECT_EQ(secondDone, 1);
  EXPECT_EQ(firstDone, 1);
  EXPECT_EQ(v->Logo->GetSprite(), &a2);
  EXPECT_EQ(v->Logo->GetNode().LocalScale(), Vector3::One());
}

TEST(CellItem, DisposeFinishesRunningAnimationsWithTheirChainedSteps) {
  BoardFixture b;
  b.Build({{{0, 0, 3}}});
  CellItem* v = b.renderer->CellItems()[0];
  engine::Sprite a;
  bool done = false;
  v->SetNewIconAnimated(&a, nullptr, nullptr, [&] { done = true; });
  b.Step();
  // Dispose completes the running swap at once, so the callback and the sprite are checked without
  // another step.
  v->Dispose();
  EXPECT_TRUE(done);
  EXPECT_EQ(v->Logo->GetSprite(), &a);
}

TEST(CellItem, AnimationsDieWithTheViewAndNeverReachItsPooledObject) {
  BoardFixture b;
  b.Build({{{0, 0, 3}}});
  CellItem* v = b.renderer->CellItems()[0];
  // Kept separately because the view must not be touched after DisposeField, while its node lives
  // on in the pool.
  engine::Node* tile = v->Transform;
  tile->SetActive(true);
  bool called = false;
  engine::Sprite a;
  v->SetItOff(false, b.pack);
  v->SetNewIconAnimated(&a, nullptr, nullptr, [&] { called = true; });
  b.Step();
  // The level ends at once: the views go, their objects go back to the pool and may be reused.
  b.renderer->DisposeField();
  // Sets the node up as its next user would, then lets a second pass: a leftover shrink, rise or
  // hide would show in the values below.
  tile->SetActive(true);
  tile->SetLocalScale(Vector3::One());
  const float y = tile->AnchoredPosition().y;
  b.Run(1.0f);
  EXPECT_EQ(tile->LocalScale(), Vector3::One()) << "no shrink of a view that is gone";
  EXPECT_FLOAT_EQ(tile->AnchoredPosition().y, y);
  EXPECT_TRUE(tile->ActiveSelf());
  EXPECT_EQ(b.tweens.ActiveCount(), 0u);
  (void)called;
}

TEST(CellItem, HomePositionAndDrawKey) {
  struct Case {
    int floor;
    float x, y;
    Vector3 expected;
  };
  // Size (100, 110), Offset (-10, 12) per floor, depth -floor.
  const Case cases[] = {{0, 0, 0, {0, 0, 0}},
                        {0, 2, -1, {200, -110, 0}},
                        {1, 0.5f, 0, {40, 12, -1}},
                        {3, -1, 1.5f, {-130, 201, -3}}};
  BoardFixture b;
  b.Build({{{0, 0, 0}}});
  CellItem* v = b.renderer->CellItems()[0];
  for (const Case& c : cases) {
    v->Cell->place = Place(c.x, c.y);
    v->Floor = c.floor;
    // Position is place times tile size plus floor times offset. For floor 3 at (-1, 1.5), x is
    // -100 - 30 = -130, y is 165 + 36 = 201 and depth is -3.
    EXPECT_EQ(v->GetConvertPosition(b.pack), c.expected)
        << "floor " << c.floor << " at " << c.x << "," << c.y;
    v->UpdateSiblingIndex();
    EXPECT_FLOAT_EQ(v->SiblingIndex, c.x - c.y);
  }
}

TEST(CellItem, ToStringIsTheId) {
  BoardFixture b;
  b.Build({{{0, 0, 7}}});
  EXPECT_EQ(b.renderer->CellItems()[0]->ToString(), "7");
}

}  // namespace
