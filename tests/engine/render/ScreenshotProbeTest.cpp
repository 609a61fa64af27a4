// What the software renderer draws, checked by a few pixels of known colour at known places.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>
#include <filesystem>

#include "engine/render/Fonts.h"
#include "engine/render/PngFile.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiSystem.h"

using namespace engine;

namespace {

constexpr int W = 200, H = 200;
const Color32 kBackground{20, 30, 40, 255};

// The members are built in this order because the sprites draw on the renderer, and the UI is
// given pointers to the fonts and sprites. They are destroyed in reverse, so the UI goes first.
struct Screen {
  std::unique_ptr<Renderer> renderer = Renderer::CreateSoftware(W, H);
  SpriteLibrary sprites{*renderer};
  FontLibrary fonts;
  UiSystem ui{UiResources{&fonts, &sprites}};
  Node* canvas;
  Screen() {
    // The tests find shapes such as "white", "rounded" and "gradient" by name without adding them.
    sprites.BuildStandardShapes();
    ui.SetScreenSize(W, H);
    canvas = ui.CreateRoot("canvas");
    canvas->AddComponent<Canvas>();
  }
  // A node by its top-left corner and size in screen pixels.
  Node* Box(Node& parent, float x, float y, float w, float h) {
    Node* n = parent.CreateChild("box");
    // Anchor and pivot both sit at the top-left corner. UI coordinates grow upwards, so the y
    // counted down from the top is negated. Box(canvas, 40, 60, 50, 30) covers columns 40 to 89
    // and rows 60 to 89.
    n->SetAnchors({0, 1}, {0, 1});
    n->SetPivot({0, 1});
    n->SetSizeDelta({w, h});
    n->SetAnchoredPosition({x, -y});
    return n;
  }
  // Layout runs before Render so that nodes added or changed since the last frame are in place
  // when drawn.
  void Draw() {
    ui.Layout();
    renderer->Clear(kBackground);
    ui.Render(*renderer);
  }
  Color32 At(int x, int y) { return renderer->ReadPixel(x, y); }
};

// Alpha is left out of the comparison.
void ExpectNear(Color32 got, Color32 want, int tolerance, const char* what) {
  EXPECT_NEAR(got.r, want.r, tolerance) << what;
  EXPECT_NEAR(got.g, want.g, tolerance) << what;
  EXPECT_NEAR(got.b, want.b, tolerance) << what;
}

TEST(ScreenshotProbe, FlatImageFillsExactlyItsRectangle) {
  Screen s;
  ASSERT_NE(s.renderer, nullptr);
  // A null sprite gives a flat rectangle in the given colour.
  s.Box(*s.canvas, 40, 60, 50, 30)->AddComponent<Image>(nullptr, Color(1, 0, 0, 1));
  s.Draw();
  // The probes sit one or two pixels either side of the edges: the box starts at column 40 and
  // ends before row 90.
  ExpectNear(s.At(41, 61), {255, 0, 0}, 0, "inside, near the top-left corner");
  ExpectNear(s.At(88, 88), {255, 0, 0}, 0, "inside, near the bottom-right corner");
  ExpectNear(s.At(39, 61), kBackground, 0, "left of it");
  ExpectNear(s.At(41, 91), kBackground, 0, "below it");
}

TEST(ScreenshotProbe, LaterSiblingsAndHigherCanvasesDrawOnTop) {
  Screen s;
  s.Box(*s.canvas, 0, 0, 100, 100)->AddComponent<Image>(nullptr, Color(0, 0, 1, 1));
  s.Box(*s.canvas, 50, 50, 100, 100)->AddComponent<Image>(nullptr, Color(0, 1, 0, 1));
  Node* top = s.ui.CreateRoot("top");
  top->AddComponent<Canvas>()->SetSortingOrder(5);
  // The top canvas is created after but its box comes first in the order: it still wins.
  s.Box(*top, 70, 70, 10, 10)->AddComponent<Image>(nullptr, Color(1, 1, 0, 1));
  // Puts the canvas before the first one among the roots, so only its sorting order of 5 can bring
  // it to the front.
  top->SetSiblingIndex(0);
  s.Draw();
  ExpectNear(s.At(60, 60), {0, 255, 0}, 0, "the later sibling covers the earlier");
  ExpectNear(s.At(20, 20), {0, 0, 255}, 0, "the earlier shows where uncovered");
  ExpectNear(s.At(75, 75), {255, 255, 0}, 0, "the higher canvas covers both");
}

TEST(ScreenshotProbe, FadeGroupBlendsItsSubtree) {
  Screen s;
  Node* box = s.Box(*s.canvas, 10, 10, 50, 50);
  box->AddComponent<Image>(nullptr, Color(1, 1, 1, 1));
  // The alpha sits on the group and not on the image's colour. Halfway from 20, 30, 40 to 255 is
  // 137.5, 142.5, 147.5.
  box->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
  s.Draw();
  // half white over (20, 30, 40)
  ExpectNear(s.At(30, 30), {137, 142, 147}, 3, "50% white");
}

TEST(ScreenshotProbe, ScaledPicturesFollowTheirTintAndFade) {
  Screen s;
  // An opaque picture drawn larger than it is: the software renderer keeps a scaled copy.
  auto* img =
      s.Box(*s.canvas, 20, 20, 120, 90)->AddComponent<Image>(s.sprites.Find("white"), Color(1, 0, 0, 1));
  s.Draw();
  ExpectNear(s.At(80, 60), {255, 0, 0}, 0, "scaled and tinted red");
  // Only the colour changes between the frames, so a copy that kept the old red would show here.
  img->SetColor(Color(0, 1, 0, 1));
  s.Draw();
  ExpectNear(s.At(80, 60), {0, 255, 0}, 0, "the same copy takes a new tint");
  img->SetColor(Color(1, 1, 1, 0.5f));
  s.Draw();
  // A picture without transparent pixels may be copied without blending; once faded it must blend,
  // or plain white would appear.
  ExpectNear(s.At(80, 60), {137, 142, 147}, 3, "an opaque picture faded to half blends");
}

// A stretched picture keeps its tint frame after frame: the software renderer then draws it from
// a scaled copy with the tint baked in, which must look as the tinted blit of the copy did, at
// every pixel.
TEST(ScreenshotProbe, ASteadyTintDrawsTheSameFromItsTintedCopy) {
  Screen s;
  // Alpha is below 1, so the comparison covers blending over the background as well as the tint.
  auto* img = s.Box(*s.canvas, 0, 0, W, H)
                  ->AddComponent<Image>(s.sprites.Find("gradient"), Color(0.36f, 0.16f, 0.53f, 0.95f));
  std::vector<Color32> first, later;
  s.Draw();  // stretched as drawn; the scaled copy comes with the next frame
  s.Draw();
  // The reference is the second frame, not the first, since the first is stretched directly and
  // may differ from the scaled copy.
  ASSERT_TRUE(s.renderer->ReadPixels(first));
  for (int frame = 3; frame <= 5; ++frame) {
    s.Draw();
    ASSERT_TRUE(s.renderer->ReadPixels(later));
    ASSERT_EQ(later.size(), first.size());
    // The largest difference of any colour channel over the whole screen; a step of 1 is allowed
    // for rounding.
    int worst = 0;
    for (size_t i = 0; i < first.size(); ++i)
      worst = std::max({worst, std::abs(first[i].r - later[i].r), std::abs(first[i].g - later[i].g),
                        std::abs(first[i].b - later[i].b)});
    EXPECT_LE(worst, 1) << "frame " << frame;
  }
  // A tint that changes every frame (a fade) draws right too.
  for (float a : {0.9f, 0.5f, 0.2f}) {
    img->SetColor(Color(1, 1, 1, a));
    s.Draw();
    // Probes near the top edge, where the gradient is expected to be about white. With alpha 0.5
    // the red is 20 + 235 * 0.5 = 137.5.
    const Color32 top = s.At(W / 2, 2);
    const float want = kBackground.r + (255 - kBackground.r) * a;
    EXPECT_NEAR(top.r, want, 3) << "alpha " << a;
  }
}

// A picture that covers the screen with opaque pixels hides everything drawn before it: those
// are not drawn at all. Faded, turned or smaller, it hides nothing.
TEST(ScreenshotProbe, AnOpaqueFullScreenPictureHidesWhatLiesBelowUndrawn) {
  const struct {
    const char* what;
    float alpha, turn, inset;
    // Expected draw calls: 1 when the red box below is left out, 2 when both pictures are drawn.
    int calls;
  } cases[] = {{"opaque over the screen", 1, 0, 0, 1},
               {"faded a little", 0.95f, 0, 0, 2},
               {"turned", 1, 10, 0, 2},
               {"a pixel short of an edge", 1, 0, 2, 2}};
  for (const auto& c : cases) {
    Screen s;
    s.Box(*s.canvas, 40, 40, 50, 50)->AddComponent<Image>(s.sprites.Find("white"), Color(1, 0, 0, 1));
    // The inset moves the left edge in and narrows the box by as much, so the right edge stays at
    // the screen's: an inset of 2 covers columns 2 to 199.
    Node* cover = s.Box(*s.canvas, c.inset, 0, W - c.inset, H);
    cover->SetRotation(c.turn);
    cover->AddComponent<Image>(s.sprites.Find("white"), Color(0, 0, 1, c.alpha));
    s.Draw();
    EXPECT_EQ(s.renderer->DrawCalls(), c.calls) << c.what;
    // Blue at a place inside the red box shows that the one call left was the cover's.
    if (c.calls == 1) ExpectNear(s.At(60, 60), {0, 0, 255}, 0, c.what);
  }
}

TEST(ScreenshotProbe, RadialFillSweepsClockwiseFromTheTop) {
  Screen s;
  auto* img = s.Box(*s.canvas, 50, 50, 100, 100)->AddComponent<Image>(nullptr, Color(1, 1, 1, 1));
  img->SetType(Image::Type::Filled);
  // The box is centred on (100, 100). A quarter sweeps from twelve to three o'clock, which takes
  // in (120, 70) but neither of the other two probes.
  img->SetFillAmount(0.25f);
  s.Draw();
  ExpectNear(s.At(120, 70), {255, 255, 255}, 0, "the top-right quarter is filled");
  ExpectNear(s.At(80, 70), kBackground, 0, "the top-left quarter is not");
  ExpectNear(s.At(120, 130), kBackground, 0, "the bottom-right quarter is not");
  // Three quarters end at nine o'clock, so only the top-left quarter stays empty.
  img->SetFillAmount(0.75f);
  s.Draw();
  ExpectNear(s.At(80, 130), {255, 255, 255}, 0, "three quarters reach the bottom-left");
  ExpectNear(s.At(80, 70), kBackground, 0, "the last quarter stays empty");
}

TEST(ScreenshotProbe, RotatedImageTurnsAboutItsPivot) {
  Screen s;
  // Made without Box, which would put the pivot in the corner; here the default pivot is what gets
  // tested. The bar lies across columns 40 to 160 around (100, 100), and after the turn it spans
  // rows 40 to 160 instead.
  Node* bar = s.canvas->CreateChild("bar");
  bar->SetAnchors({0, 0}, {0, 0});
  bar->SetAnchoredPosition({100, 100});
  bar->SetSizeDelta({120, 10});
  bar->SetRotation(90);
  bar->AddComponent<Image>(nullptr, Color(1, 0, 1, 1));
  s.Draw();
  ExpectNear(s.At(100, 50), {255, 0, 255}, 0, "upright after the turn");
  ExpectNear(s.At(150, 100), kBackground, 0, "nothing left where it lay");
}

TEST(ScreenshotProbe, SlicedPanelKeepsItsCornersRoundAndFaceTinted) {
  Screen s;
  const Sprite* panel = s.sprites.Find("rounded");
  ASSERT_NE(panel, nullptr);
  auto* img = s.Box(*s.canvas, 20, 20, 160, 100)->AddComponent<Image>(panel, Color(0.2f, 0.6f, 1, 1));
  img->SetType(Image::Type::Sliced);
  s.Draw();
  // The tint times white: 0.2 * 255 = 51 and 0.6 * 255 = 153.
  ExpectNear(s.At(100, 70), {51, 153, 255}, 2, "the face takes the tint");
  // One pixel in from the corner is still outside the rounding, while the same row at mid-width is
  // already full face.
  ExpectNear(s.At(21, 21), kBackground, 8, "the very corner is cut round");
  ExpectNear(s.At(100, 21), {51, 153, 255}, 2, "the top edge is straight");
}

// A sliced sprite with a 10-pixel red frame round a blue face: the multiplier thins the frame.
TEST(ScreenshotProbe, PixelsPerUnitMultiplierThinsTheSlicedBorders) {
  Screen s;
  SurfacePtr surface = CreateRgbaSurface(30, 30);
  SDL_FillRect(surface.get(), nullptr, SDL_MapRGBA(surface->format, 255, 0, 0, 255));
  const SDL_Rect face{10, 10, 10, 10};
  SDL_FillRect(surface.get(), &face, SDL_MapRGBA(surface->format, 0, 0, 255, 255));
  // Borders of 10 on each side match the painted frame, leaving the 10 x 10 blue square as the
  // stretched middle.
  const Sprite* framed = s.sprites.Add("framed", surface.get(), SpriteBorder{10, 10, 10, 10});
  ASSERT_NE(framed, nullptr);
  auto* img = s.Box(*s.canvas, 20, 20, 120, 120)->AddComponent<Image>(framed);
  img->SetType(Image::Type::Sliced);
  const struct {
    float multiplier;
    // The drawn border is 10 divided by the multiplier: 2 gives 5 and 0.5 gives 20. At 0.01 it
    // would be 1000, more than the 120-pixel box can hold.
    int frame;                                           // pixels of red from the left edge
  } cases[] = {{1, 10}, {2, 5}, {0.5f, 20}, {0, 1000}};  // 0 is kept at 0.01: frames meet in the middle
  for (const auto& c : cases) {
    img->SetPixelsPerUnitMultiplier(c.multiplier);
    s.Draw();
    // Two pixels either side of the border, away from where scaling may mix the colours. The first
    // case probes 8 and 12 pixels in; the last is capped at half the box, 60, and probes 58 with
    // no face left to check.
    const int inside = std::min(c.frame, 60) - 2, beyond = c.frame + 2;
    ExpectNear(s.At(20 + inside, 80), {255, 0, 0}, 40, "on the frame");
    if (beyond < 60) ExpectNear(s.At(20 + beyond, 80), {0, 0, 255}, 40, "on the face");
  }
  // The last case set 0, and the getter returns the raised value, not the one passed in.
  EXPECT_FLOAT_EQ(img->PixelsPerUnitMultiplier(), 0.01f);
}

// Borders that take the whole picture (the standard button's top and bottom) leave it no middle
// row: a taller rectangle fills its middle from where they meet instead of showing a seam.
TEST(ScreenshotProbe, SlicedPictureWithoutAMiddleLeavesNoSeam) {
  Screen s;
  SurfacePtr surface = CreateRgbaSurface(20, 20);
  SDL_FillRect(surface.get(), nullptr, SDL_MapRGBA(surface->format, 255, 0, 0, 255));
  const SDL_Rect lower{0, 10, 20, 10};
  SDL_FillRect(surface.get(), &lower, SDL_MapRGBA(surface->format, 0, 0, 255, 255));
  // Two borders of 10 use up all 20 rows and columns. In a box 60 high they cover 20 rows, and the
  // 40 between have no source rows of their own.
  const Sprite* halves = s.sprites.Add("halves", surface.get(), SpriteBorder{10, 10, 10, 10});
  ASSERT_NE(halves, nullptr);
  auto* img = s.Box(*s.canvas, 20, 20, 100, 60)->AddComponent<Image>(halves);
  img->SetType(Image::Type::Sliced);
  s.Draw();
  // The three columns fall in the left border, the middle and the right border, and the rows step
  // down through the whole box.
  for (int y = 22; y < 78; y += 4)
    for (int x : {25, 70, 115}) EXPECT_NE(s.At(x, y), kBackground) << "a seam at " << x << "," << y;
  ExpectNear(s.At(70, 22), {255, 0, 0}, 0, "the top half's colour above");
  ExpectNear(s.At(70, 77), {0, 0, 255}, 0, "the bottom half's colour below");
}

TEST(ScreenshotProbe, MaskClipsChildren) {
  Screen s;
  Node* view = s.Box(*s.canvas, 50, 50, 50, 50);
  view->AddComponent<RectMask>();
  Node* inside = view->CreateChild("inside");
  // Much wider than the 50-pixel mask, so without clipping it would cover column 120 too.
  inside->SetSizeDelta({200, 20});
  inside->AddComponent<Image>(nullptr, Color(0, 1, 1, 1));
  s.Draw();
  ExpectNear(s.At(75, 75), {0, 255, 255}, 0, "inside the mask");
  ExpectNear(s.At(120, 75), kBackground, 0, "clipped outside the mask");
}

TEST(ScreenshotProbe, LabelDrawsGlyphsInsideItsRectangleOnly) {
  Screen s;
  // Without a text font there is nothing to draw, so the test is skipped, not failed.
  if (!s.fonts.HasText()) GTEST_SKIP() << "no text font";
  Node* n = s.Box(*s.canvas, 20, 20, 160, 60);
  n->AddComponent<Label>("Hello world", 28, Color(1, 1, 1, 1))->SetAlignment(TextAnchor::MiddleCenter);
  s.Draw();
  int inside = 0, outside = 0;
  std::vector<Color32> px;
  ASSERT_TRUE(s.renderer->ReadPixels(px));
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      // ReadPixels returns the rows one after another from the top, W pixels each.
      const Color32 c = px[static_cast<size_t>(y) * W + x];
      // All three channels must be bright, which leaves out the background and the fainter edge
      // pixels of the glyphs.
      const bool lit = c.r > 180 && c.g > 180 && c.b > 180;
      const bool in = x >= 20 && x < 180 && y >= 20 && y < 80;
      (in ? inside : outside) += lit ? 1 : 0;
    }
  EXPECT_GT(inside, 150) << "glyph pixels drawn";
  EXPECT_EQ(outside, 0);
}

TEST(ScreenshotProbe, EmojiAtlasHoldsColourPictures) {
  Screen s;
  if (!s.fonts.HasEmoji()) GTEST_SKIP() << "no emoji font";
  EmojiAtlas atlas;
  // Build returns how many pictures it made: two fruits, while the third code point is for private
  // use and has none.
  ASSERT_EQ(atlas.Build(*s.renderer, s.fonts, {0x1F34E, 0x1F34B, 0x10FFFD}), 2)
      << "the unknown code point is skipped";
  EXPECT_EQ(atlas.CellSize(), 136);
  const Sprite* apple = atlas.Find(0x1F34E);
  ASSERT_NE(apple, nullptr);
  auto* img = s.Box(*s.canvas, 50, 50, 100, 100)->AddComponent<Image>(apple);
  // Keeps the picture's proportions when it is scaled into the box.
  img->SetPreserveAspect(true);
  s.Draw();
  // Slightly below the centre of the box, which spans 50 to 150 both ways.
  const Color32 mid = s.At(100, 110);
  EXPECT_GT(mid.r, 180) << "the apple is red in the middle";
  EXPECT_LT(mid.g, 120);
  ExpectNear(s.At(52, 52), kBackground, 10, "transparent around the picture");
}

TEST(ScreenshotProbe, ScreenshotsRoundTripThroughPng) {
  Screen s;
  // Half of 255 is 127.5, so the check below expects 128 and allows 1 for rounding.
  s.Box(*s.canvas, 0, 0, 100, 200)->AddComponent<Image>(nullptr, Color(1, 0.5f, 0, 1));
  s.Draw();
  const std::string path = (std::filesystem::temp_directory_path() / "zendalo_probe.png").string();
  ASSERT_TRUE(s.renderer->SaveScreenshot(path));
  auto image = ReadPng(path);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width, W);
  ExpectNear(image->At(10, 10), {255, 128, 0}, 1, "left half orange");
  // The right half was never drawn on, so it must come back from the file exactly as cleared.
  ExpectNear(image->At(150, 10), kBackground, 0, "right half background");
  EXPECT_FALSE(std::filesystem::exists(path + ".tmp")) << "written through a temporary name";
  // Removing the file cleans up and also sets up the next check, which reads a path that no longer
  // exists.
  std::filesystem::remove(path);
  EXPECT_FALSE(ReadPng(path)) << "a missing file reads as nothing";
}

}  // namespace
