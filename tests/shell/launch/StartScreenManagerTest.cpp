// The launch screen against a recording scene: what each request opens, priorities, consent, a
// request for the screen showing, one launch per pause, the resume and its preparation, and the
// level a continued game opens.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/SignalBus.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/tween/TweenManager.h"
#include "foundation/device/lifecycle/ApplicationSignals.h"
#include "level/tutorial/TutorialManager.h"
#include "shell/launch/StartScreenManager.h"
#include "tests/progression/ProgressFixture.h"
#include "tests/support/log/LogCapture.h"

namespace {

using Type = ScreenManager::ScreenType;
using Lines = std::vector<std::string>;

// Tabs are logged by number, so Home reads as 2 in the expected lines.
std::string Tab(TabBar tab) {
  return std::to_string(static_cast<int>(tab));
}

// Every call as one line; each returned sequence takes 0.1 s and logs "<line> done" at its end.
struct RecordingScene final : ILaunchScene {
  // Keeps references to both arguments, so the tween manager and the log must outlive the scene.
  // The fixture declares them before it for that reason.
  RecordingScene(engine::TweenManager& t, Lines& l) : tweens(t), log(l) {}
  engine::TweenManager& Tweens() override { return tweens; }
  engine::Tween LoadLevelFromMenu(int32_t level, Placement placement, Placement gamePlacement, bool newGame,
                                  GameMode mode, bool showInter) override {
    // A flag adds its word only when it is set. "level 5 main/main" therefore also says that the
    // game is not new, that no inter is wanted and that the mode is neither weekly nor two
    // players.
    return Step("level " + std::to_string(level) + " " + std::string(ToString(placement)) + "/" +
                std::string(ToString(gamePlacement)) + (newGame ? " new" : "") +
                (mode == GameMode::Weekly ? " weekly" : mode == GameMode::TwoPlayers ? " two" : "") +
                (showInter ? " inter" : ""));
  }
  engine::Tween FromGameToMenu(bool fast, std::optional<TabBar> tab) override {
    return Step(std::string("to menu") + (fast ? " fast" : "") + (tab ? " " + Tab(*tab) : ""));
  }
  engine::Tween LoadMiniGame(MiniGameType type, bool hideBanner, bool fromReward) override {
    return Step("mini game " + std::to_string(static_cast<int>(type)) + (hideBanner ? " hide banner" : "") +
                (fromReward ? " reward" : ""));
  }
  void SilentChangeTab(TabBar tab, bool force) override {
    // Calls that return no tween log a single line and have no "done" to wait for.
    log.push_back("silent " + Tab(tab) + (force ? " force" : ""));
  }
  void OnClickTab(int index) override { log.push_back("click " + std::to_string(index)); }
  engine::Tween CloseAll() override { return Step("close all"); }
  void OpenHowToPlay() override { log.push_back("how to play"); }
  void OpenShop(const std::string& placement) override { log.push_back("shop " + placement); }
  // Set by the tests apart from ScreenManager::CurrentScreen, so the two can be combined freely.
  bool GameViewShown() const override { return gameViewShown; }
  engine::Tween GoHome(bool fast, TabBar tab) override {
    return Step(std::string("go home") + (fast ? " fast" : "") + " " + Tab(tab));
  }

  engine::Sequence Step(const std::string& name) {
    // Logged when the sequence is built, not when it plays. The distance between a name and its
    // "done" shows which steps were prepared in advance and which ran later.
    log.push_back(name);
    engine::Sequence s = tweens.CreateSequence();
    s.AppendInterval(0.1f);
    // The name is captured by value, since the caller's string is gone by the time the callback
    // runs.
    s.AppendCallback([this, name] { log.push_back(name + " done"); });
    return s;
  }

  engine::TweenManager& tweens;
  Lines& log;
  bool gameViewShown = false;
};

class StartScreenManagerTest : public testing::Test {
 protected:
  static constexpr float kDt = 1 / 60.0f;

  // The finished level, the level in progress and the current screen are static and outlive a
  // fixture. They are set here to "none", so that no test depends on what ran before it.
  StartScreenManagerTest()
      : folder("launch"), files(folder.path.string(), (folder.path / "shipped").string()) {
    files.Initialize();
    progress = std::make_unique<ProgressManager>(files, nullptr);
    progress->SetChapterManager(chapters);
    progress->Initialize();
    ProgressManager::SaveLastFinishedLevel(-1);
    ProgressManager::SaveLastInProgressLevel(-1);
    ScreenManager::CurrentScreen = Type::None;
    Make();
  }
  ~StartScreenManagerTest() override {
    // Pending callbacks point at the scene, which is destroyed before the tween manager, so they
    // are killed while everything they use still exists.
    tweens.KillAll();
    ProgressManager::SaveLastFinishedLevel(-1);
    ScreenManager::CurrentScreen = Type::None;
  }

  // A fresh service over the fixture's scene, started (listening on the bus).
  void Make() {
    // The old service must leave the shared bus first. Otherwise both would answer the next signal
    // and log their calls twice.
    if (manager) manager->Dispose();
    StartScreenManager::Services s;
    // The lambdas read the fixture's fields when they are called, so a test may change consent,
    // challengeLevel or progress after Make() and the service sees the new value.
    s.gdprAccepted = [this] { return consent; };
    s.allAccepted = [this] { return consent; };
    s.progress = [this] { return progress.get(); };
    s.tutorial = [this]() -> const TutorialManager* { return &tutorial; };
    s.challengeLevelToLoad = [this] { return challengeLevel; };
    s.challengeInitPlay = [this](int32_t level) { log.push_back("init play " + std::to_string(level)); };
    s.contextMenu = [this](std::string_view action) { log.push_back("context " + std::string(action)); };
    s.sendSupportEmail = [this] { log.push_back("support mail"); };
    manager = std::make_unique<StartScreenManager>(signals, std::move(s));
    manager->AttachScene(&scene);
    manager->Initialize();
  }
  // Runs whole frames, so the time is rounded up to the next 1/60 s. The small margin keeps a
  // float error from adding one frame more.
  void Advance(float seconds) {
    for (float t = 0; t < seconds - 1e-4f; t += kDt) tweens.Update(kDt, kDt);
  }
  // Runs at least one frame even when nothing is animating yet, and gives up after 10 s so that a
  // tween without an end cannot hang the test.
  void Settle() {
    for (float t = 0; t < 10 && (tweens.IsAnimating() || t == 0); t += kDt) tweens.Update(kDt, kDt);
  }
  // The state after a launch. A new request must have a strictly higher priority than the stored
  // one, so INT_MIN lets even priority 0 through.
  void ExpectReset() {
    EXPECT_EQ(manager->StartScreen(), Type::None);
    EXPECT_EQ(manager->Priority(), INT_MIN);
    EXPECT_TRUE(manager->IsProcessed());
  }

  // The order of the members matters: files is built from the folder's path, and scene from tweens
  // and log. The manager comes last, so it is destroyed first, while the bus and the scene it uses
  // are still there.
  engine::ScopedPrefsStore prefs;
  progress_test::QuietLog quiet;
  test_support::TempFolder folder;
  FileManagerDesktop files;
  progress_test::RecordingChapters chapters;
  std::unique_ptr<ProgressManager> progress;
  TutorialManager tutorial;
  engine::SignalBus signals;
  engine::TweenManager tweens;
  Lines log;
  RecordingScene scene{tweens, log};
  bool consent = true;
  int32_t challengeLevel = -1;
  std::unique_ptr<StartScreenManager> manager;
};

TEST_F(StartScreenManagerTest, EachRequestOpensItsScreenOnceAndIsForgotten) {
  ProgressManager::SaveLastFinishedLevel(4);  // the next new level: 5
  tutorial.TutorialLevel(TutorialManager::TUTORIAL_LEVELS);
  // Every request in the table except HowToPlay first switches to Home by force and silently, then
  // opens its own screen on top.
  const std::string home = "silent " + Tab(TabBar::Home) + " force";
  struct Case {
    Type request;
    // The level the challenge offers, or -1 for none. With one, WeeklyGame prepares it and opens
    // that level. Without one it falls back to the click on tab 5, just as Weekly does.
    int32_t challenge;
    Lines calls;
  } cases[] = {
      {Type::Game, -1, {home, "level 5 main/main", "level 5 main/main done"}},
      {Type::Levels, -1, {home, "click 3"}},
      {Type::WeeklyGame, 2027010, {home, "init play 2027010", "level 2027010 main/main weekly",
                                   "level 2027010 main/main weekly done"}},
      {Type::WeeklyGame, -1, {home, "click 5"}},
      {Type::Weekly, -1, {home, "click 5"}},
      {Type::Chests, -1, {home, "click 0"}},
      {Type::MGFortune, -1, {home, "mini game 4 hide banner", "mini game 4 hide banner done"}},
      {Type::MGSlots, -1, {home, "mini game 3 hide banner", "mini game 3 hide banner done"}},
      {Type::MGLottery, -1, {home, "mini game 1 hide banner", "mini game 1 hide banner done"}},
      {Type::MGMemo, -1, {home, "mini game 2 hide banner", "mini game 2 hide banner done"}},
      {Type::Bonus, -1, {home, "context bonus", "shop bonus"}},
      {Type::HowToPlay, -1, {"how to play"}},
      // The mail goes once the menu is up.
      {Type::Support, -1, {home, "to menu fast 2", "to menu fast 2 done", "support mail"}},
      {Type::Home, -1, {home, "to menu fast 2", "to menu fast 2 done"}},
  };
  for (const Case& c : cases) {
    // A service that has launched stays processed until a pause, so each case needs a new one.
    Make();
    log.clear();
    challengeLevel = c.challenge;
    manager->SetStartScreen(c.request, 2);
    signals.Fire<AppLaunchedSignal>();
    Settle();
    EXPECT_EQ(log, c.calls) << ScreenManager::Name(c.request);
    ExpectReset();
    // Carried out once: a second launch before a pause does nothing.
    log.clear();
    manager->ProcessLaunch();
    Settle();
    EXPECT_TRUE(log.empty()) << ScreenManager::Name(c.request);
  }
}

TEST_F(StartScreenManagerTest, ScreensThatAreNoLaunchTargetAreLoggedAndDropped) {
  for (Type request : {Type::MGSecret, Type::TwoPlayers, Type::WinWindow}) {
    // A new capture for each request, so that a message logged for the previous one cannot satisfy
    // the check.
    test_support::LogCapture capture;
    Make();
    log.clear();
    manager->SetStartScreen(request, 5);
    signals.Fire<AppLaunchedSignal>();
    Settle();
    EXPECT_TRUE(log.empty()) << ScreenManager::Name(request);
    EXPECT_TRUE(capture.Contains(std::string(ScreenManager::Name(request)) + " is not a launch screen"));
    ExpectReset();
    // Dropped, not left pending: after the next pause a lower request gets through.
    signals.Fire<ApplicationPause>();
    // Priority 0 is below the dropped request's 5, so it is taken only if dropping also reset the
    // priority.
    manager->SetStartScreen(Type::Levels, 0);
    EXPECT_EQ(manager->StartScreen(), Type::Levels);
    signals.Fire<ApplicationUnpause>();
    Settle();
    // Looks at the last line alone, because the resume first logs its preparation.
    EXPECT_EQ(log.back(), "click 3") << ScreenManager::Name(request);
    ExpectReset();
  }
}

TEST_F(StartScreenManagerTest, TheHigherPriorityWinsAndAnEqualOneKeepsTheFirst) {
  manager->SetStartScreen(Type::Levels, 1);
  manager->SetStartScreen(Type::Chests, 1);
  EXPECT_EQ(manager->StartScreen(), Type::Levels);
  manager->SetStartScreen(Type::Weekly, 0);
  EXPECT_EQ(manager->StartScreen(), Type::Levels);
  EXPECT_EQ(manager->Priority(), 1);
  manager->SetStartScreen(Type::Chests, 2);
  EXPECT_EQ(manager->StartScreen(), Type::Chests);
  EXPECT_EQ(manager->Priority(), 2);
  signals.Fire<AppLaunchedSignal>();
  // No Settle() is needed before this: the click is made while the signal is being fired.
  EXPECT_EQ(log.back(), "click 0");
  // After a launch any request is taken again, priority 0 too.
  manager->SetStartScreen(Type::Home, 0);
  EXPECT_EQ(manager->StartScreen(), Type::Home);
  EXPECT_EQ(manager->Priority(), 0);
}

TEST_F(StartScreenManagerTest, BeforeConsentTheLaunchOpensTheFirstLevelAndDropsTheRequest) {
  consent = false;
  // With consent the next new level would be 7. The launch below opens level 0 as a new game
  // instead, so neither the progress nor the request has a say.
  ProgressManager::SaveLastFinishedLevel(6);
  manager->SetStartScreen(Type::Home, 3);
  EXPECT_TRUE(manager->LaunchOpensGame());
  signals.Fire<AppLaunchedSignal>();
  Settle();
  EXPECT_EQ(log, (Lines{"level 0 main/main new", "level 0 main/main new done"}));
  ExpectReset();
  // Consent is still missing, yet the answer has changed: it speaks of a launch still to come, and
  // this one has been carried out.
  EXPECT_FALSE(manager->LaunchOpensGame());
  // A resume before consent does nothing, whatever is pending.
  log.clear();
  signals.Fire<ApplicationPause>();
  manager->SetStartScreen(Type::Home, 0);
  // With the game view up and a level showing, a resume would normally close it and go home. The
  // empty log therefore shows that the preparation is held back as well as the launch.
  scene.gameViewShown = true;
  ScreenManager::CurrentScreen = Type::Game;
  signals.Fire<ApplicationUnpause>();
  Settle();
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(manager->StartScreen(), Type::Home);
  EXPECT_FALSE(manager->IsProcessed());
}

TEST_F(StartScreenManagerTest, TheComingLaunchSaysWhetherItOpensALevelOrAMiniGame) {
  struct Case {
    bool consent;
    Type request;
    int32_t challenge;
    bool game;
    bool level;
  } cases[] = {
      {false, Type::None, -1, true, true},          {false, Type::MGMemo, -1, true, true},
      {true, Type::Game, -1, true, true},           {true, Type::MGFortune, -1, true, false},
      {true, Type::MGSlots, -1, true, false},       {true, Type::WeeklyGame, 2027010, true, true},
      {true, Type::WeeklyGame, -1, false, false},   {true, Type::Levels, -1, false, false},
      {true, Type::None, -1, false, false},         {true, Type::Bonus, -1, false, false},
  };
  for (const Case& c : cases) {
    // Nothing is launched in this loop, so a request would stay pending, and the next one with the
    // same priority 1 would be refused. A new service starts without any.
    Make();
    consent = c.consent;
    challengeLevel = c.challenge;
    manager->SetStartScreen(c.request, 1);
    EXPECT_EQ(manager->LaunchOpensGame(), c.game) << ScreenManager::Name(c.request) << " consent " << c.consent;
    // The two answers part for the mini games, which count as a game but not as a level.
    // WeeklyGame is a level only while the challenge offers one.
    EXPECT_EQ(manager->LaunchOpensLevel(), c.level) << ScreenManager::Name(c.request) << " consent " << c.consent;
  }
}

TEST_F(StartScreenManagerTest, ARequestForTheScreenShowingStaysPending) {
  ScreenManager::CurrentScreen = Type::Levels;
  manager->SetStartScreen(Type::Levels, 3);
  EXPECT_FALSE(manager->LaunchOpensGame());
  signals.Fire<AppLaunchedSignal>();
  EXPECT_TRUE(log.empty());
  // A launch towards the screen already showing neither opens nor drops anything: request,
  // priority and the unprocessed state all stay.
  EXPECT_EQ(manager->StartScreen(), Type::Levels);
  EXPECT_EQ(manager->Priority(), 3);
  EXPECT_FALSE(manager->IsProcessed());
  ScreenManager::CurrentScreen = Type::Home;
  // No pause is needed in between, since the earlier attempt did not use up the launch.
  manager->ProcessLaunch();
  EXPECT_EQ(log, (Lines{"silent 2 force", "click 3"}));
  ExpectReset();
}

TEST_F(StartScreenManagerTest, OneLaunchBetweenTwoPauses) {
  manager->SetStartScreen(Type::Levels, 1);
  signals.Fire<AppLaunchedSignal>();
  EXPECT_EQ(log.back(), "click 3");
  // A resume without a pause before it prepares but does not launch.
  manager->SetStartScreen(Type::Chests, 0);
  ScreenManager::CurrentScreen = Type::Levels;
  log.clear();
  signals.Fire<ApplicationUnpause>();
  Settle();
  EXPECT_EQ(log, (Lines{"close all", "close all done", "silent 2"}));
  // The request was accepted after the launch and survives this resume, because taking a request
  // does not make the service ready to launch again.
  EXPECT_EQ(manager->StartScreen(), Type::Chests);
  // The pause is what allows the next launch. The resume after it logs the same preparation and
  // then the two lines that open Chests.
  signals.Fire<ApplicationPause>();
  log.clear();
  signals.Fire<ApplicationUnpause>();
  Settle();
  EXPECT_EQ(log, (Lines{"close all", "close all done", "silent 2", "silent 2 force", "click 0"}));
  ExpectReset();
}

TEST_F(StartScreenManagerTest, AResumeInALevelLeavesItFastThenOpensTheRequest) {
  signals.Fire<AppLaunchedSignal>();  // nothing pending: the launch waits for a request
  // A launch without a request does not count as carried out, so one that comes later can still
  // use it.
  EXPECT_FALSE(manager->IsProcessed());
  ScreenManager::CurrentScreen = Type::Game;
  scene.gameViewShown = true;
  manager->SetStartScreen(Type::Home, 0);
  signals.Fire<ApplicationPause>();
  signals.Fire<ApplicationUnpause>();
  // The preparation is built at the resume, and plays after 0.15 s.
  EXPECT_EQ(log, (Lines{"close all", "go home fast 2"}));
  // 0.13 s round up to 8 frames, about 0.133 s, which is still short of the 0.15 s delay. It is
  // also longer than the 0.1 s a step takes, so steps that had begun at once would already have
  // logged their "done".
  Advance(StartScreenManager::ResumeDelaySeconds - 0.02f);
  EXPECT_EQ(log.size(), 2u);
  Settle();
  // The request's own lines follow both "done" lines: the launch waits until the whole preparation
  // has played.
  EXPECT_EQ(log, (Lines{"close all", "go home fast 2", "close all done", "go home fast 2 done", "silent 2 force",
                        "to menu fast 2", "to menu fast 2 done"}));
  ExpectReset();
}

TEST_F(StartScreenManagerTest, ThePreparationFollowsTheScreenShowingAndTheGameView) {
  const std::string silent = "silent 2";
  struct Case {
    Type current;
    // In these rows the game view decides the path. With it up, the service goes home fast.
    // Without it, a silent switch to Home follows once everything is closed. WeeklyGame goes back
    // to tab 5 instead of Home.
    bool gameView;
    Lines calls;
  } cases[] = {
      {Type::MGFortune, true, {"close all", "go home fast 2", "close all done", "go home fast 2 done"}},
      {Type::MGSecret, true, {"close all", "go home fast 2", "close all done", "go home fast 2 done"}},
      {Type::MGMemo, false, {"close all", "close all done", silent}},
      {Type::Game, true, {"close all", "go home fast 2", "close all done", "go home fast 2 done"}},
      {Type::TwoPlayers, true, {"close all", "go home fast 2", "close all done", "go home fast 2 done"}},
      {Type::WinWindow, true, {"close all", "go home fast 2", "close all done", "go home fast 2 done"}},
      {Type::WeeklyGame, true, {"close all", "go home fast 5", "close all done", "go home fast 5 done"}},
      {Type::Levels, false, {"close all", "close all done", silent}},
      {Type::None, false, {"close all", "close all done", silent}},
  };
  for (const Case& c : cases) {
    log.clear();
    ScreenManager::CurrentScreen = c.current;
    scene.gameViewShown = c.gameView;
    // Preparing does not carry the request out, so it stays pending through the loop, and the
    // later calls with the same priority change nothing.
    manager->SetStartScreen(Type::Chests, 0);
    manager->PrepareScreen();
    Settle();
    EXPECT_EQ(log, c.calls) << ScreenManager::Name(c.current);
  }
  // Nothing to prepare: no request, the screen showing, the two that open over anything, or no
  // consent.
  struct Empty {
    Type request;
    bool consent;
  } empties[] = {{Type::None, true}, {Type::Game, true}, {Type::Bonus, true}, {Type::HowToPlay, true},
                 {Type::Home, false}};
  ScreenManager::CurrentScreen = Type::Game;
  scene.gameViewShown = true;
  for (const Empty& e : empties) {
    // Also drops the Chests request left by the loop above, which would keep its place against an
    // equal priority 0.
    Make();
    log.clear();
    consent = e.consent;
    manager->SetStartScreen(e.request, 0);
    manager->PrepareScreen();
    Settle();
    EXPECT_TRUE(log.empty()) << ScreenManager::Name(e.request);
  }
}

TEST_F(StartScreenManagerTest, AContinuedGameOpensTheBoardInProgressOrTheNextLevel) {
  // Levels 0 to 4 won, so the next new level is 5; a level in progress is one replayed.
  for (int level = 0; level <= 4; ++level) progress->SetLevelInfo(level, 3, true, false, false, 1, 1, 1, 0);
  ProgressManager::SaveLastFinishedLevel(4);
  // The lambda must return void, because a failing ASSERT leaves it with a plain return. It does
  // not end the test itself.
  auto board = [&](int level, int percent) {
    LevelProgress saved;
    saved.Valid = true;
    saved.Progress = percent;
    ASSERT_TRUE(progress->SaveProgress(level, saved));
  };
  board(0, 37);
  board(1, 37);
  board(2, 0);
  board(25, 37);  // beyond the unlocked chapter: no record
  // Makes sure of the setup: a board was saved for level 25, but its record is not valid, which
  // the row "a board without its record" relies on.
  ASSERT_FALSE(progress->GetLevelInfo(25, true).Valid);
  struct Case {
    const char* what;
    int inProgress;  // -1: none
    int tutorialLevel;
    // A board in progress comes first, even ahead of the tutorial, if its record is valid and its
    // progress is above 0. Otherwise the lower of the next level and the tutorial level counts:
    // with 5 as the next level, tutorial level 3 gives 3, while 7 and 11 give 5.
    int32_t expected;
  } cases[] = {
      {"nothing in progress", -1, 11, 5},
      {"a board at 37 %", 0, 11, 0},
      {"a board at 37 %, during the tutorial", 1, 0, 1},
      {"a board at 0 %", 2, 11, 5},
      {"a record without a board", 3, 11, 5},
      {"a board without its record", 25, 11, 5},
      {"the tutorial behind the next level", -1, 3, 3},
      {"the tutorial ahead of the next level", -1, 7, 5},
      {"a board at 0 % during the tutorial", 2, 3, 3},
  };
  for (const Case& c : cases) {
    ProgressManager::SaveLastInProgressLevel(c.inProgress);
    TutorialManager::SetTutorialLevel(c.tutorialLevel);
    // Runs after the new tutorial level is set and before the level is asked for, so the order of
    // these calls has to stay.
    tutorial.Initialize();
    EXPECT_EQ(manager->GetLoadLevel(), c.expected) << c.what;
  }
}

TEST_F(StartScreenManagerTest, WithoutAScreenNothingIsLaunchedAndTheRequestWaits) {
  manager->AttachScene(nullptr);
  manager->SetStartScreen(Type::Levels, 1);
  signals.Fire<AppLaunchedSignal>();
  // Without a scene the resume has nothing to prepare on either, and it must leave the request as
  // it is.
  signals.Fire<ApplicationUnpause>();
  EXPECT_EQ(manager->StartScreen(), Type::Levels);
  EXPECT_FALSE(manager->IsProcessed());
  manager->AttachScene(&scene);
  // The launch signal did not use up the launch while there was no scene, so the request opens now
  // without a pause.
  manager->ProcessLaunch();
  EXPECT_EQ(log, (Lines{"silent 2 force", "click 3"}));
  // Disposed: the bus reaches it no more.
  manager->Dispose();
  signals.Fire<ApplicationPause>();
  // A pause would set this back to false if the service still heard it, so a value that stays true
  // shows that Dispose() took it off the bus.
  EXPECT_TRUE(manager->IsProcessed());
}

}  // namespace
