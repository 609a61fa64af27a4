/*
 * Drives the developer part of the settings window by pressing its real controls and comparing
 * what reaches the recording callbacks. Developer mode is a process-wide flag in DevManager: the
 * tap gesture or SetDev changes it, and an open window connects or drops its developer listeners
 * accordingly. The tests usually open the window, press a control and let Settle run the tweens
 * before reading the recorded steps, toasts or lock count. The callbacks must be in place before
 * the control that uses them is pressed.
 */
#include <gtest/gtest.h>

#include "engine/core/ExceptionReport.h"
#include "puzzle/view/FieldRenderer.h"
#include "tests/shell/settings/SettingsFixture.h"

namespace settings_test {
namespace {

// Global because CountReport is a free function and has no fixture to write to; the fixture sets
// it back to zero for each test.
int g_reports = 0;
void CountReport(std::exception_ptr) { ++g_reports; }

// Adds the developer callbacks to the neighbours the base class has already filled. They are
// assigned before a test calls Open, which passes the address of n to the window.
class DeveloperTest : public SettingsFixture {
 public:
  DeveloperTest() {
    g_reports = 0;
    engine::SetExceptionReporter(&CountReport);
    // Records the id and returns an empty tween, so the theme itself adds no waiting time.
    n.showTheme = [this](int id) {
      themes.push_back(id);
      return engine::Tween();
    };
    // These go to the real screen, so its LockCount shows whether the window gives back each hold
    // it takes.
    n.lock = [this] { screen.DisableInteractions(); };
    n.unlock = [this] { screen.EnableInteractions(); };
    // Level 12 is the only one that exists: 12 is accepted below and 7 is refused.
    n.levelExists = [](int id) { return id == 12; };
    n.writeCustomLevel = [this](int id) { steps.push_back("record " + std::to_string(id)); };
    // The way to the menu takes 0.2 s and records its end separately. A level started too early
    // would put "start 0" before "menu shown" in steps.
    n.toMenuFast = [this] {
      steps.push_back("menu");
      engine::Sequence s = tweens.CreateSequence();
      s.AppendInterval(0.2f);
      s.AppendCallback([this] { steps.push_back("menu shown"); });
      return s;
    };
    n.startCustomLevel = [this] { steps.push_back("start 0"); };
  }
  ~DeveloperTest() override { engine::SetExceptionReporter(nullptr); }

  // Taps the left area GestureTaps times, then the right area as often. With 3 taps, i = 0 to 2
  // would go left and 3 to 5 right.
  void Gesture(SettingsWindow& w) {
    for (int i = 0; i < 2 * SettingsWindow::GestureTaps; ++i)
      (i < SettingsWindow::GestureTaps ? w.GetParts().devAreaLeft : w.GetParts().devAreaRight)->Press();
  }
  void DevOn() {
    DevManager::SetDev(true);
  }

  std::vector<int> themes;
  std::vector<std::string> steps;
};

// Developer mode starts off, so the first call changes nothing and must not even create the stored
// key. Only the real change raises the event and writes 1.
TEST_F(DeveloperTest, SettingDeveloperModeToItsOwnValueRaisesAndWritesNothing) {
  int raised = 0;
  auto sub = DevManager::OnDevChanged.Subscribe([&](bool) { ++raised; });
  DevManager::SetDev(false);
  EXPECT_EQ(raised, 0);
  EXPECT_FALSE(engine::PlayerPrefs::HasKey(DevManager::IS_DEV_PREFS_KEY));
  DevManager::SetDev(true);
  EXPECT_EQ(raised, 1);
  EXPECT_EQ(engine::PlayerPrefs::GetInt(DevManager::IS_DEV_PREFS_KEY), 1);
  DevManager::SetDev(true);
  EXPECT_EQ(raised, 1);
}

TEST_F(DeveloperTest, TheGestureSwitchesDeveloperModeAndShowsThePanel) {
  SettingsWindow& w = Open();
  EXPECT_FALSE(w.GetParts().devPanel->ActiveSelf());
  Gesture(w);
  EXPECT_TRUE(DevManager::IsDev());
  EXPECT_TRUE(w.GetParts().devPanel->ActiveSelf());
  EXPECT_EQ(ToastText(), "Test mode On");
  // A tap out of order starts again; taps spread over more than five seconds do not count.
  engine::Button* left = w.GetParts().devAreaLeft;
  engine::Button* right = w.GetParts().devAreaRight;
  // The early right tap discards the two lefts before it. What stands afterwards is three lefts
  // and two rights, which must not switch the mode yet.
  for (engine::Button* b : {left, left, right, left, left, left, right, right}) b->Press();
  EXPECT_TRUE(DevManager::IsDev());
  // 310 frames of 1/60 s are about 5.2 s, just over the limit. The right tap that follows would be
  // the third, but the earlier ones have expired.
  for (int i = 0; i < 5 * 60 + 10; ++i) Frame();
  right->Press();
  EXPECT_TRUE(DevManager::IsDev());
  Gesture(w);
  EXPECT_FALSE(DevManager::IsDev());
  EXPECT_FALSE(w.GetParts().devPanel->ActiveSelf());
}

TEST_F(DeveloperTest, WithoutDeveloperSwitchesTheGestureIsInertAndAStoredOneIgnored) {
  DevManager::SetSwitchesAllowed(false);
  // Written straight to the store, as if left by an earlier run. A temporary DevManager is enough
  // to read it, because the mode is static.
  engine::PlayerPrefs::SetInt(DevManager::IS_DEV_PREFS_KEY, 1);
  DevManager().Initialize();
  EXPECT_FALSE(DevManager::IsDev());
  SettingsWindow& w = Open();
  Gesture(w);
  EXPECT_FALSE(DevManager::IsDev());
  EXPECT_FALSE(w.GetParts().devPanel->ActiveSelf());
  // The settings window is the only one on the stack; a toast would be a second window.
  EXPECT_EQ(wm->Depth(), 1u);  // no toast
  // With switches, the stored value counts.
  DevManager::SetSwitchesAllowed(true);
  // The stored 1 has survived the gesture above, so allowing switches and reading again turns the
  // mode on.
  DevManager().Initialize();
  EXPECT_TRUE(DevManager::IsDev());
}

TEST_F(DeveloperTest, AfterFiveOpensOneTapRunsOnceAndDeveloperModeOffDropsTheListeners) {
  DevOn();
  SettingsWindow* w = nullptr;
  // With the final one below, the window is opened six times. A listener added at each opening and
  // never removed would report six crashes for one tap.
  for (int i = 0; i < 5; ++i) {
    w = &Open();
    w->OnBack();
    Settle();
  }
  w = &Open();
  w->GetParts().testCrash->Press();
  EXPECT_EQ(g_reports, 1);
  w->GetParts().testThemes->Press();
  EXPECT_EQ(themes, std::vector<int>{1});
  // The window stays open here, so the change of mode itself has to disconnect the buttons and the
  // slider.
  DevManager::SetDev(false);
  w->GetParts().testCrash->Press();
  w->GetParts().testThemes->Press();
  w->GetParts().fieldAnimationSlider->SetValue(2);
  EXPECT_EQ(g_reports, 1);
  EXPECT_EQ(themes, std::vector<int>{1});
  EXPECT_NE(FieldRenderer::AnimationType, 2);
}

TEST_F(DeveloperTest, TheSliderSetsTheBoardAnimation) {
  // The animation type is static and outlives the test, so the old value is put back at the end.
  const int before = FieldRenderer::AnimationType;
  DevOn();
  SettingsWindow& w = Open();
  // 2.7 is rounded to 3 before it reaches the board and the label.
  w.GetParts().fieldAnimationSlider->SetValue(2.7f);  // whole numbers
  EXPECT_EQ(FieldRenderer::AnimationType, 3);
  EXPECT_EQ(w.GetParts().fieldAnimationText->Text(), "3");
  FieldRenderer::AnimationType = before;
}

TEST_F(DeveloperTest, TheThemeTestCyclesPastZeroAndBalancesTheLock) {
  remote.Remote("themes", "0-0,1-0,2-0,3-0");
  DevOn();
  SettingsWindow& w = Open();
  // Compared with the count found here, so a hold that already exists would not disturb the check.
  const int lockBefore = screen.LockCount();
  for (int i = 0; i < 4; ++i) {
    w.TestThemeReward();
    EXPECT_EQ(screen.LockCount(), lockBefore + 1);  // held while the popup shows
    Settle();
    EXPECT_EQ(screen.LockCount(), lockBefore);
  }
  // Ids 0 to 3 are configured. The cycle starts at 1 and returns to 1 after 3, so theme 0 never
  // comes up.
  EXPECT_EQ(themes, (std::vector<int>{1, 2, 3, 1}));
  // Killed half-way, the hold is given back once.
  w.TestThemeReward();
  // No frame has run since the call, so the popup cannot have ended by itself: the kill has to
  // release the hold.
  tweens.KillAll();
  EXPECT_EQ(screen.LockCount(), lockBefore);
}

TEST_F(DeveloperTest, TheCustomLevelWritesTheRecordThenStartsLevelOneAfterTheMenu) {
  DevOn();
  SettingsWindow& w = Open();
  engine::InputField* field = w.GetParts().levelIdInput;
  engine::Button* start = w.GetParts().startCustomLevel;
  // One typed text with the callbacks expected in order, the text left in the field and the toast,
  // where an empty toast means none is checked.
  struct Case {
    const char* text;
    std::vector<std::string> steps;
    const char* fieldAfter;
    const char* toast;
  };
  const Case cases[] = {
      {"abc", {}, "", ""},  // letters never reach the field; nothing happens
      {"-", {}, "-", ""},
      {"7", {}, "", "Wrong level Id"},
      {"12", {"record 12", "menu", "menu shown", "start 0"}, "12", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    steps.clear();
    // The case before may have left text behind, such as the minus sign, and typing would add to
    // it.
    field->SetText("");
    // Typed text goes to the focused field. The event counts as handled even when the field
    // refuses its letters.
    field->Focus();
    SDL_Event typed{};
    typed.type = SDL_TEXTINPUT;
    std::snprintf(typed.text.text, sizeof typed.text.text, "%s", c.text);
    EXPECT_TRUE(engine::InputField::HandleSdlEvent(typed));
    field->EndEdit();
    start->Press();
    // Long enough for the 0.2 s menu sequence, after which the level start is recorded.
    Settle();
    EXPECT_EQ(steps, c.steps);
    EXPECT_EQ(field->Text(), c.fieldAfter);
    if (*c.toast) {
      EXPECT_EQ(FrontWindow(), ToastInfoWindow::WindowName);
      EXPECT_EQ(ToastText(), c.toast);
      // Closed again so that the next case begins with the settings window in front.
      Toast()->OnBack();
      Settle();
    }
  }
}

TEST_F(DeveloperTest, TheChapterAndRandomButtonsFlipTheirFlags) {
  DevOn();
  SettingsWindow& w = Open();
  int chapterEvents = 0;
  auto sub = DevManager::OnChapterUnlockedChanged.Subscribe([&](bool) { ++chapterEvents; });
  w.GetParts().openAllChapters->Press();
  EXPECT_TRUE(DevManager::IsChapterUnlocked());
  EXPECT_EQ(chapterEvents, 1);
  EXPECT_EQ(ToastText(), "All unlocked On");
  w.GetParts().randomLevel->Press();
  EXPECT_TRUE(DevManager::IsRandomLevelOnly());
  EXPECT_EQ(ToastText(), "All Levels Random: On");
  // The flag changes in memory only; nothing is stored under this key.
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("is_chapter_unlocked"));
}

TEST_F(DeveloperTest, TheTestVideoButtonAsksTheVideoOnlyInDeveloperMode) {
  int asked = 0;
  n.testVideo = [&] { ++asked; };
  SettingsWindow& w = Open();
  ASSERT_NE(w.GetParts().testVideo, nullptr) << "the template names the button";
  w.GetParts().testVideo->Press();
  EXPECT_EQ(asked, 0);
  // Switched on with the window already open: the button starts to work without a new opening.
  DevOn();
  w.GetParts().testVideo->Press();
  w.GetParts().testVideo->Press();
  EXPECT_EQ(asked, 2);
}

}  // namespace
}  // namespace settings_test

namespace settings_test {
namespace {

TEST_F(DeveloperTest, TheNotificationListingTapsTheRowsNotificationOnlyInDeveloperMode) {
  std::vector<SettingsWindow::ScheduledNotificationLine> scheduled;
  // Two entries more than the listing may show, so the last two must be left out. The ids run from
  // 300, which ties each row to its id: Row2 is 302.
  for (int i = 0; i < SettingsWindow::MaxListedNotifications + 2; ++i)
    scheduled.push_back({300 + i, "entry " + std::to_string(i)});
  std::vector<int> tapped;
  // Returns the list as it is at the time of the call, so the later change to scheduled is seen by
  // the next showing.
  n.scheduledNotifications = [&] { return scheduled; };
  n.tapNotification = [&](int id) { tapped.push_back(id); };
  SettingsWindow& w = Open();
  const SettingsWindow::Parts& p = w.GetParts();
  ASSERT_NE(p.notifications, nullptr) << "the template names the button";
  ASSERT_NE(p.notificationList, nullptr) << "the template names the listing";
  p.notifications->Press();
  EXPECT_FALSE(p.notificationList->ActiveSelf()) << "no listing outside developer mode";
  DevOn();
  p.notifications->Press();
  ASSERT_TRUE(p.notificationList->ActiveSelf());
  // The earliest rows, in the order given, each tapping its own id.
  ASSERT_EQ(w.ListedNotificationIds().size(), static_cast<size_t>(SettingsWindow::MaxListedNotifications));
  EXPECT_EQ(w.ListedNotificationIds().front(), 300);
  EXPECT_EQ(w.ListedNotificationIds().back(), 300 + SettingsWindow::MaxListedNotifications - 1);
  engine::Node* rows = p.notificationList->Find("Rows");
  ASSERT_NE(rows, nullptr);
  engine::Node* third = rows->Find("Row2");
  ASSERT_NE(third, nullptr);
  ASSERT_NE(third->Find("Text"), nullptr);
  EXPECT_EQ(third->Find("Text")->GetComponent<engine::Label>()->Text(), "entry 2");
  third->GetComponent<engine::Button>()->Press();
  EXPECT_EQ(tapped, std::vector<int>{302});
  EXPECT_FALSE(p.notificationList->ActiveSelf()) << "the tap closes the listing";
  // Built again on each showing: an entry gone is no longer listed.
  scheduled = {{65, "daily"}};
  p.notifications->Press();
  EXPECT_EQ(w.ListedNotificationIds(), std::vector<int>{65});
  // The same button closes a listing that is open.
  p.notifications->Press();
  EXPECT_FALSE(p.notificationList->ActiveSelf());
}

TEST_F(DeveloperTest, TheLinkFieldOpensTheTypedLinkOnlyInDeveloperMode) {
  std::vector<std::string> opened;
  n.openLink = [&](std::string url) { opened.push_back(std::move(url)); };
  SettingsWindow& w = Open();
  const SettingsWindow::Parts& p = w.GetParts();
  ASSERT_NE(p.linkInput, nullptr);
  ASSERT_NE(p.openLink, nullptr);
  const std::string link = "https://zendalo.example/invite?invitedby=abc";
  // The link is filled in before developer mode is on, so only the mode can be what stops the
  // first press.
  p.linkInput->SetText(link);
  p.openLink->Press();
  EXPECT_TRUE(opened.empty());
  DevOn();
  p.linkInput->SetText("");
  p.openLink->Press();
  EXPECT_TRUE(opened.empty()) << "an empty field opens nothing";
  p.linkInput->SetText(link);
  p.openLink->Press();
  EXPECT_EQ(opened, std::vector<std::string>{link});
}

}  // namespace
}  // namespace settings_test
