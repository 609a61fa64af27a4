// The Achievements tab over the real service and a window manager of its own: items at level 0
// and 3, a rebuild when the records change while shown, the pool's order, snapping on the
// tweens' own clock, and the game-services button's three cases.
#include <gtest/gtest.h>

#include "engine/app/KeyState.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Template.h"
#include "engine/ui/UiSystem.h"
#include "foundation/localization/LocalizationTemplates.h"
#include "remote/server/DbWrapper.h"
#include "rewards/achievements/page/AchievementsPage.h"
#include "sdk/connectivity/IConnectivity.h"
#include "shell/screen/BackButton.h"
#include "shell/screen/Screen.h"
#include "shell/templates/WindowTemplates.h"
#include "shell/windows/WindowLayer.h"
#include "shell/windows/WindowsManager.h"
#include "shop/connectivity/NetworkConnectionChecker.h"
#include "shop/connectivity/NoConnectionWindow.h"
#include "tests/rewards/achievements/AchievementsFixture.h"
#include "tests/support/pictures/TestPictures.h"

namespace achievements_test {
namespace {

// Builds the Achievements page in an interface tree of its own and drives it one frame at a time.
// Build stores the given records as the built-in document, starts the service, then creates the
// window layer, the window manager and last the page that is handed both. After that a test
// changes progress, records, sign-in or connectivity, lets UiFrame pass time, and reads the item
// views. The page and the manager are reached through raw pointers into the tree, which TearDown
// empties before the base fixture takes down the services they were given.
class PageTest : public AchievementsTest {
 protected:
  // The window manager's initialised state and the connection checker are static, so both are set
  // here and reset in TearDown; otherwise one test's state would reach the next. The components
  // are registered before Build hands the registry to the window manager.
  void SetUp() override {
    AchievementsTest::SetUp();
    WindowsManager::ResetInited();
    ShellTemplates::RegisterWindows(registry, tweens);
    Localization::RegisterTemplateComponents(registry);
    NoConnectionWindow::RegisterTemplateComponent(registry, tweens);
    templates = std::make_unique<engine::TemplateLibrary>(ZENDALO_RESOURCES_DIR);
    NetworkConnectionChecker::Configure(&connectivity, nullptr);
  }
  // The order matters: the tweens are killed while the nodes they move still exist, then the tree
  // is cleared, and the base comes last because the page was given pointers to the base's service
  // and analytics.
  void TearDown() override {
    tweens.KillAll();
    page = nullptr;
    ui.Clear();
    WindowsManager::ResetInited();
    NetworkConnectionChecker::Reset();
    AchievementsTest::TearDown();
  }
  // The document has to be written before Start, and the page needs the window manager for
  // SetServices, which fixes the order of the steps. The height applies to the page's own root;
  // the window layer stays at 1080 by 1920.
  AchievementsPage& Build(const std::string& document, float height = 1920) {
    WriteBuiltIn(document);
    Start();
    layer = BuildWindowLayer(*ui.CreateRoot("Windows"), nullptr, 1080, 1920);
    // The members are filled by position, so a member added to Deps needs its value here at the
    // same place.
    WindowsManager::Deps deps{tweens,    screen,   back,    signals,           banner,        container,
                              *templates, registry, nullptr, *layer.mainCanvas, *layer.shadow, [] { return false; },
                              &sceneLoaded};
    wm = layer.root->AddComponent<WindowsManager>(std::move(deps));
    engine::Node* root = ui.CreateRoot("Page");
    root->SetSizeDelta({1080, height});
    root->AddComponent<engine::Canvas>();
    engine::Node* pageRoot = root->CreateChild("AchievementsPage");
    pageRoot->Stretch();
    page = pageRoot->AddComponent<AchievementsPage>(tweens);
    page->SetServices(achievements.get(), &config, wm, analytics.get(), nullptr);
    // One frame lays out the new tree before the page is shown; the frame after ShowFast does the
    // same for what showing has changed.
    UiFrame();
    page->ShowFast();
    UiFrame();
    return *page;
  }
  // Tweens write their values first, so the components' update and the layout of the same frame
  // already see them.
  void UiFrame(float dt = 1 / 60.0f) {
    tweens.Update(dt, dt);
    ui.Update(dt);
    ui.Layout();
    ui.EndFrame();
  }
  // The icon loads have ended, their file work on the workers included.
  bool IconsIdle() {
    // The wait is for the file work alone and lasts at most ten seconds. Icons may still be
    // pending after it, so callers poll this through FramesUntil. EXPECT is used because ASSERT
    // cannot return from a function with a result.
    EXPECT_TRUE(achievements->WaitForIconFileWork(10.0));
    return achievements->PendingIcons() == 0;
  }
  // The keys come in the order of the page's items, so comparing the result checks the order as
  // well as the content.
  std::vector<std::string> Shown() const {
    std::vector<std::string> keys;
    for (const AchieveItemView* item : page->Items()) keys.push_back(item->Record()->Key);
    return keys;
  }
  // A missing key is recorded as a failure and gives null, so ask only for keys that are on the
  // page. A rebuild replaces item views: fetch the item again after one.
  AchieveItemView* ItemOf(const std::string& key) const {
    for (AchieveItemView* item : page->Items())
      if (item->Record()->Key == key) return item;
    ADD_FAILURE() << key;
    return nullptr;
  }

  // Members are destroyed in reverse, so the tree would outlive the tweens, the signals and the
  // window manager's other dependencies declared below it. That is why TearDown clears it by hand.
  engine::UiSystem ui;
  engine::TweenManager tweens;
  engine::SignalBus signals;
  engine::Event<int> sceneLoaded;
  engine::KeyState keys;
  // Built from keys, and screen in turn from back: the three declarations must keep this order.
  BackButton back{keys};
  GlobalSettings::Screen screen{back};
  Ads::NoBannerSwitch banner;
  Windows::DiContainer container;
  engine::ComponentRegistry registry = engine::ComponentRegistry::WithBuiltIns();
  std::unique_ptr<engine::TemplateLibrary> templates;
  WindowLayer layer;
  WindowsManager* wm = nullptr;
  sdk::FakeConnectivity connectivity{true};
  AchievementsPage* page = nullptr;
};

// The three numbers after the first are the level targets, counted from zero: "shop" needs 1, 2
// and 3 purchases, and "flowers" shows its 2, 5 and 9 as 3, 6 and 10.
std::string TwoRecords() {
  return Document(1, {{"shop", Record(1, 0, 1, 2, 1, "ff0000")}, {"flowers", Record(0, 2, 5, 9, 1, "00ff00")}});
}

TEST_F(PageTest, ALevelZeroItemAndAFinishedPurchaseItem) {
  Build(TwoRecords());
  ASSERT_EQ(Shown(), (std::vector<std::string>{"shop", "flowers"}));
  AchieveItemView& flowers = *ItemOf("flowers");
  // At level 0 the picture comes from the configuration, so there is no loaded texture and no load
  // to wait for.
  EXPECT_EQ(flowers.ShownTexture(), config.IconUndefined);
  EXPECT_FALSE(flowers.LoadedTexture());
  EXPECT_TRUE(flowers.Icon()->GetNode().ActiveSelf());
  EXPECT_FALSE(flowers.NotLoadedIcon()->ActiveSelf());
  EXPECT_FALSE(flowers.LevelView()->ActiveSelf());
  EXPECT_EQ(flowers.Subtitle()->Text(), "achievements_sub_title");  // no translation table here
  EXPECT_EQ(flowers.Title()->GetColor().ToColor32(), config.UndefinedColorTitle);
  EXPECT_EQ(flowers.ColorGroupMedium()[0]->GetColor().ToColor32(), config.UndefinedColorMedium);
  EXPECT_EQ(flowers.ColorGroupHeavy()[0]->GetColor().ToColor32(), config.UndefinedColorHeavy);
  const std::string numbers[] = {"3", "6", "10"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(flowers.ProgressViews()[i].SliderText->Text(), numbers[i]);
    EXPECT_FLOAT_EQ(flowers.ProgressViews()[i].Slider->FillAmount(), 0);
  }

  // Three purchases pass the last target of "shop", 2 counted from zero, which makes level 3. The
  // page takes the change in through UpdateView.
  progress.purchases = 3;
  page->UpdateView();
  AchieveItemView& shop = *ItemOf("shop");
  EXPECT_EQ(shop.Subtitle()->Text(), "achievement_iap_sub_title_finished");
  EXPECT_TRUE(shop.LevelView()->ActiveSelf());
  EXPECT_EQ(shop.BadgeText()->Text(), "3");
  // The heavy colour comes from the record's "ff0000", while the title takes the configured
  // default.
  EXPECT_EQ(shop.ColorGroupHeavy()[0]->GetColor().ToColor32(), engine::Color32(255, 0, 0, 255));
  EXPECT_EQ(shop.Title()->GetColor().ToColor32(), config.DefaultColorTitle);
  for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(shop.ProgressViews()[i].Slider->FillAmount(), 1);
  // Its level-3 icon has no file anywhere: the not-loaded picture shows once the load ends.
  ASSERT_TRUE(FramesUntil([&] { return IconsIdle(); }, 200));
  EXPECT_FALSE(shop.Icon()->GetNode().ActiveSelf());
  EXPECT_TRUE(shop.NotLoadedIcon()->ActiveSelf());
}

TEST_F(PageTest, RecordsChangingWhileShownRebuildInOrderAndFreeTheOldTextures) {
  json sea = Record(0, 4, 5, 6);
  sea["lvl1"] = "achievs/sea_1.png";
  Build(Document(1, {{"sea", sea}, {"flowers", Record(0, 2, 5, 9)}}));
  // The picture can arrive this late because "sea" is still at level 0 and shows the configured
  // one; its own is needed from level 1 on.
  server.SetFile("achievs/sea_1.png",
                 test_support::AsText(test_support::EncodePicture(test_support::PictureKind::Png, 3, 3)));
  // Chapter 4 is the first target of "sea", so this brings it to level 1, whose picture lvl1
  // names.
  progress.completedChapters.insert(4);
  page->UpdateView();
  ASSERT_TRUE(FramesUntil([&] { return IconsIdle() && ItemOf("sea")->LoadedTexture(); }, 200));
  // A weak pointer, so that the test does not keep the texture alive itself: it expires once the
  // last owner lets go.
  std::weak_ptr<Server::LoadedTexture> old = ItemOf("sea")->LoadedTexture();
  ASSERT_FALSE(old.expired());
  EXPECT_TRUE(ItemOf("sea")->Icon()->GetNode().ActiveSelf());

  // The server moves "sea" before "flowers" and adds "gems" between: the page follows at once.
  std::string error;
  json newer = sea;
  newer["p1"] = 0;
  newer["lastupdate"] = 2;
  // "flowers" is absent from the new document but stays on the page: a merge adds and replaces
  // records and does not drop the ones it lacks.
  auto fresh = Server::ParseRecord<AchievementsContainer>(
      Document(2, {{"sea", newer}, {"gems", Record(0, 1, 7, 8)}}), error);
  ASSERT_TRUE(fresh) << error;
  // No UpdateView and no frame come between the merge and the checks, so the rebuild has to happen
  // inside this call.
  achievements->Content()->Merge(fresh.get());
  EXPECT_EQ(Shown(), (std::vector<std::string>{"sea", "gems", "flowers"}));
  EXPECT_TRUE(old.expired()) << "the replaced item's texture is freed";
  // Item i sits at sibling i + 2 of the content.
  for (size_t i = 0; i < page->Items().size(); ++i)
    EXPECT_EQ(page->Items()[i]->GetNode().SiblingIndex(), static_cast<int>(i) + 2);
  page->HideFast();
  page->DespawnAchieves();
  EXPECT_TRUE(page->Items().empty());
}

// Twelve items make the list long enough to rest at 400, beyond the range in which it snaps.
TEST_F(PageTest, TheListSnapsInsideTheHeadersRangeOnly) {
  std::vector<std::pair<std::string, json>> list;
  for (int i = 0; i < 12; ++i) list.emplace_back("a" + std::to_string(i), Record(0, i, i + 1, i + 2));
  Build(Document(1, list));
  struct Case {
    float y;
    float rest;
    bool snaps;
    float clip;
  };
  // From 200 the list goes on to 340 with the mask's alpha at 1; from 100 it falls back to 0 with
  // the alpha at 0; 400 is out of the range and stays where it is.
  const Case cases[] = {{200, 340, true, 1}, {100, 0, true, 0}, {400, 400, false, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.y);
    page->Content()->SetAnchoredPosition({0, c.y});
    // The counter runs over the page's whole life, so each case compares with its value before the
    // drag ended.
    const int before = page->SnapStarts();
    page->OnEndDrag();
    EXPECT_EQ(page->SnapStarts() - before, c.snaps ? 1 : 0);
    for (int i = 0; i < 5; ++i) {
      UiFrame();
      page->OnScroll();  // the snap's own moves
    }
    EXPECT_EQ(page->SnapStarts() - before, c.snaps ? 1 : 0) << "a snap is not restarted by its own moves";
    // Five frames have already run, hence the start at 5/60. Fourteen more follow, up to t =
    // 18/60, so the snap must be at rest after 19 frames, about 0.32 seconds.
    for (float t = 5 / 60.0f; t < 0.31f; t += 1 / 60.0f) UiFrame();
    EXPECT_NEAR(page->Content()->AnchoredPosition().y, c.rest, 0.5f);
    // Called by hand so that the mask's alpha belongs to the resting position.
    page->ScrollContent();
    EXPECT_NEAR(page->TopPanelMask()->GetComponent<engine::CanvasGroup>()->Alpha(), c.clip, 0.01f);
  }
  // No snap while the player drags.
  page->OnBeginDrag();
  // The first case snapped from this same height, so here the drag alone holds the snap back.
  page->Content()->SetAnchoredPosition({0, 200});
  const int before = page->SnapStarts();
  page->OnScroll();
  EXPECT_EQ(page->SnapStarts(), before);
}

TEST_F(PageTest, TheGameServicesButtonShowsSignsInOrSaysOffline) {
  Build(TwoRecords());
  // The count is a running total: the presses below bring it to 1, 1, 2 and 2.
  const auto opens = [&] { return EventCount("app_gamecenter_open"); };
  // Signed in: shown at once.
  social.logged = true;
  page->GameCenterButton()->Press();
  EXPECT_EQ(opens(), 1);
  EXPECT_EQ(social.authentications, 0);
  // Online, not signed in: a sign-in that is not silent, then shown; a failed one shows nothing.
  social.logged = false;
  social.signInSucceeds = false;
  page->GameCenterButton()->Press();
  EXPECT_EQ(social.authentications, 1);
  EXPECT_FALSE(social.lastSilent);
  EXPECT_EQ(opens(), 1);
  social.signInSucceeds = true;
  page->GameCenterButton()->Press();
  EXPECT_EQ(opens(), 2);
  // Both sign-in attempts were made online, so even the failed one must not have opened this
  // window.
  EXPECT_FALSE(wm->IsOpened<NoConnectionWindow>());
  // Offline, not signed in: the no-connection window and nothing else.
  social.logged = false;
  connectivity.Set(false);
  page->GameCenterButton()->Press();
  // Still the two from above, one failed and one successful: the offline press attempts no
  // sign-in.
  EXPECT_EQ(social.authentications, 2);
  EXPECT_EQ(opens(), 2);
  EXPECT_TRUE(wm->IsOpened<NoConnectionWindow>());
}

}  // namespace
}  // namespace achievements_test
