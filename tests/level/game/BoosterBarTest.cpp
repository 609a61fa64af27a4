// The booster bar over the level screen's template: locks by the tutorial's step, counts and video
// badges, where a tap goes, the idle jump; the lessons of the first levels by scripted wins and
// booster uses; the level-start and after-booster offers.
#include <gtest/gtest.h>

#include "level/tutorial/TutorialController.h"
#include "level/tutorial/TutorialManager.h"
#include "shell/windows/MessageWindows.h"
#include "shop/offers/OfferWindows.h"
#include "tests/level/game/BoosterFixture.h"

namespace {

// Runs the level with a real TutorialManager in its services, so locks, lessons and offers all
// depend on one stored tutorial step. A test sets that step before it starts a level, then acts
// through taps, wallet changes or a scripted win and reads the bar back. The step is reached
// through static calls, so it belongs to no single object here.
class BoosterBarTest : public BoosterFixture {
 protected:
  // The base constructor has already built `analytics`, which is why the manager can take the raw
  // pointer in this body. The base also owns it, so it outlives `tutorial`, which is destroyed
  // first as a member of the derived class.
  BoosterBarTest() { tutorial = TutorialManager(analytics.get()); }
  void SetUp() override {
    // A static shared by all tests of the process. It is raised before the base set-up, so that
    // the whole run sees 11, and put back to 10 only after the base teardown is through.
    TutorialManager::TUTORIAL_LEVELS = 11;
    BoosterFixture::SetUp();
  }
  void TearDown() override {
    BoosterFixture::TearDown();
    TutorialManager::TUTORIAL_LEVELS = 10;
  }
  // The base must run too: it fills in the wallet, the ads and the analytics, and this override
  // only adds the tutorial. The level gets a pointer to the member, not an object of its own.
  void Decorate(GameManager::Deps& deps) override {
    BoosterFixture::Decorate(deps);
    deps.services.tutorial = &tutorial;
  }
  // Stores the step first and then initializes the manager, so that the manager starts from the
  // new value. The tests call it before StartPlaying.
  void SetStep(int step) {
    TutorialManager::SetTutorialLevel(step);
    tutorial.Initialize();
  }
  BoostersViewController& Bar() { return *level->BoosterBar(); }
  // A booster button as the player taps it.
  void Press(const char* name) { level->BoosterButton(name)->Press(); }
  // The label is found by its full path in the template and used without a null check, so renaming
  // a node on that path crashes the tests that read the text.
  std::string Label() const { return level->Root()->Find("LevelScreen/SafeArea/SinglePlayerView/TutorialText")
                                          ->GetComponent<engine::Label>()->Text(); }
  bool Toast() { return Windows().IsOpened<ToastInfoAnimatedPosWindow>(); }
  void WinLevel() {
    level->TestWin();
    // A failed ASSERT leaves only this helper, and the calling test carries on after it. The extra
    // 1.5 seconds let what follows the win play out before the caller looks at the step or the
    // windows.
    ASSERT_TRUE(RunUntil(GameManager::State::Won));
    Run(1.5f);
  }

  TutorialManager tutorial;
};

// A booster is open when the step is past its unlock level, or when the step, the level played and
// the unlock level are all the same. With the hint at 3, step 3 on level 3 opens it, while step 3
// on level 4 keeps it locked. Step 11 is past them all, so level 8 shows four open boosters.
TEST_F(BoosterBarTest, ABoosterUnlocksOnceTheStepPassesItsLevelOrOnItsOwnLevelWhenTheyMeet) {
  struct Case {
    int step, level;
    bool back, hint, magnifier, shuffle;  // locked
  };
  const Case cases[] = {
      {3, 3, false, false, true, true},  // hint's own level
      {3, 4, false, true, true, true},   // the step is the hint's level, another level plays
      {0, 0, true, true, true, true},
      {11, 8, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "step " << c.step << " level " << c.level);
    SetStep(c.step);
    ASSERT_TRUE(StartPlaying(c.level));
    EXPECT_EQ(Bar().IsBackLocked(), c.back);
    EXPECT_EQ(Bar().IsHintLocked(), c.hint);
    EXPECT_EQ(Bar().IsMagnifierLocked(), c.magnifier);
    EXPECT_EQ(Bar().IsShuffleLocked(), c.shuffle);
    // The lock and the count exclude each other: a locked button shows its block and hides the
    // count, an open one does the reverse.
    const BoosterView& lock = Bar().View(CurrencyType::Shuffle);
    EXPECT_EQ(lock.block->ActiveSelf(), c.shuffle);
    EXPECT_EQ(lock.countText->GetNode().ActiveSelf(), !c.shuffle);
  }
}

// Undo is pressed in three situations with three results: units but no tile in the hand gives a
// toast and costs nothing, units and a tile spend one, and no units open the pack window instead
// of a toast.
TEST_F(BoosterBarTest, ALockedBoosterSaysSoAndSpendsNothingAndAnUndoWithNothingToUndoExplainsItself) {
  SetStep(3);
  ASSERT_TRUE(StartPlaying(4));  // undo unlocked, the rest locked
  SetUnits(CurrencyType::Shuffle, 2);
  SetUnits(CurrencyType::Back, 2);
  // Run between two presses, so that a toast still open from the last press is not taken for the
  // answer to the next one.
  auto closeAll = [&] {
    Windows().CloseAll(true);
    Run(1.0f);
  };
  Press("Shuffle");
  Run(0.5f);
  EXPECT_TRUE(Toast()) << "locked";
  EXPECT_EQ(Units(CurrencyType::Shuffle), 2);
  EXPECT_FALSE(level->IsShuffling());
  closeAll();
  Press("Undo");
  Run(0.5f);
  EXPECT_TRUE(Toast()) << "units, but an empty hand";
  EXPECT_EQ(Units(CurrencyType::Back), 2);
  closeAll();
  Tap(Choose(false));
  Run(0.5f);
  ASSERT_EQ(level->Hand().TileCount(), 1);
  Press("Undo");
  Run(1.0f);
  EXPECT_FALSE(Toast());
  EXPECT_EQ(Units(CurrencyType::Back), 1) << "something to undo";
  // The undo above took the hand's only tile back, so a new one is needed. With it in the hand,
  // the missing unit is the only thing that can stop the next undo.
  Tap(Choose(false));
  Run(0.5f);
  SetUnits(CurrencyType::Back, 0);
  Press("Undo");
  Run(0.5f);
  EXPECT_FALSE(Toast()) << "no unit: the level decides how to get one";
  EXPECT_TRUE(Windows().IsOpened<BuyExtraHintsWindow>());
}

// The video badge needs two things at once: a count of 0 and booster_ads at 1. With 2 units and
// booster_ads at 1 the main badge stays and shows "2"; with 0 units and booster_ads at 0 it shows
// a plus.
TEST_F(BoosterBarTest, TheCountBadgeShowsTheCountOrAPlusAndTheVideoBadgeOnlyForAVideoUnit) {
  SetStep(11);
  ASSERT_TRUE(StartPlaying(8));
  struct Case {
    int count, boosterAds;
    const char* text;
    bool mainBadge, adBadge;
  };
  const Case cases[] = {
      {3, 0, "3", true, false}, {0, 0, "+", true, false}, {0, 1, "+", false, true}, {2, 1, "2", true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.count << " with booster_ads " << c.boosterAds);
    Remote(RemoteKey::booster_ads, std::to_string(c.boosterAds));
    SetUnits(CurrencyType::Hint, c.count);
    // The badge depends on the remote value as well as on the count, so the view is refreshed once
    // both are set.
    Bar().UpdateView(CurrencyType::Hint);
    const BoosterView& v = Bar().View(CurrencyType::Hint);
    EXPECT_EQ(v.countText->Text(), c.text);
    // The badges are switched by alpha, not by activity, so the main badge must also stop being
    // interactable, or an invisible one could still take the tap.
    EXPECT_EQ(v.mainBadge->Alpha(), c.mainBadge ? 1.0f : 0.0f);
    EXPECT_EQ(v.mainBadge->Interactable(), c.mainBadge);
    EXPECT_EQ(v.adBadge->Alpha(), c.adBadge ? 1.0f : 0.0f);
    EXPECT_FALSE(v.block->ActiveSelf());
  }
  Remote(RemoteKey::booster_switch_lvl, "-1");
  Bar().UpdateView(CurrencyType::Switch);
  EXPECT_FALSE(Bar().View(CurrencyType::Switch).gameObject->ActiveSelf()) << "a negative level removes the switch";
}

// The idle time counts from the tap on the board: nothing at 4.5 seconds, a jump by 5.5. IsJumped
// then stays set and blocks further jumps until a booster is pressed, while IsJumping tells of the
// motion still under way.
TEST_F(BoosterBarTest, TheBarJumpsOnceAfterFiveIdleSecondsUntilABoosterIsTapped) {
  SetStep(11);
  ASSERT_TRUE(StartPlaying(8));
  SetUnits(CurrencyType::Shuffle, 5);
  Tap(Choose(false));
  Run(4.5f);
  EXPECT_FALSE(Bar().IsJumped());
  Run(1.0f);
  EXPECT_TRUE(Bar().IsJumped());
  EXPECT_TRUE(Bar().IsJumping());
  Run(6.0f);
  Tap(Choose(false));
  // Compared with the game time and not with zero, because the time of the jump already done may
  // still be stored. A new plan would lie in the future.
  EXPECT_LT(Bar().TimeToJump(), Bar().GameTime()) << "a step after the jump plans none";
  Press("Shuffle");
  EXPECT_FALSE(Bar().IsJumped());
  Run(3.0f);  // the shuffle ends and plans a jump
  ASSERT_GE(Bar().TimeToJump(), 0);
  Run(5.5f);
  EXPECT_TRUE(Bar().IsJumped()) << "a tap on a booster allows the next jump";

  // Never with a booster locked.
  SetStep(3);
  ASSERT_TRUE(StartPlaying(3));
  // Step 3 on level 3 leaves two boosters locked. Eight seconds are well past the five of the idle
  // wait, and the negative time shows that no jump was even planned, not just that one was held
  // back.
  Tap(Choose(false));
  Run(8.0f);
  EXPECT_FALSE(Bar().IsJumped());
  EXPECT_LT(Bar().TimeToJump(), 0);
}

// A jump that falls due during a shuffle is held, not dropped. The seven seconds after the tap
// pass the due time, and 0.1 seconds after the flag clears the bar has jumped, with no new wait of
// five seconds. The flag is set directly, as pressing the booster would itself allow a new jump.
TEST_F(BoosterBarTest, TheJumpWaitsWhileTheBoardShuffles) {
  SetStep(11);
  ASSERT_TRUE(StartPlaying(8));
  Tap(Choose(false));
  Run(1.0f);
  level->SetIsShuffling(true);
  Run(6.0f);
  EXPECT_FALSE(Bar().IsJumped());
  level->SetIsShuffling(false);
  Run(0.1f);
  EXPECT_TRUE(Bar().IsJumped());
}

// Through the first levels as a new player: the texts of the first two, then one booster lesson
// per unlock level, each stored as it ends.
TEST_F(BoosterBarTest, TheLessonsLeadFromTheFirstLevelToTheEndOfTheTutorial) {
  // Stocks what the lessons spend: the hint goes twice, once as the wrong booster on level 2 and
  // once in its own lesson, and the switch goes on levels 4 and 10.
  SetUnits(CurrencyType::Back, 3);
  SetUnits(CurrencyType::Hint, 3);
  SetUnits(CurrencyType::Switch, 3);
  SetUnits(CurrencyType::Shuffle, 3);
  Remote(RemoteKey::boosters_session_on, "0");  // no start offer on level 10
  SetStep(0);
  ASSERT_TRUE(StartPlaying(0));
  Run(1.0f);
  EXPECT_EQ(Label(), "tutorial_text_step_1");
  Tap(Choose(false));
  Run(1.0f);
  EXPECT_EQ(Label(), "tutorial_text_step_2");
  Tap(Choose(false));
  Run(1.0f);
  EXPECT_EQ(Label(), "tutorial_text_step_2") << "once";
  // Taps until the first triple is made, which brings the third text. The state check ends the
  // loop if the level finishes before that, so the test fails on the label instead of hanging.
  while (level->Triples() == 0 && level->GetState() == GameManager::State::Playing) {
    Tap(Choose(true));
    Run(0.6f);
  }
  Run(1.0f);
  EXPECT_EQ(Label(), "tutorial_text_step_3");
  WinLevel();
  EXPECT_EQ(TutorialManager::GetTutorialLevel(), 1);

  ASSERT_TRUE(StartPlaying(1));
  Run(1.0f);
  EXPECT_EQ(Label(), "tutorial_text_step_4");
  WinLevel();
  EXPECT_EQ(TutorialManager::GetTutorialLevel(), 2);
  // The default of -9 matches none of the expected levels, so a key that was never written fails
  // the check.
  EXPECT_EQ(engine::PlayerPrefs::GetInt("remote_booster_undo_lvl", -9), 2) << "pinned on the device";
  EXPECT_EQ(engine::PlayerPrefs::GetInt("remote_booster_hint_lvl", -9), 3);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("remote_booster_shuffle_lvl", -9), 7);

  ASSERT_TRUE(StartPlaying(2));
  Run(1.0f);
  // The lesson needs a tile that can be taken back, so its bubble stays away until one has been
  // tapped. The later lessons show theirs without a tap.
  EXPECT_FALSE(Bar().HelpTweener()->IsShowing()) << "the undo lesson waits for a first tap";
  Tap(Choose(false));
  Run(1.0f);
  EXPECT_TRUE(Bar().HelpTweener()->IsShowing());
  EXPECT_EQ(Bar().HelpTweener()->DescriptionKey(), "tutorial_text_hint_undo");
  wallet.UseCurrencyCount(CurrencyType::Hint, 1);
  EXPECT_EQ(TutorialManager::GetTutorialLevel(), 2) << "another booster ends no lesson";
  Press("Undo");
  Run(1.0f);
  EXPECT_EQ(TutorialManager::GetTutorialLevel(), 3);
  EXPECT_FALSE(Bar().HelpTweener()->IsShowing());

  // The step holds the level of the next lesson, not a running number, so it leaps over levels
  // without one: 3, 4, 7, 10, then 11 for the end. The switch appears twice, the second time under
  // the autoswitch text.
  struct Lesson {
    int level;
    CurrencyType booster;
    const char* bubble;
    int next;
  };
  const Lesson lessons[] = {{3, CurrencyType::Hint, "tutorial_text_hint_lamp", 4},
                            {4, CurrencyType::Switch, "tutorial_text_hint_switch", 7},
                            {7, CurrencyType::Shuffle, "tutorial_text_hint_shuffle", 10},
                            {10, CurrencyType::Switch, "tutorial_text_autoswitch", 11}};
  for (const Lesson& l : lessons) {
    SCOPED_TRACE(l.level);
    ASSERT_TRUE(StartPlaying(l.level));
    Run(1.0f);
    EXPECT_TRUE(Bar().HelpTweener()->IsShowing());
    EXPECT_EQ(Bar().HelpTweener()->DescriptionKey(), l.bubble);
    EXPECT_FALSE(tutorial.TutorialCompleted());
    // Spends the unit in the wallet without touching the button: a lesson ends on the spending
    // itself, and the step has moved before another frame runs.
    wallet.UseCurrencyCount(l.booster, 1);
    EXPECT_EQ(TutorialManager::GetTutorialLevel(), l.next);
    // The lesson is already over here, so the win must not push the step a second time. On the
    // first two levels it was the win that moved it.
    WinLevel();
    EXPECT_EQ(TutorialManager::GetTutorialLevel(), l.next) << "a lesson ends once";
  }
  EXPECT_TRUE(tutorial.TutorialCompleted());
  // A default DateTime stands for a tutorial that was never completed. Reporting the final level
  // again must not send a second event.
  EXPECT_NE(tutorial.DateTimeCompleted(), engine::DateTime()) << "stamped";
  EXPECT_EQ(Events(TutorialManager::CompletedEvent).size(), 1u);
  tutorial.TutorialLevel(11);
  EXPECT_EQ(Events(TutorialManager::CompletedEvent).size(), 1u) << "once per installation";
}

// The two kinds of lesson end differently, and each must survive a failed try: level 1 moves on by
// a win, so a loss leaves step 1, and a booster lesson moves on by spending its booster on its own
// level.
TEST_F(BoosterBarTest, ALostOrLeftLevelKeepsItsLessonForTheNextTry) {
  SetStep(1);
  ASSERT_TRUE(StartPlaying(1));
  Play(false);
  ASSERT_EQ(level->GetState(), GameManager::State::Lost);
  EXPECT_EQ(TutorialManager::GetTutorialLevel(), 1);
  // A booster lesson left unfinished: the booster spent on another level ends nothing.
  SetStep(3);
  ASSERT_TRUE(StartPlaying(3));
  Run(1.0f);
  ASSERT_TRUE(Bar().HelpTweener()->IsShowing());
  // Leaves the level with no win or loss. The bubble has to go with it, or it would hang over the
  // next level.
  level->DisposeGameFast();
  Run(0.5f);
  EXPECT_FALSE(Bar().HelpTweener()->IsShowing());
  // Level 5 has no lesson, and step 3 still waits for the hint. Neither spending a hint here nor
  // winning may count for it, since the lesson belongs to level 3.
  ASSERT_TRUE(StartPlaying(5));
  SetUnits(CurrencyType::Hint, 2);
  wallet.UseCurrencyCount(CurrencyType::Hint, 1);
  EXPECT_EQ(TutorialManager::GetTutorialLevel(), 3);
  WinLevel();
  EXPECT_EQ(TutorialManager::GetTutorialLevel(), 3) << "another level's win neither";
}

// NextStepAbove takes the proposed step only if it is above the current one. From 3 with 2
// proposed it goes on to 4, the switch's level; from 7 with 7 it goes to 10. From 9 with 5
// proposed none of the levels 2, 3, 4, 9 and 5 is higher, so the result is TUTORIAL_LEVELS, here
// 11.
TEST_F(BoosterBarTest, AStepNeverMovesBackWhenTheRemoteLevelsComeOutOfOrder) {
  struct Case {
    int undo, hint, switchLvl, shuffle, autoswitch;
    int current, next, expected;
  };
  const Case cases[] = {
      {2, 3, 4, 7, 10, 2, 3, 3},     // in order
      {3, 2, 4, 7, 10, 3, 2, 4},     // the hint's level below the undo's: on to the switch's
      {2, 3, 4, 7, 10, 7, 7, 10},    // equal levels
      {2, 3, 4, 9, 5, 9, 5, 11},     // nothing above: the end
  };
  TutorialManager::TUTORIAL_LEVELS = 11;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.current << " -> " << c.next);
    Remote(RemoteKey::booster_undo_lvl, std::to_string(c.undo));
    Remote(RemoteKey::booster_hint_lvl, std::to_string(c.hint));
    Remote(RemoteKey::booster_switch_lvl, std::to_string(c.switchLvl));
    Remote(RemoteKey::booster_shuffle_lvl, std::to_string(c.shuffle));
    Remote(RemoteKey::autoswitch_lvl, std::to_string(c.autoswitch));
    EXPECT_EQ(TutorialController::NextStepAbove(c.current, c.next), c.expected);
  }
}

TEST_F(BoosterBarTest, TheSameTextRestartsNoFade) {
  engine::Label& label = *ui->CreateRoot("Lesson")->AddComponent<engine::Label>("", 30.0f);
  // A controller of its own over a bare label, with no level behind it, so the text's fade can be
  // watched alone.
  TutorialController lessons({tutorial, tweens, nullptr, nullptr, &label, 0.3f});
  // The tweens move only by these fixed steps, so the checks can look into the middle of a fade.
  auto advance = [&](float seconds) {
    for (float t = 0; t < seconds; t += 0.05f) tweens.Update(0.05f, 0.05f);
  };
  lessons.ShowText("a");
  EXPECT_EQ(label.Text(), "a") << "a blank label takes the text at once";
  advance(0.5f);
  ASSERT_EQ(label.GetColor().a, 1.0f);
  lessons.ShowText("a");
  advance(0.1f);
  EXPECT_EQ(label.GetColor().a, 1.0f) << "the same text does not fade";
  // A change over existing text has two halves: the old text stays while it fades out, still "a"
  // after 0.1 seconds, and only then is "b" set and faded in.
  lessons.ShowText("b");
  advance(0.1f);
  EXPECT_EQ(label.Text(), "a") << "the old text fades out first";
  advance(0.3f);
  EXPECT_EQ(label.Text(), "b");
  advance(0.5f);
  EXPECT_EQ(label.GetColor().a, 1.0f);
  // A text of one space counts as blank and leaves an empty label once the old text has gone.
  lessons.ShowText(" ");
  advance(0.5f);
  EXPECT_EQ(label.Text(), "");
}

// ---- offers ----

TEST_F(BoosterBarTest, TheStartOfferComesOnAFreshListedLevelAndTheLevelBeginsWhenItCloses) {
  // An offer needs all of these: no stars yet, a level in the list, the switch on, and a board
  // that is either not in progress or still at its start. The rows after the first two each break
  // one condition.
  struct Case {
    const char* name;
    int stars, level;
    bool inProgress, startProgress, on;
    bool offer;
  };
  const Case cases[] = {
      {"fresh, listed", 0, 10, false, false, true, true},
      {"a board at its start", 0, 10, true, true, true, true},
      {"resumed", 0, 10, true, false, true, false},
      {"replayed", 2, 10, false, false, true, false},
      {"not listed", 0, 11, false, false, true, false},
      {"switched off", 0, 10, false, false, false, false},
  };
  SetStep(11);
  ASSERT_TRUE(StartPlaying(8));
  // Spaces are trimmed and unreadable items skipped, so this list holds 10 and 20. The level is
  // passed as an argument below, which lets one running level serve every row.
  Remote(RemoteKey::boosters_session_counts, " 10 ,x,,20");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Remote(RemoteKey::boosters_session_on, c.on ? "1" : "0");
    Progress::LevelInfo info;
    info.StarCount = c.stars;
    info.InProgress = c.inProgress;
    info.StartProgress = c.startProgress;
    int started = 0;
    // As a start does: the lock is taken before, given back once the board has shown.
    level->DisableInteractions();
    // The callback begins the level. Without an offer it runs inside this call; with one it waits
    // until the window is closed, and in both cases it runs exactly once.
    level->TryShowSpecialOfferWindow(info, c.level, [&started] { ++started; });
    EXPECT_EQ(Windows().IsOpened<SpecialOfferWindow>(), c.offer);
    EXPECT_EQ(started, c.offer ? 0 : 1);
    Run(3.0f);  // the offer shows its contents
    if (c.offer) Windows().GetWindow<SpecialOfferWindow>()->OnBack();
    Run(1.0f);
    EXPECT_EQ(started, 1);
    // Gives back the lock taken before the call. A count of 0 then shows that the offer left no
    // lock of its own and released none that was not its own.
    level->EnableInteractions();
    EXPECT_EQ(level->ScreenLocks(), 0) << "balanced";
  }
  Remote(RemoteKey::boosters_session_on, "1");
  // A real start: the rules wait for the offer, and the lock is balanced after it.
  level->DisposeGameFast();
  Run(0.5f);
  // Start and not StartPlaying, which waits for the Playing state: that state does not come until
  // the offer is closed.
  ASSERT_TRUE(Start(10));
  Run(4.0f);
  ASSERT_TRUE(Windows().IsOpened<SpecialOfferWindow>());
  EXPECT_NE(level->GetState(), GameManager::State::Playing);
  EXPECT_EQ(level->ScreenLocks(), 0) << "the offer takes taps";
  Windows().GetWindow<SpecialOfferWindow>()->OnBack();
  ASSERT_TRUE(RunUntil(GameManager::State::Playing));
  Run(1.0f);
  EXPECT_EQ(level->ScreenLocks(), 0);
}

// The offer comes when the last unit of all four boosters is gone, the remote switch is on, none
// of them is locked and the level is not yet won. One hint left is enough to hold it back.
TEST_F(BoosterBarTest, TheSpecialOfferFollowsTheLastUnitOfEveryBoosterOnlyBeforeAWin) {
  SetStep(11);
  ASSERT_TRUE(StartPlaying(8));
  struct Case {
    const char* name;
    int back, hint;
    bool emptyOn, offer;
  };
  const Case cases[] = {
      {"all spent", 0, 0, true, true},
      {"a hint left", 0, 1, true, false},
      {"switched off", 0, 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (CurrencyType t : {CurrencyType::Shuffle, CurrencyType::Switch}) SetUnits(t, 0);
    SetUnits(CurrencyType::Back, c.back);
    SetUnits(CurrencyType::Hint, c.hint);
    Remote(RemoteKey::boosters_session_empty_on, c.emptyOn ? "1" : "0");
    level->TryShowSpecialOfferOrPackOfferAfterBonusUsed(CurrencyType::Back);
    EXPECT_EQ(Windows().IsOpened<SpecialOfferWindow>(), c.offer);
    Windows().CloseAll(true);
    Run(1.0f);
  }
  Remote(RemoteKey::boosters_session_empty_on, "1");
  // All counts are 0 and the switch is on again, so the two checks that follow each have one
  // reason for no offer: first the locked boosters of step 3, then the win.
  SetUnits(CurrencyType::Hint, 0);
  SetStep(3);
  ASSERT_TRUE(StartPlaying(3));
  level->TryShowSpecialOfferOrPackOfferAfterBonusUsed(CurrencyType::Back);
  EXPECT_FALSE(Windows().IsOpened<SpecialOfferWindow>()) << "a booster still locked";
  SetStep(11);
  ASSERT_TRUE(StartPlaying(8));
  WinLevel();
  level->TryShowSpecialOfferOrPackOfferAfterBonusUsed(CurrencyType::Back);
  EXPECT_FALSE(Windows().IsOpened<SpecialOfferWindow>()) << "after the win";
}

}  // namespace
