// Each star mode in the level controller: a built-in level played by taps on a manual
// clock shows its mode's panel, counts the stars by the mode's rule and flies them into the win
// panel, whose star line ends on the level's stars. Screenshots go to the test data folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>

#include "engine/render/Fonts.h"
#include "engine/render/Renderer.h"
#include "level/game/GameManager.h"
#include "level/end/GameWinWindow.h"
#include "rewards/chests/ChestStars.h"
#include "rewards/chests/ChestViews.h"
#include "tests/level/game/GameFixture.h"
#include "shell/windows/WindowsManager.h"

namespace {

// Holds everything a level controller needs, so a test can play a whole level without a display or
// a real clock. Time moves only through Frame; Run, RunUntil, Tap and Play are all built on it. An
// ASSERT that fails in SetUp ends the setup and the test body is not run, but TearDown still is,
// which is why it must cope with a null level.
class GameStars : public ::testing::TestWithParam<StarsType> {
 protected:
  static constexpr float kDt = 1 / 60.0f;
  void SetUp() override {
    profile.WidthPixels = 1080;
    profile.HeightPixels = 2160;
    gfx = engine::Renderer::CreateSoftware(profile.WidthPixels, profile.HeightPixels);
    ASSERT_TRUE(gfx);
    sprites = std::make_unique<engine::SpriteLibrary>(*gfx);
    sprites->BuildStandardShapes();
    std::string error;
    pack = ScriptableCellPack::Load(ZENDALO_RESOURCES_DIR, &error);
    ASSERT_TRUE(pack) << error;
    // The order matters from here on: the pack names the code points, the atlas is built from them
    // and registered in the sprite library, and only then can the pack build its sprites from
    // both.
    std::vector<char32_t> cps = GameManager::AtlasCodePoints(*pack);
    atlas.Build(*gfx, fonts, cps);
    atlas.RegisterInto(*sprites);
    ASSERT_TRUE(pack->BuildSprites(*sprites, atlas, false, &error)) << error;
    ui = std::make_unique<engine::UiSystem>(engine::UiResources{&fonts, sprites.get()});
    ui->SetScreenSize(profile.WidthPixels, profile.HeightPixels);
    events = std::make_unique<engine::EventSystem>(*ui);
    chest.Initialize();
    GameManager::Services services = world.Services();
    // The chest is owned by the fixture, so a test's win is counted into an object that outlives
    // the level.
    services.chestStars = &chest;
    level = std::make_unique<GameManager>(GameManager::Deps{*ui, *events, tweens, signals, *sprites, templates,
                                                            *pack, &hints, touches, profile, services},
                                          42);
    ASSERT_EQ(level->Errors(), "");
    level->GameView().ShowFast();  // as the screen flow shows it for a level
    ui->Update(0);
  }
  // The level goes first, while everything it refers to is still alive; the tweens left over are
  // then dropped before the nodes they may move are destroyed with the fixture.
  void TearDown() override {
    level.reset();
    tweens.KillAll();
  }
  // One frame at a fixed step: the world's clock moves before the level reads it, and the tweens
  // move before the layout, so positions set in this frame are laid out in the same frame.
  void Frame() {
    world.Step(kDt);
    level->Frame(kDt);
    ui->Update(kDt);
    tweens.Update(kDt, kDt);
    ui->Layout();
    ui->EndFrame();
  }
  // A part of a frame counts as a whole one, so this runs for at least the given time.
  void Run(float seconds) {
    for (float t = 0; t < seconds; t += kDt) Frame();
  }
  // Gives the state at once, without a frame, if the level is already in it. Otherwise the limit,
  // in seconds of the manual clock, keeps a stuck level from hanging the test.
  bool RunUntil(GameManager::State state, float limit = 20) {
    for (float t = 0; t < limit && level->GetState() != state; t += kDt) Frame();
    return level->GetState() == state;
  }
  // Corners 0 and 2 are opposite, so their mean is the tile's centre. Touches count y from the
  // other edge than the corners do: on the 2160 high screen a centre at y 600 is touched at 1560.
  // One frame has the finger down and the next has it lifted, so the level sees a full tap.
  void Tap(CellItem* v) {
    engine::Vector2 c[4];
    v->Collider->GetNode().GetWorldCorners(c);
    touches.down = {
        {1, {(c[0].x + c[2].x) / 2, static_cast<float>(profile.HeightPixels) - (c[0].y + c[2].y) / 2}}};
    Frame();
    touches.down.clear();
    Frame();
  }
  // A free tile that completes the hand's pictures first.
  CellItem* Choose() {
    std::map<int32_t, int> hand;
    for (CellItem* v : level->Hand().CellItems()) ++hand[v->Cell->Id];
    CellItem* best = nullptr;
    // Starts below zero so that a free tile with no partner in the hand, which scores 0, can still
    // be chosen.
    int bestScore = -1;
    for (CellItem* v : level->Renderer().CellItems()) {
      if (v->Cell->space != Cell::Space::Field || v->Blocked) continue;
      // With two tiles of one picture in the hand and one of another, a free tile of the first
      // scores 2 and wins. The strict comparison keeps the first tile found among equals.
      if (hand[v->Cell->Id] > bestScore) {
        best = v;
        bestScore = hand[v->Cell->Id];
      }
    }
    return best;
  }
  void Play(float pause) {
    for (int taps = 0; taps < 400 && level->GetState() == GameManager::State::Playing;) {
      // Frames spent waiting for a lock to end are not taps and do not use up the limit of 400.
      if (level->ScreenLocks() > 0) {
        Frame();
        continue;
      }
      CellItem* v = Choose();
      // With no free tile left the loop just ends; the caller's check for the Won state then
      // reports the failure.
      if (!v) break;
      Tap(v);
      ++taps;
      Run(pause);
      if (taps == 7) Shot("play");
    }
  }
  // The picture is always rendered, but it is written to disk only when the environment variable
  // names a folder.
  void Shot(const std::string& what) {
    ui->Layout();
    gfx->Clear({0, 0, 0, 255});
    ui->Render(*gfx);
    if (const char* dir = std::getenv("ZENDALO_TEST_DATA_DIR"))
      gfx->SaveScreenshot(std::string(dir) + "/stars-level-" +
                          std::to_string(static_cast<int>(GetParam())) + "-" + what + ".png");
  }
  // The win window's star chest counter, once the window is in front.
  ChestStarsView* WinChest() const {
    // The cast gives null both when no window is in front and when the front one is of another
    // type, so callers can poll this until the win window arrives.
    auto* window = dynamic_cast<GameWinWindow*>(level->Windows().Front());
    return window ? window->GetParts().chestStarsView : nullptr;
  }
  // The count the chest's counter shows ("{count}/{need}").
  static int Shown(const ChestStarsView& view) {
    // For "7/50" this takes "7". The text has to begin with a number, since stoi throws otherwise.
    const std::string& text = view.GetParts().starCountText->Text();
    return std::stoi(text.substr(0, text.find('/')));
  }

  engine::DeviceProfile profile;
  std::unique_ptr<engine::Renderer> gfx;
  engine::FontLibrary fonts;
  std::unique_ptr<engine::SpriteLibrary> sprites;
  engine::EmojiAtlas atlas;
  std::optional<ScriptableCellPack> pack;
  std::unique_ptr<engine::UiSystem> ui;
  std::unique_ptr<engine::EventSystem> events;
  engine::TweenManager tweens;
  engine::SignalBus signals;
  engine::TemplateLibrary templates{ZENDALO_RESOURCES_DIR};
  InlineHintWorker hints;
  FakeTouches touches;
  LevelWorld world{"game-stars"};
  Chests::ChestStars chest;  // the win window's star chest counts into it
  // Declared last, so it is destroyed before the members it was given references to.
  std::unique_ptr<GameManager> level;
};

TEST_P(GameStars, TheModesPanelShowsAndItsStarsFlyAtTheWin) {
  const StarsType type = GetParam();
  // The override has to be in place before StartGame, which sets up the panel for the mode.
  level->SetStarsTypeOverride(type);
  // The comma runs StartGame for its effect and hands the assertion only the check that no errors
  // were recorded.
  ASSERT_TRUE((level->StartGame(1, Placement::main, Placement::main, true, GameMode::Simple, false), level->Errors().empty()));
  ASSERT_TRUE(RunUntil(GameManager::State::Playing));
  ASSERT_NE(level->Stars(), nullptr);
  StarsHud& hud = level->Stars()->Hud();
  const StarsHud::Panel panel = type == StarsType::MatchingWithoutTimer ? StarsHud::Panel::Counter
                                : type == StarsType::SimpleTimer        ? StarsHud::Panel::TimeLine
                                : type == StarsType::MatchingWithTimer  ? StarsHud::Panel::Timer
                                                                        : StarsHud::Panel::None;
  EXPECT_EQ(hud.Active(), panel);
  Run(3.5f);  // the title plate has made way and the panels have faded in
  // The panels come into sight in different ways: the counter and the timer fade, so their alpha
  // is read, while the time line slides, so it counts as shown when its y is 0. The mode without a
  // panel passes with a plain 1.
  const float shown = panel == StarsHud::Panel::Counter ? hud.Counter().Group()->Alpha()
                      : panel == StarsHud::Panel::Timer ? hud.Timer().GetParts().timerGroup->Alpha()
                      : panel == StarsHud::Panel::TimeLine
                          ? (hud.TimeLine().GetNode().AnchoredPosition().y == 0 ? 1.f : 0.f)
                          : 1.f;
  EXPECT_FLOAT_EQ(shown, 1) << "the panel is in sight";

  Play(0.5f);
  ASSERT_EQ(level->GetState(), GameManager::State::Won);
  const int stars = level->LastStars();
  switch (type) {
    case StarsType::MatchingWithoutTimer:
      EXPECT_EQ(stars, level->GetStars());
      EXPECT_EQ(hud.Counter().Count(), stars) << "the counter followed every triple";
      break;
    // Any finish gives one star and the line's marks stand for the others, so no lit mark means 1
    // star and two lit marks mean 3.
    case StarsType::SimpleTimer:
      EXPECT_GE(stars, 1);
      EXPECT_LE(stars, 3);
      EXPECT_EQ(hud.TimeLine().Stars() + 1, stars) << "the marks show the stars of the finishing time";
      break;
    case StarsType::MatchingWithTimer:
      EXPECT_GT(stars, level->GetStars()) << "the seconds left count as stars";
      EXPECT_EQ(hud.Timer().GetStarsView()->Count(), level->GetStars());
      break;
    case StarsType::None:
      EXPECT_EQ(stars, 0);
      break;
  }
  // the win window opens and the stars fly into its star chest counter
  for (float t = 0; t < 5 && !WinChest(); t += kDt) Frame();
  ChestStarsView* view = WinChest();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(Shown(*view), 0) << "the chest starts from its count before this level";
  std::set<int> counts;  // what the counter showed while the stars landed
  for (float t = 0; t < 8; t += kDt) {
    Frame();
    // The insert reports a value seen for the first time, and a size of 2 means it is the first
    // change from the starting count, so the picture is taken once, while stars are still landing.
    if (counts.insert(Shown(*view)).second && counts.size() == 2) Shot("flight");
  }
  Shot("won");
  EXPECT_EQ(Shown(*view), stars) << "every star landed";
  // Several stars may land between two frames, so not each number has to be seen. With 0 stars one
  // value is enough, with 1 star two are needed, and with 24 stars three: the start, the end and
  // at least one between.
  EXPECT_GE(counts.size(), std::min(stars, 2) + 1u) << "the counter counts up as the stars land";
  EXPECT_EQ(hud.Pool().NumActive(), 0u);
  // Equality also proves that the pool made no extra copy during the flights.
  EXPECT_EQ(hud.Pool().CopiesMade(), StarElement::PoolSize) << "the pool of 64 was enough";
}

INSTANTIATE_TEST_SUITE_P(EveryMode, GameStars,
                         ::testing::Values(StarsType::MatchingWithoutTimer, StarsType::SimpleTimer,
                                           StarsType::MatchingWithTimer, StarsType::None),
                         [](const ::testing::TestParamInfo<StarsType>& p) {
                           return "Type" + std::to_string(static_cast<int>(p.param));
                         });

}  // namespace
