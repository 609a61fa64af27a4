// Every transition of the screen flow on a manual clock: its steps in order and at their times,
// the lock (and the level's own lock) balanced whether it plays out or is killed at any frame;
// the hard-level offer's count; the banner around consent; the mini-game window's placements.
#include <cstdio>
#include <functional>
#include <optional>

#include "puzzle/rules/AGameplay.h"
#include "remote/config/RemoteConfigManager.h"
#include "shop/offers/CustomOfferWindow.h"
#include "tests/shell/flow/FlowFixture.h"
#include "tests/support/ScriptedRemoteStart.h"

namespace flow_test {
namespace {

// Rules that log the three moves a continue makes.
class RecordingRules final : public AGameplay {
 public:
  // The moves are logged at once and build no tween, so their times in the log are purely the
  // waits the flow puts around them.
  RecordingRules(engine::TweenManager& tweens, FlowLog& log) : AGameplay(tweens), _log(log) {}
  void Initialize(std::function<void()>) override {}
  void CellPick(CellItem&, bool, bool) override {}
  void ApplyTouchManager(BoardTouchManager&) override {}
  void InitializeFieldRenderer(FieldRenderer&) override {}
  void Dispose() override {}
  void BackTile() override {}
  void HintTile() override { _log.push_back("hint"); }
  void ShuffleTiles() override { _log.push_back("shuffle"); }
  void SwitchTiles() override {}
  bool CanBack() const override { return true; }
  bool CanHint() const override { return true; }
  bool CanShuffle() const override { return true; }
  void ReturnAllHand() override { _log.push_back("return hand"); }

 private:
  FlowLog& _log;
};

// Adds a scripted remote config and logging rules to the fixture. Tests set config values with
// Remote, choose the starting screen with Place and then call the flow.
class Transitions : public FlowFixture {
 public:
  Transitions() {
    test_support::StartScriptedRemoteConfig(service, dependencies, nullptr);
    flow->InitializeValues(&rules);
  }
  ~Transitions() override {
    // Both managers are reset through static calls; their state would otherwise outlive the fake
    // service and dependencies that belong to this fixture.
    RemoteConfigManager::ResetForTests();
    FirebaseManager::ResetForTests();
  }
  void Remote(const std::string& key, int value) { service.SetActiveValue(key, std::to_string(value)); }
  // Sets up the menu or the level directly, without playing a transition. Windows left by an
  // earlier row are closed first, since an open one would change what the next transition meets.
  void Place(bool inGame) {
    windows->CloseAllFast();
    if (inGame)
      gameView->ShowFast();
    else
      gameView->HideFast();
  }
  // The timed lines as (line, seconds).
  std::vector<std::pair<std::string, float>> Timed() const {
    std::vector<std::pair<std::string, float>> out;
    for (const std::string& l : log.timed) {
      const size_t at = l.rfind('@');
      out.emplace_back(l.substr(0, at), std::stof(l.substr(at + 1)));
    }
    return out;
  }

  sdk::FakeRemoteConfigService service;
  sdk::FakeBackendDependencies dependencies;
  RecordingRules rules{tweens, log};
};

struct TimedLine {
  const char* line;
  float at;
};

struct Row {
  const char* name;
  bool inGame;
  // Value for the config key "oolifes_type". It matters to the continue rows: 0 returns the hand
  // and shuffles, 1 gives a hint.
  int oolifes;
  // Builds the transition; the sequence when it returns one.
  std::function<std::optional<engine::Sequence>(TweenController&)> run;
  std::vector<TimedLine> expected;
  bool gameViewShownAfter;
  bool panels = false;  // the level's panels slide as steps of their own
};

// Times follow from the recorders' own lengths. In "back to the menu" the dispose takes 0.3 s,
// then come 0.2 s that belong to no recorded step and 0.3 s of menu, hence 0.8, and 0.3 s of page
// ends at 1.1. The fast way back skips the dispose and the page, leaving 0.2 + 0.3 = 0.5. Names
// without "done" stand at 0 because the steps are built during the call.
std::vector<Row> Rows() {
  using S = std::optional<engine::Sequence>;
  return {
      {"into a level",
       false,
       0,
       [](TweenController& f) -> S {
         // The page goes before the menu, 0.3 s each, so the level starts at 0.6, with the banner
         // switched just before it.
         return f.LoadLevelFromMenu(4, Placement::game_start, Placement::main, false, GameMode::Simple, true);
       },
       {{"page hide", 0},
        {"menu hide", 0},
        {"page hide done", 0.3f},
        {"menu hide done", 0.6f},
        {"banner on", 0.6f},
        {"start 4 game_start/main", 0.6f}},
       true},
      {"back to the menu",
       true,
       0,
       [](TweenController& f) -> S { return f.FromGameToMenu(false); },
       {{"dispose", 0},
        {"menu show", 0},
        {"page show", 0},
        {"dispose done", 0.3f},
        {"banner off", 0.3f},
        {"menu show done", 0.8f},
        {"page show done", 1.1f}},
       false},
      {"back fast to the levels tab",
       true,
       0,
       [](TweenController& f) -> S { return f.FromGameToMenu(true, TabBar::Levels); },
       {{"menu show", 0}, {"silent 3", 0}, {"dispose fast", 0}, {"banner off", 0}, {"menu show done", 0.5f}},
       false},
      {"the next level",
       true,
       0,
       [](TweenController& f) -> S {
         // Nothing has to slide away, so the old level is dropped and the new one started without
         // any wait.
         return f.StartNewGame(7, Placement::win, Placement::win, true, GameMode::Simple, false);
       },
       {{"dispose fast", 0}, {"start 7 win/win new", 0}},
       true},
      {"a restart",
       true,
       0,
       [](TweenController& f) -> S {
         // The panels take 0.4 s to hide and the level starts at 0.5. They need 0.4 s to show
         // again and finish at 0.9, so they come back only after the start.
         f.RestartGame(Placement::game_restart, Placement::game, false);
         // No sequence is handed on here, which makes the kill test below stop the whole tween
         // manager for this row.
         return std::nullopt;
       },
       {{"panels hide", 0},
        {"respawn", 0},
        {"panels show", 0},
        {"panels hide done", 0.4f},
        {"respawn done", 0.5f},
        {"start 0 game_restart/game new", 0.5f},
        {"panels show done", 0.9f}},
       true,
       true},
      {"a continue returning the hand",
       true,
       0,
       [](TweenController& f) -> S {
         // The hand goes back first and the shuffle follows 0.7 s later. The level's own lock
         // covers the wait and is released right after the shuffle.
         f.ContinueGame();
         return std::nullopt;
       },
       {{"level lock", 0}, {"return hand", 0}, {"shuffle", 0.7f}, {"level unlock", 0.7f}},
       true},
      {"a continue with a hint",
       true,
       1,
       [](TweenController& f) -> S {
         // The hint waits 0.3 s, and the lock stays for another 0.3 s after it.
         f.ContinueGame();
         return std::nullopt;
       },
       {{"level lock", 0}, {"hint", 0.3f}, {"level unlock", 0.6f}},
       true},
      {"a mini game from the menu",
       false,
       0,
       [](TweenController& f) -> S { return f.LoadMiniGameFromMenu(MiniGameType::Slot, true, true); },
       {{"banner on", 0}},
       false},
      {"a mini game from a level",
       true,
       0,
       [](TweenController& f) -> S { return f.LoadMiniGame(MiniGameType::Memo, false, false); },
       {{"menu show", 0}, {"dispose fast", 0}, {"banner off", 0}, {"menu show done", 0.5f}, {"banner on", 0.5f}},
       false},
      {"a mini game over the win window",
       true,
       0,
       [](TweenController& f) -> S {
         // The window opens over the level, which is neither disposed nor hidden, so the banner is
         // the one line logged and the game view is still shown afterwards.
         return f.LoadMiniGameFromWinScreen(MiniGameType::Fortune, GameType::Force, false);
       },
       {{"banner on", 0}},
       true},
  };
}

TEST_F(Transitions, EachPlaysItsStepsInOrderAtTheirTimesUnderOneBalancedLock) {
  for (const Row& row : Rows()) {
    SCOPED_TRACE(row.name);
    Remote("oolifes_type", row.oolifes);
    Place(row.inGame);
    // Whatever Place set going must finish before the log is cleared, or its lines would be
    // counted as part of the transition.
    Settle();
    log.clear();
    // Expected times are measured from the call, so the clock restarts for each row.
    now = 0;
    game.panels = row.panels;
    row.run(*flow);
    const int most = Settle();
    game.panels = false;
    EXPECT_LE(most, 1) << "the lock is held only once at a time";
    EXPECT_EQ(screen.LockCount(), 0);
    EXPECT_EQ(game.levelLocks, 0);
    EXPECT_EQ(gameView->IsShown, row.gameViewShownAfter);
    const auto timed = Timed();
    ASSERT_EQ(timed.size(), row.expected.size()) << log;
    for (size_t i = 0; i < timed.size(); ++i) {
      EXPECT_EQ(timed[i].first, row.expected[i].line) << log;
      // Callbacks fire on frames and therefore come slightly late. The tolerance of 3.5 frames is
      // about 0.058 s, still less than 0.1 s, the smallest gap between two different times within
      // a row, so steps cannot be mistaken for one another.
      EXPECT_NEAR(timed[i].second, row.expected[i].at, 3.5f * kDt) << timed[i].first;
      // What plays (not what is built at the call) plays under the lock or the level's own.
      if (timed[i].second > 0) {
        EXPECT_GE(log.held[i], 1) << timed[i].first << " played without a lock";
      }
    }
  }
}

TEST_F(Transitions, KilledAtAnyFrameEachGivesBothLocksBack) {
  for (const Row& row : Rows()) {
    Remote("oolifes_type", row.oolifes);
    game.panels = row.panels;
    // The kills run from before the first frame to frame 75, which is 1.25 s and past the end of
    // the longest row at 1.1 s. Kills during the transition and after its end are both covered.
    for (int frames = 0; frames <= 75; frames += 3) {
      SCOPED_TRACE(std::string(row.name) + " killed after " + std::to_string(frames) + " frames");
      Place(row.inGame);
      Settle();
      std::optional<engine::Sequence> s = row.run(*flow);
      for (int i = 0; i < frames; ++i) Frame();
      // A returned sequence is killed on its own, as a caller would do it. Without one there is no
      // handle, so everything playing is killed.
      if (s)
        s->Kill();
      else
        tweens.KillAll();
      // Lets anything that survived the kill run out, so a lock that is taken late is noticed as
      // well.
      Settle();
      ASSERT_EQ(screen.LockCount(), 0);
      ASSERT_EQ(game.levelLocks, 0);
      // The loading state has to be given back along with the locks.
      ASSERT_FALSE(flow->LoadingGame());
    }
  }
}

TEST_F(Transitions, TwoStartsHandledInOneFrameStartOneLevelOrOneMiniGame) {
  // No frame runs between these three calls, so the later two arrive before the first has played
  // anything. The first must win although nothing on screen has changed yet.
  flow->LoadLevelFromMenu(1, Placement::main, Placement::main, true, GameMode::Simple, false);
  flow->LoadLevelFromMenu(2, Placement::main, Placement::main, true, GameMode::Simple, false);
  flow->LoadMiniGameFromMenu(MiniGameType::Lottery, false, false);
  Settle();
  EXPECT_EQ(game.starts, 1);
  EXPECT_EQ(log.back(), "start 1 main/main new");
  EXPECT_FALSE(windows->IsOpened<MiniGamesWindow>());
  EXPECT_EQ(screen.LockCount(), 0);
  // Once the first has taken the lock a later start (a tap after the lock is gone) goes ahead.
  flow->FromGameToMenu(true);
  Settle();
  // The same race in the other order: now the mini game comes first and the level is dropped, so
  // the number of starts stays at 1.
  flow->LoadMiniGameFromMenu(MiniGameType::Lottery, false, false);
  flow->LoadLevelFromMenu(2, Placement::main, Placement::main, true, GameMode::Simple, false);
  Settle();
  EXPECT_TRUE(windows->IsOpened<MiniGamesWindow>());
  EXPECT_EQ(game.starts, 1);
}

TEST_F(Transitions, TheBannerIsWantedByOnePlayerOnlyAndBeforeConsentTheConsentWindowSwitchesIt) {
  const struct {
    bool consent;
    GameMode mode;
    const char* banner;  // the call in the sequence, none before consent
    bool onExit;
  } cases[] = {{true, GameMode::Simple, "banner on", false},
               {true, GameMode::TwoPlayers, "banner off", false},
               {false, GameMode::Simple, nullptr, true},
               {false, GameMode::TwoPlayers, nullptr, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.consent ? "consent" : "no consent") +
                 (c.mode == GameMode::TwoPlayers ? ", two players" : ", one player"));
    // The fixture has already stored a consent, which the rows without one must not see.
    engine::PlayerPrefs::DeleteAll();
    if (c.consent) GDPRWindow::SetGDPRAccepted(true);
    // Preset to the opposite of onExit, so that a write can be told from no write. Without consent
    // the flag has to change to onExit; with consent it has to keep the preset.
    GDPRWindow::ActivateBannerOnExit = !c.onExit;
    Place(false);
    log.clear();
    flow->LoadLevelFromMenu(-1, Placement::two_players, Placement::two_players, true, c.mode, false);
    // Checked before any frame has run, so the flag cannot depend on the sequence playing to its
    // end.
    EXPECT_EQ(GDPRWindow::ActivateBannerOnExit, c.consent ? !c.onExit : c.onExit) << "set at once";
    Settle();
    // Counts "banner on" and "banner off" alike, so a second switch in either direction would be
    // caught.
    const int banners = static_cast<int>(std::count_if(
        log.begin(), log.end(), [](const std::string& l) { return l.rfind("banner", 0) == 0; }));
    if (c.banner) {
      EXPECT_EQ(banners, 1);
      EXPECT_NE(std::find(log.begin(), log.end(), c.banner), log.end()) << log;
    } else {
      EXPECT_EQ(banners, 0) << log;
    }
    EXPECT_EQ(game.starts > 0, true);
  }
}

TEST_F(Transitions, TheHardLevelOfferComesOnEveryNthEligibleTry) {
  const struct {
    const char* name;
    int on, min, period, undo, hint, shuffle, level;
    bool customOpen;
    const char* shown;  // per try: 'o' the offer, '-' straight on
    // Tries since the last offer. With period 3 and "--o--" the count goes 1, 2, then the offer
    // sets it to 0, then 1, 2. Tries that are not eligible, such as level 4 with a minimum of 5,
    // leave it at 0.
    int countAfter;
  } cases[] = {
      {"off", 0, 5, 2, 2, 2, 2, 9, false, "----", 0},
      {"below the lowest level", 1, 5, 2, 2, 2, 2, 4, false, "----", 0},
      {"every second try", 1, 5, 2, 2, 2, 2, 5, false, "-o-o", 0},
      {"every third try", 1, 5, 3, 0, 0, 1, 6, false, "--o--", 2},
      {"period 1", 1, 5, 1, 1, 0, 0, 5, false, "ooo", 0},
      {"period 0", 1, 5, 0, 0, 1, 0, 5, false, "ooo", 0},
      {"no booster in the offer", 1, 5, 1, 0, 0, 0, 5, false, "---", 0},
      {"a custom offer is open", 1, 5, 1, 2, 2, 2, 5, true, "---", 0},
  };
  engine::TemplateBuild build(nullptr, registry);
  ShellTemplates::RegisterWindow<Windows::Custom::CustomOfferWindow>(registry, "CustomOfferWindow", tweens);
  std::string error;
  // A template small enough to write inline: a canvas, a canvas group and the window component. It
  // is parsed once and used by the row that needs a custom offer open.
  auto custom = engine::ParseTemplate(
      R"({"name": "CustomOfferWindow", "stretch": true, "components": [{"type": "Canvas", "overrideSorting": true},
          {"type": "CanvasGroup"}, {"type": "CustomOfferWindow"}]})",
      "CustomOfferWindow", "CustomOfferWindow.json", error);
  ASSERT_TRUE(custom) << error;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The count of tries lives in the controller, so a new one per row starts at 0. Windows and
    // game are still the fixture's own.
    TweenController fresh(TweenController::Deps{tweens, screen, *windows, ads, menu, *gameView, tabs, game});
    Remote("dificult_lvl_popup_on", c.on);
    Remote("dificult_lvl_min", c.min);
    Remote("dificult_lvl_period", c.period);
    Remote("dificult_lvl_undo", c.undo);
    Remote("dificult_lvl_hint", c.hint);
    Remote("dificult_lvl_shuffle", c.shuffle);
    game.level = c.level;
    windows->CloseAllFast();
    if (c.customOpen) {
      auto* window = windows->InstantiateWindow<Windows::Custom::CustomOfferWindow>(*custom, "CustomOfferWindow");
      ASSERT_NE(window, nullptr);
      windows->ShowWindow(window, true);
      Settle();
    }
    std::string shown;
    for (size_t i = 0; i < std::strlen(c.shown); ++i) {
      int ran = 0;
      fresh.TryShowHardWindow([&ran] { ++ran; });
      // Front is null when no window is open, and in the last row it is the custom offer. The cast
      // turns both into "no offer".
      auto* offer = windows->Front() ? dynamic_cast<BoostersOfferWindow*>(windows->Front()) : nullptr;
      shown += offer ? 'o' : '-';
      if (offer) {
        EXPECT_EQ(ran, 0) << "the offer runs it as it closes";
        // The offer is left to finish opening before it is closed, and then to finish closing. Its
        // callback refers to the local ran, so it must have run before this try ends.
        Settle();
        offer->OnBack();
        Settle();
        EXPECT_FALSE(windows->IsOpened<BoostersOfferWindow>());
      }
      // Exactly one run is required on both paths: at once when there is no offer, or after the
      // offer has closed.
      EXPECT_EQ(ran, 1) << "try " << i;
    }
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(fresh.BoosterOffersCount(), c.countAfter);
  }
  // The last row leaves its custom offer open; it is closed while the template it was built from
  // still exists.
  windows->CloseAllFast();
  Settle();
}

TEST_F(Transitions, ARestartAfterALossGoesThroughTheOfferAndAPlainRestartDoesNot) {
  Remote("dificult_lvl_popup_on", 1);
  Remote("dificult_lvl_min", 0);
  // With a period of 1 and a minimum level of 0, an eligible try brings the offer straight away,
  // so one call is enough to tell the two kinds of restart apart.
  Remote("dificult_lvl_period", 1);
  Place(true);
  flow->RestartGame(Placement::game_restart, Placement::game, false);
  Settle();
  EXPECT_EQ(game.starts, 1);
  EXPECT_FALSE(windows->IsOpened<BoostersOfferWindow>());
  // The last argument is the difference: true sends the restart through the offer, while the false
  // above went directly to the level.
  flow->RestartGame(Placement::game_restart, Placement::game, true);
  Settle();
  ASSERT_TRUE(windows->IsOpened<BoostersOfferWindow>());
  EXPECT_EQ(game.starts, 1) << "the restart waits for the offer";
  windows->Front()->OnBack();
  Settle();
  EXPECT_EQ(game.starts, 2);
  // A continue goes through the offer too, so its moves must wait: no shuffle while the offer is
  // open and one after it has closed.
  flow->ContinueGame();
  Settle();
  ASSERT_TRUE(windows->IsOpened<BoostersOfferWindow>());
  EXPECT_EQ(std::count(log.begin(), log.end(), "shuffle"), 0);
  windows->Front()->OnBack();
  Settle();
  EXPECT_EQ(std::count(log.begin(), log.end(), "shuffle"), 1);
  EXPECT_EQ(screen.LockCount(), 0);
  EXPECT_EQ(game.levelLocks, 0);
}

TEST_F(Transitions, AContinueAfterTheLevelWentTouchesNoRules) {
  Place(true);
  flow->ContinueGame();
  // The rules are taken away before the first frame. Returning the hand is left to the sequence
  // and not done in the call, so it must find no rules and skip the move, yet still release the
  // level's lock.
  flow->InitializeValues(nullptr);
  Settle();
  EXPECT_EQ(std::count(log.begin(), log.end(), "return hand"), 0);
  EXPECT_EQ(game.levelLocks, 0);
}

TEST_F(Transitions, TheMiniGameWindowLearnsItsGameItsPlacementAndHowItWasOpened) {
  const struct {
    const char* name;
    std::function<void(TweenController&)> open;
    MiniGameType type;
    // Follows from the call: the menu and level loads give "reward" when their last argument is
    // true, and the menu load gives "main" otherwise. Over the win window a Force game gives
    // "forced" and the others "winscreen".
    const char* placement;
    GameType openedAs;
    bool hideBanner;
    bool gameViewAfter;
  } cases[] = {
      {"menu", [](TweenController& f) { f.LoadMiniGameFromMenu(MiniGameType::Slot, true, false); },
       MiniGameType::Slot, "main", GameType::Regular, true, false},
      {"reward", [](TweenController& f) { f.LoadMiniGameFromMenu(MiniGameType::Memo, false, true); },
       MiniGameType::Memo, "reward", GameType::Regular, false, false},
      {"from a level", [](TweenController& f) { f.LoadMiniGame(MiniGameType::Lottery, false, true); },
       MiniGameType::Lottery, "reward", GameType::Regular, false, false},
      {"forced", [](TweenController& f) { f.LoadMiniGameFromWinScreen(MiniGameType::Fortune, GameType::Force, true); },
       MiniGameType::Fortune, "forced", GameType::Force, true, true},
      {"from the win", [](TweenController& f) { f.LoadMiniGameFromWinScreen(MiniGameType::Secret, GameType::FromWin, false); },
       MiniGameType::Secret, "winscreen", GameType::FromWin, false, true},
      {"regular over the win", [](TweenController& f) { f.LoadMiniGameFromWinScreen(MiniGameType::Memo, GameType::Regular, false); },
       MiniGameType::Memo, "winscreen", GameType::Regular, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The names are plain character pointers, so they are compared as strings; comparing the
    // pointers would test addresses. The two rows opened from the menu start there, the others in
    // a level.
    Place(c.name != std::string("menu") && c.name != std::string("reward"));
    Settle();
    log.clear();
    c.open(*flow);
    Settle();
    auto* window = windows->GetWindow<MiniGamesWindow>();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(windows->Front(), window);
    EXPECT_EQ(MiniGamesWindow::GameType(), c.type);
    EXPECT_EQ(window->PlacementStart(), c.placement);
    EXPECT_EQ(window->OpenedAs(), c.openedAs);
    EXPECT_EQ(window->HidesBannerAfterClose(), c.hideBanner);
    // The banner is switched on even in rows where hideBanner is true, since that setting applies
    // after the window has closed.
    EXPECT_EQ(log.back(), "banner on");
    EXPECT_EQ(gameView->IsShown, c.gameViewAfter);
    window->OnBack();
    Settle();
    // The type is read through a static call. Its return to Empty shows that the next row cannot
    // pass on a value left from this one.
    EXPECT_EQ(MiniGamesWindow::GameType(), MiniGameType::Empty) << "closed";
  }
}

}  // namespace
}  // namespace flow_test
