// The Chests tab, its windows, the tab's badge and the milestone buttons as the game builds them:
// the shipped templates (the page and the home buttons cut out of the menu's template) over the
// real chest service and wallet, a window manager of their own and frames stepped by hand.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/app/KeyState.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Template.h"
#include "engine/ui/UiSystem.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/localization/LocalizationTemplates.h"
#include "progression/progress/ProgressManager.h"
#include "rewards/chests/ChestLevel.h"
#include "rewards/chests/ChestStars.h"
#include "rewards/chests/ChestViews.h"
#include "rewards/chests/ChestWindows.h"
#include "rewards/chests/ChestsPage.h"
#include "rewards/popup/RewardViews.h"
#include "rewards/popup/RewardWindow.h"
#include "rewards/templates/ChestTemplates.h"
#include "rewards/templates/RewardTemplates.h"
#include "shell/screen/BackButton.h"
#include "shell/screen/Screen.h"
#include "shell/templates/ShellTemplates.h"
#include "shell/windows/WindowLayer.h"
#include "shell/windows/WindowsManager.h"
#include "shop/config/ShopConfig.h"
#include "shop/connectivity/NoConnectionWindow.h"
#include "shop/window/ShopTemplates.h"
#include "shop/window/ShopWindow.h"
#include "tests/rewards/chests/ChestsFixture.h"

namespace chests_test {
namespace {

using engine::Node;
using State = ChestsPage::ChestState;

// A node of the shipped menu template, as a template of its own.
engine::TemplateData MenuPart(bool tablet, const std::vector<std::string>& path) {
  // Phone and tablet have menu templates of their own, so the device decides which folder is read.
  const std::string file =
      std::string(ZENDALO_RESOURCES_DIR) + "/Windows/" + (tablet ? "Tablet" : "Phone") + "/MenuScene.json";
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  nlohmann::json node = nlohmann::json::parse(text.str());
  // Goes down one level per name: {"Pages", "ChestsPage"} first finds Pages among the root's
  // children, then ChestsPage among the children of Pages.
  for (const std::string& name : path) {
    const nlohmann::json* next = nullptr;
    // The search doesn't stop at a hit, so among children of the same name the last one is taken.
    for (const auto& child : node["children"])
      if (child["name"] == name) next = &child;
    EXPECT_NE(next, nullptr) << name;
    // EXPECT records the failure but doesn't leave the function, so this return keeps the null
    // pointer from being read. The caller then gets an empty template.
    if (!next) return {};
    // next points into node's own tree. The json assignment takes its argument by value, so the
    // child is copied in full before the old tree is released.
    node = *next;
  }
  // The last name also names the template, so the path must hold at least one.
  return engine::TemplateData{path.back(), file, node};
}

// Puts the whole window and page stack on top of the chest fixture. A test normally calls OpenPage
// first, then acts through buttons, and calls Settle before it looks at what is shown. The
// pointers wm, menu and page refer to objects held by the nodes of ui; they are null until
// OpenPage and are not to be deleted.
class ChestScreensTest : public ChestsTest {
 protected:
  static constexpr float kDt = 1 / 60.0f;

  // ResetInited is static, so its state would carry over from one test to the next; it is cleared
  // both here and in the destructor. The component types are registered before any template is
  // built, since building looks them up in the registry.
  ChestScreensTest() {
    WindowsManager::ResetInited();
    ShellTemplates::Register(registry, tweens);
    Localization::RegisterTemplateComponents(registry);
    RewardTemplates::Register(registry, tweens);
    ShopTemplates::Register(registry, tweens);
    NoConnectionWindow::RegisterTemplateComponent(registry, tweens);
    ChestTemplates::Register(registry, tweens);
    templates = std::make_unique<engine::TemplateLibrary>(ZENDALO_RESOURCES_DIR);
  }
  ~ChestScreensTest() override {
    // Tweens are ended while the nodes and services they work on still exist; the members are
    // destroyed after this body has run.
    tweens.KillAll();
    WindowsManager::ResetInited();
  }

  // The services, the window manager and the Chests tab's page, shown.
  ChestsPage& OpenPage(bool tablet = false) {
    // Has to come first: the binds below dereference the manager, the wallet and the analytics.
    Start();
    container.Bind(*manager);
    // The same manager is bound a second time under its interface, for those that ask the
    // container for IChestGrants and not for the class.
    container.Bind<IChestGrants>(*manager);
    container.Bind(*wallet);
    container.Bind(*analytics);
    container.Bind(config);
    container.Bind(screen);
    layer = BuildWindowLayer(*ui.CreateRoot("Windows"), nullptr, 1080, 1920);
    WindowsManager::Deps deps{tweens,    screen,   back,    signals,           banner,        container,
                              *templates, registry, nullptr, *layer.mainCanvas, *layer.shadow, [] { return false; }};
    wm = layer.root->AddComponent<WindowsManager>(std::move(deps));
    // The window manager takes the container among its own dependencies, so it can be bound only
    // now that it exists. The drop windows need it in turn and follow.
    container.Bind(*wm);
    drops = std::make_unique<ChestDropWindows>(*wm);
    container.Bind<IDropChestWindows>(*drops);
    ui.SetScreenSize(1080, 1920);
    menu = ui.CreateRoot("Menu");
    menu->AddComponent<engine::Canvas>();
    const engine::TemplateData data = MenuPart(tablet, {"Pages", "ChestsPage"});
    engine::TemplateBuild build(nullptr, registry);
    std::string error;
    Node* node = engine::InstantiateTemplate(data, *menu, build, error);
    EXPECT_NE(node, nullptr) << error;
    page = node ? node->GetComponent<ChestsPage>() : nullptr;
    EXPECT_NE(page, nullptr);
    // The function returns a reference, so there is nothing to return without a page, and a gtest
    // ASSERT can't be used in a function that returns a value. The whole run stops here.
    if (!page) std::abort();
    // Injection comes after every bind above and before the first frame, so the page's components
    // have their services when they are first updated.
    container.InjectHierarchy(*menu);
    Frame();
    page->ShowFast();
    return *page;
  }

  // One frame in a fixed order: input, tweens, components, then layout, so that what a tween moved
  // is laid out in the same frame. The keys are closed last because the back button reads them at
  // the start.
  void Frame(float dt = kDt) {
    back.Tick();
    tweens.Update(dt, dt);
    ui.Update(dt);
    ui.Layout();
    ui.EndFrame();
    keys.EndFrame();
  }
  // Runs one frame in any case, as a tap's effect may begin only there, then goes on until no
  // tween is running. The limit of 10 simulated seconds keeps an endlessly repeating tween from
  // hanging the test. Frames alone don't move the chests' clock; Second and Seconds are for that.
  void Settle() {
    Frame();
    for (float t = 0; t < 10 && tweens.IsAnimating(); t += kDt) Frame();
  }
  // A second of real time with the frames it takes.
  void SecondWithFrames() {
    Second();
    Settle();
  }
  // A failed ASSERT leaves Tap and not the test that called it, so the test runs on with the
  // failure recorded.
  static void Tap(engine::Button* button) {
    ASSERT_NE(button, nullptr);
    button->Press();
  }
  void TapSlot(int slot) { Tap(page->View(slot).GetParts().button); }
  // Collects the states in slot order, so that a test can compare the whole row at once and notice
  // a change in a slot it didn't touch.
  std::vector<State> States() {
    std::vector<State> states;
    for (int i = 0; i < ChestsPage::SlotCount; ++i) states.push_back(page->View(i).State);
    return states;
  }
  // Makes a chest and hands it to the manager. The returned pointer is the one the manager was
  // given, so tests can compare chests by identity and not by content.
  std::shared_ptr<ChestInfo> Held(int seconds, std::vector<ChestInfo::Reward> rewards = {{CurrencyType::Hint, 2}}) {
    auto chest = MakeChest(seconds, std::move(rewards));
    EXPECT_TRUE(manager->TryAddChest(chest));
    return chest;
  }
  // Gives null when there is no manager yet, when no window is in front and when the front window
  // is of another type. One check therefore covers both "is it there" and "is it on top".
  template <class W>
  W* FrontIs() const {
    return wm ? dynamic_cast<W*>(wm->Front()) : nullptr;
  }
  int Coins() const { return wallet->GetCurrencyCount(CurrencyType::Coin); }
  // Sets the balance outright and doesn't add to it, so a test can stand exactly at, above or
  // below a price.
  void SetCoins(int coins) { wallet->SetPrefs(CurrencyType::Coin, coins); }
  // Expected labels are looked up by key like the shown ones, so the tests don't depend on the
  // wording of a translation.
  static std::string Text(const std::string& key) { return Localization::LocalizationManager::TranslateKey(key); }

  engine::UiSystem ui;
  engine::TweenManager tweens;
  engine::SignalBus signals;
  engine::KeyState keys;
  // Members are built in the order they are declared: keys has to stand above back, and back above
  // screen.
  BackButton back{keys};
  GlobalSettings::Screen screen{back};
  Ads::NoBannerSwitch banner;
  ShopConfig config;
  Windows::DiContainer container;
  engine::ComponentRegistry registry = engine::ComponentRegistry::WithBuiltIns();
  std::unique_ptr<engine::TemplateLibrary> templates;
  WindowLayer layer;
  WindowsManager* wm = nullptr;
  std::unique_ptr<ChestDropWindows> drops;
  Node* menu = nullptr;
  ChestsPage* page = nullptr;
};

// The pages are built but not injected or shown, and no services are started, so this checks the
// shipped templates alone: that their parts are wired for every slot on both devices.
TEST_F(ChestScreensTest, TheShippedPageHasSixSlotsOnBothDevices) {
  for (bool tablet : {false, true}) {
    SCOPED_TRACE(tablet ? "tablet" : "phone");
    const engine::TemplateData data = MenuPart(tablet, {"Pages", "ChestsPage"});
    engine::TemplateBuild build(nullptr, registry);
    std::string error;
    Node* node = engine::InstantiateTemplate(data, *ui.CreateRoot("Check"), build, error);
    ASSERT_NE(node, nullptr) << error;
    auto* built = node->GetComponent<ChestsPage>();
    ASSERT_NE(built, nullptr);
    EXPECT_NE(built->GetSettings().tutorialButton, nullptr);
    for (int i = 0; i < ChestsPage::SlotCount; ++i) EXPECT_NE(built->GetSettings().slots[i].indicatorMove, nullptr);
  }
  for (const char* window : {FastOpenChestWindow::WindowName, OpenDropChestWindow::WindowName,
                             BrokenChestWindow::WindowName, ChestsTutorialInfoWindow::WindowName})
    for (bool tablet : {false, true}) EXPECT_NE(templates->Find(window, tablet), nullptr) << window;
}

// Follows one chest through two taps on the same button, whose meaning depends on the state: on a
// locked chest it starts the opening, on an opening one it brings up the window for paying.
TEST_F(ChestScreensTest, ALockedChestStartsOpeningThenOpensNowInTheFastWindow) {
  OpenPage();
  Held(600);
  Settle();
  EXPECT_EQ(States(), (std::vector<State>{State::Locked, State::Empty, State::Empty, State::Empty, State::Empty,
                                          State::Empty}));
  const auto& slot = page->View(0).GetParts();
  EXPECT_EQ(slot.buttonText->Text(), Text(ChestsPage::UnlockKey));
  EXPECT_FALSE(slot.timerText->GetNode().ActiveSelf());
  EXPECT_EQ(slot.lockedChest->AnchoredPosition().y, -50);

  TapSlot(0);
  Settle();
  EXPECT_EQ(page->View(0).State, State::Opening);
  EXPECT_TRUE(manager->GetChestView(0)->Chest->Opening);
  EXPECT_TRUE(slot.timerText->GetNode().ActiveSelf());
  EXPECT_EQ(slot.buttonText->Text(), Text(ChestsPage::OpenNowKey));
  EXPECT_FLOAT_EQ(slot.lockedChest->LocalScale().x, 0.8653846f);
  SecondWithFrames();
  // Started a second ago, one more second gone: 598 s left, shown rounded up.
  EXPECT_EQ(slot.timerText->Text(), "09:58");
  // The bar shows the same two seconds out of 600 as the timer text.
  EXPECT_NEAR(slot.indicatorMove->SizeDelta().x, ChestsPage::ChestView::GetWidthProgress(2.0f / 600), 0.01);

  TapSlot(0);
  Settle();
  auto* fast = FrontIs<FastOpenChestWindow>();
  ASSERT_NE(fast, nullptr);
  EXPECT_EQ(fast->Chest(), manager->GetChestView(0)->Chest);
  // Less than an hour is left, which counts as one begun hour at 100 coins.
  EXPECT_EQ(fast->Cost(), 100);
  EXPECT_EQ(fast->GetParts().costText->Text(), "100");
  EXPECT_FALSE(fast->GetParts().startSecretButton->GetNode().ActiveSelf());
  EXPECT_EQ(EventCount("app_chest_open_now"), 1);
}

// Slots count from 0, so the collected chest is the second of four. The other three must close up
// without changing their order.
TEST_F(ChestScreensTest, CollectingSlotOneOfFourMovesTheLaterChestsDownAndGrantsOnce) {
  OpenPage();
  std::vector<std::shared_ptr<ChestInfo>> chests;
  for (int i = 0; i < 4; ++i) chests.push_back(Held(60, {{CurrencyType::Hint, 2}, {CurrencyType::Coin, 100}}));
  manager->TryOpenChest(chests[1]);
  // One second more than the duration: the end passes on the 60th tick, and the opening is told on
  // the one after it.
  Seconds(61);
  Settle();
  EXPECT_EQ(page->View(1).State, State::Unlocked);
  EXPECT_EQ(page->View(1).GetParts().buttonText->Text(), Text(ChestsPage::OpenKey));
  // Read before the tap, because the grant is made by the collecting itself and not when the popup
  // closes.
  const int hints = wallet->GetCurrencyCount(CurrencyType::Hint);
  const int coins = Coins();

  TapSlot(1);
  Settle();
  EXPECT_EQ(States(), (std::vector<State>{State::Locked, State::Locked, State::Locked, State::Empty, State::Empty,
                                          State::Empty}));
  // Compares pointers, since all four chests have equal contents and a wrong order would otherwise
  // go unseen.
  EXPECT_EQ(manager->GetChestsCopy(), (std::vector<std::shared_ptr<ChestInfo>>{chests[0], chests[2], chests[3]}));
  // The x2 grant doubled both, and the chest's rewards say what was granted.
  EXPECT_EQ(wallet->GetCurrencyCount(CurrencyType::Hint), hints + 4);
  EXPECT_EQ(Coins(), coins + 200);
  EXPECT_EQ(chests[1]->Rewards, (std::vector<ChestInfo::Reward>{{CurrencyType::Hint, 4}, {CurrencyType::Coin, 200}}));
  ASSERT_NE(FrontIs<RewardWindow>(), nullptr);
  EXPECT_EQ(FrontIs<RewardWindow>()->GetParts().multiple->GetParts().title->Text(),
            Text(ChestsPage::RewardTitleKey));
  // The popup only shows: nothing more arrives.
  EXPECT_EQ(wallet->GetCurrencyCount(CurrencyType::Hint), hints + 4);
}

// 100 coins for each begun hour: 59 minutes cost 100, 61 minutes cost 200, and 30 seconds still
// cost a full 100.
TEST_F(ChestScreensTest, OpenNowCostsHoursLeftTimesPriceDelta) {
  struct Case {
    int secondsLeft;
    int cost;
  } cases[] = {{59 * 60, 100}, {61 * 60, 200}, {30, 100}};
  OpenPage();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.secondsLeft);
    auto chest = MakeChest(2 * 3600);
    ASSERT_TRUE(manager->TryAddChest(chest));
    // The start is put back so that the wanted time is left of two hours: for 61 minutes, 3660 -
    // 7200 = -3540, a start 59 minutes ago.
    chest->StartOpening(engine::DateTime::UtcNow().AddSeconds(c.secondsLeft - 2 * 3600));
    auto* fast = wm->OpenWindow<FastOpenChestWindow>();
    ASSERT_NE(fast, nullptr);
    // The window is opened directly and not through a slot, so the test has to hand it the chest
    // itself.
    fast->Initialize(chest);
    EXPECT_EQ(fast->Cost(), c.cost);
    // The window and the chest are both removed, so that the next round begins with a free slot
    // and a window made for its own chest.
    wm->CloseAllFast();
    manager->RemoveChest(chest);
  }
}

// The price is 300 and the wallet holds 299, one coin short. The shop comes to the front while the
// price window stays open beneath it, and the chest keeps its slot.
TEST_F(ChestScreensTest, OpenNowWithTooFewCoinsOpensTheShopAndSpendsNothing) {
  OpenPage();
  auto chest = Held(3 * 3600);
  manager->TryOpenChest(chest);
  TapSlot(0);
  Settle();
  auto* fast = FrontIs<FastOpenChestWindow>();
  ASSERT_NE(fast, nullptr);
  ASSERT_EQ(fast->Cost(), 300);
  SetCoins(299);
  const int hints = wallet->GetCurrencyCount(CurrencyType::Hint);
  Tap(fast->GetParts().openNowButton);
  Settle();
  EXPECT_NE(FrontIs<ShopWindow>(), nullptr);
  EXPECT_EQ(Coins(), 299);
  EXPECT_EQ(wallet->GetCurrencyCount(CurrencyType::Hint), hints);
  EXPECT_TRUE(manager->IsAlreadyAdded(*chest));
  EXPECT_TRUE(wm->IsOpened<FastOpenChestWindow>());
}

// Both taps come before any frame, so the first press has to block the second by itself, without
// waiting for the window to close. One payment leaves 1000 - 300 = 700; two would leave 400.
TEST_F(ChestScreensTest, ADoubleTapOnOpenNowSpendsAndGrantsOnce) {
  OpenPage();
  auto chest = Held(3 * 3600, {{CurrencyType::Shuffle, 1}});
  manager->TryOpenChest(chest);
  TapSlot(0);
  Settle();
  auto* fast = FrontIs<FastOpenChestWindow>();
  ASSERT_NE(fast, nullptr);
  SetCoins(1000);
  const int shuffles = wallet->GetCurrencyCount(CurrencyType::Shuffle);
  Tap(fast->GetParts().openNowButton);
  Tap(fast->GetParts().openNowButton);
  Settle();
  EXPECT_EQ(Coins(), 700);
  // One Shuffle in the chest, doubled by the grant. A second grant would show here even if the
  // coins were right.
  EXPECT_EQ(wallet->GetCurrencyCount(CurrencyType::Shuffle), shuffles + 2);
  EXPECT_FALSE(manager->IsAlreadyAdded(*chest));
  EXPECT_EQ(EventCount("app_chest_open_now_tap"), 1);
  EXPECT_EQ(LastParam("app_chest_open_now_tap", "button"), "open");
  // The window has gone and the popup shows what was granted.
  EXPECT_NE(FrontIs<RewardWindow>(), nullptr);
  EXPECT_EQ(page->View(0).State, State::Empty);
}

// Declining goes through two windows: back on the offer leads to the broken chest, and back on
// that ends the matter and calls back. Each gets back twice with no frame between, and neither the
// callback nor the event may repeat.
TEST_F(ChestScreensTest, ADroppedChestShowsTheBrokenWindowAndCallsBackOnce) {
  OpenPage();
  const int index = manager->ChestIndex();
  int calls = 0;
  auto chest = MakeChest(300);
  drops->OpenDropChestWindow(chest, [&] { ++calls; });
  Settle();
  auto* drop = FrontIs<OpenDropChestWindow>();
  ASSERT_NE(drop, nullptr);
  EXPECT_EQ(drop->GetParts().costText->Text(), "100");
  EXPECT_EQ(EventCount("app_chest_no_place"), 1);
  drop->OnBack();
  drop->OnBack();
  Settle();
  auto* broken = FrontIs<BrokenChestWindow>();
  ASSERT_NE(broken, nullptr);
  // The caller is still waiting: closing the offer isn't the end while the broken chest is on
  // screen.
  EXPECT_EQ(calls, 0);
  broken->OnBack();
  broken->OnBack();
  Settle();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(wm->Depth(), 0u);
  EXPECT_EQ(LastParam("app_chest_no_place_tap", "button"), "drop");
  EXPECT_EQ(EventCount("app_chest_no_place_tap"), 1);
  // A chest that was let go doesn't count, unlike the collected one in the next test.
  EXPECT_EQ(manager->ChestIndex(), index);
}

// Paying for a chest that never had a slot. It moves the chest index on by one, yet no "removed"
// event may come, since nothing leaves the list.
TEST_F(ChestScreensTest, ADropWindowCollectCountsTheChestOnceAndCallsBackAfterThePopup) {
  OpenPage();
  RecordEvents();
  const int index = manager->ChestIndex();
  int calls = 0;
  auto chest = MakeChest(300, {{CurrencyType::Back, 1}});
  drops->OpenDropChestWindow(chest, [&] { ++calls; });
  Settle();
  auto* drop = FrontIs<OpenDropChestWindow>();
  ASSERT_NE(drop, nullptr);
  // Enough for one opening at 100 and not for a second, so exactly 50 must remain.
  SetCoins(150);
  const int backs = wallet->GetCurrencyCount(CurrencyType::Back);
  Tap(drop->GetParts().openNowButton);
  Tap(drop->GetParts().openNowButton);
  Settle();
  EXPECT_EQ(Coins(), 50);
  EXPECT_EQ(wallet->GetCurrencyCount(CurrencyType::Back), backs + 2);
  EXPECT_EQ(manager->ChestIndex(), index + 1);
  EXPECT_EQ(std::count(events.begin(), events.end(), "removed"), 0);
  auto* popup = FrontIs<RewardWindow>();
  ASSERT_NE(popup, nullptr);
  // The callback is held back until the player continues from the popup, so whatever the caller
  // does next can't cover the rewards.
  EXPECT_EQ(calls, 0);
  Tap(popup->GetParts().multiple->Buttons()->GetParts().continueButton);
  Settle();
  EXPECT_EQ(calls, 1);
}

TEST_F(ChestScreensTest, TheHelpWindowShowsItsTextAndReportsEachShowing) {
  OpenPage();
  Tap(page->GetSettings().tutorialButton);
  Settle();
  auto* help = FrontIs<ChestsTutorialInfoWindow>();
  ASSERT_NE(help, nullptr);
  EXPECT_EQ(help->Description()->Text(), Text(ChestsTutorialInfoWindow::DescriptionKey));
  EXPECT_EQ(LastParam("app_tutorial_popup", "placement"), "chest");
  // The button for getting a test chest must not be visible on the page.
  EXPECT_FALSE(page->GetSettings().testGetChestButton->GetNode().ActiveSelf());
}

// The badge is put together by hand from a tab, a dot and a label. It gets its parts before the
// services, and is then checked after ticks and taps.
TEST_F(ChestScreensTest, TheBadgeCountsOpenedChestsFromTheSecondTheyFinish) {
  OpenPage();
  Node* tab = menu->CreateChild("Tab");
  Node* dot = tab->CreateChild("Badge");
  auto* count = dot->AddComponent<engine::Label>();
  auto* badge = tab->AddComponent<ChestBadge>();
  badge->SetParts(count, dot);
  badge->Inject(container);
  Frame();
  EXPECT_FALSE(dot->ActiveSelf());
  auto chest = Held(60);
  manager->TryOpenChest(chest);
  Seconds(60);
  EXPECT_FALSE(dot->ActiveSelf());  // the end passes on this tick; the opening is told on the next
  Second();
  // No frame has run since the tick, so the badge has to react to the manager's event and not to a
  // redraw.
  EXPECT_TRUE(dot->ActiveSelf());
  EXPECT_EQ(count->Text(), "1");
  Settle();
  TapSlot(0);
  // Also checked without a frame: collecting the chest clears the badge during the tap.
  EXPECT_FALSE(dot->ActiveSelf());
}

// A hidden page lets the chest events pass. The manager already holds the chest while the slot
// still says Empty, so showing the page has to read all slots anew, or the chest would stay
// unseen.
TEST_F(ChestScreensTest, APageWhoseCanvasIsOffIgnoresSlotEventsAndRedrawsWhenShown) {
  OpenPage();
  page->HideFast();
  Held(60);
  Settle();
  EXPECT_EQ(page->View(0).State, State::Empty);
  page->Show(Side::Left);
  Frame();
  // The page has been redrawn but is still sliding in, so its offset can be seen; Settle below
  // brings it to exactly 0.
  Frame();
  EXPECT_EQ(page->View(0).State, State::Locked);
  // From the right for the left side, as the tab bar asks it.
  EXPECT_GT(page->GetView().fullView->AnchoredPosition().x, 0);
  Settle();
  EXPECT_EQ(page->GetView().fullView->AnchoredPosition().x, 0);
}

// ---- the milestone buttons ---------------------------------------------------------------------

class MilestoneViewsTest : public ChestScreensTest {
 protected:
  // Builds one home button from the phone's menu and injects it alone. The service it shows must
  // be bound in the container before this call. On failure it returns null, so callers assert on
  // the result.
  template <class V>
  V* HomeButton(const char* name) {
    const engine::TemplateData data = MenuPart(false, {"Pages", "HomePage", "View", name});
    engine::TemplateBuild build(nullptr, registry);
    std::string error;
    Node* node = engine::InstantiateTemplate(data, *menu, build, error);
    EXPECT_NE(node, nullptr) << error;
    V* view = node ? node->GetComponent<V>() : nullptr;
    if (view) view->Inject(container);
    return view;
  }
  // Levels are counted from 0 here: 9 means that the tenth is finished, and -1 that none is.
  int lastFinished = -1;
  // The lambda reads the field at every call, so a test only has to change lastFinished and redraw
  // the view.
  Chests::ChestLevel level{[this] { return lastFinished; }};
  Chests::ChestStars stars;
};

// Tests both sides of the border: at 8, nine levels are done and the chest stays shut; at 9 the
// tenth is done and it opens. Collecting moves the goal to 20.
TEST_F(MilestoneViewsTest, TheLevelChestOpensAtLevelTenOnceAndMovesOnToTwenty) {
  OpenPage();
  level.Initialize();
  int announced = 0;
  level.SetAnnounceLastLevel([&] { ++announced; });
  container.Bind(level);
  auto* view = HomeButton<ChestLevelView>("ChestLevel");
  ASSERT_NE(view, nullptr);
  lastFinished = 8;
  view->UpdateView();
  EXPECT_FALSE(view->GetParts().active->ActiveSelf());
  EXPECT_TRUE(view->GetParts().unactive->ActiveSelf());
  EXPECT_EQ(view->GetParts().levelText->Text(), engine::Format(Text(ChestLevelView::LevelTextKey), 10));
  view->OnClick();  // a stale tap
  // The click handler has to check for itself, because hiding the active part doesn't stop a
  // direct call.
  EXPECT_EQ(level.ChestId().Value(), 0);

  lastFinished = 9;
  view->UpdateView();
  // The second redraw is there for the event count below: the unlock is reported once, not at each
  // update.
  view->UpdateView();
  EXPECT_TRUE(view->GetParts().active->ActiveSelf());
  EXPECT_EQ(EventCount("app_coolbox_unlock"), 1);
  const int hints = wallet->GetCurrencyCount(CurrencyType::Hint);
  Tap(view->GetParts().clickButton);
  Settle();
  EXPECT_EQ(wallet->GetCurrencyCount(CurrencyType::Hint), hints + 2);  // one Hint, x2
  EXPECT_EQ(level.ReachedLevel().Value(), 10);
  EXPECT_EQ(level.GetNeedLevel(), 20);
  EXPECT_EQ(announced, 1);
  EXPECT_EQ(EventCount("app_coolbox_open"), 1);
  EXPECT_NE(FrontIs<RewardWindow>(), nullptr);
  view->UpdateView();
  // The last finished level is still 9, so the same ten levels must not open the chest again now
  // that 20 are needed.
  EXPECT_FALSE(view->GetParts().active->ActiveSelf());
  level.Dispose();
}

// The first chest needs 100 stars and the next 300. At 130 the text stops at 100/100, and opening
// sets the count to 0, so the 30 extra stars aren't carried over.
TEST_F(MilestoneViewsTest, TheStarChestFillsOpensAtItsNeedAndDropsTheOverflow) {
  OpenPage();
  stars.Initialize();
  container.Bind(stars);
  auto* view = HomeButton<ChestStarsView>("ChestStars");
  ASSERT_NE(view, nullptr);
  Frame();
  stars.Stars().Set(40);
  // The view wasn't told to redraw: it follows the star count as it changes.
  EXPECT_EQ(view->GetParts().starCountText->Text(), "40/100");
  EXPECT_FLOAT_EQ(view->GetParts().progressBar->AnchorMax().x, 0.4f);
  EXPECT_FALSE(view->GetParts().clickButton->Interactable());
  stars.Stars().Set(130);
  EXPECT_EQ(view->GetParts().starCountText->Text(), "100/100");
  EXPECT_TRUE(view->GetParts().clickButton->Interactable());
  EXPECT_EQ(EventCount("app_piggybank_unlock"), 1);
  // The first full redraw after filling skips the blink; the next one blinks.
  EXPECT_FALSE(view->GetParts().fadeBlinkingAnimation->IsAnimated());
  view->UpdateView();
  Frame();
  EXPECT_TRUE(view->GetParts().fadeBlinkingAnimation->IsAnimated());

  const int backs = wallet->GetCurrencyCount(CurrencyType::Back);
  Tap(view->GetParts().clickButton);
  Settle();
  EXPECT_EQ(wallet->GetCurrencyCount(CurrencyType::Back), backs + 2);
  EXPECT_EQ(stars.Stars().Value(), 0);
  EXPECT_EQ(view->GetParts().starCountText->Text(), "0/300");
  EXPECT_EQ(EventCount("app_piggybank_open"), 1);
  stars.Dispose();
}

// The stars set off one after another and their arrivals are added up in arrived, so the sum shows
// a star that is missing or reported twice.
TEST_F(MilestoneViewsTest, StarsFlyOneEveryFiftiethOfASecondAndArriveOnce) {
  OpenPage();
  Node* host = menu->CreateChild("Win");
  Node* screenNode = host->CreateChild("Screen");
  auto* flight = screenNode->AddComponent<ChestStarsWinScreen>(tweens);
  ChestStarsWinScreen::Parts parts;
  parts.text = screenNode->CreateChild("Text")->AddComponent<engine::Label>();
  parts.startPoint = screenNode->CreateChild("Start");
  parts.endPoint = screenNode->CreateChild("End");
  parts.endPoint->SetAnchoredPosition({300, 400});
  parts.starTemplate = screenNode->CreateChild("Star")->AddComponent<engine::Image>();
  flight->SetParts(parts);
  flight->SetRandom([] { return 1.0f; });  // every flight 0.6 s
  flight->Initialize(5);
  EXPECT_EQ(parts.text->Text(), "5");
  int arrived = 0;
  flight->MoveStarsTo([&](int n) { arrived += n; }, 3);
  Frame();
  // The flying stars hang on the screen's parent and not on the screen itself, so they are counted
  // there.
  EXPECT_EQ(host->ChildCount(), 4u);  // the screen and three stars
  // Stays within the 0.6 s that a single flight takes, so not even the first star may have landed.
  for (float t = 0; t < 0.6f - 0.02f; t += kDt) Frame();
  EXPECT_EQ(arrived, 0);
  // The third star leaves only a few hundredths of a second after the first, so another 0.2 s is
  // ample for all three.
  for (float t = 0; t < 0.2f; t += kDt) Frame();
  EXPECT_EQ(arrived, 3);
  Frame();
  // The star nodes are gone after the extra frame and the screen is the only child left, so
  // repeated flights don't pile up nodes.
  EXPECT_EQ(host->ChildCount(), 1u);
}

}  // namespace
}  // namespace chests_test
