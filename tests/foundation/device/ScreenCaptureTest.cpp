// Captures run on the software renderer over a memory surface: no display.
#include <gtest/gtest.h>

#include <optional>

#include "engine/core/FrameClock.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Routine.h"
#include "engine/render/PngFile.h"
#include "foundation/device/capture/ScreenCapture.h"

namespace {

// All four are opaque, so a pixel read from an RGB24 shot, which stores no alpha, can still
// compare equal to them.
const engine::Color32 kRed{220, 30, 40, 255};
const engine::Color32 kBlue{20, 40, 200, 255};
const engine::Color32 kGreen{30, 200, 60, 255};
const engine::Color32 kGrey{90, 90, 90, 255};

// Left half red, right half blue, a green square at (4, 4) of 6 by 6, on grey.
void KnownScene(engine::Renderer& r, int width, int height) {
  const float w = static_cast<float>(width);
  const float h = static_cast<float>(height);
  r.FillRect({0, 0, w / 2, h}, kRed);
  r.FillRect({w / 2, 0, w / 2, h}, kBlue);
  r.FillRect({4, 4, 6, 6}, kGreen);
}

// Builds a complete capture setup whose time moves only when a test runs a frame. The manager
// needs a renderer, so it stays empty when none could be created. Members are destroyed in reverse
// order, which ends the manager before the renderer, host and loop it works with.
class ScreenCaptureTest : public ::testing::Test {
 protected:
  ScreenCaptureTest() : renderer(engine::Renderer::CreateSoftware(64, 48)) {
    if (renderer) {
      manager.emplace(host, *renderer);
      manager->Initialize();
    }
  }
  // Skipping here rather than in the constructor keeps the test body from running, so no test
  // reaches an empty manager.
  void SetUp() override {
    if (!renderer) GTEST_SKIP() << "no software renderer: " << SDL_GetError();
  }
  // Runs frames until the capture called back (bounded), returning how many it took.
  int RunUntil(const bool& done, int limit = 20) {
    // The flag is a reference because a callback sets it during RunFrame, and it is read again
    // after each frame. Running out of frames gives -1, which the callers' check for more than 0
    // turns into a failure instead of an endless loop.
    for (int frame = 1; frame <= limit; ++frame) {
      clock.Advance(1.0 / 60);
      loop.RunFrame();
      if (done) return frame;
    }
    return -1;
  }

  engine::ManualClockSource clock;
  engine::FrameLoop loop{clock};
  engine::RoutineHost host{loop};
  std::unique_ptr<engine::Renderer> renderer;
  std::optional<ScreenCaptureManager> manager;
};

TEST_F(ScreenCaptureTest, CapturesAKnownSceneAtTheRequestedSize) {
  CaptureCamera camera(KnownScene, kGrey);
  std::unique_ptr<Texture2D> shot;
  bool done = false;
  int before = 0, after = 0;
  // The callback receives ownership of the texture, so the test moves it out to keep it after the
  // callback returns.
  manager->MakeScreen(
      &camera, {32, 20},
      [&](std::unique_ptr<Texture2D> texture) {
        shot = std::move(texture);
        done = true;
      },
      TextureFormat::RGB24, [&] { ++before; }, [&] { ++after; });
  EXPECT_FALSE(done) << "queued, not run on the caller's stack";
  const int frames = RunUntil(done);
  ASSERT_GT(frames, 0);
  EXPECT_GE(frames, 3) << "the render frame and two waits";
  ASSERT_TRUE(shot);
  EXPECT_EQ(shot->Width(), 32);
  EXPECT_EQ(shot->Height(), 20);
  // Three bytes a pixel and no padding between rows: 32 * 20 * 3 = 1920.
  EXPECT_EQ(shot->Data().size(), 32u * 20u * 3u);
  EXPECT_EQ(shot->GetPixel(2, 15), kRed);
  EXPECT_EQ(shot->GetPixel(30, 1), kBlue);
  // The square covers 4 to 9 on both axes, so (6, 6) is green and (11, 11) is not. This also fixes
  // the row order: counted from the bottom, y = 6 would be row 13 of 20 and red.
  EXPECT_EQ(shot->GetPixel(6, 6), kGreen);
  EXPECT_EQ(shot->GetPixel(11, 11), kRed) << "just outside the square";
  EXPECT_EQ(before, 1);
  EXPECT_EQ(after, 1);
  EXPECT_EQ(camera.TargetTexture(), nullptr) << "the temporary target is given back";
  EXPECT_EQ(renderer->ReadPixel(1, 1), engine::Color32(0, 0, 0, 0)) << "the screen itself was not drawn on";

  // Falls back to the working directory when the variable is not set.
  const std::string png =
      std::string(std::getenv("ZENDALO_TEST_DATA_DIR") ? std::getenv("ZENDALO_TEST_DATA_DIR") : ".") +
      "/capture_test.png";
  ASSERT_TRUE(shot->SaveToPng(png));
  auto image = engine::ReadPng(png);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->At(30, 1), kBlue);
}

TEST_F(ScreenCaptureTest, CapturesRunOneAfterAnother) {
  CaptureCamera camera(KnownScene, kGrey);
  std::vector<int> order;
  bool second = false;
  // The widths 8 and 16 tell the two captures apart in the list, and -1 would mark one that came
  // back without a texture.
  manager->MakeScreen(&camera, {8, 8},
                      [&](std::unique_ptr<Texture2D> t) { order.push_back(t ? t->Width() : -1); });
  manager->MakeScreen(&camera, {16, 8}, [&](std::unique_ptr<Texture2D> t) {
    order.push_back(t ? t->Width() : -1);
    second = true;
  });
  // Waiting for the second is enough: had it overtaken the first, the 8 would be missing from the
  // list.
  ASSERT_GT(RunUntil(second), 0);
  EXPECT_EQ(order, (std::vector<int>{8, 16}));
}

TEST_F(ScreenCaptureTest, ACameraWithItsOwnTargetIsReadAtItsSizeAndKeepsTheTarget) {
  // The target is 24 by 12 while the request below asks for 100 by 100, so the size of the shot
  // tells which of the two was used.
  SDL_Texture* native =
      SDL_CreateTexture(renderer->Native(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 24, 12);
  ASSERT_NE(native, nullptr);
  engine::Texture own(native, 24, 12);
  CaptureCamera camera(KnownScene, kGrey);
  camera.SetTargetTexture(&own);
  camera.SetEnabled(false);
  std::unique_ptr<Texture2D> shot;
  bool done = false;
  manager->MakeScreen(
      &camera, {100, 100},
      [&](std::unique_ptr<Texture2D> t) {
        shot = std::move(t);
        done = true;
      },
      TextureFormat::RGBA32);
  ASSERT_GT(RunUntil(done), 0);
  ASSERT_TRUE(shot);
  EXPECT_EQ(shot->Width(), 24);
  EXPECT_EQ(shot->Height(), 12);
  // The halves meet at x = 12 in a target 24 wide, so x = 20 is on the blue side, and y = 2 is
  // above the square.
  EXPECT_EQ(shot->GetPixel(20, 2), kBlue);
  EXPECT_EQ(camera.TargetTexture(), &own) << "still rendering into its own target";
  EXPECT_FALSE(camera.Enabled()) << "a disabled camera is rendered once and left disabled";
  EXPECT_EQ(camera.RenderCount(), 1);
}

TEST_F(ScreenCaptureTest, WithoutAnyCameraTheCallbackGetsNothing) {
  bool done = false;
  // Starts as true so that only the callback can make it false.
  bool gotTexture = true;
  manager->MakeScreen(nullptr, {8, 8}, [&](std::unique_ptr<Texture2D> t) {
    gotTexture = t != nullptr;
    done = true;
  });
  ASSERT_GT(RunUntil(done), 0);
  EXPECT_FALSE(gotTexture);
}

TEST_F(ScreenCaptureTest, ACameraThatEndsWhileQueuedGivesNothingAndIsNotTouched) {
  bool done = false;
  bool gotTexture = true;
  {
    // The scope ends the camera after the request is queued but before any frame runs.
    CaptureCamera camera(KnownScene, kGrey);
    manager->MakeScreen(&camera, {8, 8}, [&](std::unique_ptr<Texture2D> t) {
      gotTexture = t != nullptr;
      done = true;
    });
  }
  // The callback must still come, with null, so that a caller waiting for it is not left hanging.
  ASSERT_GT(RunUntil(done), 0);
  EXPECT_FALSE(gotTexture);
}

TEST_F(ScreenCaptureTest, CameraScreenshotShowsItsCanvasOnlyForTheRenderAndCanKeepTheTexture) {
  std::vector<bool> canvas;
  bool canvasShownDuringRender = false;
  bool canvasActive = false;
  CaptureCamera camera([&](engine::Renderer& r, int w, int h) {
    // Samples the flag at the moment of drawing; the list of changes alone could not show that the
    // render fell between on and off.
    canvasShownDuringRender = canvasActive;
    KnownScene(r, w, h);
  });
  CameraScreenshot screenshot(*manager, camera, [&](bool active) {
    canvasActive = active;
    canvas.push_back(active);
  });
  // A plain pointer, because the screenshot object keeps the texture. It stays usable after the
  // callback only since the first request passes false for autoDel.
  const Texture2D* seen = nullptr;
  bool done = false;
  screenshot.MakeScreen(
      [&](const Texture2D* t) {
        seen = t;
        done = true;
      },
      false);
  ASSERT_GT(RunUntil(done), 0);
  ASSERT_NE(seen, nullptr);
  EXPECT_EQ(seen->Width(), 512);
  EXPECT_EQ(seen->Height(), 512);
  EXPECT_EQ(seen->Format(), TextureFormat::RGB24);
  EXPECT_EQ(screenshot.LastScreen(), seen) << "kept without autoDel";
  EXPECT_TRUE(canvasShownDuringRender);
  EXPECT_EQ(canvas, (std::vector<bool>{true, false}));
  done = false;
  // This callback ignores its texture, which is not kept once the capture is auto-deleted.
  screenshot.MakeScreen([&](const Texture2D*) { done = true; }, true);
  ASSERT_GT(RunUntil(done), 0);
  EXPECT_EQ(screenshot.LastScreen(), seen) << "an auto-deleted capture does not replace the kept one";
}

}  // namespace
