// The settings window's Themes section: which themes the completed chapters open, the toast of a
// locked one, a tap that applies an open one; the unlock list read and pinned for the player; the
// paged slider under the tabs.
#include <gtest/gtest.h>

#include "engine/prefs/PrefsStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ScrollView.h"
#include "level/themes/HUDController.h"
#include "rewards/themes/ThemeSlider.h"
#include "rewards/themes/ThemeTabs.h"
#include "tests/shell/settings/SettingsFixture.h"

namespace {

using settings_test::SettingsFixture;

// Adds a chapter count to the settings fixture. The count is read through a callback whenever it
// is asked for, so a test can change completed between two openings of the window. HUDController
// keeps its state in statics, so it is reset before and after each test; otherwise a theme applied
// in one test would still be applied in the next.
class ThemesTest : public SettingsFixture {
 protected:
  ThemesTest() {
    HUDController::ResetForTests();
    n.chaptersCompleted = [this] { return completed; };
  }
  ~ThemesTest() override { HUDController::ResetForTests(); }

  static ThemeTab& Tab(SettingsWindow& w, size_t i) {
    // at() throws on an index past the last tab, and the cast reaches the parts that only a theme
    // tab has.
    return *dynamic_cast<ThemeTab*>(w.GetParts().themeTabs->Tabs().at(i));
  }
  // Gives zero-based indexes, while the unlock list counts tabs from 1: index 2 here is the tab
  // written as "3-4".
  static std::vector<int> OpenTabs(SettingsWindow& w) {
    std::vector<int> open;
    const auto& tabs = w.GetParts().themeTabs->Tabs();
    for (size_t i = 0; i < tabs.size(); ++i)
      if (!tabs[i]->Locked()) open.push_back(static_cast<int>(i));
    return open;
  }
  // Returns void because ASSERT_NE can only return from a void function. A failed assertion ends
  // this helper, not the test that called it.
  static void Tap(ThemeTab& tab) {
    auto* button = dynamic_cast<engine::Button*>(tab.Interactive());
    ASSERT_NE(button, nullptr);
    button->OnClick();
  }
  // Settles so that the close has ended before a test opens the window again.
  void Close(SettingsWindow& w) {
    w.OnBack();
    Settle();
  }

  int completed = 0;
};

TEST_F(ThemesTest, TheCompletedChaptersOpenTheBuiltInThemesInTurn) {
  // The built-in list is "1-0,2-1,3-4,4-7,5-10", tab and chapters needed. Three chapters cover the
  // needs 0 and 1, so tabs 0 and 1 are open; the fourth chapter adds tab 2. The counts 3 and 4
  // check both sides of that step.
  const std::pair<int, std::vector<int>> cases[] = {
      {0, {0}}, {1, {0, 1}}, {3, {0, 1}}, {4, {0, 1, 2}}, {7, {0, 1, 2, 3}}, {10, {0, 1, 2, 3, 4}}};
  for (const auto& [chapters, open] : cases) {
    completed = chapters;
    SettingsWindow& w = Open();
    ASSERT_NE(w.GetParts().themeTabs, nullptr);
    ASSERT_EQ(w.GetParts().themeTabs->Tabs().size(), 5u);
    EXPECT_EQ(OpenTabs(w), open) << chapters << " chapters";
    // Exactly one of the two objects shows on each tab, so a tab never looks locked and open
    // together.
    for (size_t i = 0; i < 5; ++i) {
      const ThemeTab::Parts& parts = Tab(w, i).GetParts();
      const bool locked = Tab(w, i).Locked();
      EXPECT_EQ(parts.lockedObject->ActiveSelf(), locked) << i;
      EXPECT_EQ(parts.unlockedObject->ActiveSelf(), !locked) << i;
    }
    Close(w);
  }
  // The player's list is pinned at the first open.
  EXPECT_EQ(RemoteConfigManager::GetLocalString(RemoteKey::themes), "1-0,2-1,3-4,4-7,5-10");
}

TEST_F(ThemesTest, ALockedThemeSaysItsChapterAndAnOpenOneAppliesAtATap) {
  // Starts from a known theme, so the locked tap can be shown to leave it unchanged.
  engine::PlayerPrefs::SetInt(HUDController::THEME_KEY, 0);
  completed = 1;
  SettingsWindow& w = Open();
  ThemeTab& third = Tab(w, 2);
  EXPECT_EQ(third.ChapterOpen(), 5) << "four chapters open it: the fifth is named";
  ASSERT_TRUE(third.Locked());
  Tap(third);
  Settle();
  ASSERT_NE(Toast(), nullptr);
  EXPECT_EQ(FrontWindow(), "ToastInfoWindow");
  EXPECT_EQ(HUDController::ThemeIndex(), 0) << "a locked theme is never applied";
  // The toast is the front window, so it is closed before the test goes back to the tabs beneath
  // it.
  Toast()->OnBack();
  Settle();

  ThemeTab& second = Tab(w, 1);
  ASSERT_FALSE(second.Locked());
  Tap(second);
  Settle();
  EXPECT_EQ(HUDController::ThemeIndex(), 1);
  EXPECT_TRUE(second.IsActiveTab());
  EXPECT_FALSE(Tab(w, 0).IsActiveTab());
  EXPECT_FLOAT_EQ(second.GetParts().checkGroup->Alpha(), 1.0f);
  EXPECT_FLOAT_EQ(Tab(w, 0).GetParts().checkGroup->Alpha(), 0.0f);
  EXPECT_EQ(second.GetParts().nameGraphic->GetColor(), ThemeTab::ActiveNameColor);
  EXPECT_EQ(Tab(w, 0).GetParts().nameGraphic->GetColor(), ThemeTab::InactiveNameColor);

  // A theme applied elsewhere (the reward popup) moves the mark too.
  HUDController::SetView(0);
  Settle();
  EXPECT_TRUE(Tab(w, 0).IsActiveTab());
  EXPECT_FLOAT_EQ(second.GetParts().checkGroup->Alpha(), 0.0f);
}

TEST_F(ThemesTest, TabsStandInTheOrderOfTheChaptersThatOpenThem) {
  remote.Remote("themes", "1-0,2-7,3-1,4-4,5-10");
  completed = 4;
  SettingsWindow& w = Open();
  // Four chapters cover the needs 0, 1 and 4, which belong to indexes 0, 2 and 3; index 1 needs 7
  // and stays locked.
  EXPECT_EQ(OpenTabs(w), (std::vector<int>{0, 2, 3}));
  // Sorted by chapters the needs are 0, 1, 4, 7, 10, so the tab at index 1, which needs 7, stands
  // in place 3. Only the order among siblings changes: a tab keeps its index in Tabs().
  const int expectedPlace[] = {0, 3, 1, 2, 4};
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(Tab(w, i).GetNode().SiblingIndex(), expectedPlace[i]) << "tab " << i;
}

TEST_F(ThemesTest, APinnedListKeepsItsTabsAndTakesOnlyNewOnes) {
  remote.Remote("themes", "1-0,2-1,3-4");
  SettingsWindow& w = Open();
  // The first tab is given as -1, and the two tabs the list does not name as 0.
  EXPECT_EQ(w.GetParts().themeTabs->OpenChapters(), (std::vector<int>{-1, 1, 4, 0, 0}));
  Close(w);
  // A later remote change of tab 3 does not reach this player; a new tab does.
  remote.Remote("themes", "3-6,4-9");
  // A second system reads the list again without a window. Tab 3 is already pinned at 4, so "3-6"
  // is dropped, while tab 4 is new and "4-9" is appended.
  ThemeTabSystem later;
  later.FirstInitialize();
  EXPECT_EQ(RemoteConfigManager::GetLocalString(RemoteKey::themes), "1-0,2-1,3-4,4-9");
}

TEST(ThemeUnlockList, PairsAreReadWholeAndARepeatedTabFallsBackToTheBuiltInList) {
  RemoteEnv env;
  // Expected values are ordered by tab, starting with tab 1, and 0 also stands for a tab the text
  // does not name. In the repeated case tabs 4 and 5 come out as 7 and 10 although the text leaves
  // them out, which shows that the whole text is replaced and not just the repeated pair.
  const std::pair<const char*, std::vector<int>> cases[] = {
      {"1-0,2-1,3-4,4-7,5-10", {-1, 1, 4, 7, 10}},
      {"1-0,x-3,3-4,4", {-1, 0, 4, 0, 0}},       // pairs that are not two numbers are skipped
      {"1-5,2-0,3--2,9-9,0-3", {-1, 0, 0, 0, 0}},  // the first is always open; 0 or less opens; no tab 9 or 0
      {"1-0,2-1,2-5,3-4", {-1, 1, 4, 7, 10}},     // tab 2 twice: the built-in list
      {"", {-1, 0, 0, 0, 0}},
  };
  for (const auto& [text, expected] : cases)
    EXPECT_EQ(ThemeTabSystem::OpenChaptersOf(text, 5), expected) << '"' << text << '"';
  // With no tabs the result is empty; not even the first tab's -1 is added.
  EXPECT_TRUE(ThemeTabSystem::OpenChaptersOf("1-0", 0).empty());
}

class ThemeSliderTest : public ::testing::Test {
 protected:
  // A row of `slides` slides of 240 units, three visible.
  void Build(int slides) {
    root = ui.CreateRoot("Slider");
    engine::Node* viewport = root->CreateChild("Viewport");
    viewport->SetSizeDelta({720, 240});
    content = viewport->CreateChild("Content");
    // Anchors and pivot on the left edge make x 0 at the start and negative as the row moves left,
    // so slide n starts at -240 * n.
    content->SetAnchorMin({0, 0.5f});
    content->SetAnchorMax({0, 0.5f});
    content->SetPivot({0, 0.5f});
    content->SetSizeDelta({240.0f * static_cast<float>(slides), 240});
    for (int i = 0; i < slides; ++i) content->CreateChild("Slide" + std::to_string(i));
    scroll = viewport->AddComponent<engine::ScrollRect>();
    scroll->content = content;
    scroll->horizontal = true;
    scroll->vertical = false;
    prev = root->CreateChild("Prev")->AddComponent<engine::Button>();
    next = root->CreateChild("Next")->AddComponent<engine::Button>();
    slider = root->AddComponent<UI::ThemeSlider>();
    slider->SetTweens(&tweens);
    slider->SetParts({content, scroll, next, prev});
    // Runs one frame, so the tests can read the page limit and the button states right after
    // Build.
    Frame();
  }
  void Frame() {
    tweens.Update(1 / 60.0f, 1 / 60.0f);
    ui.Update(1 / 60.0f);
    ui.EndFrame();
  }
  // Sixty frames are one second, enough for a page movement to end.
  void Settle() {
    for (int i = 0; i < 60; ++i) Frame();
  }
  float X() const { return content->AnchoredPosition().x; }
  // Places the row and calls the change handler directly, so a test can choose the exact resting
  // position without simulating a drag.
  void RestAt(float x) {
    content->SetAnchoredPosition({x, 0});
    slider->OnValueChangedHandler();
  }

  engine::UiSystem ui;
  engine::TweenManager tweens;
  engine::Node* root = nullptr;
  engine::Node* content = nullptr;
  engine::ScrollRect* scroll = nullptr;
  engine::Button* prev = nullptr;
  engine::Button* next = nullptr;
  UI::ThemeSlider* slider = nullptr;
};

TEST_F(ThemeSliderTest, PagesBySlidesAndPreviousFirstReturnsToTheSlidesStart) {
  Build(5);
  // Five slides with three visible leave 5 - 3 = 2 as the last slide that can stand at the left
  // edge.
  EXPECT_EQ(slider->MaxSlidesIndex(), 2);
  EXPECT_FLOAT_EQ(slider->SlideWidth(), 240.0f);
  EXPECT_FALSE(prev->Interactable());
  EXPECT_TRUE(next->Interactable());

  next->OnClick();
  EXPECT_FALSE(next->Interactable()) << "no second page while the row moves";
  EXPECT_FALSE(scroll->Enabled());
  Settle();
  EXPECT_EQ(slider->CurrentSlide(), 1);
  EXPECT_FLOAT_EQ(X(), -240.0f);
  EXPECT_TRUE(scroll->Enabled());
  EXPECT_TRUE(prev->Interactable());

  next->OnClick();
  Settle();
  next->OnClick();  // already on the last page
  Settle();
  EXPECT_EQ(slider->CurrentSlide(), 2);
  EXPECT_FLOAT_EQ(X(), -480.0f);
  EXPECT_FALSE(next->Interactable());

  RestAt(-300);  // 60 units into slide 1
  EXPECT_EQ(slider->CurrentSlide(), 1);
  // At -300 the start of slide 1 lies 60 units back, so the first press goes to -240 and not to
  // slide 0.
  prev->OnClick();
  Settle();
  EXPECT_EQ(slider->CurrentSlide(), 1) << "back to the start of the slide it rests in";
  EXPECT_FLOAT_EQ(X(), -240.0f);

  RestAt(-240);  // exactly on slide 1
  // With the row already at the slide's start there is nothing to return to, so the same button
  // now goes one slide back.
  prev->OnClick();
  Settle();
  EXPECT_EQ(slider->CurrentSlide(), 0);
  EXPECT_FLOAT_EQ(X(), 0.0f);
  EXPECT_FALSE(prev->Interactable());

  RestAt(-5000);  // dragged past the end
  // 5000 / 240 would be slide 20; the index is held to the limit of 2.
  EXPECT_EQ(slider->CurrentSlide(), 2);
}

TEST_F(ThemeSliderTest, FewerSlidesThanFitStayAtTheStartWithNeitherButton) {
  Build(2);
  // 2 - 3 would be -1, so the limit has to stop at 0.
  EXPECT_EQ(slider->MaxSlidesIndex(), 0);
  EXPECT_FALSE(prev->Interactable());
  EXPECT_FALSE(next->Interactable());
  next->OnClick();
  Settle();
  EXPECT_EQ(slider->CurrentSlide(), 0);
  EXPECT_FLOAT_EQ(X(), 0.0f);
}

}  // namespace
