// The tab toolkit, count badges and the recycling list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/UiSystem.h"
#include "shell/tabs/Badge.h"
#include "shell/tabs/ClickableTabs.h"
#include "shell/tabs/DynamicList.h"
#include "shell/tabs/ViewTabs.h"
#include "tests/puzzle/support/LogCapture.h"

namespace {

using engine::Node;
using TabSystemCore::AClickableLockTab;
using TabSystemCore::AClickableTab;

// Writes what happens to it into a shared log: "<name>:init1", "<name>:on", "<name>:off", ...
template <class Base>
class LoggedTab : public Base {
 public:
  // All tabs of a bar share one log, so the order of calls between different tabs can be checked.
  // The log is held by reference and must outlive the tab's last call.
  LoggedTab(std::vector<std::string>& log, std::string name) : _log(log), _name(std::move(name)) {}
  void Initialize(bool active) override {
    // Written before the base call, so that whatever the base sets off appears after its cause in
    // the log.
    _log.push_back(_name + (active ? ":init1" : ":init0"));
    Base::Initialize(active);
  }
  void SetActive(bool active) override {
    _log.push_back(_name + (active ? ":on" : ":off"));
    Base::SetActive(active);
  }
  void OnRepeat() override { _log.push_back(_name + ":repeat"); }

 protected:
  std::vector<std::string>& _log;
  std::string _name;
};

class LockTab : public LoggedTab<AClickableLockTab> {
 public:
  using LoggedTab::LoggedTab;
  // Changing the lock writes to the same log as the clicks, so a test clears the log after
  // SetLocked.
  void SetLockedView(bool locked) override { _log.push_back(_name + (locked ? ":lockview1" : ":lockview0")); }
  void ShowLockedInfo() override { _log.push_back(_name + ":lockinfo"); }
};
using PlainTab = LoggedTab<AClickableTab>;

template <class System, class Tab>
struct Bar {
  engine::UiSystem ui;
  std::vector<std::string> log;
  std::vector<int> changes;
  std::vector<Tab*> tabs;
  std::vector<engine::Button*> buttons;
  System* system;
  engine::Subscription sub;
  // Builds three tabs, each with its button, and then the system over them. The awake index and
  // the subscription are in place before the first Update, which starts the components, so a
  // change of index raised during the start would be recorded as well. Update(0) does this without
  // letting time pass.
  explicit Bar(int awake) {
    Node* root = ui.CreateRoot("bar");
    for (int i = 0; i < 3; ++i) {
      Node* n = root->CreateChild("Tab" + std::to_string(i));
      buttons.push_back(n->AddComponent<engine::Button>());
      tabs.push_back(n->AddComponent<Tab>(log, std::to_string(i)));
      tabs.back()->SetInteractive(buttons.back());
    }
    system = root->AddComponent<System>();
    system->SetTabs({tabs.begin(), tabs.end()});
    system->SetAwakeTabIndex(awake);
    sub = system->OnIndexChange.Subscribe([this](int i) { changes.push_back(i); });
    ui.Update(0);
  }
};

TEST(TabSystemClickable, StartsOnTheAwakeTabAndRepeatsOnASecondClick) {
  Bar<TabSystemCore::TabSystemClickable, PlainTab> bar(1);
  // Every tab is initialised with its own flag and then switched on or off before the next one's
  // turn, including the tabs that start inactive.
  EXPECT_EQ(bar.log, (std::vector<std::string>{"0:init0", "0:off", "1:init1", "1:on", "2:init0", "2:off"}));
  EXPECT_EQ(bar.system->NowTab(), bar.tabs[1]);
  EXPECT_TRUE(bar.tabs[1]->IsActiveTab());
  EXPECT_FALSE(bar.tabs[0]->IsActiveTab());
  bar.log.clear();
  bar.buttons[1]->Press();
  EXPECT_EQ(bar.log, (std::vector<std::string>{"1:repeat"}));
  // After the start and the repeated click there is a single report of index 1.
  EXPECT_EQ(bar.changes, (std::vector<int>{1}));
  bar.log.clear();
  bar.buttons[2]->Press();
  // Between the two calls both tabs are switched on, so code in SetActive must not count on the
  // old tab being off already.
  EXPECT_EQ(bar.log, (std::vector<std::string>{"2:on", "1:off"})) << "the new tab first";
  EXPECT_EQ(bar.changes, (std::vector<int>{1, 2}));
  EXPECT_EQ(bar.system->NowTab(), bar.tabs[2]);
}

TEST(TabSystemClickableLocks, ALockedTabOnlyShowsWhyItIsLocked) {
  Bar<TabSystemCore::TabSystemClickableLocks, LockTab> bar(0);
  bar.tabs[2]->SetLocked(true);
  EXPECT_TRUE(bar.tabs[2]->Locked());
  bar.log.clear();
  bar.buttons[2]->Press();
  EXPECT_EQ(bar.log, (std::vector<std::string>{"2:lockinfo"}));
  // The locked click changes neither the index nor the current tab. The empty list also shows that
  // starting on tab 0 reported nothing here.
  EXPECT_TRUE(bar.changes.empty());
  EXPECT_EQ(bar.system->NowTab(), bar.tabs[0]);
  bar.tabs[2]->SetLocked(false);
  bar.log.clear();
  bar.buttons[2]->Press();
  EXPECT_EQ(bar.log, (std::vector<std::string>{"2:on", "0:off"}));
  EXPECT_EQ(bar.changes, (std::vector<int>{2}));
}

TEST(AClickableTab, AnInputElementOtherThanAButtonIsOnlyReported) {
  engine::UiSystem ui;
  std::vector<std::string> log;
  Node* n = ui.CreateRoot("tab");
  auto* area = n->AddComponent<engine::HitArea>();
  auto* tab = n->AddComponent<PlainTab>(log, "t");
  // Created before SetInteractive, because the warning is written inside that call.
  LogCapture capture;
  tab->SetInteractive(area);
  EXPECT_TRUE(
      capture.Has(DDebug::LogLevel::Warning, "Not implemented _interactive is EventTrigger _trigger"));
}

// A page that leaves a trace only when it is shown or hidden at once: Show and Hide return empty
// sequences and do not touch shown. The using lines are needed because overriding Show() and
// Hide() would otherwise conceal the base's overloads that take arguments, such as the one with a
// side.
class FakePage : public AMonoPageAnimator {
 public:
  explicit FakePage(engine::TweenManager& tweens) : _tweens(tweens) {}
  using AMonoPageAnimator::Hide;
  using AMonoPageAnimator::Show;
  std::string shown;
  void HideFast() override { shown = "hidden"; }
  void ShowFast() override { shown = "shown"; }
  engine::Tween Hide() override { return _tweens.CreateSequence(); }
  engine::Tween Show() override { return _tweens.CreateSequence(); }

 private:
  engine::TweenManager& _tweens;
};

TEST(TabPage, HighlightsWithItsColoursAndShowsItsPageAtStart) {
  engine::UiSystem ui;
  engine::TweenManager tweens;
  Node* n = ui.CreateRoot("tab");
  auto* tint = n->CreateChild("Back")->AddComponent<engine::Image>();
  auto* icon = n->CreateChild("Icon")->AddComponent<engine::Image>();
  Node* badge = n->CreateChild("Badge");
  auto* page = ui.CreateRoot("page")->AddComponent<FakePage>(tweens);
  // Two empty sprites are enough, since the test tells them apart by address.
  engine::Sprite on, off;
  auto* tab = n->AddComponent<TabSystemCore::TabPage>(
      tweens, TabSystemCore::TabPage::Parts{tint, icon, &on, &off, badge, page});
  EXPECT_EQ(tab->PageAnimator(), page);
  tab->Initialize(true);
  EXPECT_EQ(tint->GetColor(), engine::Color32(250, 100, 0, 255).ToColor());
  EXPECT_EQ(icon->GetSprite(), &on);
  EXPECT_EQ(page->shown, "shown");
  tab->SetActive(false);
  EXPECT_EQ(tint->GetColor(), engine::Color32(130, 146, 159, 255).ToColor());
  EXPECT_EQ(icon->GetSprite(), &off);
  EXPECT_EQ(page->shown, "shown") << "only the highlight follows the active flag";
  // Unlike SetActive, Initialize also sets the page, so a tab that starts inactive hides its page
  // without a transition.
  tab->Initialize(false);
  EXPECT_EQ(page->shown, "hidden");
  tab->SetActiveBadge(false);
  EXPECT_FALSE(badge->ActiveSelf());
  // Without a page the show and hide sequences are empty ones.
  auto* bare = n->AddComponent<TabSystemCore::TabPage>(tweens);
  // An active sequence, and not a dead tween, lets a caller treat a tab without a page like any
  // other.
  EXPECT_TRUE(bare->Show().IsActive());
  EXPECT_TRUE(bare->Hide(Side::Left).IsActive());
}

class CountBadge : public UI::ABadge {
 public:
  int count = 0;
  int GetCount() override { return count; }
};

TEST(ABadge, HidesAtZeroAndWritesTheCount) {
  // The badge shows only above zero: -2 is hidden like 0, yet its text is still written. With
  // label false the badge gets no label, so the text keeps its "-" while the dot still follows the
  // count.
  const struct {
    int count;
    bool label;
    bool shown;
    const char* text;
  } cases[] = {{0, true, false, "0"}, {3, true, true, "3"}, {3, false, true, "-"}, {-2, true, false, "-2"}};
  for (const auto& c : cases) {
    // A new UI for each case makes Update(0) the badge's first one, so each count is tested from
    // the start.
    engine::UiSystem ui;
    Node* root = ui.CreateRoot("badge");
    Node* dot = root->CreateChild("Dot");
    auto* text = dot->AddComponent<engine::Label>("-");
    auto* badge = root->AddComponent<CountBadge>();
    badge->count = c.count;
    badge->SetParts(c.label ? text : nullptr, dot);
    ui.Update(0);
    EXPECT_EQ(dot->ActiveSelf(), c.shown) << c.count;
    EXPECT_EQ(text->Text(), c.text) << c.count;
  }
}

// Reports each call as a pair of its own id and the item index. The id stays with the view when
// the list is reordered, so a test can tell which view was moved; shown stays -1 until the first
// call.
class View : public IDinamicItem {
 public:
  explicit View(std::vector<std::pair<int, int>>& told, int id) : _told(told), _id(id) {}
  void OnSetView(int index) override {
    shown = index;
    _told.emplace_back(_id, index);
  }
  int shown = -1;

 private:
  std::vector<std::pair<int, int>>& _told;
  int _id;
};

// Holds the views twice: owned keeps them alive in the order of creation, while views is the list
// that DynamicList reorders. owned[4] therefore still finds the fifth view after it has moved. The
// views refer to told, so a Pool must not be copied or moved.
struct Pool {
  std::vector<std::pair<int, int>> told;  // (view, index)
  std::vector<std::unique_ptr<View>> owned;
  std::vector<View*> views;
  explicit Pool(int n) {
    for (int i = 0; i < n; ++i) {
      owned.push_back(std::make_unique<View>(told, i));
      views.push_back(owned.back().get());
    }
  }
  std::vector<int> Shown() const {
    std::vector<int> out;
    for (View* v : views) out.push_back(v->shown);
    return out;
  }
};

TEST(DynamicList, FiveViewsOverTwentyItems) {
  Pool pool(5);
  DynamicList<View> list(pool.views, 20);
  // Five views over twenty items can start at 20 - 5 = 15 at the latest, so 18 is held to 15. The
  // second argument 0 keeps the size given to the constructor.
  list.Initialize(18, 0);
  EXPECT_EQ(list.StartIndex(), 15);
  EXPECT_EQ(pool.Shown(), (std::vector<int>{15, 16, 17, 18, 19}));
  pool.told.clear();
  // The views already end at item 19, so the step is refused and no view is told anything.
  EXPECT_FALSE(list.FromStartToEnd());
  EXPECT_TRUE(pool.told.empty());
  EXPECT_TRUE(list.FromEndToStart());
  EXPECT_EQ(pool.told, (std::vector<std::pair<int, int>>{{4, 14}})) << "only the moved view is told";
  EXPECT_EQ(pool.Shown(), (std::vector<int>{14, 15, 16, 17, 18}));
  EXPECT_EQ(pool.views.front(), pool.owned[4].get()) << "the caller's list is reordered in place";
  pool.told.clear();
  // The way back: view 4, now first with item 14, goes to the end and takes item 19 again.
  EXPECT_TRUE(list.FromStartToEnd());
  EXPECT_EQ(pool.told, (std::vector<std::pair<int, int>>{{4, 19}}));
  // A negative start is held to 0.
  list.Initialize(-3, 0);
  EXPECT_EQ(list.StartIndex(), 0);
  EXPECT_EQ(pool.Shown(), (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_FALSE(list.FromEndToStart());
}

TEST(DynamicList, AListShorterThanThePoolStartsAtZero) {
  Pool pool(5);
  DynamicList<View> list(pool.views, 20);
  // The second argument replaces the size of 20 by 3. Now 3 - 5 is below zero, so the start is 0
  // although item 2 was asked for and exists.
  list.Initialize(2, 3);
  EXPECT_EQ(list.SizeOfFullList(), 3);
  EXPECT_EQ(list.StartIndex(), 0);
  EXPECT_EQ(pool.Shown(), (std::vector<int>{0, 1, 2, 3, 4})) << "views past the end are told so";
  // The start can only be 0, so there is no room to move in either direction.
  EXPECT_FALSE(list.FromStartToEnd());
  EXPECT_FALSE(list.FromEndToStart());
}

}  // namespace
