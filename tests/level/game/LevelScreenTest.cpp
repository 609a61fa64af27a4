// The level screen on the app's interaction lock and back key, and clear of the status bar and the
// gesture bar on several devices (the screenshots stay in the test data folder for reviewers).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ostream>

#include "engine/render/Fonts.h"
#include "engine/render/Renderer.h"
#include "foundation/device/statusbar/StatusBar.h"
#include "level/game/GameManager.h"
#include "shop/wallet/ShopContainer.h"
#include "tests/level/game/GameFixture.h"
#include "tests/shop/wallet/WalletFakes.h"
#include "shell/screen/BackButton.h"
#include "shell/screen/Screen.h"

namespace {

using engine::Node;
using engine::Vector2;

// Hint steps handed to this worker are dropped without being run.
struct NoHints : IHintWorker {
  void ClearPending() override {}
  void Run(WorkerStep) override {}
};
// Reports no fingers at all; the tests send their taps straight to the event system.
struct NoTouches : Touches::ITouchSource {
  size_t TouchCount() const override { return 0; }
  void GetTouches(std::vector<Touches::TouchInfo>&) override {}
};
// The height is copied from the device profile in Open, so the bar and the profile always agree.
struct Bar : Wrappers::IStatusBar {
  int height = 0;
  void SetActive(bool, StatusBarTheme) override {}
  void SetTheme(StatusBarTheme) override {}
  int BarHeight() override { return height; }
};

struct Device {
  const char* name;
  engine::DeviceProfile profile;
};

// gtest finds this by argument lookup and prints the name for a failed case instead of the raw
// bytes of the struct.
void PrintTo(const Device& device, std::ostream* out) {
  *out << device.name;
}

// The name becomes part of the test's name, so it may hold only letters, digits and underscores
// and must differ within a suite.
std::string NameOf(const ::testing::TestParamInfo<Device>& device) {
  return device.param.name;
}

engine::DeviceProfile TallBar() {
  engine::DeviceProfile p;
  p.StatusBarHeight = 140;
  p.SafeArea = {0, 140, 0, 96};
  return p;
}

// The level controller on the app's screen service, started the way the game starts it.
class LevelScreen : public ::testing::TestWithParam<Device> {
 protected:
  static constexpr float kDt = 1 / 60.0f;
  void SetUp() override { Open(GetParam().profile); }
  // The order matters: the device and the bar come before anything is laid out, the pack before
  // the atlas that needs its code points, and the atlas before the pack's sprites. The level comes
  // last, as it takes references to the rest.
  void Open(const engine::DeviceProfile& device) {
    profile = device;
    // The current profile is global, so TearDown has to put the phone back.
    engine::DeviceProfile::SetCurrent(profile);
    bar.height = profile.StatusBarHeight;
    StatusBarWrapper::Initialize(&bar, signals);
    gfx = engine::Renderer::CreateSoftware(profile.WidthPixels, profile.HeightPixels);
    ASSERT_TRUE(gfx);
    sprites = std::make_unique<engine::SpriteLibrary>(*gfx);
    sprites->BuildStandardShapes();
    std::string error;
    pack = ScriptableCellPack::Load(ZENDALO_RESOURCES_DIR, &error);
    ASSERT_TRUE(pack) << error;
    atlas.Build(*gfx, fonts, GameManager::AtlasCodePoints(*pack));
    // The glyphs must be in the sprite library before the pack builds its own sprites.
    atlas.RegisterInto(*sprites);
    ASSERT_TRUE(pack->BuildSprites(*sprites, atlas, profile.IsTablet(), &error)) << error;
    ui = std::make_unique<engine::UiSystem>(engine::UiResources{&fonts, sprites.get()});
    ui->SetScreenSize(profile.WidthPixels, profile.HeightPixels);
    events = std::make_unique<engine::EventSystem>(*ui);
    back.Initialize();
    screen.Initialize();
    screen.SetEventSystem(events.get());
    GameManager::Deps deps{*ui,  *events, tweens,  signals, *sprites,          templates,
                           *pack, &hints, touches, profile, world.Services()};
    deps.screen = &screen;
    deps.backButton = &back;
    deps.services.wallet = &wallet;
    level = std::make_unique<GameManager>(deps, 42);
    ASSERT_EQ(level->Errors(), "");
    level->GameView().ShowFast();  // as the screen flow shows it for a level
    ui->Update(0);
  }
  void TearDown() override {
    // The level must go first. World is declared after it and would otherwise be destroyed before
    // it, leaving the level with services that are gone.
    level.reset();
    tweens.KillAll();
    // The wrapper was given the address of the fixture's bar and must let go of it before the
    // fixture ends.
    StatusBarWrapper::Reset();
    engine::DeviceProfile::SetCurrent(engine::DeviceProfile::Phone());
  }
  // The keys end their frame last, so a key released before this call is still seen by the back
  // button's tick within it.
  void Frame() {
    world.Step(kDt);
    level->Frame(kDt);
    back.Tick();
    ui->Update(kDt);
    tweens.Update(kDt, kDt);
    ui->Layout();
    ui->EndFrame();
    keys.EndFrame();
  }
  void Run(float seconds) {
    for (float t = 0; t < seconds; t += kDt) Frame();
  }
  // Gives up after 20 simulated seconds, about 1200 frames, so a level that never gets ready fails
  // the test instead of hanging it.
  bool RunUntilPlaying() {
    for (float t = 0; t < 20 && level->GetState() != GameManager::State::Playing; t += kDt) Frame();
    return level->GetState() == GameManager::State::Playing;
  }
  // World rectangle of a node (pixels, y up): bottom, top.
  std::pair<float, float> Span(const Node& n) const {
    Vector2 c[4];
    n.GetWorldCorners(c);
    return {c[0].y, c[1].y};
  }
  void TapButton(const char* name) {
    Vector2 c[4];
    level->BoosterButton(name)->GetNode().GetWorldCorners(c);
    // The middle of two opposite corners, with y turned over: world y runs up and pointer y runs
    // down. On a screen 2000 high, corners at 100 and 300 give 2000 - 200 = 1800.
    const Vector2 at{(c[0].x + c[2].x) / 2, profile.HeightPixels - (c[0].y + c[2].y) / 2};
    events->PointerDown(0, at);
    events->PointerUp(0, at);
  }
  void Save(const std::string& what) {
    gfx->Clear(engine::Color32{0x6E, 0x9C, 0xE8, 0xFF});
    ui->Render(*gfx);
    // Without the variable the pictures go to /tmp.
    const char* dir = std::getenv("ZENDALO_TEST_DATA_DIR");
    EXPECT_TRUE(gfx->SaveScreenshot(std::string(dir ? dir : "/tmp") + "/level_screen_" + what + ".png"));
  }

  engine::DeviceProfile profile;
  engine::SignalBus signals;
  Bar bar;
  std::unique_ptr<engine::Renderer> gfx;
  engine::FontLibrary fonts;
  std::unique_ptr<engine::SpriteLibrary> sprites;
  engine::EmojiAtlas atlas;
  std::optional<ScriptableCellPack> pack;
  std::unique_ptr<engine::UiSystem> ui;
  std::unique_ptr<engine::EventSystem> events;
  engine::TweenManager tweens;
  engine::TemplateLibrary templates{ZENDALO_RESOURCES_DIR};
  engine::KeyState keys;
  // The back button is built from the keys, and the screen below from the back button, so these
  // three must keep their order.
  BackButton back{keys};
  GlobalSettings::Screen screen{back};
  NoHints hints;
  NoTouches touches;
  FakeChests chests;
  FakeCollections collections;
  ShopContainer wallet{collections, chests};
  std::unique_ptr<GameManager> level;
  LevelWorld world{"level-screen"};
  bool Start(int index) {
    level->StartGame(index, Placement::main, Placement::main, true, GameMode::Simple, false);
    return level->Errors().empty();
  }
};

TEST_P(LevelScreen, TheTopBarAndTheHandStayClearOfTheStatusBarAndTheButtonsOfTheGestureBar) {
  ASSERT_TRUE(Start(0));
  ASSERT_TRUE(RunUntilPlaying());
  // World y runs up, so the status bar's lower edge is the screen height minus the bar. The checks
  // below allow half a pixel for rounding.
  const float top = static_cast<float>(profile.HeightPixels - profile.StatusBarHeight);
  const float bottom = static_cast<float>(profile.SafeArea.Bottom);
  Node* root = level->Root();
  EXPECT_LE(Span(*root->FindDeep("Title")).second, top + 0.5f) << "the level's title pill";
  EXPECT_LE(Span(*root->FindDeep("HandWrapper")).second, top + 0.5f) << "the hand";
  EXPECT_GT(Span(*root->FindDeep("Title")).second, top - 60) << "right under the bar, not far below";
  for (const char* name : {"Undo", "Hint", "Shuffle", "Switch"}) {
    Node& button = level->BoosterButton(name)->GetNode();
    EXPECT_GE(Span(*button.Find("Caption")).first, bottom - 0.5f) << name;
  }
  // The board lies between the hand and the boosters, whatever the height left for it, and fills
  // the width or the height it has.
  const float handBottom = Span(*root->FindDeep("HandWrapper")).first;
  const float boostersTop = Span(*root->FindDeep("Boosters")).second;
  Vector2 area[4], board[4];
  root->FindDeep("FieldHolder")->GetWorldCorners(area);
  root->FindDeep("BoardFit")->GetWorldCorners(board);
  // The larger of the two ratios counts, since the board keeps its shape. In a holder of 1000 x
  // 800 a board of 600 x 800 gives 0.6 and 1, so it fills the height.
  const float fill = std::max((board[2].x - board[0].x) / (area[2].x - area[0].x),
                              (board[1].y - board[0].y) / (area[1].y - area[0].y));
  EXPECT_NEAR(fill, 1, 0.01f) << "the board fills its holder's width or height";
  // Checked tile by tile, because a board may fit its holder and still reach under the hand or the
  // boosters.
  for (CellItem* v : level->Renderer().CellItems()) {
    const auto [low, high] = Span(v->Collider->GetNode());
    EXPECT_LE(high, handBottom + 0.5f);
    EXPECT_GE(low, boostersTop - 0.5f);
  }
  // EXPECT failures don't end the test, so the picture is saved for a layout that failed the
  // checks too.
  Save(GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(Devices, LevelScreen,
                         ::testing::Values(Device{"phone", engine::DeviceProfile::Phone()},
                                           Device{"tablet", engine::DeviceProfile::Tablet()},
                                           Device{"tallbar", TallBar()}),
                         NameOf);

using LevelLock = LevelScreen;

TEST_P(LevelLock, WhileTheLevelHoldsTheLockBoosterTapsAndTheBackKeyAreIgnored) {
  // One shuffle in the wallet, so that a tap that gets through would have something to spend.
  wallet.SetPrefs(CurrencyType::Shuffle, 1);
  ASSERT_TRUE(Start(2));
  ASSERT_TRUE(RunUntilPlaying());
  level->DisableInteractions();
  EXPECT_FALSE(events->IsEnabled());
  TapButton("Shuffle");
  // A frame passes while the lock is still held, to give a wrongly accepted tap the time to act.
  Frame();
  level->EnableInteractions();
  EXPECT_EQ(level->ScreenLocks(), 0) << "no shuffle was started";
  EXPECT_EQ(wallet.GetCurrencyCount(CurrencyType::Shuffle), 1) << "nothing was spent";
  TapButton("Shuffle");
  EXPECT_GE(level->ScreenLocks(), 1) << "with the lock free the tap shuffles";
  // Time for the shuffle to finish and give back its lock.
  Run(4);
  ASSERT_EQ(level->ScreenLocks(), 0);

  // The win window: the back key leaves the level, but not while the lock is held.
  level->OnKey(SDLK_w);  // plays the level out by its hints
  for (float t = 0; t < 30 && !level->PanelButton(); t += kDt) Frame();
  ASSERT_NE(level->PanelButton(), nullptr);
  Run(0.5f);
  level->DisableInteractions();
  // Android's back key is tried under the lock and Escape after it, so both keys are covered as
  // the back key.
  keys.Release(SDLK_AC_BACK);
  Frame();
  Run(0.2f);
  EXPECT_EQ(level->LevelIndex(), 2);
  EXPECT_NE(level->PanelButton(), nullptr);
  level->EnableInteractions();
  keys.Release(SDLK_ESCAPE);
  Frame();
  Run(0.5f);
  EXPECT_EQ(level->GetState(), GameManager::State::Idle) << "the back key left the level";
  EXPECT_EQ(level->PanelButton(), nullptr);
  EXPECT_EQ(screen.LockCount(), 0);
  ASSERT_TRUE(Start(3));
  ASSERT_TRUE(RunUntilPlaying());

  // Holds left over by a level that ends (its sequences killed half-way) are freed by the next start.
  level->DisableInteractions();
  // Held twice, so that a start which gives back a single hold would still leave the screen
  // locked.
  level->DisableInteractions();
  level->OnKey(SDLK_r);
  // The level is still playing when the restart key is pressed, so without this second the wait
  // below could end at once on the old board.
  Run(1);
  ASSERT_TRUE(RunUntilPlaying());
  EXPECT_EQ(level->LevelIndex(), 3);
  // The lock count, the event system and the back button's stoppers must all be free again, since
  // a hold left in one of them would block input on its own.
  EXPECT_EQ(screen.LockCount(), 0);
  EXPECT_TRUE(events->IsEnabled());
  EXPECT_EQ(back.Stoppers(), 0);
}

// The alias gives the lock tests a suite of their own, so they run on the phone alone and not once
// per device.
INSTANTIATE_TEST_SUITE_P(Phone, LevelLock, ::testing::Values(Device{"phone", engine::DeviceProfile::Phone()}),
                         NameOf);

}  // namespace
