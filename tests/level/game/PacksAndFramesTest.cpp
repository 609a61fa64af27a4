// Tile packs (the random pack, an index that names no pack, the automatic switch turned off in a
// level) and the frames a level asks for (none while idle, one wake per countdown second).
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "foundation/device/lifecycle/ApplicationSignals.h"
#include "level/packs/CellsRendererSwitcher.h"
#include "level/packs/PackSettings.h"
#include "puzzle/view/FieldRenderLite.h"
#include "remote/config/RemoteConfigManager.h"
#include "sdk/remote_config/FakeRemoteConfigService.h"
#include "tests/level/game/GameFixture.h"

namespace {

// Valid indices are 0 to 2. Each call parses the text afresh, so a test can move the current index
// without touching another test's packs.
ScriptableCellPack ThreePacks() {
  auto pack = ScriptableCellPack::FromJson(
      R"({"packs": [{"pictures": ["1F34E"]}, {"pictures": ["1F34B"]}, {"pictures": ["1F347"]}]})");
  EXPECT_TRUE(pack);
  return *pack;
}

TEST(Packs, ARandomPackIsNeverTheCurrentOneAndASinglePackStays) {
  ScriptableCellPack pack = ThreePacks();
  std::mt19937 rng(3);
  std::set<int> seen;
  // The index is put back to 1 before each draw, so pack 1 is the one barred all the way through
  // and only 0 and 2 may come up. The fixed seed makes the 200 draws repeatable.
  for (int i = 0; i < 200; ++i) {
    pack.SetCurrentPackIndex(1);
    pack.SetRandomPack([&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); });
    EXPECT_NE(pack.CurrentPackIndex(), 1);
    seen.insert(pack.CurrentPackIndex());
  }
  EXPECT_EQ(seen, (std::set<int>{0, 2})) << "both other packs come up";
  auto single = ScriptableCellPack::FromJson(R"({"packs": [{"pictures": ["1F34E"]}]})");
  ASSERT_TRUE(single);
  // With one pack there is no other to move to, so the call has to end with index 0 instead of
  // searching for a different one.
  single->SetRandomPack();
  EXPECT_EQ(single->CurrentPackIndex(), 0);
}

TEST(Packs, AnIndexThatNamesNoPackIsPackZero) {
  ScriptableCellPack pack = ThreePacks();
  // Two values lie below the range and two past the last valid index, 2; 3 is the first one too
  // high.
  for (int index : {-1, -100, 3, 99}) {
    SCOPED_TRACE(index);
    // Addresses are compared, so a copy with equal contents would not pass.
    EXPECT_EQ(&pack.GetPackByID(index), &pack.Packs[0]);
    // Moving to 2 first tells a fall back to 0 from a setter that ignores the bad index: that one
    // would leave 2.
    pack.SetCurrentPackIndex(2);
    pack.SetCurrentPackIndex(index);
    EXPECT_EQ(pack.CurrentPackIndex(), 0);
    EXPECT_EQ(&pack.CellsPack(), &pack.Packs[0]);
  }
  EXPECT_EQ(&pack.GetPackByID(2), &pack.Packs[2]);
}

TEST(Packs, TheStoredIndexDefaultsToTheRemoteThemeAndFollowsThePack) {
  engine::ScopedPrefsStore prefs;
  sdk::FakeRemoteConfigService service;
  RemoteConfigManager::ResetForTests();
  RemoteConfigManager::Configure({&service});
  service.SetActiveValue("tiles_theme", "2");
  EXPECT_EQ(PackSettings::IconsIndex(), 2) << "nothing stored: the remote theme";
  ScriptableCellPack pack = ThreePacks();
  // Bind moves the pack to the index in force, here the remote 2. From then on a change of the
  // pack is stored and announced through OnUpdate.
  PackSettings::Bind(pack);
  EXPECT_EQ(pack.CurrentPackIndex(), 2);
  int heard = -1;
  engine::Subscription s = PackSettings::OnUpdate().Subscribe([&](int32_t i) { heard = i; });
  pack.SetCurrentPackIndex(1);
  EXPECT_EQ(PackSettings::IconsIndex(), 1);
  EXPECT_EQ(heard, 1);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("icons_index", -5), 1);
  // The manager was configured with the address of the local service, so it is reset before that
  // goes out of scope.
  RemoteConfigManager::ResetForTests();
}

// The remote config is in place before the level fixture is set up and is dropped only after that
// fixture is torn down, so level code has it throughout.
class LevelPacks : public GameFixture {
 protected:
  void SetUp() override {
    RemoteConfigManager::ResetForTests();
    RemoteConfigManager::Configure({&service});
    GameFixture::SetUp();
  }
  void TearDown() override {
    GameFixture::TearDown();
    RemoteConfigManager::ResetForTests();
  }
  sdk::FakeRemoteConfigService service;
};

TEST_F(LevelPacks, SwitchingOffInALevelReskinsEveryTileToTheDefaultPack) {
  ASSERT_GE(pack->Packs.size(), 2u);
  service.SetActiveValue("tiles_theme", "0");
  CellsRendererSwitcher switcher(*pack);
  switcher.Initialize();
  GameManager::Deps deps = LevelDeps();
  deps.services.switcher = &switcher;
  // The switcher reaches the level through its constructor's dependencies, so a new level is built
  // here.
  level = std::make_unique<GameManager>(deps, 42);
  level->GameView().ShowFast();
  // Starting on pack 1 while the theme value is 0 makes the switch back visible.
  pack->SetCurrentPackIndex(1);
  ASSERT_TRUE(Start(2));
  ASSERT_TRUE(RunUntil(GameManager::State::Playing));
  EXPECT_EQ(switcher.AttachedRenderer(), &level->Renderer());
  CellsRendererSwitcher::SetIsActive(false);
  Run(1.5f);  // the tiles turn to their new pictures
  EXPECT_EQ(pack->CurrentPackIndex(), 0);
  const PackCellView& packZero = pack->Packs[0];
  int checked = 0;
  for (CellItem* v : level->Renderer().CellItems()) {
    if (!v->Logo) continue;
    EXPECT_EQ(v->Logo->GetSprite(), PictureOf(packZero, v->Cell->Id)) << "tile " << v->Cell->Id;
    ++checked;
  }
  // Tiles without a logo are skipped above, so this count keeps the test from passing with nothing
  // compared.
  EXPECT_GT(checked, 0);
  EXPECT_FALSE(CellsRendererSwitcher::IsActive());
  level->DisposeGameFast();
  EXPECT_EQ(switcher.AttachedRenderer(), nullptr) << "no board between levels";
  // The flag is static and would stay off for the tests that follow.
  CellsRendererSwitcher::SetIsActive(true);
}

class LevelFrames : public LevelPacks {};

// From level 6 on no hint jumps between picks.
TEST_F(LevelFrames, ASettledLevelAsksForNothingAndACountdownWakesOncePerSecond) {
  ASSERT_TRUE(Start(6));
  ASSERT_TRUE(RunUntil(GameManager::State::Playing));
  Run(4);  // the panels have shown
  // The result is an optional: false means no wake is asked for, not a wake in zero seconds.
  EXPECT_FALSE(level->NextWakeIn()) << "before the first pick the timers stand";
  EXPECT_FALSE(tweens.IsAnimating()) << "a settled level has nothing running";
  Tap(Choose(true));
  Run(4);
  EXPECT_FALSE(level->NextWakeIn()) << "a counter level without a combo has no timer";
  level->DisposeGameFast();

  service.SetActiveValue("stars_type", "2");
  ASSERT_TRUE(Start(6));
  ASSERT_TRUE(RunUntil(GameManager::State::Playing));
  Tap(Choose(true));
  Run(3.3f);
  const std::optional<double> wake = level->NextWakeIn();
  ASSERT_TRUE(wake);
  const double left = level->Stars()->Hud().Timer().SecondsLeft();
  // With 26.7 s left, for example, the wake is due in 26.7 - 26 = 0.7 s, when the countdown
  // reaches 26.
  EXPECT_NEAR(*wake, left - std::floor(left), 1e-6) << "at the next shown second";
  EXPECT_LE(*wake, 1.0);
  signals.Fire<Signals::TouchManagerPause>();
  EXPECT_FALSE(level->NextWakeIn()) << "a paused level's countdown stands";
  signals.Fire<Signals::TouchManagerUnpause>();
  EXPECT_TRUE(level->NextWakeIn());
}

}  // namespace
