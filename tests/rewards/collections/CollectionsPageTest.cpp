// The Cards tab and the card windows over a window manager of their own, the real collection
// service and a real wallet: tiles, the completion reward, the badge, snapping, and the windows
// a failed gift leaves behind.
#include <gtest/gtest.h>

#include "engine/app/KeyState.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Template.h"
#include "engine/ui/UiSystem.h"
#include "foundation/localization/LocalizationTemplates.h"
#include "remote/server/DbWrapper.h"
#include "rewards/collections/CollectionIcons.h"
#include "rewards/collections/page/CardWindows.h"
#include "rewards/collections/page/CollectionsPage.h"
#include "rewards/popup/RewardWindow.h"
#include "rewards/templates/RewardTemplates.h"
#include "shell/screen/BackButton.h"
#include "shell/screen/Screen.h"
#include "shell/templates/WindowTemplates.h"
#include "shell/windows/MessageWindows.h"
#include "shell/windows/WindowLayer.h"
#include "shell/windows/WindowsManager.h"
#include "shop/config/ShopConfig.h"
#include "shop/wallet/ShopContainer.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteLibrary.h"
#include "rewards/popup/RewardViews.h"
#include "tests/rewards/collections/CollectionsFixture.h"
#include "tests/support/pictures/TestPictures.h"
#include "tests/shop/wallet/WalletFakes.h"

namespace collections_test {
namespace {

using Collections::CollectionsPage;

// Time stands still unless a test moves it with UiFrame or Settle. SetUp only registers the
// templates; Build makes the service, windows and page, so a test prepares remote values, server
// files and extra bindings before calling it.
class PageTest : public CollectionsTest {
 protected:
  void SetUp() override {
    CollectionsTest::SetUp();
    // The inited flag is static and would carry over from one test to the next, so it is reset
    // here and again in TearDown.
    WindowsManager::ResetInited();
    ShellTemplates::RegisterWindows(registry, tweens);
    Localization::RegisterTemplateComponents(registry);
    RewardTemplates::Register(registry, tweens);
    Collections::RegisterCollectionTemplates(registry, tweens);
    templates = std::make_unique<engine::TemplateLibrary>(ZENDALO_RESOURCES_DIR);
  }
  void TearDown() override {
    // Tweens stop first, because they may still be moving nodes that ui.Clear is about to remove.
    tweens.KillAll();
    // The service must let go of layerWindows here: that object was built on wm, a component of
    // the node tree cleared below. The check covers a test that never called Build.
    if (collections) collections->SetWindows(nullptr);
    pageRoot = nullptr;
    page = nullptr;
    ui.Clear();  // the tiles and windows go before the services they show
    WindowsManager::ResetInited();
    CollectionsTest::TearDown();
  }
  // The service over the document, then the window manager, the wallet and the page.
  CollectionsPage& Build(const std::string& document) {
    // The document has to be in the data folder before Start initializes the service.
    WriteBuiltIn(document);
    Start();
    // The wallet is built on the running service, so it can't be made before Start.
    wallet = std::make_unique<ShopContainer>(*collections, chests);
    container.Bind(*wallet);
    container.Bind<IChestGrants>(chests);
    container.Bind(shopConfig);
    container.Bind(screen);
    container.Bind(*collections);
    container.Bind(*analytics);
    layer = BuildWindowLayer(*ui.CreateRoot("Windows"), nullptr, 1080, 1920);
    WindowsManager::Deps deps{tweens,    screen,   back,    signals,           banner,        container,
                              *templates, registry, nullptr, *layer.mainCanvas, *layer.shadow, [] { return false; },
                              &sceneLoaded};
    wm = layer.root->AddComponent<WindowsManager>(std::move(deps));
    // The manager can be bound only now, as it was itself constructed with this container.
    container.Bind(*wm);
    layerWindows = std::make_unique<Collections::CollectionWindows>(*wm, analytics.get());
    container.Bind<Collections::ICardTileActions>(*layerWindows);
    // Replaces the recording windows that Start attached, so toasts and card windows reach the
    // real window stack.
    collections->SetWindows(layerWindows.get());
    engine::Node* root = ui.CreateRoot("Page");
    root->SetSizeDelta({1080, 1920});
    root->AddComponent<engine::Canvas>();
    pageRoot = root->CreateChild("CardsPage");
    pageRoot->Stretch();
    page = pageRoot->AddComponent<CollectionsPage>(tweens);
    Collections::TileServices tiles{collections.get(), nullptr, layerWindows.get(), nullptr};
    page->SetServices(collections.get(), wm, wallet.get(), &shopConfig, analytics.get(), tiles);
    badgeNode = root->CreateChild("Badge");
    // The badge component sits on the root and switches a separate child node, so hiding that node
    // doesn't deactivate the component.
    badge = root->AddComponent<Collections::CollectionBadge>();
    badge->SetCollections(collections.get());
    badge->SetBadgeNode(badgeNode);
    // One frame runs before the page is handed over, so the first update and layout have already
    // happened.
    UiFrame();
    return *page;
  }
  // Tweens move first, so that component updates and the layout pass of the same frame work with
  // the new values.
  void UiFrame(float dt = 1 / 60.0f) {
    tweens.Update(dt, dt);
    ui.Update(dt);
    ui.Layout();
    ui.EndFrame();
  }
  // The first frame is unconditional, which gives work started by an update the chance to create
  // its tween before IsAnimating is asked. The loop gives up after about 10 simulated seconds, or
  // 600 frames, so an endless tween can't hang the test; running into that limit is not reported
  // as a failure.
  void Settle() {
    UiFrame();
    for (float t = 0; t < 10 && tweens.IsAnimating(); t += 1 / 60.0f) UiFrame();
  }
  // An unknown key records a failure and returns null, but the test goes on, so a caller has to
  // check the pointer before relying on it.
  Collections::CollectionItemView* TileOf(const std::string& key) {
    for (auto* tile : page->CollectionTiles())
      if (tile->Collection()->Key == key) return tile;
    ADD_FAILURE() << key;
    return nullptr;
  }

  engine::UiSystem ui;
  engine::TweenManager tweens;
  engine::SignalBus signals;
  engine::Event<int> sceneLoaded;
  engine::KeyState keys;
  BackButton back{keys};
  GlobalSettings::Screen screen{back};
  Ads::NoBannerSwitch banner;
  FakeChests chests;
  ShopConfig shopConfig;
  Windows::DiContainer container;
  engine::ComponentRegistry registry = engine::ComponentRegistry::WithBuiltIns();
  std::unique_ptr<engine::TemplateLibrary> templates;
  WindowLayer layer;
  // This pointer, like page, badge and the node pointers, refers to something owned by the tree in
  // ui and is valid only until ui.Clear in TearDown.
  WindowsManager* wm = nullptr;
  std::unique_ptr<ShopContainer> wallet;
  std::unique_ptr<Collections::CollectionWindows> layerWindows;
  engine::Node* pageRoot = nullptr;
  engine::Node* badgeNode = nullptr;
  CollectionsPage* page = nullptr;
  Collections::CollectionBadge* badge = nullptr;
};

TEST_F(PageTest, AFullCollectionPaysOnceWithTheDoubleAndTheBadgeCountsWaitingOnes) {
  // With this value a coin reward of 3 is worth 3 * 100 = 300, while the hint reward of 2 stays 2.
  env.Remote("reward_delta_other", "100");
  Build(Document(1, {{"a", Collection("a", 0, 9, 1, {{3, 3}, {1, 2}})}, {"b", Collection("b", 1, 9)}}));
  Own("a", 9);
  Own("b", 9);
  // Own changes the counts silently, so the event is raised by hand to make the badge count again.
  collections->OnCollectionsChanged().Invoke();
  EXPECT_EQ(badge->GetCount(), 2);
  EXPECT_TRUE(badgeNode->ActiveSelf());
  const int coins = wallet->GetCurrencyCount(CurrencyType::Coin);
  const int hints = wallet->GetCurrencyCount(CurrencyType::Hint);

  // Opening the cards of a full collection is itself what pays the reward; no further press is
  // needed.
  page->OpenCardsPage(Container().Collections[0]);
  ASSERT_TRUE(page->ShownRewards());
  EXPECT_EQ(page->ShownRewards()->at(0).Count, 300);  // shown as the grant books it before the double
  EXPECT_EQ(page->RewardElements()[0]._lable->Text(), "300");
  EXPECT_EQ(page->RewardElements()[1]._lable->Text(), "2");
  // Both rewards are booked twice: 2 * 300 = 600 coins here, and 2 * 2 = 4 hints below.
  EXPECT_EQ(wallet->GetCurrencyCount(CurrencyType::Coin), coins + 600);
  EXPECT_EQ(wallet->GetCurrencyCount(CurrencyType::Hint), hints + 4);
  EXPECT_TRUE(Container().Find("a")->Rewarded);
  EXPECT_FALSE(page->RewardPanel()->ActiveSelf());
  // Only "b" is still waiting, since "a" is now marked as rewarded.
  EXPECT_EQ(badge->GetCount(), 1);
  EXPECT_EQ(EventCount("app_collection_end"), 1);
  Settle();
  auto* popup = dynamic_cast<RewardWindow*>(wm->Front());
  ASSERT_NE(popup, nullptr);

  // Again: nothing more.
  page->OnBackToCollections();
  page->OpenCardsPage(Container().Collections[0]);
  EXPECT_EQ(wallet->GetCurrencyCount(CurrencyType::Coin), coins + 600);
  EXPECT_FALSE(page->RewardPanel()->ActiveSelf());
  // Reading the cache file back shows that the mark was saved and not just set in memory, and that
  // "b" was left alone.
  auto saved = Server::ReadCache<Collections::CollectionsContainer>(CachePath());
  ASSERT_TRUE(saved);
  EXPECT_TRUE(saved->Find("a")->Rewarded);
  EXPECT_FALSE(saved->Find("b")->Rewarded);
}

TEST_F(PageTest, ACardRewardShowsAsAHintWhenNoCardCanBeDrawn) {
  // Reward id 10 is the card reward. This is the only collection, so its two cards are all that
  // could be drawn.
  Build(Document(1, {{"a", Collection("a", 0, 2, 1, {{10, 1}})}}));
  page->OpenCardsPage(Container().Collections[0]);
  EXPECT_EQ(page->RewardElements()[0]._shownType, CurrencyType::Card);
  // The page is left and opened again so that the reward elements are filled from the new card
  // counts.
  page->OnBackToCollections();
  Own("a", 2);
  page->OpenCardsPage(Container().Collections[0]);
  EXPECT_EQ(page->RewardElements()[0]._shownType, CurrencyType::Hint);
  // Only the type changes: the count of 1 from the document is kept.
  EXPECT_EQ(page->RewardElements()[0]._lable->Text(), "1");
}

TEST_F(PageTest, TilesShowProgressLocksAndCopies) {
  Build(Document(1, {{"a", Collection("a", 0, 9)}, {"b", Collection("b", 1, 9)}}));
  Own("b", 4);
  // The tiles are set up again by hand, because Own doesn't announce its changes.
  page->InitCollections();
  struct Case {
    std::string key;
    std::string text;
    float fill;
    bool lock;
  };
  // The lock depends on owning nothing at all: "a" with 0 of 9 is locked, while "b" with 4 of 9 is
  // open and filled to 4/9, about 0.44.
  for (const Case& c : {Case{"a", "0/9", 0.0f, true}, Case{"b", "4/9", 4.0f / 9, false}}) {
    auto* tile = TileOf(c.key);
    ASSERT_TRUE(tile);
    EXPECT_EQ(tile->ProgressText()->Text(), c.text) << c.key;
    EXPECT_FLOAT_EQ(tile->ProgressFill()->FillAmount(), c.fill) << c.key;
    EXPECT_EQ(tile->LockIcon()->ActiveSelf(), c.lock) << c.key;
  }
  // An empty collection's tap opens the explanation; one with cards opens its cards.
  TileOf("a")->OnClick();
  EXPECT_NE(dynamic_cast<Collections::CollectionEmptyInfoWindow*>(wm->Front()), nullptr);
  TileOf("b")->OnClick();
  EXPECT_TRUE(page->CardsHalf()->ActiveSelf());
  ASSERT_EQ(page->CardTiles().size(), 9u);
  // Copies: "x3" on the card page, "+1" elsewhere, none for a single copy (shown with the picture).
  const auto pictures = [&] {
    // The counter appears together with the picture, so checks on it wait until no icon is pending
    // or loading. The 400 bounds the wait, and the result tells whether loading finished.
    return FramesUntil([&] {
      return collections->Icons()->WaitForFileWork(10) && collections->Icons()->PendingCount() == 0 &&
             collections->Icons()->RunningLoads() == 0;
    }, 400);
  };
  CardOf("b_1").Count = 3;
  // The count was written straight into the card, so the tile has to be told to refresh.
  page->CardTiles()[0]->UpdateView();
  ASSERT_TRUE(pictures());
  EXPECT_TRUE(page->CardTiles()[0]->Counter()->ActiveSelf());
  EXPECT_EQ(page->CardTiles()[0]->CounterText()->Text(), "x3");
  EXPECT_FALSE(page->CardTiles()[1]->Counter()->ActiveSelf());
  engine::Node* holder = ui.CreateRoot("Popup");
  // The place of use chosen here decides the counter's text: the same card with 3 copies reads
  // "x3" on the page and "+1" in this tile.
  auto* popupTile = holder->AddComponent<Collections::CardItemView>(Collections::CardItemView::WhereUsing::RewardWindow);
  Collections::CollectionScriptableObject config;
  popupTile->Setup({collections.get(), nullptr, nullptr, &config});
  popupTile->SetView(collections->GetCardPtr("b_1"));
  ASSERT_TRUE(pictures());
  EXPECT_EQ(popupTile->CounterText()->Text(), "+1");
  // A copy more shows at once.
  collections->AddCard(CardOf("b_1"));
  ASSERT_TRUE(pictures());
  EXPECT_EQ(page->CardTiles()[0]->CounterText()->Text(), "x4");
}

TEST(ScrollSnap, TheNearerRestPositionInsideTheHeadersRange) {
  struct Case {
    float y;
    std::optional<float> target;
  };
  // The rest positions are 0 and 340. Their midpoint, 170, goes to 340, while 100 is nearer to 0.
  // Both ends count as inside the range; beyond it, as at 400 or -10, there is no target and
  // scrolling is left alone.
  const Case cases[] = {{200, 340.0f}, {170, 340.0f}, {100, 0.0f}, {0, 0.0f}, {340, 340.0f}, {400, std::nullopt},
                        {-10, std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(engine::SnapTarget(c.y, 340), c.target) << c.y;
  // The snapper remembers the target it last accepted. Asking for 340 twice starts once, a
  // different target starts again, and Stopped forgets the target, so 0 is accepted a second time.
  engine::ScrollSnapper snapper;
  EXPECT_TRUE(snapper.ShouldStart(340));
  EXPECT_FALSE(snapper.ShouldStart(340));
  EXPECT_TRUE(snapper.ShouldStart(0));
  snapper.Stopped();
  EXPECT_TRUE(snapper.ShouldStart(0));
}

TEST_F(PageTest, ASnapIsNotRestartedByItsOwnMoves) {
  std::vector<std::pair<std::string, ordered_json>> list;
  // Makes eight collections, "a" to "h", with priorities 0 to 7.
  for (char k = 'a'; k < 'i'; ++k) list.emplace_back(std::string(1, k), Collection(std::string(1, k), k - 'a', 9));
  Build(Document(1, list));
  // 200 lies past the midpoint of 170, so the snap heads for 340.
  page->Content()->SetAnchoredPosition({0, 200});
  page->ScrollContent();
  EXPECT_EQ(page->SnapStarts(), 1);
  for (int i = 0; i < 5; ++i) {
    UiFrame();
    page->OnScroll();  // the tween's moves report scroll changes
  }
  EXPECT_EQ(page->SnapStarts(), 1);
  Settle();
  EXPECT_FLOAT_EQ(page->Content()->AnchoredPosition().y, 340);
  // The content already rests on its target, so asking again must not start another snap.
  page->ScrollContent();
  EXPECT_EQ(page->SnapStarts(), 1);
}

TEST_F(PageTest, AfterAFailedGiftTheNextTapOnACardOpensItsWindow) {
  Build(Document(1, {{"a", Collection("a", 0, 9)}}));
  // Sharing is offered only for a card with more than one copy, so the test needs two.
  CardOf("a_1").Count = 2;
  // The scene's windows are up two seconds after it loaded: toasts show from then on.
  sceneLoaded(2);
  // 130 frames of 1/60 s are about 2.17 s, just past the two-second delay.
  for (int i = 0; i < 130; ++i) UiFrame();
  ASSERT_TRUE(WindowsManager::IsInited());
  layerWindows->OpenCard(collections->GetCardPtr("a_1"));
  Settle();
  auto* detail = dynamic_cast<Collections::CardDetailWindow*>(wm->Front());
  ASSERT_NE(detail, nullptr);
  ASSERT_TRUE(detail->GetParts().manyCards->ActiveSelf());
  detail->GetParts().shareButton->Press();
  // The scripted call keeps its callback, so the gift stays unanswered until the test supplies a
  // result.
  ASSERT_EQ(share.shares.size(), 1u);
  // The toast needs the scene's windows to be up.
  share.shares[0].callback(std::nullopt);
  Settle();
  EXPECT_NE(dynamic_cast<ToastInfoWindow*>(wm->Front()), nullptr);
  EXPECT_EQ(wm->Depth(), 1u);  // the toast alone: the detail window left the stack
  // The share event is counted once even though the gift failed.
  EXPECT_EQ(EventCount("app_card_share"), 1);
  // The detail window is gone from the stack; once the toast is closed a tap opens it again.
  while (wm->Front()) {
    // Each window gets a settled animation before the next is looked at, and the loop ends when
    // the stack is empty.
    wm->Front()->OnBack();
    Settle();
  }
  layerWindows->OpenCard(collections->GetCardPtr("a_1"));
  Settle();
  // The window is kept and reused after it leaves the stack, so the pointer taken earlier must
  // match the newly opened one.
  EXPECT_EQ(wm->Front(), detail);
  // Being in front isn't enough for a reused window: its canvas must also have been switched on
  // again.
  EXPECT_TRUE(detail->IsCanvasEnabled());
  // A card owned once shows no share button.
  detail->OnBack();
  Settle();
  CardOf("a_2").Count = 1;
  layerWindows->OpenCard(collections->GetCardPtr("a_2"));
  Settle();
  EXPECT_FALSE(detail->GetParts().manyCards->ActiveSelf());
  EXPECT_TRUE(detail->GetParts().oneCard->ActiveSelf());
}

// The "New card!" popup embeds the card's own tile: on the software renderer the tile's picture
// area shows that card's picture (and not another card's or a generic one).
TEST_F(PageTest, TheNewCardPopupDrawsTheCardsOwnPicture) {
  auto renderer = engine::Renderer::CreateSoftware(1080, 1920);
  ASSERT_NE(renderer, nullptr);
  engine::SpriteLibrary sprites(*renderer);
  container.Bind(sprites);
  // The two colours are far apart, so a picture taken from the wrong card can't pass the check:
  // red differs from green by 190 in the r channel alone, against a tolerance of 12.
  const engine::Color32 green(30, 200, 60, 255), red(220, 30, 40, 255);
  // Both pictures are on the server before Build starts the service. The red one belongs to the
  // other owned card and acts as the decoy.
  server.SetFile("images.images.sea_1.preview.file",
                 test_support::AsText(test_support::EncodePicture(test_support::PictureKind::Png, 8, 8, red)));
  server.SetFile("images.images.sea_2.preview.file",
                 test_support::AsText(test_support::EncodePicture(test_support::PictureKind::Png, 8, 8, green)));
  Build(Document(1, {{"sea", Collection("sea", 0, 3)}}));
  Own("sea", 2);

  RewardWindow* popup = wm->OpenWindow<RewardWindow>();
  ASSERT_NE(popup, nullptr);
  popup->Initialize(CardOf("sea_2"), nullptr, false, "winscreen_new_card");
  Collections::CardItemView* tile = popup->GetParts().collection->CardTile();
  ASSERT_NE(tile, nullptr) << "the popup embeds a card tile";
  // Each try waits for file work and then runs a frame, so that a finished load can reach the
  // tile. The wait ends after 60 tries at most.
  ASSERT_TRUE(FramesUntil(
      [&] {
        collections->Icons()->WaitForFileWork(5.0);
        UiFrame();
        return tile->HasPicture();
      },
      60));
  Settle();
  EXPECT_EQ(tile->Card()->Key, "sea_2");
  EXPECT_TRUE(tile->GetNode().ActiveInHierarchy());
  // The popup's collection view holds both a card tile and a collection tile, and only the card
  // tile may be visible here.
  EXPECT_FALSE(popup->GetParts().collection->CollectionTile()->GetNode().ActiveSelf());

  // Starting from black means that an area left undrawn fails the colour check as well.
  renderer->Clear(engine::Color32(0, 0, 0, 255));
  ui.Render(*renderer);
  const engine::Node& picture = tile->Parts().picture->GetNode();
  ASSERT_TRUE(picture.ActiveInHierarchy());
  const engine::Vector2 centre = picture.TransformPoint(picture.GetRect().center());
  // UI coordinates grow upwards while pixel rows are counted from the top, so y is flipped: a
  // centre at y 1200 is read from row 720.
  const engine::Color32 drawn = renderer->ReadPixel(static_cast<int>(centre.x), static_cast<int>(1920 - centre.y));
  EXPECT_NEAR(drawn.r, green.r, 12);
  EXPECT_NEAR(drawn.g, green.g, 12);
  EXPECT_NEAR(drawn.b, green.b, 12);

  // Continue closes the popup; the tile gives its picture up.
  popup->GetParts().collection->Buttons()->GetParts().continueButton->Press();
  Settle();
  EXPECT_EQ(wm->Depth(), 0u);
  // The tile is still read after its window has closed, so this relies on the window being kept
  // rather than destroyed.
  EXPECT_FALSE(tile->HasPicture());
}

}  // namespace
}  // namespace collections_test
