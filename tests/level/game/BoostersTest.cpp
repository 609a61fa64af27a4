// Boosters in a level: what a use spends, sends and starts, or what it opens with no unit left;
// uses in a row; the switch's pack indices; the magnifier hint's levels, its pause while a booster
// runs and the drop of a search that is no longer the latest.
#include <gtest/gtest.h>

#include <deque>

#include "foundation/utilities/EnumExtensions.h"
#include "level/packs/PackSettings.h"
#include "shop/connectivity/NoConnectionWindow.h"
#include "tests/level/game/BoosterFixture.h"

namespace {

using Result = AdsManager::RewardResult;

// The tests press boosters on a running level through its public calls, step frames by hand, and
// then read units, recorded events, video requests and open windows. Units and remote values have
// to be set before the booster call they steer, and frames must run afterwards so that delayed
// work lands before the checks. HeldSearchTest swaps the hint worker for a queue, so the test
// itself decides when each magnifier search finishes.
class BoostersTest : public BoosterFixture {};

TEST_F(BoostersTest, AUseSpendsAUnitOrOpensTheWayToGetOne) {
  enum class Opens { Nothing, Video, GetWindow, PackWindow };
  struct Case {
    const char* name;
    CurrencyType type;
    int units;
    int boosterAds;
    int shownFirst;
    int coins;
    const char* priceList;  // none: the built-in list
    int unitsAfter;
    bool used;   // "app_game_booster_used"
    bool shown;  // "app_game_booster_shown"
    Opens opens;
  };
  // In the two rows with shownFirst 1, 119 coins fall one short of the first pack and open the get
  // window, while 120 open the packs. With shownFirst 0 the packs open even at 0 coins, unless the
  // price list cannot be read: then 500 coins do not help either.
  const Case cases[] = {
      {"nothing to undo: busy", CurrencyType::Back, 2, 0, 0, 0, nullptr, 2, false, false, Opens::Nothing},
      {"a unit is spent", CurrencyType::Switch, 2, 0, 0, 0, nullptr, 1, true, false, Opens::Nothing},
      {"none left, videos for boosters", CurrencyType::Back, 0, 1, 0, 0, nullptr, 0, false, false, Opens::Video},
      {"none left, short of the first pack", CurrencyType::Back, 0, 0, 1, 119, nullptr, 0, false, true, Opens::GetWindow},
      {"none left, the first pack affordable", CurrencyType::Back, 0, 0, 1, 120, nullptr, 0, false, true, Opens::PackWindow},
      {"none left, packs first", CurrencyType::Hint, 0, 0, 0, 0, nullptr, 0, false, true, Opens::PackWindow},
      {"none left, no readable pack", CurrencyType::Shuffle, 0, 0, 0, 500, "x-y", 0, false, true, Opens::GetWindow},
  };
  // One level serves every row, and no tile is ever tapped in it, which is why the first row's
  // undo has nothing to take back.
  ASSERT_TRUE(StartPlaying(3));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Windows of the previous row are closed and given half a second before the records are
    // cleared, so what is counted below belongs to this row alone.
    Windows().CloseAll(true);
    Run(0.5f);
    backend.events.clear();
    ads.videos.clear();
    SetUnits(c.type, c.units);
    SetUnits(CurrencyType::Coin, c.coins);
    Remote(RemoteKey::booster_ads, std::to_string(c.boosterAds));
    Remote(RemoteKey::buy_extra_hints_shown, std::to_string(c.shownFirst));
    // A price list once set stays for the rows after it, and it only reaches the shuffle booster.
    // The row with the unreadable list therefore comes last.
    if (c.priceList) Remote(RemoteKey::booster_shuffle_price, c.priceList);
    switch (c.type) {
      case CurrencyType::Back: level->BackTile(); break;
      case CurrencyType::Hint: level->HintTile(); break;
      case CurrencyType::Shuffle: level->ShuffleTiles(); break;
      default: level->SwitchTiles(); break;
    }
    Run(2.0f);
    EXPECT_EQ(Units(c.type), c.unitsAfter);
    EXPECT_EQ(Events("app_game_booster_used").size(), c.used ? 1u : 0u);
    EXPECT_EQ(Events("app_game_booster_shown").size(), c.shown ? 1u : 0u);
    EXPECT_EQ(ads.videos.size(), c.opens == Opens::Video ? 1u : 0u);
    // Both windows are checked in every row, so a row that expects one of them also proves that
    // the other stayed closed.
    EXPECT_EQ(Windows().IsOpened<BuyExtraHintsWindow>(), c.opens == Opens::PackWindow);
    EXPECT_EQ(Windows().IsOpened<AGetBoosterWindow>(), c.opens == Opens::GetWindow);
    if (c.used) {
      const auto* used = Events("app_game_booster_used").front();
      // The id is fixed because just one row spends a unit; another such row would need its own
      // expected id.
      EXPECT_EQ(Param(*used, "booster_id"), "switch");
      EXPECT_EQ(Param(*used, "continuous_count"), "1");
      // The event counts levels from one: index 3 is sent as 4.
      EXPECT_EQ(Param(*used, "level"), "4");
      EXPECT_EQ(Param(*used, "chapter"), "1");
    }
    if (c.shown) {
      const auto* shown = Events("app_game_booster_shown").front();
      EXPECT_EQ(Param(*shown, "booster_id"), std::string(EnumExtensions::ToAnalyticsString(c.type)));
    }
    if (c.opens == Opens::GetWindow) {
      AGetBoosterWindow* get = AGetBoosterWindow::Get(Windows(), c.type);
      ASSERT_NE(get, nullptr);
      EXPECT_EQ(get->BoosterType(), c.type);
    }
    if (c.opens == Opens::PackWindow) {
      auto* packs = Windows().GetWindow<BuyExtraHintsWindow>();
      EXPECT_EQ(packs->Type(), c.type);
      ASSERT_EQ(packs->Packs().size(), 2u);
      EXPECT_EQ(packs->Packs()[0].Count, 3);
    }
  }
}

TEST_F(BoostersTest, AVideoGrantsAUnitWithoutUsingItAndNoVideoOpensTheNoConnectionWindow) {
  ASSERT_TRUE(StartPlaying(3));
  Remote(RemoteKey::booster_ads, "1");
  SetUnits(CurrencyType::Hint, 0);
  // Taken before the tap, so that a hint played by the video's reward would show as a changed
  // hand.
  const size_t tiles = level->Hand().TileCount();
  level->HintTile();
  ASSERT_EQ(ads.videos.size(), 1u);
  EXPECT_EQ(ads.videos[0].placement, Placement::get_extra_hint);
  ads.Finish(Result::Finished, true);
  Run(1.0f);
  EXPECT_EQ(Units(CurrencyType::Hint), 1);
  EXPECT_EQ(level->Hand().TileCount(), tiles) << "the granted unit waits for the next tap";
  EXPECT_FALSE(Windows().IsOpened<NoConnectionWindow>());
  // The unit granted above is taken away again; otherwise this tap would spend it and not ask for
  // a second video.
  SetUnits(CurrencyType::Hint, 0);
  level->HintTile();
  ads.Finish(Result::NoInternet, false);
  Run(1.0f);
  EXPECT_EQ(Units(CurrencyType::Hint), 0);
  EXPECT_TRUE(Windows().IsOpened<NoConnectionWindow>());
}

TEST_F(BoostersTest, UsesInARowCountPerBoosterAndAnotherBoosterStartsTheCountAgain) {
  ASSERT_TRUE(StartPlaying(3));
  SetUnits(CurrencyType::Back, 10);
  SetUnits(CurrencyType::Shuffle, 10);
  // Each undo needs a fresh pick to take back. Choose(false) avoids completing a picture where it
  // can, and the picks in between do not break the row: the second undo still counts 2.
  auto undo = [&] {
    Tap(Choose(false));
    Run(0.5f);
    level->BackTile();
    Run(1.0f);
  };
  undo();
  undo();
  level->ShuffleTiles();
  Run(4.0f);
  EXPECT_EQ(level->BoostersInRaw(CurrencyType::Shuffle), 1);
  // The shuffle has put the undo count back to 0, so the next undo reports 1 and not 3.
  EXPECT_EQ(level->BoostersInRaw(CurrencyType::Back), 0);
  undo();
  std::vector<std::string> counts;
  for (const auto* e : Events("app_game_booster_used"))
    counts.push_back(Param(*e, "booster_id").value_or("") + Param(*e, "continuous_count").value_or(""));
  EXPECT_EQ(counts, (std::vector<std::string>{"undo1", "undo2", "shuffle1", "undo1"}));
  EXPECT_EQ(Events("app_game_undo_used").size(), 3u);
  EXPECT_EQ(Events("app_game_shuffle_used").size(), 1u);
  EXPECT_EQ(Units(CurrencyType::Back), 7);
}

TEST_F(BoostersTest, TheSwitchSendsThePackBeforeAndAfterEvenWithASinglePack) {
  for (bool single : {false, true}) {
    SCOPED_TRACE(single ? "one pack" : "several packs");
    // Cutting the list to one pack cannot be taken back, so this case runs second, and the pack is
    // bound again before the level starts.
    if (single) pack->Packs.resize(1);
    PackSettings::Bind(*pack);
    ASSERT_TRUE(StartPlaying(3));
    backend.events.clear();
    SetUnits(CurrencyType::Switch, 1);
    // Read before the call, since the switch changes the index.
    const int before = PackSettings::IconsIndex();
    level->SwitchTiles();
    Run(2.0f);
    EXPECT_EQ(Units(CurrencyType::Switch), 0);
    const auto used = Events("app_game_switch_used");
    ASSERT_EQ(used.size(), 1u);
    EXPECT_EQ(Param(*used[0], "icon_pack_original"), std::to_string(before));
    EXPECT_EQ(Param(*used[0], "icon_pack_switched"), std::to_string(PackSettings::IconsIndex()));
    // One comparison covers both cases: with several packs the index must change, with one it must
    // stay. The unit is spent either way.
    EXPECT_EQ(single, PackSettings::IconsIndex() == before);
    level->DisposeGameFast();
    Run(0.5f);
  }
}

TEST_F(BoostersTest, TheMagnifierShowsAMoveOnTheFirstFiveLevelsOnly) {
  // Index 4 is the last level with the magnifier and 5 the first without it.
  for (int index : {0, 4, 5}) {
    SCOPED_TRACE(index);
    ASSERT_TRUE(StartPlaying(index));
    Run(0.2f);
    EXPECT_EQ(level->IsMagnifier(), index < 5);
    level->DisposeGameFast();
    Run(0.5f);
  }
  Remote(RemoteKey::booster_magnifier_active, "0");
  // Level 0 would show the magnifier otherwise, so only the remote value can hold it back here.
  ASSERT_TRUE(StartPlaying(0));
  Run(0.2f);
  EXPECT_FALSE(level->IsMagnifier()) << "switched off remotely";
}

TEST_F(BoostersTest, TheMagnifierWaitsWhileAHintRuns) {
  ASSERT_TRUE(StartPlaying(1));
  SetUnits(CurrencyType::Hint, 3);
  Tap(Choose(true));
  Run(0.5f);
  ASSERT_TRUE(level->IsMagnifier());
  level->HintTile();
  ASSERT_TRUE(level->IsHintTile());
  bool shownWhileBusy = false;
  // At most 240 frames, four seconds, so a hint that never ends fails the check below and does not
  // hang the test.
  for (int i = 0; i < 240 && level->IsHintTile(); ++i) {
    Frame();
    // The hint is asked again after the frame, because a magnifier that appears in the very frame
    // the hint ends is allowed.
    shownWhileBusy = shownWhileBusy || (level->IsHintTile() && level->IsMagnifier());
  }
  EXPECT_FALSE(level->IsHintTile()) << "the hint ended";
  EXPECT_FALSE(shownWhileBusy);
  Run(0.2f);
  EXPECT_TRUE(level->IsMagnifier()) << "the hint's end starts a new search";
}

TEST_F(BoostersTest, TheMagnifierTimeoutFallsBackToTwoSecondsWhenItIsNoTime) {
  struct Case {
    const char* text;
    float expected;
  };
  // Zero is a valid time and is kept; any negative value, even a small fraction, gives 2 seconds.
  for (const Case& c : {Case{"0.5", 0.5f}, Case{"-1", 2.0f}, Case{"-0.25", 2.0f}, Case{"0", 0.0f}}) {
    SCOPED_TRACE(c.text);
    Remote(RemoteKey::booster_magnifier_timeout, c.text);
    EXPECT_FLOAT_EQ(GameManager::MagnifierTimeout(), c.expected);
  }
}

// Searches that wait until the test runs them; a search already taken is not dropped by a newer one.
struct HeldHintWorker final : IHintWorker {
  std::deque<WorkerStep> queued;
  // Nothing is dropped here, so refusing an outdated result is left to the level, which is what
  // the test wants to see.
  void ClearPending() override {}
  void Run(WorkerStep search) override { queued.push_back(std::move(search)); }
  // Runs the oldest search and its main-thread step at once on the test's thread. The queue must
  // not be empty.
  void RunFront() {
    WorkerStep step = std::move(queued.front());
    queued.pop_front();
    // A search may return an empty step, which means there is nothing to apply.
    if (MainThreadStep main = step()) main();
  }
};

class HeldSearchTest : public BoosterFixture {
 protected:
  GameManager::Deps LevelDeps() override {
    GameManager::Deps deps = BoosterFixture::LevelDeps();
    // The level gets a plain pointer, and this fixture's members are destroyed before the base's,
    // so the level must be gone by then.
    deps.hintWorker = &held;
    return deps;
  }
  HeldHintWorker held;
};

TEST_F(HeldSearchTest, OnlyTheLatestOfTwoStepsInARowAnimates) {
  ASSERT_TRUE(StartPlaying(0));
  // Drops what the level's start queued, leaving one search for each of the two taps below.
  held.queued.clear();
  Tap(Choose(false));
  Run(0.5f);
  Tap(Choose(false));
  Run(0.5f);
  ASSERT_EQ(held.queued.size(), 2u);
  // The first tap's search finishes after the second was requested, so its result must be ignored.
  held.RunFront();
  EXPECT_FALSE(level->IsMagnifier()) << "the first step's search is no longer the latest";
  held.RunFront();
  EXPECT_TRUE(level->IsMagnifier());
}

}  // namespace
