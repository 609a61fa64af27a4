// The home page: what its play button shows, when it stays hidden at the launch, and one start
// per tap of the home tab.
#include <memory>

#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "foundation/localization/LocalizedComponents.h"
#include "shell/launch/StartScreenManager.h"
#include "shell/menu/HomePage.h"
#include "tests/progression/ProgressFixture.h"
#include "tests/shell/flow/FlowFixture.h"

namespace flow_test {
namespace {

struct Challenge final : IChallengeLevelSource {
  // -1 means that there is no challenge level to load.
  int32_t level = -1;
  int32_t GetLevelToLoad() override { return level; }
};

// Adds a real ProgressManager on temporary files and a page built by hand from nodes, then injects
// the services into the page the way the container does it.
class HomePageTest : public FlowFixture {
 public:
  HomePageTest() : folder("home"), files(folder.path.string(), (folder.path / "shipped").string()) {
    files.Initialize();
    progress = std::make_unique<ProgressManager>(files, nullptr);
    // The chapters are handed over before Initialize, so they are there when the progress is set
    // up.
    progress->SetChapterManager(chapters);
    progress->Initialize();
    // The last finished level is static state: -1 stands for none, which makes level 0 the one to
    // continue.
    ProgressManager::SaveLastFinishedLevel(-1);
    engine::Node* root = ui.CreateRoot("Menu");
    root->AddComponent<engine::Canvas>()->ApplyScreen(1080, 1920);
    engine::Node* node = root->CreateChild("HomePage");
    node->Stretch();
    auto* canvas = node->AddComponent<engine::Canvas>();
    engine::Node* view = node->CreateChild("View");
    view->Stretch();
    engine::Node* play = view->CreateChild("Play");
    HomePage::Parts parts;
    parts.playButton = play->AddComponent<engine::Button>();
    parts.playButtonSybTitle = view->CreateChild("Subtitle")->AddComponent<engine::Label>();
    parts.progressLevelText = play->CreateChild("Percent")->AddComponent<engine::Label>();
    parts.progressImage = play->CreateChild("Ring")->AddComponent<engine::Image>();
    // The icon is a sibling of the percent text and the ring, since it is shown in their place.
    parts.playIconWithoutProgress = play->CreateChild("Icon");
    page = node->AddComponent<HomePage>(tweens);
    // Parts and view are set before the injection and before the page's first update.
    page->SetParts(parts);
    page->SetView({canvas, view, 0.3f});
    start = std::make_unique<StartScreenManager>(signals, LaunchServices());
    // The services have to be bound before Inject looks them up.
    container.Bind(*progress);
    container.Bind(*flow);
    container.Bind(*start);
    container.Inject(*page);
  }
  ~HomePageTest() override { ProgressManager::SaveLastFinishedLevel(-1); }
  // Consent follows firstSession (a first session has not given it); the challenge's level.
  StartScreenManager::Services LaunchServices() {
    StartScreenManager::Services s;
    // The lambdas read the fixture's fields at each call, so a test can change them after the
    // manager was built.
    s.gdprAccepted = [this] { return !firstSession; };
    s.challengeLevelToLoad = [this] { return challenge.level; };
    return s;
  }
  // The localization rule is compared rather than the label's text, so the test does not depend on
  // a translation.
  const Localization::Rule* Subtitle() {
    return Localization::LocalizationText::RuleOf(page->GetParts().playButtonSybTitle);
  }

  engine::ScopedPrefsStore prefs;
  progress_test::QuietLog quiet;
  test_support::TempFolder folder;
  FileManagerDesktop files;
  progress_test::RecordingChapters chapters;
  std::unique_ptr<ProgressManager> progress;
  Challenge challenge;
  bool firstSession = false;
  std::unique_ptr<StartScreenManager> start;
  HomePage* page = nullptr;
};

TEST_F(HomePageTest, TheSubtitleNamesTheChapterAndTheLevelInIt) {
  struct Case {
    int lastFinished;
    int level;
    // The chapter and the level within it, both counted from 1. Chapters have 20 levels here:
    // index 19 is chapter 1, level 20, and index 20 is chapter 2, level 1.
    std::vector<std::string> formats;
  } cases[] = {{-1, 0, {"1", "1"}}, {18, 19, {"1", "20"}}, {19, 20, {"2", "1"}}};
  for (const Case& c : cases) {
    // Records a win for each level up to the last finished one; for -1 the loop does not run.
    for (int level = 0; level <= c.lastFinished; ++level)
      progress->SetLevelInfo(level, 3, true, false, false, 1, 1, 1, 0);
    ProgressManager::SaveLastFinishedLevel(c.lastFinished);
    page->SetPlayView();
    EXPECT_EQ(page->ContinueLevel(), c.level);
    ASSERT_NE(Subtitle(), nullptr);
    EXPECT_EQ(Subtitle()->key, "game_title");
    EXPECT_EQ(Subtitle()->formats, c.formats) << "level index " << c.level;
  }
}

TEST_F(HomePageTest, AnUnfinishedBoardShowsItsShareAndNoneShowsThePlayIcon) {
  const HomePage::Parts& parts = page->GetParts();
  // Leaves a started, unfinished board with the given percentage. Both the level's record and its
  // saved board are written, as the page needs the two to show a share.
  auto board = [&](int level, int percent) {
    progress->SetLevelInfo(level, 0, false, true, true, 1, 1, 1, 0);
    LevelProgress saved;
    saved.Valid = true;
    saved.Progress = percent;
    ASSERT_TRUE(progress->SaveProgress(level, saved));
  };
  // A valid save at 0 % counts like no save.
  board(0, 0);
  page->SetPlayView();
  EXPECT_TRUE(parts.playIconWithoutProgress->ActiveSelf()) << "0 % is no progress";
  EXPECT_FALSE(parts.progressLevelText->GetNode().ActiveSelf());
  EXPECT_FALSE(parts.progressImage->GetNode().ActiveSelf());

  board(0, 37);
  page->SetPlayView();
  EXPECT_FALSE(parts.playIconWithoutProgress->ActiveSelf());
  EXPECT_TRUE(parts.progressLevelText->GetNode().ActiveSelf());
  EXPECT_EQ(parts.progressLevelText->Text(), "37%");
  // The ring takes a fraction from 0 to 1, the text the whole percentage.
  EXPECT_NEAR(parts.progressImage->FillAmount(), 0.37f, 1e-6f);

  // The last level of the chapter left at 37 %, then won: the next one (in a chapter not yet
  // unlocked) has no record, and shows no share, not the board read for the level before.
  for (int level = 0; level < 19; ++level) progress->SetLevelInfo(level, 3, true, false, false, 1, 1, 1, 0);
  ProgressManager::SaveLastFinishedLevel(18);
  // Level 19 is the one to continue after 18, so its saved board must show.
  board(19, 37);
  page->SetPlayView();
  EXPECT_EQ(page->ContinueLevel(), 19);
  EXPECT_EQ(parts.progressLevelText->Text(), "37%");
  // The win is recorded, but the saved board of 37 % is left in place to tempt the page into
  // showing it again.
  progress->SetLevelInfo(19, 3, true, false, false, 1, 1, 1, 0);
  ProgressManager::SaveLastFinishedLevel(19);
  page->SetPlayView();
  EXPECT_EQ(page->ContinueLevel(), 20);
  // Confirms that level 20 has no record, so the icon below comes from that case and not from a
  // saved 0 %.
  EXPECT_FALSE(progress->GetLevelInfo(20, true).Valid);
  EXPECT_TRUE(parts.playIconWithoutProgress->ActiveSelf());
  EXPECT_FALSE(parts.progressLevelText->GetNode().ActiveSelf());
}

// Each case pairs a pending screen with the session state and tells whether the menu page must
// give way to what the launch opens.
TEST_F(HomePageTest, ItStaysHiddenAtALaunchIntoALevelOrAMiniGame) {
  using T = ScreenManager::ScreenType;
  struct Case {
    bool firstSession;
    T pending;
    int challengeLevel;
    // The weekly game hides the page only with a challenge level to load (4), not with -1. A first
    // session hides it even when Home is pending.
    bool hidden;
  } cases[] = {
      {true, T::None, -1, true},       {true, T::Home, -1, true},       {false, T::Game, -1, true},
      {false, T::MGFortune, -1, true}, {false, T::MGSlots, -1, true},   {false, T::MGLottery, -1, true},
      {false, T::MGMemo, -1, true},    {false, T::WeeklyGame, 4, true}, {false, T::WeeklyGame, -1, false},
      {false, T::None, -1, false},     {false, T::Home, -1, false},     {false, T::Levels, -1, false},
      {false, T::Bonus, -1, false},    {false, T::MGSecret, -1, false}};
  for (const Case& c : cases) {
    firstSession = c.firstSession;
    challenge.level = c.challengeLevel;
    // A fresh manager for each case, so nothing pending is carried over from the case before.
    start = std::make_unique<StartScreenManager>(signals, LaunchServices());
    start->SetStartScreen(c.pending, 1);
    container.Bind(*start);
    // Injected again because the page was given the previous manager, which the line above has
    // just replaced.
    container.Inject(*page);
    // The page is made visible first, so a disabled canvas afterwards can only come from
    // StartScreen.
    page->ShowFast();
    page->StartScreen();
    EXPECT_EQ(!page->GetView().canvas->Enabled(), c.hidden)
        << ScreenManager::Name(c.pending) << (c.firstSession ? " in the first session" : "") << ", challenge "
        << c.challengeLevel;
  }
}

TEST_F(HomePageTest, EachTapOfTheHomeTabStartsTheLevelOnceHoweverOftenThePageWasShown) {
  ProgressManager::SaveLastFinishedLevel(6);
  page->Show();
  Settle();
  // Three shows without a hide between them: if each one added its own tap handler, a single tap
  // would start the level several times.
  page->ShowFast();
  page->Show();
  Settle();
  ASSERT_TRUE(page->OnClickRepeat());
  // The first call fetches the action and the second runs it. The action is fetched anew for each
  // tap.
  page->OnClickRepeat()();
  Settle();
  EXPECT_EQ(game.starts, 1);
  // The last finished level is 6, so level 7 starts, and the second placement names the tab bar.
  EXPECT_EQ(log.back(), "start 7 game_start/tabbar");
  page->OnClickRepeat()();
  Settle();
  EXPECT_EQ(game.starts, 2);
  page->HideFast();
  // After a hide the returned action is empty and must not be called.
  EXPECT_FALSE(page->OnClickRepeat()) << "a hidden page has no repeat";
}

TEST_F(HomePageTest, ThePlayButtonStartsTheLevelToContinue) {
  ProgressManager::SaveLastFinishedLevel(2);
  // The button is pressed only after this update, in which the page starts.
  ui.Update(0);  // the page starts
  page->ShowFast();
  page->GetParts().playButton->Press();
  Settle();
  EXPECT_EQ(game.starts, 1);
  // The same start as from the tab, but its second placement is main, which tells the two routes
  // apart.
  EXPECT_EQ(log.back(), "start 3 game_start/main");
}

}  // namespace
}  // namespace flow_test
