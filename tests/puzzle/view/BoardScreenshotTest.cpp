// Probes of what a player sees: the board demo drawn on the software renderer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "app/board_demo/BoardDemo.h"

namespace {

// Weights the channels by how bright they look to the eye. The weights add up to 1, so the result
// stays on the scale of the channels: equal channels of 200 give 200.
float Luma(engine::Color32 c) {
  return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
}

// A result with found false carries no usable colour and has to be left out of any average.
struct Probe {
  bool found = false;
  engine::Color32 colour{};
};

// A point of the tile's face, away from its picture, where the tile itself is the topmost.
Probe SampleFace(board_demo::BoardDemoScene& scene, engine::Renderer& gfx, CellItem& view) {
  // The factors are offsets from the node's origin as a share of its size, so the probes stay just
  // inside the edges: a width of 100 gives x = -42 and 42.
  const engine::Vector2 size = view.Collider->GetNode().RectSize();
  for (float fx : {-0.42f, 0.42f})
    for (float fy : {0.42f, -0.42f}) {
      const engine::Vector2 world = view.Collider->GetNode().TransformPoint({size.x * fx, size.y * fy});
      std::vector<engine::Graphic*> hits;
      scene.Ui().RaycastAll(world, hits);
      // Takes the first hit that belongs to a tile and skips graphics that belong to none. This
      // relies on RaycastAll listing the topmost graphic first. If another tile lies on top here,
      // the next corner is tried.
      CellItem* top = nullptr;
      for (engine::Graphic* g : hits)
        if ((top = scene.Renderer().GetItemByCollider(g))) break;
      if (top != &view) continue;
      // World y and pixel rows run in opposite directions, so y is flipped: with a height of 1000,
      // world y 100 is read from row 900.
      return {true, gfx.ReadPixel(static_cast<int>(world.x), gfx.Height() - static_cast<int>(world.y))};
    }
  return {};
}

class BoardScreenshot : public ::testing::TestWithParam<const char*> {};

TEST_P(BoardScreenshot, CoveredTilesAreShadedAndFreeOnesAreNot) {
  // The result of FromChoice is dereferenced unchecked, so each name given to the suite below must
  // be a known profile.
  const engine::DeviceProfile profile = *engine::DeviceProfile::FromChoice(GetParam());
  auto gfx = engine::Renderer::CreateSoftware(profile.WidthPixels, profile.HeightPixels);
  ASSERT_TRUE(gfx);
  board_demo::DemoOptions options;
  options.level = 2;  // two floors, 18 tiles
  options.opening = 1;
  board_demo::BoardDemoScene scene(*gfx, profile, ZENDALO_RESOURCES_DIR, options);
  ASSERT_TRUE(scene.Errors().empty()) << scene.Errors();
  scene.Ui().Update(0);
  std::string error;
  ASSERT_TRUE(scene.StartLevel(&error)) << error;
  // Stops at the first playing frame. The cap of 600 frames is ten simulated seconds, so an
  // opening that never ends fails the next assertion instead of hanging the run.
  for (int f = 0; f < 600 && !scene.Playing(); ++f) scene.Frame(1 / 60.0f);
  ASSERT_TRUE(scene.Playing()) << "the opening ends and play starts";
  for (int f = 0; f < 30; ++f) scene.Frame(1 / 60.0f);

  float blocked = 0, free = 0;
  int blockedCount = 0, freeCount = 0;
  for (CellItem* v : scene.Renderer().CellItems()) {
    const Probe p = SampleFace(scene, *gfx, *v);
    // A tile with another one over all four probe points adds to neither the sum nor the count, so
    // it cannot distort the averages.
    if (!p.found) continue;
    (v->Blocked ? blocked : free) += Luma(p.colour);
    ++(v->Blocked ? blockedCount : freeCount);
  }
  // Both counts are asserted before the divisions; ASSERT leaves the test, so an empty group never
  // divides by zero.
  ASSERT_GT(blockedCount, 0);
  ASSERT_GT(freeCount, 0);
  blocked /= static_cast<float>(blockedCount);
  free /= static_cast<float>(freeCount);
  EXPECT_GT(free, 225) << "a free tile shows its light face";
  // The limit is relative to the measured free face: a free average of 240 requires the covered
  // average to be below 180.
  EXPECT_LT(blocked, free * 0.75f) << "a covered tile is clearly darker";
  // The picture is saved only when the variable is set. The checks above are EXPECTs, so a failed
  // brightness check still leaves an image to look at, and the profile in the name keeps the two
  // runs apart.
  if (const char* dir = std::getenv("ZENDALO_TEST_DATA_DIR"))
    gfx->SaveScreenshot(std::string(dir) + "/board-demo-" + GetParam() + ".png");
}

INSTANTIATE_TEST_SUITE_P(Profiles, BoardScreenshot, ::testing::Values("phone", "tablet"),
                         [](const auto& p) { return std::string(p.param); });

TEST(BoardScreenshot, PickingAFreeTileSendsItToTheHandAndFreesWhatItCovered) {
  const engine::DeviceProfile profile = engine::DeviceProfile::Phone();
  auto gfx = engine::Renderer::CreateSoftware(profile.WidthPixels, profile.HeightPixels);
  board_demo::DemoOptions options;
  options.level = 2;
  options.opening = 3;
  board_demo::BoardDemoScene scene(*gfx, profile, ZENDALO_RESOURCES_DIR, options);
  scene.Ui().Update(0);
  ASSERT_TRUE(scene.StartLevel());
  for (int f = 0; f < 600 && !scene.Playing(); ++f) scene.Frame(1 / 60.0f);
  ASSERT_TRUE(scene.Playing());
  size_t blockedBefore = 0;
  for (CellItem* v : scene.Renderer().CellItems()) blockedBefore += v->Blocked;
  // Pick every free tile of the top floor: each goes to the hand, lower tiles come free.
  int picks = 0;
  // The conditions short-circuit, so Pick runs only on uncovered tiles and no more after three
  // successes; a refused pick is not counted.
  for (CellItem* v : scene.Renderer().CellsOnFloors().back())
    if (!v->Blocked && picks < 3 && scene.Pick(*v)) ++picks;
  ASSERT_GT(picks, 0);
  for (int f = 0; f < 60; ++f) scene.Frame(1 / 60.0f);
  size_t blockedAfter = 0, inHand = 0;
  for (CellItem* v : scene.Renderer().CellItems()) {
    // A tile off the board keeps its last Blocked flag, so only tiles still on the field are
    // counted here.
    blockedAfter += v->Blocked && v->Cell->space == Cell::Space::Field;
    // Picked tiles may already have been collected from the hand during the second of frames, so
    // Nowhere counts as picked too.
    inHand += v->Cell->space == Cell::Space::Hand || v->Cell->space == Cell::Space::Nowhere;
  }
  EXPECT_LT(blockedAfter, blockedBefore);
  EXPECT_EQ(inHand, static_cast<size_t>(picks));
}

}  // namespace

namespace {

TEST(BoardScreenshot, EveryPictureOfEveryShippedPackIsInTheEmojiFont) {
  auto gfx = engine::Renderer::CreateSoftware(64, 64);
  std::string error;
  auto pack = ScriptableCellPack::Load(ZENDALO_RESOURCES_DIR, &error);
  ASSERT_TRUE(pack) << error;
  engine::FontLibrary fonts;
  engine::EmojiAtlas atlas;
  const std::vector<char32_t> all = pack->AllCodePoints();
  EXPECT_EQ(atlas.Build(*gfx, fonts, all), static_cast<int>(all.size())) << "a picture the font lacks";
  engine::SpriteLibrary sprites(*gfx);
  // Both device kinds are built one after the other from the same atlas and sprite library, so the
  // second pass also shows that a pack can be built again.
  for (bool tablet : {false, true}) {
    ASSERT_TRUE(pack->BuildSprites(sprites, atlas, tablet, &error)) << error;
    for (const PackCellView& p : pack->Packs) {
      // Ids that share a sprite collapse in the set of pointers: 14 code points with one shared
      // picture would give 13.
      std::set<const engine::Sprite*> distinct(p.Sprites.begin(), p.Sprites.end());
      EXPECT_EQ(distinct.size(), p.CodePoints.size()) << p.Name << ": every id has its own picture";
      ASSERT_NE(p.CellBackground, nullptr);
      EXPECT_EQ(p.CellBackground->Size(), pack->BackgroundView().TileSize) << (tablet ? "tablet" : "phone");
    }
  }
}

// A click on the screen reaches the tile through the event system, and the boosters answer.
TEST(BoardScreenshot, ClicksPickTilesAndPressBoosters) {
  const engine::DeviceProfile profile = engine::DeviceProfile::Phone();
  auto gfx = engine::Renderer::CreateSoftware(profile.WidthPixels, profile.HeightPixels);
  board_demo::DemoOptions options;
  options.level = 1;
  options.opening = 2;
  board_demo::BoardDemoScene scene(*gfx, profile, ZENDALO_RESOURCES_DIR, options);
  scene.Ui().Update(0);
  ASSERT_TRUE(scene.StartLevel());
  for (int f = 0; f < 600 && !scene.Playing(); ++f) scene.Frame(1 / 60.0f);
  ASSERT_TRUE(scene.Playing());
  // Presses and releases at the node's origin with the same pointer, flipping y from world to
  // screen, then runs one frame so that the scene can react.
  auto click = [&](engine::Node& node) {
    const engine::Vector2 w = node.TransformPoint({0, 0});
    const engine::Vector2 screen{w.x, static_cast<float>(gfx->Height()) - w.y};
    scene.Events().PointerDown(0, screen);
    scene.Events().PointerUp(0, screen);
    scene.Frame(1 / 60.0f);
  };
  // The first view is on the lowest floor, so this needs a level whose first tile is uncovered;
  // otherwise the click would land on the tile above it.
  CellItem* tile = scene.Renderer().CellItems().front();
  click(tile->Collider->GetNode());
  EXPECT_EQ(tile->Cell->space, Cell::Space::Hand) << "the touched tile went to the hand";
  for (int f = 0; f < 40; ++f) scene.Frame(1 / 60.0f);
  click(*scene.Find("Undo"));
  EXPECT_EQ(tile->Cell->space, Cell::Space::Field) << "undo brings it back";
  // Forty frames are about 0.67 seconds, time for the tile to travel back before the next button
  // is pressed.
  for (int f = 0; f < 40; ++f) scene.Frame(1 / 60.0f);
  click(*scene.Find("Hint"));
  EXPECT_NE(scene.Renderer().MagnifierCell(), nullptr);
  EXPECT_TRUE(scene.Renderer().MagnifierTween().IsActive());
  click(*scene.Find("Shuffle"));
  // The shuffle slides the board before it starts the opening, so the opening tween is not active
  // right after the click.
  for (int f = 0; f < 600 && !scene.Renderer().ShowCellsTween().IsActive(); ++f) scene.Frame(1 / 60.0f);
  EXPECT_TRUE(scene.Renderer().ShowCellsTween().IsActive()) << "the shuffle replays the opening";
  CellItem* free = nullptr;
  for (CellItem* v : scene.Renderer().CellItems())
    if (!v->Blocked && v->Cell->space == Cell::Space::Field) free = v;
  ASSERT_NE(free, nullptr);
  // Input is locked while the shuffle runs, so a click before the opening ends would not pick the
  // tile.
  for (int f = 0; f < 600 && scene.Renderer().ShowCellsTween().IsActive(); ++f) scene.Frame(1 / 60.0f);
  click(free->Collider->GetNode());
  EXPECT_EQ(free->Cell->space, Cell::Space::Hand) << "input is back after the shuffle";
}

}  // namespace
