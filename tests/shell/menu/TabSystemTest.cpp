// The main tab bar: its start, the slides and their analytics, clicks during a slide, repeats,
// silent changes, pointer handling of a tab and the bar's own slide.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "engine/ui/EventSystem.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiSystem.h"
#include "shell/menu/TabSystem.h"
#include "shell/windows/DiContainer.h"
#include "tests/remote/analytics/AnalyticsFixture.h"

namespace {

using Lines = std::vector<std::string>;

// A page that logs its calls and takes 0.3 s to show or hide.
class LoggedPage : public AMonoPageAnimator {
 public:
  // Tweens and log are held by reference and belong to the fixture, which gives one log to its
  // pages and tabs, so the order of lines across them can be compared.
  LoggedPage(engine::TweenManager& tweens, Lines& log, std::string name)
      : _tweens(tweens), _log(log), _name(std::move(name)) {}
  // The calls without a side count as Left, so they leave the same log lines as a sided call.
  engine::Tween Show() override { return Show(Side::Left); }
  engine::Tween Hide() override { return Hide(Side::Left); }
  engine::Tween Show(Side side) override { return Step("show", side, true); }
  engine::Tween Hide(Side side) override { return Step("hide", side, false); }
  // The fast calls flip the flag at once and start no tween, which is how the log tells a silent
  // change from a slide.
  void ShowFast() override {
    _log.push_back(_name + " showFast");
    shown = true;
  }
  void HideFast() override {
    _log.push_back(_name + " hideFast");
    shown = false;
  }
  bool shown = false;

 private:
  // Logs the call itself right away, but flips the shown flag and logs "done" only when the 0.3 s
  // interval has run. A line without its "done" therefore means the tween was built but has not
  // reached its end.
  engine::Tween Step(const char* what, Side side, bool show) {
    _log.push_back(_name + " " + what + (side == Side::Left ? "(Left)" : "(Right)"));
    engine::Sequence s = _tweens.CreateSequence();
    s.AppendInterval(0.3f);
    // The word is copied into the callback because the callback runs long after this call has
    // returned.
    s.AppendCallback([this, show, w = std::string(what)] {
      shown = show;
      _log.push_back(_name + " " + w + " done");
    });
    return s;
  }
  engine::TweenManager& _tweens;
  Lines& _log;
  std::string _name;
};

// A clickable tab that logs its look.
class LoggedTab : public AClickableTab {
 public:
  explicit LoggedTab(Lines& log) : _log(log) {}
  IPageAnimator* PageAnimator() const override { return _page; }
  void SetPageAnimator(IPageAnimator* page) override { _page = page; }
  void SetActiveBadge(bool) override {}
  // Both a press and a change of the current tab end up here, so pressedLook holds whichever came
  // last and the log shows each change in order.
  void SetActiveView(bool active) override {
    pressedLook = active;
    _log.push_back(GetNode().Name() + (active ? " look on" : " look off"));
  }
  void SetActiveTab(bool active) override { SetActiveView(active); }
  bool pressedLook = false;

 private:
  Lines& _log;
  IPageAnimator* _page = nullptr;
};

// The position in this list is the tab's index in the bar: Home is 2, where the bar starts, and
// Levels is 3, its neighbour to the right.
const char* const kNames[] = {"Chests", "Cards", "Home", "Levels", "Achievements", "Challenge"};

// Builds a 600 by 800 screen with a bar of six tabs and a page for each, then drives input,
// tweens, UI and analytics by hand in steps of 1/60 s. Nothing moves between calls to Frame except
// what a pointer call or a direct call on the bar does at once.
class TabBarTest : public ::testing::Test {
 protected:
  static constexpr float kDt = 1 / 60.0f;
  TabBarTest() {
    analytics.Start();
    analytics.social.CompleteInit();  // every provider ready: the first session starts
    ui.SetScreenSize(600, 800);
    engine::Node* root = ui.CreateRoot("Menu");
    root->AddComponent<engine::Canvas>()->ApplyScreen(600, 800);
    engine::Node* pages = root->CreateChild("Pages");
    panel = root->CreateChild("Bar");
    // Anchored to both bottom corners with its pivot on the lower edge, the bar spans the width,
    // is 100 high and rests at y 0, the value the slide test expects when it is shown.
    panel->SetAnchors({0, 0}, {1, 0});
    panel->SetPivot({0.5f, 0});
    panel->SetSizeDelta({0, 100});
    // This local list hides the member of the same name: the bar takes base pointers, while the
    // member keeps the logging type for the tests. Hence the this-> below.
    std::vector<ATab*> tabs;
    for (int i = 0; i < 6; ++i) {
      engine::Node* t = panel->CreateChild(kNames[i]);
      // Each tab takes a sixth of the bar's width, so tab 3 runs from 3/6 to 4/6 of it.
      t->SetAnchors({i / 6.0f, 0}, {(i + 1) / 6.0f, 1});
      t->SetSizeDelta({0, 0});
      t->AddComponent<engine::HitArea>();
      auto* tab = t->AddComponent<LoggedTab>(log);
      tab->SetInput(t->AddComponent<engine::EventTrigger>(), nullptr);
      tab->Key = std::string(kNames[i]) + "_key";
      auto* page = pages->CreateChild(kNames[i])->AddComponent<LoggedPage>(tweens, log, kNames[i]);
      tab->SetPageAnimator(page);
      this->tabs.push_back(tab);
      this->pages.push_back(page);
      tabs.push_back(tab);
    }
    bar = root->AddComponent<TabSystem>(tweens);
    // Parts and injected services have to be in place before the first UI update, because that
    // update starts the bar.
    bar->SetParts(panel, tabs);
    container.Bind(*analytics.controller);
    container.Inject(*bar);
    ui.Update(0);  // the bar starts
  }
  // Input goes first, then the tweens it may have started, then the UI, then one analytics frame,
  // so an event sent during a frame can be processed in that same frame.
  void Frame() {
    events.Process();
    tweens.Update(kDt, kDt);
    ui.Update(kDt);
    analytics.RunFrames(1);
  }
  // Runs whole frames until the time is reached: 0.5 s is about 30 frames. Rounding in the float
  // sum can add one, so the tests keep clear of exact slide ends.
  void Run(float seconds) {
    for (float t = 0; t < seconds; t += kDt) Frame();
  }
  // Collects the tab parameter of every tab event the backend has received since the fixture was
  // built. The list is not cleared between clicks, so later checks contain the earlier tabs too.
  Lines TabEvents() {
    Lines out;
    for (const auto& call : analytics.Backend("app_tab_opened"))
      for (const auto& p : call.parameters)
        if (p.name == "tab") out.push_back(std::get<std::string>(p.value));
    return out;
  }
  // Averages two opposite corners and turns the y axis over: corners count upward from the bottom,
  // pointer positions downward from the top. A centre 50 above the bottom becomes pointer y 750.
  engine::Vector2 Centre(int tab) {
    engine::Vector2 c[4];
    tabs[static_cast<size_t>(tab)]->GetNode().GetWorldCorners(c);
    return {(c[0].x + c[2].x) / 2, 800 - (c[0].y + c[2].y) / 2};
  }
  // Press and release are handled inside these calls, so the bar's state can be checked right
  // after a click without running a frame.
  void Click(int tab) {
    events.PointerDown(1, Centre(tab));
    events.PointerUp(1, Centre(tab));
  }

  AnalyticsEnv analytics;
  engine::UiSystem ui;
  // Built from the UI system, so it has to stay declared after it.
  engine::EventSystem events{ui};
  engine::TweenManager tweens;
  Windows::DiContainer container;
  Lines log;
  engine::Node* panel = nullptr;
  std::vector<LoggedTab*> tabs;
  std::vector<LoggedPage*> pages;
  TabSystem* bar = nullptr;
};

TEST_F(TabBarTest, StartsOnHomeWithOnlyItsPageShownAndReportsNothing) {
  EXPECT_EQ(bar->NowTabIndex(), 2);
  EXPECT_EQ(bar->NowTab(), tabs[2]);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(pages[static_cast<size_t>(i)]->shown, i == 2) << kNames[i];
    EXPECT_EQ(tabs[static_cast<size_t>(i)]->IsActiveTab(), i == 2) << kNames[i];
  }
  EXPECT_FALSE(bar->AnimationActive());
  // A few frames pass first, so a report sent late by the start would be seen.
  Run(0.1f);
  EXPECT_TRUE(TabEvents().empty());
  // An unlocked tab has five pointer handlers; the lock test below expects the same number after
  // unlocking and none while locked.
  EXPECT_EQ(tabs[0]->GetNode().GetComponent<engine::EventTrigger>()->Triggers().size(), 5u) << "unlocked";
}

TEST_F(TabBarTest, ATabToTheRightSlidesTheOldPageLeftAndTheNewInFromTheRightAndTheOtherWayBack) {
  log.clear();
  Click(3);
  EXPECT_TRUE(bar->AnimationActive());
  EXPECT_EQ(bar->NowTabIndex(), 3);
  // Hide and show take 0.3 s each, one after the other. At 0.35 s the first is over and the second
  // has just begun.
  Run(0.35f);
  const auto seen = [&](const char* line) { return std::find(log.begin(), log.end(), line) != log.end(); };
  EXPECT_TRUE(seen("Home hide done"));
  EXPECT_FALSE(seen("Levels show done")) << "the new page comes after the old one has gone";
  Click(4);  // during the slide
  // About 0.85 s have now passed since the click, beyond the 0.6 s of the whole slide. The click
  // on tab 4 was dropped rather than queued, or the index would be 4 by now.
  Run(0.5f);
  EXPECT_EQ(bar->NowTabIndex(), 3) << "clicks wait while it slides";
  EXPECT_FALSE(bar->AnimationActive());
  EXPECT_EQ(TabEvents(), (Lines{"Levels_key"}));
  Lines slides;
  for (const std::string& line : log)
    if (line.find("(") != std::string::npos || line.find("done") != std::string::npos) slides.push_back(line);
  // Both tweens are asked for at once, which is why the show line comes before "Home hide done",
  // although the show plays only after the hide.
  EXPECT_EQ(slides, (Lines{"Home hide(Left)", "Levels show(Right)", "Home hide done", "Levels show done"}));
  log.clear();
  Click(0);
  Run(0.7f);
  slides.clear();
  for (const std::string& line : log)
    if (line.find("(") != std::string::npos) slides.push_back(line);
  // Going from index 3 to 0 swaps both sides compared with the move from 2 to 3.
  EXPECT_EQ(slides, (Lines{"Levels hide(Right)", "Chests show(Left)"}));
  EXPECT_EQ(TabEvents(), (Lines{"Levels_key", "Chests_key"}));
  EXPECT_TRUE(pages[0]->shown);
  EXPECT_FALSE(pages[3]->shown);
}

TEST_F(TabBarTest, TheCurrentTabRunsItsPagesRepeatActionAndReportsNothing) {
  Click(2);
  Run(0.1f);
  EXPECT_FALSE(bar->AnimationActive()) << "without a repeat action nothing happens";
  int repeats = 0;
  // Set only after the first click, so the same click is seen both without and with an action.
  pages[2]->InitializeOnRepeatAction([&] { ++repeats; });
  Click(2);
  Run(0.1f);
  EXPECT_EQ(repeats, 1);
  EXPECT_TRUE(TabEvents().empty());
  EXPECT_EQ(bar->NowTabIndex(), 2);
}

TEST_F(TabBarTest, SilentChangesSwitchAtOnceAndEndARunningSlideFirst) {
  log.clear();
  bar->SilentChangeTab(TabBar::Home, false);
  EXPECT_TRUE(log.empty()) << "the current tab, not forced";
  bar->SilentChangeTab(TabBar::Home, true);
  // When forced, the old and the new tab are both Home. Off and hide have to come before on and
  // show, otherwise the tab would end up hidden and unlit.
  EXPECT_EQ(log, (Lines{"Home look off", "Home look on", "Home hideFast", "Home showFast"}));
  EXPECT_TRUE(pages[2]->shown);
  EXPECT_TRUE(tabs[2]->IsActiveTab());

  Click(3);  // Home to Levels, sliding
  Run(0.1f);
  bar->SilentChangeTab(TabBar::Home, false);
  // Longer than a full slide, so a tween that survived the silent change would have had time to
  // bring Levels back.
  Run(1);
  EXPECT_EQ(bar->NowTabIndex(), 2);
  EXPECT_TRUE(pages[2]->shown) << "the slide ended before the change, not over it";
  EXPECT_FALSE(pages[3]->shown);
  EXPECT_TRUE(tabs[2]->IsActiveTab());
  EXPECT_FALSE(tabs[3]->IsActiveTab());
  EXPECT_FALSE(bar->AnimationActive());
  // The one event belongs to the click on Levels, which is reported even though its slide was cut
  // short.
  EXPECT_EQ(TabEvents(), (Lines{"Levels_key"})) << "a silent change reports nothing";
}

TEST_F(TabBarTest, APressDraggedOffTheTabDoesNotClickItUnlessItComesBack) {
  const engine::Vector2 on = Centre(3);
  // Pointer y grows downward, and the bar fills 700 to 800 of the screen's height, so 300 is well
  // clear of it.
  const engine::Vector2 off{on.x, 300};  // above the bar
  events.PointerDown(1, on);
  EXPECT_TRUE(tabs[3]->pressedLook) << "pressed";
  // Leaving the tab takes away the pressed look but keeps the press itself, so coming back with
  // the same pointer can still end in a click.
  events.PointerMove(1, off);
  EXPECT_FALSE(tabs[3]->pressedLook);
  events.PointerUp(1, off);
  Run(0.7f);
  EXPECT_EQ(bar->NowTabIndex(), 2) << "released outside";

  events.PointerDown(1, on);
  events.PointerMove(1, off);
  events.PointerMove(1, on);
  EXPECT_TRUE(tabs[3]->pressedLook) << "back on the tab";
  events.PointerUp(1, on);
  Run(0.7f);
  EXPECT_EQ(bar->NowTabIndex(), 3) << "released over it after coming back";
  EXPECT_EQ(TabEvents(), (Lines{"Levels_key"}));
}

TEST_F(TabBarTest, TheBarHidesAtOnceEvenWhileItSlidesIn) {
  // The 100 is the bar's height set in the fixture, so the hidden position is -133.
  const float hidden = -(33 + 100);
  bar->HidePanelFast();
  EXPECT_EQ(panel->AnchoredPosition().y, hidden);
  bar->ShowPanel();
  Run(0.1f);
  EXPECT_GT(panel->AnchoredPosition().y, hidden);
  bar->HidePanelFast();
  EXPECT_EQ(panel->AnchoredPosition().y, hidden);
  // The panel is given time to move: a slide in that was still alive would carry it away from
  // -133.
  Run(0.3f);
  EXPECT_EQ(panel->AnchoredPosition().y, hidden) << "the slide in was stopped";
  bar->ShowPanelFast();
  EXPECT_EQ(panel->AnchoredPosition().y, 0);
  bar->HidePanel();
  Run(0.1f);
  EXPECT_LT(panel->AnchoredPosition().y, 0);
  EXPECT_GT(panel->AnchoredPosition().y, hidden);
  // With the 0.1 s before it this makes about 0.3 s, by which time the slide out has landed
  // exactly on the hidden value.
  Run(0.2f);
  EXPECT_EQ(panel->AnchoredPosition().y, hidden);
}

TEST_F(TabBarTest, LockedTabsLoseTheirPointerHandlersAndTheNextShowUnlocksThem) {
  auto* trigger = tabs[1]->GetNode().GetComponent<engine::EventTrigger>();
  tabs[1]->SetLocked(true);
  EXPECT_TRUE(trigger->Triggers().empty());
  // With no handlers left the click reaches nothing, so the index stays on Home.
  Click(1);
  Run(0.5f);
  EXPECT_EQ(bar->NowTabIndex(), 2);
  bar->ShowNow();
  Run(0.5f);
  EXPECT_EQ(trigger->Triggers().size(), 5u);
  Click(1);
  // Shorter than the 0.6 s slide, which is enough here because the index changes at the click and
  // not at the end of the slide.
  Run(0.5f);
  EXPECT_EQ(bar->NowTabIndex(), 1);
}

}  // namespace
