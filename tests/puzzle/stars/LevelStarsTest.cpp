// Each star mode over a scripted level on a manual clock: the level controller's per-frame step,
// the stars the rules report, a combo's time back, and the win's flights into the chest.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"
#include "puzzle/stars/LevelStars.h"
#include "remote/config/RemoteConfigManager.h"
#include "sdk/remote_config/FakeRemoteConfigService.h"

namespace {

using namespace engine;

// One step of a scripted level.
struct Beat {
  // A beat first plays this long, and then its effects below are applied, all at the same moment.
  float seconds = 0;   // play time before it
  int stars = 0;       // stars the rules add for a triple now (0: none)
  bool combo = false;  // the rules report a combo reward now
  int multiplier = 0;  // the timed combo sets the multiplier now (0: no change)
};

// Runs LevelStars on a real HUD without the rest of the game. The fixture plays the part of the
// rules: it owns the level record, adds the stars and reports combos. A test calls Run for the
// level, then Win for the flights, and checks the record, the panels and what reached the chest.
struct LevelFixture {
  static constexpr float kDt = 1 / 60.0f;
  LevelFixture() : gfx(Renderer::CreateSoftware(64, 64)), sprites(*gfx), templates(ZENDALO_RESOURCES_DIR) {
    // The remote configuration is shared by the whole process, so it is reset here and again in
    // the destructor; otherwise a value set by one test would change the timers of the next.
    RemoteConfigManager::ResetForTests();
    sprites.BuildStandardShapes();
    ui.SetScreenSize(1080, 1920);
    Node* root = ui.CreateRoot("Screen");
    root->AddComponent<Canvas>()->ApplyScreen(1080, 1920);
    StarsHud::Places places;
    places.counter = root->CreateChild("Counter");
    places.timer = root->CreateChild("Timer");
    places.timeLine = root->CreateChild("Line");
    places.pool = root->CreateChild("Pool");
    chest = root->CreateChild("Chest");
    chest->SetAnchoredPosition({0, -500});
    std::string error;
    hud = StarsHud::Build(places, tweens, templates, sprites, false, &error);
    EXPECT_TRUE(hud) << error;
    stars = std::make_unique<LevelStars>(*hud, tweens);
    ui.Update(0);
  }
  ~LevelFixture() {
    // Tweens go first so that none of them can call into the objects destroyed next. The stars
    // hold a reference to the HUD, so they must go before it.
    tweens.KillAll();
    stars.reset();
    hud.reset();
    RemoteConfigManager::ResetForTests();
  }
  // The flag stops only the level's clock. The UI and the tweens keep moving, which lets the win
  // flights finish after play has ended.
  void Frame(bool playing) {
    if (playing) stars->Tick(kDt);
    ui.Update(kDt);
    tweens.Update(kDt, kDt);
  }
  void Play(float seconds) {
    // Taking off half a step rounds to the nearest frame despite the float sum, so 1 s is 60
    // frames. The time-out flag is read anew for each frame, so the clock stops as soon as the
    // callback has set it.
    for (float t = 0; t < seconds - kDt / 2; t += kDt) Frame(!timedOut);
  }
  // Runs the level; the rules' part is scripted by the beats.
  void Run(StarsType type, const std::vector<Beat>& beats, int tiles = 27) {
    // The record is cleared in place because the level keeps writing to this same object, for
    // example the seconds left in Timer.
    info = GameLevelInfo{};
    // With these limits the simple timer gives three stars for a finish under 30 s, two under 40 s
    // and one after that.
    info.Seconds2 = 40;
    info.Seconds3 = 30;
    stars->StartLevel(type, info, tiles, [this] { timedOut = true; });
    stars->ShowAllPanels();
    for (const Beat& b : beats) {
      Play(b.seconds);
      // In the simple timer mode a triple adds nothing to the record, yet it is still reported
      // below, with a count of 0.
      if (b.stars && type != StarsType::SimpleTimer) info.StarsCount += b.stars;
      if (b.stars) {
        stars->UpdateCount(info.StarsCount);
        stars->UpdateStarsCount(info.StarsCount);
      }
      // Comes after the stars, so a new multiplier belongs to the next triple and not to the one
      // in this beat.
      if (b.multiplier) stars->UpdateMultiplier(b.multiplier, true);
      if (b.combo) stars->OnStrikeReward();
    }
  }
  // The win: the chest counts what lands.
  int Win() {
    won = info.GetStarCount(stars->Type(), true);
    chestCount = 0;
    // The callback brings the running total and not the size of each landing, so it is assigned;
    // the last call leaves the full number. The five seconds below give all flights time to land.
    stars->PlayWinFlights(chest->Position(), [this](int n) { chestCount = n; });
    for (int i = 0; i < 60 * 5; ++i) Frame(false);
    return chestCount;
  }

  std::unique_ptr<Renderer> gfx;
  SpriteLibrary sprites;
  TemplateLibrary templates;
  TweenManager tweens;
  UiSystem ui;
  Node* chest = nullptr;
  std::unique_ptr<StarsHud> hud;
  std::unique_ptr<LevelStars> stars;
  GameLevelInfo info;
  bool timedOut = false;
  int won = 0;
  int chestCount = 0;
};

TEST(LevelStars, TimerSecondsAreTilesTimesTheRatioUpToAMultipleOfFive) {
  struct Case {
    const char* ratio;
    int tiles;
    int seconds;
  };
  // Whether a product is raised depends on the number: 27 becomes 30 and 39 becomes 40, but 36
  // stays 36. Fractions do not count as a step up either, as 27 x 1.5 = 40.5 gives 40, while 29 x
  // 1.5 = 43.5 gives 45.
  const std::vector<Case> cases = {{"1", 27, 30},   {"1", 30, 30},   {"1.5", 27, 40},
                                   {"1.5", 29, 45}, {"0.9", 54, 50}, {"1", 0, 0},
                                   {"1", 36, 36},   {"1", 39, 40},   {"1.5", 30, 45},
                                   // a ratio that is no positive number counts as 1; a day at most
                                   {"nan", 39, 40}, {"inf", 30, 30}, {"0", 27, 30},
                                   {"-2", 30, 30},  {"1e30", 180, 86400}};
  for (const Case& c : cases) {
    sdk::FakeRemoteConfigService service;
    RemoteConfigManager::ResetForTests();
    RemoteConfigManager::Configure({&service});
    service.SetActiveValue("alt_stars_ratio", c.ratio);
    EXPECT_EQ(LevelStars::TimerSecondsFor(c.tiles), c.seconds) << c.ratio << " x " << c.tiles;
    // The service lives only for this pass of the loop, so the manager must let go of it before it
    // is destroyed. The check above is an EXPECT, so a failing case still gets here.
    RemoteConfigManager::ResetForTests();
  }
}

TEST(LevelStars, EachModeShowsItsPanelOnly) {
  struct Case {
    StarsType type;
    StarsHud::Panel panel;
  };
  for (Case c : std::vector<Case>{{StarsType::MatchingWithoutTimer, StarsHud::Panel::Counter},
                                  {StarsType::SimpleTimer, StarsHud::Panel::TimeLine},
                                  {StarsType::MatchingWithTimer, StarsHud::Panel::Timer},
                                  {StarsType::None, StarsHud::Panel::None}}) {
    LevelFixture f;
    f.Run(c.type, {});
    EXPECT_EQ(f.hud->Active(), c.panel) << static_cast<int>(c.type);
    // The hierarchy is asked and not just the node's own flag, so a panel hidden through its
    // parent counts as hidden.
    EXPECT_EQ(f.hud->Counter().GetNode().ActiveInHierarchy(), c.panel == StarsHud::Panel::Counter);
    EXPECT_EQ(f.hud->Timer().GetNode().ActiveInHierarchy(), c.panel == StarsHud::Panel::Timer);
    EXPECT_EQ(f.hud->TimeLine().GetNode().ActiveInHierarchy(), c.panel == StarsHud::Panel::TimeLine);
  }
}

TEST(LevelStars, MatchingWithoutTimerFliesTheCollectedStarsToTheChest) {
  LevelFixture f;
  // The beats add 3 + 6 + 3 + 6 + 6 = 24 stars, the number expected in the counter, in the record
  // and in the chest.
  f.Run(StarsType::MatchingWithoutTimer, {{2, 3}, {1, 6}, {8, 3}, {1, 6}, {1, 6}});
  EXPECT_EQ(f.hud->Counter().Count(), 24);
  EXPECT_EQ(f.Win(), 24);
  EXPECT_EQ(f.won, 24);
  EXPECT_EQ(f.hud->Counter().Count(), 0) << "the counter emptied into the chest";
  EXPECT_FLOAT_EQ(f.hud->Counter().Group()->Alpha(), 0) << "faded out after the flight";
}

TEST(LevelStars, SimpleTimerStarsFollowTheClockAndCombosGiveTimeBack) {
  struct Case {
    const char* name;
    std::vector<Beat> beats;
    int stars;
  };
  // The play times are 20 s, 35 s and 45 s for the first three cases. The last one plays 25 + 0.5
  // + 6 + 0.5 = 32 s, which alone would give two stars, so its three stars prove that the combos
  // gave back more than 2 s.
  const std::vector<Case> cases = {
      {"fast: under Seconds3", {{10, 3}, {10, 3}}, 3},
      {"under Seconds2", {{20, 3}, {15, 3}}, 2},
      {"slow", {{25}, {20, 3}}, 1},
      {"two combos bring a slow level under Seconds3",
       {{25, 3}, {0.5f, 3, true}, {6, 3}, {0.5f, 3, true}},
       3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LevelFixture f;
    f.Run(StarsType::SimpleTimer, c.beats);
    EXPECT_EQ(f.info.StarsCount, 0) << "triples add no stars in this mode";
    EXPECT_EQ(f.hud->TimeLine().Stars() + 1, c.stars) << "the marks show what the level gives";
    EXPECT_EQ(f.Win(), c.stars);
    EXPECT_EQ(f.won, c.stars);
  }
}

TEST(LevelStars, MatchingWithTimerCountsTheStarsAndTheSecondsLeft) {
  LevelFixture f;
  // 27 tiles x 1 -> 30 s; triples at multipliers 1, 4, 3 give 3, 12, 9 stars.
  f.Run(StarsType::MatchingWithTimer, {{2, 3, false, 4}, {1, 12, false, 4}, {1.5f, 9}});
  // The beats last 2 + 1 + 1.5 = 4.5 s, so 25.5 of the 30 s are left and the half second is
  // dropped. The win is then 24 stars + 25 seconds = 49.
  EXPECT_EQ(f.info.Timer, 25.0f) << "the record keeps the whole seconds left";
  EXPECT_EQ(f.hud->Timer().GetStarsView()->Count(), 24);
  EXPECT_TRUE(f.hud->Timer().IsMultiplierShowing());
  EXPECT_EQ(f.Win(), 24 + 25);
  EXPECT_EQ(f.won, 49);
  EXPECT_EQ(f.hud->Timer().GetStarsView()->Count(), 49) << "the seconds landed in the counter";
  EXPECT_EQ(f.hud->Timer().GetParts().timerText->Text(), "00:00");
  EXPECT_FLOAT_EQ(f.hud->Timer().GetParts().timerGroup->Alpha(), 0);
  EXPECT_FLOAT_EQ(f.hud->Timer().GetParts().multiplierContainer->Alpha(), 0) << "the whole panel left";
}

TEST(LevelStars, MatchingWithTimerRunsOutAndContinues) {
  LevelFixture f;
  // Nine tiles at ratio 1 are raised to 10 s. The beat uses 3 s and the next call 7.5 s, so the
  // clock passes its end by half a second and must stop at 0.
  f.Run(StarsType::MatchingWithTimer, {{3, 3}}, 9);  // 10 s
  f.Play(7.5f);
  EXPECT_TRUE(f.timedOut);
  EXPECT_EQ(f.info.Timer, 0);
  // Play stops the level's clock while this flag is set, so it has to be cleared for the continued
  // level to count down.
  f.timedOut = false;
  f.stars->ContinueAfterTimeOut();
  EXPECT_EQ(f.info.Timer, 30) << "alt_stars_extra_time";
  // After 1.2 s of the new 30 s, 28.8 s are left, recorded as 28; going on after a full hand adds
  // 10 to that.
  f.Play(1.2f);
  f.stars->ContinueAfterFullHand();
  EXPECT_EQ(f.info.Timer, 38) << "28 + 10";
  EXPECT_FALSE(f.timedOut);
}

TEST(LevelStars, NoneHasNoStarsAndNoFlights) {
  LevelFixture f;
  f.Run(StarsType::None, {{5}});
  EXPECT_EQ(f.Win(), 0);
  EXPECT_EQ(f.hud->Pool().NumActive(), 0u);
}

}  // namespace

#include "puzzle/stars/StarsTypeFlag.h"

namespace {

TEST(StarsTypeFlag, ReadsTheFourModesAndRefusesOthers) {
  struct Case {
    const char* arg;
    std::optional<StarsType> type;
    bool error;
  };
  // Three outcomes are told apart: a known mode gives a type, a bad or empty value gives no type
  // and an error, and another flag gives no type without an error. The numbers are not a plain
  // range, as 128 is accepted and 3 is not.
  const std::vector<Case> cases = {{"--stars-type=0", StarsType::MatchingWithoutTimer, false},
                                   {"--stars-type=1", StarsType::SimpleTimer, false},
                                   {"--stars-type=2", StarsType::MatchingWithTimer, false},
                                   {"--stars-type=128", StarsType::None, false},
                                   {"--stars-type=3", std::nullopt, true},
                                   {"--stars-type=", std::nullopt, true},
                                   {"--level=3", std::nullopt, false}};
  for (const Case& c : cases) {
    // The arguments are copied into strings because argv needs writable characters, and the error
    // is a new one for each case so that no message carries over.
    std::string program = "zendalo", arg = c.arg, error;
    char* argv[] = {program.data(), arg.data()};
    EXPECT_EQ(StarsTypeFromFlag(2, argv, &error), c.type) << c.arg;
    EXPECT_EQ(!error.empty(), c.error) << c.arg;
  }
}

}  // namespace

namespace {

TEST(LevelStars, TheNextLevelStopsAWinFlightStillInTheAir) {
  LevelFixture f;
  f.Run(StarsType::MatchingWithoutTimer, {{1, 30}});
  int landed = 0;
  // Counts the calls and ignores the total they bring, so that a single late landing would show.
  f.stars->PlayWinFlights(f.chest->Position(), [&](int) { ++landed; });
  f.Play(0.3f);
  EXPECT_GT(f.hud->Pool().NumActive(), 0u);
  // Starts a second level on the same fixture while stars are in the air; this start is what must
  // end the old flight.
  f.Run(StarsType::MatchingWithoutTimer, {{0.1f, 3}});
  EXPECT_EQ(f.hud->Pool().NumActive(), 0u) << "the stars went back to the pool";
  // Landings up to here are allowed. Two more seconds are played after it, and the number must not
  // move.
  const int before = landed;
  f.Play(2);
  EXPECT_EQ(landed, before) << "no late landing";
  EXPECT_EQ(f.hud->Counter().Count(), 3) << "the new level's count is left alone";
}

}  // namespace
