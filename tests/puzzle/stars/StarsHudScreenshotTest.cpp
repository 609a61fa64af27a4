// Probes of what a player sees of the star pieces: each mode's panel built from its template and
// drawn on the software renderer (PNGs kept in the test data folder).
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/render/Fonts.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shapes.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"
#include "puzzle/stars/StarsHud.h"

namespace {

using namespace engine;

// Draws the real HUD over a plain sky so that tests can look at pixels. The canvas has the size of
// its reference resolution, so one UI unit is one pixel. A test sets up a panel, lets time pass
// with Run, draws with Shot and may then count golden pixels in that picture.
struct HudScreen {
  HudScreen() : gfx(Renderer::CreateSoftware(1080, 1920)), sprites(*gfx), templates(ZENDALO_RESOURCES_DIR) {
    sprites.BuildStandardShapes();
    // Both colours of the sky have a strong blue part, so the background can never pass for gold
    // in GoldPixels.
    SurfacePtr sky =
        DrawShape(8, 512, {{0, 0, 0, 0, 0, 0, Color(0.5f, 0.71f, 0.95f, 1), Color(0.65f, 0.55f, 0.92f, 1)}});
    sprites.Add("test_sky", sky.get(), {0, 4, 0, 4});
    ui = std::make_unique<UiSystem>(UiResources{&fonts, &sprites});
    ui->SetScreenSize(1080, 1920);
    root = ui->CreateRoot("Screen");
    root->AddComponent<CanvasScaler>()->SetReferenceResolution({1080, 1920});
    root->AddComponent<Canvas>()->ApplyScreen(1080, 1920);
    Node* bg = root->CreateChild("Sky");
    bg->Stretch();
    bg->AddComponent<Image>(sprites.Find("test_sky"))->SetRaycastTarget(false);
    Node* hud = root->CreateChild("Hud");
    // The strip hangs from the top edge, 60 down and 150 high, so it covers y 60 to 210. The
    // tests' rectangle from y 60 to 230 is chosen around it.
    hud->SetAnchors({0, 1}, {1, 1});
    hud->SetPivot({0.5f, 1});
    hud->SetSizeDelta({0, 150});
    hud->SetAnchoredPosition({0, -60});
    // All three places lie on the same spot, as only one panel is active at a time: 470 wide and
    // 16 in from the right edge, which is x 594 to 1064.
    auto place = [&](const char* name) {
      Node* n = hud->CreateChild(name);
      n->SetAnchors({1, 0.5f}, {1, 0.5f});
      n->SetPivot({1, 0.5f});
      n->SetSizeDelta({470, 150});
      n->SetAnchoredPosition({-16, 0});
      return n;
    };
    StarsHud::Places places;
    places.counter = place("CounterPlace");
    places.timer = place("TimerPlace");
    places.timeLine = place("TimeLinePlace");
    places.pool = root->CreateChild("StarPool");
    chest = root->CreateChild("Chest");
    chest->SetAnchoredPosition({0, -300});
    std::string error;
    hud_ = StarsHud::Build(places, tweens, templates, sprites, false, &error);
    EXPECT_TRUE(hud_) << error;
    ui->Update(0);
  }
  ~HudScreen() {
    tweens.KillAll();
    hud_.reset();
    ui.reset();
  }
  // The callback runs before the UI and the tweens of the same frame. Tests use it to tick the
  // timer; without it the timer stands still while animations go on.
  void Run(float seconds, const std::function<void(float)>& each = {}) {
    const float dt = 1 / 60.0f;
    for (float t = 0; t < seconds - dt / 2; t += dt) {
      if (each) each(dt);
      ui->Update(dt);
      tweens.Update(dt, dt);
      ui->Layout();
      ui->EndFrame();
    }
  }
  // This has to be called before GoldPixels, which reads whatever was rendered last.
  Color32 Shot(const std::string& name) {
    ui->Layout();
    gfx->Clear({0, 0, 0, 255});
    ui->Render(*gfx);
    const char* dir = std::getenv("ZENDALO_TEST_DATA_DIR");
    if (dir) gfx->SaveScreenshot(std::string(dir) + "/stars-" + name + ".png");
    return {};
  }
  // Pixels of the screen rectangle (y down) that are clearly golden.
  int GoldPixels(int x0, int y0, int x1, int y1) {
    // Only every second pixel is looked at in both directions, so a count of 300 stands for about
    // 1200 pixels on the screen.
    int n = 0;
    for (int y = y0; y < y1; y += 2)
      for (int x = x0; x < x1; x += 2) {
        const Color32 c = gfx->ReadPixel(x, y);
        if (c.r > 220 && c.g > 150 && c.b < 110) ++n;
      }
    return n;
  }

  std::unique_ptr<Renderer> gfx;
  FontLibrary fonts;
  SpriteLibrary sprites;
  TemplateLibrary templates;
  TweenManager tweens;
  std::unique_ptr<UiSystem> ui;
  Node* root = nullptr;
  Node* chest = nullptr;
  std::unique_ptr<StarsHud> hud_;
};

TEST(StarsHudScreenshot, CounterShowsAGoldenStarAndItsNumber) {
  HudScreen s;
  ASSERT_TRUE(s.hud_);
  s.hud_->Activate(StarsHud::Panel::Counter);
  s.hud_->Counter().Initialize(27);
  // The counter starts invisible, so without this fade there would be no gold to find. The run
  // below is twice as long as the fade.
  s.hud_->Counter().DOFadeTween(1, 0.2f);
  s.Run(0.4f);
  s.Shot("counter");
  EXPECT_GT(s.GoldPixels(560, 60, 1080, 230), 300) << "the star icon at the top right";
  // the win flight: stars leave the counter for the chest
  s.hud_->Counter().OverrideCanvas(true, 50);
  s.hud_->Counter().MoveStarsTo({}, s.chest->Position(), 0, 27);
  s.Run(0.7f);
  s.Shot("counter-flight");
  // The rectangle begins below the HUD strip, so the star icon of the counter itself is not
  // counted.
  EXPECT_GT(s.GoldPixels(0, 230, 1080, 1300), 200) << "stars in the air below the HUD";
  s.Run(2.5f);
  EXPECT_EQ(s.hud_->Pool().NumActive(), 0u);
}

TEST(StarsHudScreenshot, TimerPanelCountsDownWithTheMultiplier) {
  HudScreen s;
  ASSERT_TRUE(s.hud_);
  s.hud_->Activate(StarsHud::Panel::Timer);
  StarsWithTimerController& t = s.hud_->Timer();
  t.Initialize(45, 12, {}, {});
  t.ShowAll();
  t.UpdateMultiplier(4, true);
  // Ticking for 1.4 s leaves 43.6 of the 45 s, and the label shows whole seconds only, hence
  // 00:43.
  s.Run(1.4f, [&](float dt) { t.Tick(dt); });
  s.Shot("timer");
  EXPECT_EQ(t.GetParts().timerText->Text(), "00:43");
  EXPECT_GT(s.GoldPixels(560, 60, 1080, 230), 200);
  t.SetTimerSeconds(5);
  s.Run(0.5f, [&](float dt) { t.Tick(dt); });
  s.Shot("timer-flash");
  t.SetTimerSeconds(23);
  s.Run(0.1f);
  // The callback gets the seconds landed so far, so the 12 stars held before are added each time
  // and the counter ends at 12 + 23 = 35.
  t.MoveTime([&](int n) { t.GetStarsView()->UpdateCount(12 + n); });
  s.Run(0.8f);
  s.Shot("timer-flight");
  s.Run(2.0f);
  EXPECT_EQ(t.GetStarsView()->Count(), 12 + 23) << "all 23 whole seconds landed";
}

TEST(StarsHudScreenshot, TimeLineLightsItsMarks) {
  HudScreen s;
  ASSERT_TRUE(s.hud_);
  s.hud_->Activate(StarsHud::Panel::TimeLine);
  TimeLineController& line = s.hud_->TimeLine();
  line.SetValue(0.8f);
  s.Run(0.6f);
  s.Shot("timeline-full");
  const int both = s.GoldPixels(560, 60, 1080, 230);
  line.SetValue(0.15f);
  line.SpawnParticles();
  s.Run(0.2f);
  s.Shot("timeline-burst");
  s.Run(0.6f);
  s.Shot("timeline-one");
  // Taken from the later picture and not from the burst, and over the same rectangle as the first
  // count, so the two numbers can be compared.
  const int one = s.GoldPixels(560, 60, 1080, 230);
  EXPECT_GT(both, one) << "the three-star mark went out (and less of the fill is left)";
  line.MoveStars(s.chest->Position(), {});
  s.Run(0.6f);
  s.Shot("timeline-flight");
}

}  // namespace
