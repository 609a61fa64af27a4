// Signed drawing: equal drawing signs equal, any change to what would be drawn signs differently,
// signing leaves the output alone, and the filter lets a frame through only when it changed or
// the window lost its pixels.
#include "engine/render/RedrawFilter.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/SdlWindowBackend.h"
#include "engine/render/Renderer.h"

namespace {

using engine::Color32;
using engine::Renderer;

// Holds the inputs of Draw, so that a test can change one of them and leave the rest as they were.
// The default scene has all its shapes inside the 32 x 32 output.
struct Scene {
  SDL_FRect rect{4, 4, 8, 8};
  Color32 tint{255, 255, 255, 255};
  SDL_Rect source{0, 0, 2, 2};
  bool useTexture = true;
  bool clip = false;
  SDL_Rect clipRect{0, 0, 16, 16};
  SDL_FRect fill{1, 1, 3, 3};
  Color32 fillColor{10, 20, 30, 255};
  float vertexX = 20;
  Color32 clearColor{0, 0, 0, 255};
};

class Signing : public ::testing::Test {
 protected:
  void SetUp() override {
    renderer = Renderer::CreateSoftware(32, 32);
    ASSERT_NE(renderer, nullptr);
    engine::SurfacePtr pixels(SDL_CreateRGBSurfaceWithFormat(0, 2, 2, 32, SDL_PIXELFORMAT_RGBA32));
    // The value reads the same from either end, so it means opaque red whichever byte order RGBA32
    // stands for on the machine.
    SDL_FillRect(pixels.get(), nullptr, 0xFF0000FFu);
    texture = renderer->CreateTexture(pixels.get());
    // Same pixels but a texture of its own, to tell identity from content.
    other = renderer->CreateTexture(pixels.get());
  }
  // The triangle uses t even when useTexture is false; that flag only turns the rectangle flat.
  // The clip is lifted at the end so it cannot leak into the next drawing.
  void Draw(Renderer& r, const Scene& s, const engine::Texture* t) const {
    r.Clear(s.clearColor);
    if (s.clip) r.SetClip(&s.clipRect);
    r.DrawRect(s.useTexture ? t : nullptr, &s.source, s.rect, s.tint);
    r.FillRect(s.fill, s.fillColor);
    SDL_Vertex v[3] = {{{s.vertexX, 20}, {255, 255, 255, 255}, {0, 0}},
                       {{30, 20}, {255, 255, 255, 255}, {1, 0}},
                       {{30, 30}, {255, 255, 255, 255}, {1, 1}}};
    r.DrawTriangles(t, v, 3, nullptr, 0);
    r.SetClip(nullptr);
  }
  // Without a texture argument the scene is signed with the fixture's first one.
  uint64_t Sign(const Scene& s, const engine::Texture* t = nullptr) {
    renderer->BeginSignature();
    Draw(*renderer, s, t ? t : texture.get());
    return renderer->EndSignature();
  }
  std::unique_ptr<Renderer> renderer;
  std::unique_ptr<engine::Texture> texture;
  std::unique_ptr<engine::Texture> other;
};

TEST_F(Signing, EqualDrawingSignsEquallyAndEachChangeSignsApart) {
  const Scene base;
  const uint64_t signature = Sign(base);
  // Signing the same scene twice also shows that nothing carries over from one signature to the
  // next.
  EXPECT_EQ(Sign(base), signature);

  struct Case {
    std::string name;
    std::function<void(Scene&)> change;
  };
  // Each entry alters one field of a fresh copy of the base scene, some by very little: a quarter
  // of a pixel, or alpha 255 to 254. The 16 x 16 clip leaves the rectangle and the fill whole but
  // cuts off the triangle, which starts at x 20.
  const std::vector<Case> cases = {
      {"moved", [](Scene& s) { s.rect.x += 0.25f; }},
      {"scaled", [](Scene& s) { s.rect.w = 9; }},
      {"faded", [](Scene& s) { s.tint.a = 254; }},
      {"tinted", [](Scene& s) { s.tint.g = 0; }},
      {"another part of the picture", [](Scene& s) { s.source.x = 1; }},
      {"flat instead of a picture", [](Scene& s) { s.useTexture = false; }},
      {"clipped", [](Scene& s) { s.clip = true; }},
      {"fill moved", [](Scene& s) { s.fill.y = 2; }},
      {"fill colour", [](Scene& s) { s.fillColor.b = 31; }},
      {"triangle moved", [](Scene& s) { s.vertexX = 21; }},
      {"clear colour", [](Scene& s) { s.clearColor.r = 1; }},
  };
  for (const Case& c : cases) {
    Scene changed = base;
    c.change(changed);
    EXPECT_NE(Sign(changed), signature) << c.name;
  }
  EXPECT_NE(Sign(base, other.get()), signature) << "another texture with the same pixels";
}

TEST_F(Signing, SigningPutsNothingOnTheOutput) {
  renderer->Clear({0, 0, 0, 255});
  renderer->BeginSignature();
  Draw(*renderer, Scene{}, texture.get());
  (void)renderer->EndSignature();
  // Pixel (6, 6) lies in the textured rectangle, which spans 4 to 12, and (2, 2) in the fill,
  // which spans 1 to 4. Both must still show the clear colour from before signing.
  EXPECT_EQ(renderer->ReadPixel(6, 6), (Color32{0, 0, 0, 255}));
  EXPECT_EQ(renderer->ReadPixel(2, 2), (Color32{0, 0, 0, 255}));
  EXPECT_EQ(renderer->DrawCalls(), 0);

  Draw(*renderer, Scene{}, texture.get());
  EXPECT_EQ(renderer->ReadPixel(6, 6), (Color32{255, 0, 0, 255})) << "drawn for real afterwards";
  EXPECT_EQ(renderer->ReadPixel(2, 2), (Color32{10, 20, 30, 255}));
}

TEST_F(Signing, TheFilterDrawsTheFirstFrameEachChangeAndAfterThePixelsWereLost) {
  engine::RedrawFilter filter;
  Scene s;
  // Captures the scene by reference, so the edits to s below reach the next call without a new
  // lambda.
  auto draw = [&](Renderer& r) { Draw(r, s, texture.get()); };
  EXPECT_TRUE(filter.NeedsDrawing(*renderer, draw)) << "nothing shown yet";
  EXPECT_FALSE(filter.NeedsDrawing(*renderer, draw));
  EXPECT_FALSE(filter.NeedsDrawing(*renderer, draw));
  s.rect.y = 5;
  EXPECT_TRUE(filter.NeedsDrawing(*renderer, draw));
  EXPECT_FALSE(filter.NeedsDrawing(*renderer, draw));
  // Forces one drawing although the scene is unchanged; the call after it is skipped again.
  filter.Invalidate();
  EXPECT_TRUE(filter.NeedsDrawing(*renderer, draw)) << "the window was exposed";
  EXPECT_FALSE(filter.NeedsDrawing(*renderer, draw));
  // Restores the very first scene. The filter compares with the last drawn frame, whose y was 5,
  // so an older match does not count.
  s.rect.y = 4;
  EXPECT_TRUE(filter.NeedsDrawing(*renderer, draw)) << "back as two frames ago is still a change";
  // The four calls above that answered false.
  EXPECT_EQ(filter.FramesSkipped(), 4u);
  EXPECT_FALSE(renderer->IsSigning());
}

TEST(WindowPixels, ExposedResizedRestoredAndResetWindowsMustDrawAgain) {
  auto window = [](Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
  };
  auto of = [](Uint32 type) {
    SDL_Event e{};
    e.type = type;
    return e;
  };
  // The failure message casts to int because a Uint8 would be streamed as a character.
  for (Uint8 w : {SDL_WINDOWEVENT_SHOWN, SDL_WINDOWEVENT_EXPOSED, SDL_WINDOWEVENT_SIZE_CHANGED,
                  SDL_WINDOWEVENT_RESTORED, SDL_WINDOWEVENT_MAXIMIZED})
    EXPECT_TRUE(engine::SdlWindowBackend::LosesWindowPixels(window(w))) << int(w);
  for (Uint32 t : {Uint32(SDL_APP_DIDENTERFOREGROUND), Uint32(SDL_RENDER_TARGETS_RESET),
                   Uint32(SDL_RENDER_DEVICE_RESET)})
    EXPECT_TRUE(engine::SdlWindowBackend::LosesWindowPixels(of(t))) << t;
  // Window events that leave the pixels as they were must not force a redraw, or the filter would
  // save little.
  for (Uint8 w : {SDL_WINDOWEVENT_MOVED, SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_ENTER})
    EXPECT_FALSE(engine::SdlWindowBackend::LosesWindowPixels(window(w))) << int(w);
  EXPECT_FALSE(engine::SdlWindowBackend::LosesWindowPixels(of(SDL_MOUSEMOTION)));
}

}  // namespace
