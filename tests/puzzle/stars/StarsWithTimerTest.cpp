/*
 * Drives the countdown controller by hand, with Tick moving the time left and Step or Run moving
 * the frames that carry its animations, so a check can let colours settle while the countdown
 * stands still. The fixture builds the controller on bare nodes, and Init hooks up two callbacks
 * that record the reported seconds and count the ends. The tests follow the time from start to
 * zero, added time and disposal, then the multiplier bar and its remote settings, and finally the
 * flight of leftover seconds into the star counter.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "puzzle/stars/StarsWithTimerController.h"
#include "remote/config/RemoteConfigManager.h"
#include "sdk/remote_config/FakeRemoteConfigService.h"
#include "tests/puzzle/stars/StarsFixture.h"

namespace {

using engine::Color;

// Compares red, green and blue within 0.01, enough to absorb tween rounding. Alpha is not
// compared, so a change of transparency alone goes unnoticed.
bool Near(const Color& a, const Color& b) {
  return std::abs(a.r - b.r) < 0.01f && std::abs(a.g - b.g) < 0.01f && std::abs(a.b - b.b) < 0.01f;
}

// The remote configuration is shared static state, so it is reset both before the controller is
// built and when the fixture goes. A test that wants its own values must set them after
// constructing the fixture and before calling Init.
struct TimerFixture : StarsFixture {
  TimerFixture() {
    RemoteConfigManager::ResetForTests();
    engine::Node* panel = Child("Timer");
    StarsView::Parts sp;
    sp.starCountText = panel->CreateChild("Count")->AddComponent<engine::Label>();
    sp.canvasGroup = panel->CreateChild("Stars")->AddComponent<engine::CanvasGroup>();
    stars = panel->CreateChild("StarsView")->AddComponent<StarsView>(tweens, sp);
    StarsWithTimerController::Parts p;
    p.multiplierText = panel->CreateChild("Multiplier")->AddComponent<engine::Label>();
    p.multiplierContainer = p.multiplierText->GetNode().AddComponent<engine::CanvasGroup>();
    p.multiplierProgress = panel->CreateChild("Bar");
    // 585 is the width of a full bar; the multiplier test measures what is left as a fraction of
    // it, and expects the height of 20 to stay.
    p.multiplierProgress->SetSizeDelta({585, 20});
    p.starsView = stars;
    p.timerStarStart = Child("From", {-300, 0});
    p.timerStarEnd = Child("To", {300, 0});
    p.timerGroup = panel->CreateChild("TimerGroup")->AddComponent<engine::CanvasGroup>();
    p.timerBackground = panel->CreateChild("Back")->AddComponent<engine::Image>();
    p.timerText = panel->CreateChild("Text")->AddComponent<engine::Label>();
    timer = panel->AddComponent<StarsWithTimerController>(tweens, p);
  }
  ~TimerFixture() { RemoteConfigManager::ResetForTests(); }
  void Init(int seconds, int starsCount = 0) {
    timer->Initialize(
        seconds, starsCount, [this](int s) { reported.push_back(s); }, [this] { ++ends; });
  }
  // Ticks the countdown and the frame together, as the level controller does.
  void Play(float seconds, float dt = kDt) {
    // Stopping half a step early keeps float rounding from adding a tick: 1 s in steps of 0.1 s
    // gives ten ticks, even if the tenth sum comes out slightly below 1.
    for (float t = 0; t < seconds - dt / 2; t += dt) {
      timer->Tick(dt);
      Step(dt);
    }
  }
  const std::string& Text() const { return timer->GetParts().timerText->Text(); }
  Color TextColor() const { return timer->GetParts().timerText->GetColor(); }
  Color Background() const { return timer->GetParts().timerBackground->GetColor(); }
  // The background is still being animated by some flash when it changes over a few frames.
  bool BackgroundMoves() {
    // Asking costs 0.15 s of frame time, but the countdown is not ticked, so the second and the
    // band stay as they were.
    const Color before = Background();
    Run(0.15f);
    return !Near(before, Background());
  }

  StarsView* stars = nullptr;
  StarsWithTimerController* timer = nullptr;
  std::vector<int> reported;
  int ends = 0;
};

TEST(StarsWithTimer, CountdownReportsEverySecondOnceThroughTheBandsAndEndsOnce) {
  TimerFixture f;
  f.Init(45);
  EXPECT_EQ(f.Text(), "00:45");
  f.timer->Tick(TimerFixture::kDt);
  EXPECT_EQ(f.Text(), "00:44") << "the shown second drops on the first tick";

  struct Seen {
    int second;
    int band;
  };
  std::vector<Seen> seen;
  struct Colour {
    int atSecond;
    Color text;
    bool flashing;
  };
  const StarsWithTimerController::Parts& p = f.timer->GetParts();
  const std::vector<Colour> colours = {{35, p.timerColorDefault, false},
                                       {20, p.timerColorMedium, false},
                                       {8, p.timerColorHard, false},
                                       {3, p.timerColorHard, true}};
  size_t next = 0;
  // The frame cap keeps a countdown that never ends from hanging the test.
  for (int frame = 0; frame < 60 * 50 && f.ends == 0; ++frame) {
    f.timer->Tick(TimerFixture::kDt);
    // Sampled right after the tick, before the frame step, so the second and the band belong to
    // the same moment. The tick that ends the countdown is sampled too.
    seen.push_back({f.timer->LastSecondsLeft(), f.timer->TimerLevel()});
    f.Step();
    // The colours are listed in falling order and next moves on after a match, so a row is checked
    // on the first frame that shows its second. Running frames without ticks lets the colour tween
    // finish while that second stays put.
    if (next < colours.size() && f.timer->LastSecondsLeft() == colours[next].atSecond) {
      SCOPED_TRACE("at second " + std::to_string(colours[next].atSecond));
      f.Run(0.25f);  // colour tweens take 0.2 s
      EXPECT_TRUE(Near(f.TextColor(), colours[next].text));
      EXPECT_EQ(f.timer->IsFlashing(), colours[next].flashing);
      ++next;
    }
  }
  // Without this, a second that was skipped would leave its colour row, and those after it,
  // silently unchecked.
  EXPECT_EQ(next, colours.size());
  std::vector<int> expected;
  for (int s = 45; s >= 0; --s) expected.push_back(s);
  EXPECT_EQ(f.reported, expected) << "45, 44, ..., 0, each once";
  EXPECT_EQ(f.ends, 1);
  EXPECT_FALSE(f.timer->IsTimerOn());
  for (const Seen& s : seen) {
    // The bands are 31 and up, 30 to 11, 10 to 6, and 5 to 0. The colour rows take one second from
    // each: 35, 20, 8 and 3.
    const int band = s.second >= 31 ? 0 : s.second >= 11 ? 1 : s.second >= 6 ? 2 : 3;
    EXPECT_EQ(s.band, band) << "second " << s.second;
  }
  EXPECT_EQ(f.Text(), "00:00");
  f.Play(1);
  EXPECT_EQ(f.ends, 1) << "no second end";
}

TEST(StarsWithTimer, ZeroIsReportedOnceWhetherTheLastTickLandsOnOrPastIt) {
  struct Case {
    const char* name;
    std::vector<float> ticks;
    std::vector<int> reported;  // after the 1 of SetTimerSeconds
    int endsAfterLastTick;
  };
  // In the two-halves case the first tick leaves 0.5 s, which already shows as 0 and is reported.
  // The second lands exactly on 0, which changes no shown second and does not end the countdown.
  const std::vector<Case> cases = {
      {"exactly on 0", {1.0f}, {0}, 1},
      {"0.5 then past 0", {0.5f, 0.7f}, {0}, 1},
      {"on 0 in two halves: ends on the first tick below 0", {0.5f, 0.5f}, {0}, 0},
      {"one long tick far past 0: never a negative second", {3.0f}, {0}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TimerFixture f;
    f.Init(1);
    // Drops the starting 1 that Init has already reported, so the lists hold just what the ticks
    // add.
    f.reported.clear();
    for (float dt : c.ticks) f.timer->Tick(dt);
    EXPECT_EQ(f.reported, c.reported);
    EXPECT_EQ(f.ends, c.endsAfterLastTick);
    // For the two-halves case this is the tick that goes below 0 and ends the countdown; the other
    // cases have ended already, so all four must arrive at one end.
    f.timer->Tick(0.1f);
    EXPECT_EQ(f.reported, c.reported) << "a later tick reports nothing more";
    EXPECT_EQ(f.ends, 1);
  }
}

TEST(StarsWithTimer, AddedTimeLeavesTheLastBandAndStopsTheFlash) {
  struct Case {
    int add;
    int shown;
    int band;
  };
  // After 0.8 s of 4 there are 3.2 s left, shown as 3. Adding 10 gives 13, not 13.2, in band 1;
  // adding 4 gives 7, in band 2.
  for (const Case& c : std::vector<Case>{{10, 13, 1}, {4, 7, 2}}) {
    SCOPED_TRACE("add " + std::to_string(c.add));
    TimerFixture f;
    f.Init(4);
    f.Play(0.8f);  // 00:03, flashing
    ASSERT_TRUE(f.timer->IsFlashing());
    // Shows that the flash really animates the background first; otherwise the stillness checked
    // below would prove nothing.
    ASSERT_TRUE(f.BackgroundMoves());
    f.timer->AddTimerSeconds(c.add);
    EXPECT_EQ(f.timer->LastSecondsLeft(), c.shown) << "the fraction of the current second is dropped";
    // Pads the seconds to two digits: 13 gives "1" and "3", 7 gives "0" and "7".
    EXPECT_EQ(f.Text(),
              "00:" + std::to_string(c.shown < 10 ? 0 : c.shown / 10) + std::to_string(c.shown % 10));
    EXPECT_EQ(f.timer->TimerLevel(), c.band);
    EXPECT_FALSE(f.timer->IsFlashing());
    EXPECT_TRUE(Near(f.Background(), f.timer->GetParts().timerColorDefault));
    EXPECT_FALSE(f.BackgroundMoves()) << "no flash left running on the background";
  }
}

TEST(StarsWithTimer, BackToTheLastBandFlashesOnceAndDisposeStopsIt) {
  TimerFixture f;
  f.Init(4);
  f.Play(0.5f);
  f.timer->AddTimerSeconds(4);  // 3 -> 7: band 2
  // 7 - 2.2 leaves 4.8 s, shown as 4, so the band is entered a second time and a new flash starts.
  f.Play(2.2f);                 // back below 6: band 3 again
  ASSERT_EQ(f.timer->TimerLevel(), 3);
  f.timer->SetTimerSeconds(2);  // still band 3: no second flash
  f.timer->Dispose();
  // No frame runs between Dispose and this check, so the default colour must be put back at once,
  // not faded in.
  EXPECT_TRUE(Near(f.Background(), f.timer->GetParts().timerColorDefault));
  EXPECT_FALSE(f.BackgroundMoves()) << "a second flash would outlive Dispose";
  EXPECT_EQ(f.timer->LastSecondsLeft(), -1);
  f.timer->Tick(1);
  EXPECT_EQ(f.ends, 0) << "a disposed countdown does not run";
}

TEST(StarsWithTimer, MultiplierShowsFromTwoAndItsBarRestartsOnlyWhenForced) {
  TimerFixture f;
  f.Init(60);
  const StarsWithTimerController::Parts& p = f.timer->GetParts();
  f.Run(0.3f);
  EXPECT_FLOAT_EQ(p.multiplierContainer->Alpha(), 0);
  EXPECT_FLOAT_EQ(f.timer->MultiplierDeltaTimeout(), 1.0f) << "defaults: 4 s over 4 steps";

  f.timer->UpdateMultiplier(4, true);
  EXPECT_EQ(p.multiplierText->Text(), "x4");
  // Half of the 5 s has passed, so about 292.5 of 585 should remain, give or take 2 % of the full
  // width.
  f.Run(2.5f);  // the bar empties over 1 s x (4 + 1)
  EXPECT_NEAR(p.multiplierProgress->SizeDelta().x, 585 * 0.5f, 585 * 0.02f);
  EXPECT_FLOAT_EQ(p.multiplierContainer->Alpha(), 1);

  // Unforced, the bar goes on emptying from where it was. At 2.6 s of 5 about 281 is left, under
  // the half; a restart would show it nearly full.
  f.timer->UpdateMultiplier(3, false);
  f.Run(0.1f);
  EXPECT_EQ(p.multiplierText->Text(), "x3");
  EXPECT_LT(p.multiplierProgress->SizeDelta().x, 585 * 0.5f) << "only the text changes";

  f.timer->UpdateMultiplier(4, true);
  EXPECT_FLOAT_EQ(p.multiplierProgress->SizeDelta().x, 585) << "a forced redraw restarts the bar full";
  EXPECT_FLOAT_EQ(p.multiplierProgress->SizeDelta().y, 20);

  // Below 2 the container fades out, although the text is still updated to x1.
  f.timer->UpdateMultiplier(1, false);
  f.Run(0.3f);
  EXPECT_EQ(p.multiplierText->Text(), "x1");
  EXPECT_FLOAT_EQ(p.multiplierContainer->Alpha(), 0);
  EXPECT_FALSE(f.timer->IsMultiplierShowing());
}

TEST(StarsWithTimer, MultiplierStepComesFromRemoteConfiguration) {
  struct Case {
    const char* max;
    const char* time;
    int maxMultiplier;
    float step;
  };
  // The step is the time divided by the maximum: 2.5 / 5 = 0.5 s. With a maximum of 0 there is
  // nothing to divide by, and the whole 4 s is used.
  const std::vector<Case> cases = {{"5", "2.5", 5, 0.5f}, {"0", "4", 0, 4.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.max);
    // The manager is given this object's address. Declared before the fixture, it is destroyed
    // after the fixture's destructor has reset the manager.
    sdk::FakeRemoteConfigService service;
    TimerFixture f;
    // Must follow the fixture, whose constructor resets the manager, and come before Init, after
    // which the limits are expected to be in place.
    RemoteConfigManager::Configure({&service});
    service.SetActiveValue("alt_stars_combo_max", c.max);
    service.SetActiveValue("alt_stars_combo_time", c.time);
    f.Init(30, 7);
    EXPECT_EQ(f.timer->MaxMultiplier(), c.maxMultiplier);
    EXPECT_FLOAT_EQ(f.timer->MultiplierDeltaTimeout(), c.step)
        << "a maximum of 0 never gives an endless step";
    EXPECT_EQ(f.stars->Count(), 7);
    RemoteConfigManager::ResetForTests();
  }
}

TEST(StarsWithTimer, MoveTimeFliesTheWholeSecondsIntoTheCounter) {
  TimerFixture f;
  f.Init(24);
  f.Play(0.3f);  // 23.7 s left
  ASSERT_NEAR(f.timer->SecondsLeft(), 23.7f, 0.01f);
  std::vector<int> landed;
  std::vector<std::string> texts;
  f.timer->MoveTime([&](int n) { landed.push_back(n); });
  f.Run(0.3f);
  texts.push_back(f.Text());
  f.Run(2.2f);
  // The callback gets running totals. The 23 whole seconds of 23.7 travel as seven flights of 3
  // and a last one of 2, hence 21 and then 23.
  EXPECT_EQ(landed, (std::vector<int>{3, 6, 9, 12, 15, 18, 21, 23}));
  // Flights start at 0, 0.087, 0.174 and 0.261 s, and the next would start at 0.348 s. The text
  // drops as a flight starts, not as it lands: 23 - 4 x 3 = 11.
  EXPECT_EQ(texts[0], "00:11") << "four flights of 3 started by 0.3 s (spacing 2/23 s)";
  EXPECT_EQ(f.Text(), "00:00");
  EXPECT_EQ(f.pool->NumActive(), 0u) << "every star went back to the pool";
  // Eight flights needed no copies beyond the pool's fixed size.
  EXPECT_EQ(f.pool->CopiesMade(), StarElement::PoolSize);
}

TEST(StarsWithTimer, MoveTimeWithLessThanASecondIsEmpty) {
  TimerFixture f;
  f.Init(1);
  // Leaves 0.4 s, which holds no whole second, so no star may leave the pool and the callback must
  // stay silent.
  f.Play(0.6f);
  std::vector<int> landed;
  f.timer->MoveTime([&](int n) { landed.push_back(n); });
  f.Run(1.5f);
  EXPECT_TRUE(landed.empty());
  EXPECT_EQ(f.pool->NumActive(), 0u);
}

}  // namespace
