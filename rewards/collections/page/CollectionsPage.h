#pragma once
// The Cards tab: every collection as a tile with its progress; a tile with a card opens the
// collection's cards and its completion reward, which is granted once the collection is complete.
// The page builds its halves itself under the sliding view of the menu template and slides like
// the other pages. The list snaps between its two rest positions (header shown or folded) and the
// header's look follows the scroll.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScrollSnap.h"
#include "engine/ui/ScrollView.h"
#include "rewards/collections/CollectionManager.h"
#include "rewards/collections/tiles/CollectionTiles.h"
#include "rewards/popup/RewardWindow.h"
#include "shell/menu/SlidingPage.h"
#include "shell/tabs/Badge.h"
#include "shell/windows/DiContainer.h"

class WindowsManager;
class ShopContainer;
class ShopConfig;
class AnalyticsController;

namespace Collections {

class CollectionsPage : public ASlidingPage, public Windows::IInjectable {
 public:
  static constexpr float SnapSpan = 340;
  static constexpr float SnapSeconds = 0.3f;
  static constexpr const char* TitleKey = "cards_page_title";
  static constexpr const char* RewardTitleKey = "cards_page_reward_popup_title";
  static constexpr const char* RewardDescriptionKey = "cards_page_reward_popup_description";

  struct RewardElement {
    engine::Node* _go = nullptr;
    engine::Image* _icon = nullptr;
    engine::Label* _lable = nullptr;
    CurrencyType _shownType = CurrencyType::Coin;  // what the element shows (a card may show as a hint)
    void SetReward(const engine::Sprite* sprite, int count, CurrencyType currencyType);
    void Dispose();
  };

  explicit CollectionsPage(engine::TweenManager& tweens) : ASlidingPage(tweens) {}
  void Inject(const Windows::DiContainer& container) override;
  // Services given directly (tests, and a page made without the scene's container).
  void SetServices(CollectionManager* collections, WindowsManager* windows, ShopContainer* wallet,
                   const ShopConfig* shopConfig, AnalyticsController* analytics, const TileServices& tiles);
  void Start() override;
  void OnDestroy() override;

  engine::Tween Show() override { return Show(Side::Left); }
  engine::Tween Hide() override { return Hide(Side::Left); }
  engine::Tween Show(Side side) override;
  engine::Tween Hide(Side side) override;
  void ShowFast() override;
  void HideFast() override;

  void InitCollections();
  void UpdateView();
  void OpenCardsPage(const std::shared_ptr<CollectionInfo>& collection);
  void OnGetReward(CollectionInfo& collection);
  void OnBackToCollections();
  void OnScroll();
  void OnBeginDrag();
  void OnEndDrag();
  // The snap and the header's look for the content's current position.
  void ScrollContent();

  // ---- for tests and screenshots ----
  const std::vector<CollectionItemView*>& CollectionTiles() const { return _collectionTiles; }
  const std::vector<CardItemView*>& CardTiles() const { return _cardTiles; }
  const std::vector<RewardElement>& RewardElements() const { return _rewardElements; }
  engine::Node* RewardPanel() const { return _rewardPanel; }
  engine::Node* CardsHalf() const { return _cardsPage; }
  engine::Node* CollectionsHalf() const { return _collectionsPage; }
  engine::Node* Content() const { return _content; }
  engine::Button* BackButton() const { return _backButton; }
  engine::Button* FaqButton() const { return _faqButton; }
  engine::Label* CardsPageTitle() const { return _cardsPageTitle; }
  const std::optional<CollectionInfo::RewardMap>& ShownRewards() const { return _rewards; }
  bool Snapping() const { return _snapper.Running(); }
  float SnapTargetY() const { return _snapper.Target(); }
  int SnapStarts() const { return _snapStarts; }

 private:
  void Build();
  void DespawnCollections();
  void DespawnCards();
  void OpenEmptyInfo();
  void OpenTutorial();
  CollectionItemView* SpawnCollectionTile();
  CardItemView* SpawnCardTile();

  CollectionManager* _collectionManager = nullptr;
  WindowsManager* _windowsManager = nullptr;
  ShopContainer* _shopContainer = nullptr;
  const ShopConfig* _shopConfig = nullptr;
  AnalyticsController* _analyticsController = nullptr;
  TileServices _tiles;
  CollectionScriptableObject _config;

  engine::Node* _topPanel = nullptr;
  engine::Label* _cardsPageTitle = nullptr;
  engine::Node* _rewardPanel = nullptr;
  engine::Node* _collectionsPage = nullptr;
  engine::Node* _cardsPage = nullptr;
  engine::Button* _backButton = nullptr;
  engine::Button* _faqButton = nullptr;
  engine::Node* _content = nullptr;
  engine::Node* _cardsGrid = nullptr;
  engine::ScrollRect* _collectionsScrollRect = nullptr;
  engine::StateClip _topPanelClip;
  std::vector<RewardElement> _rewardElements;
  bool _dragging = false;
  std::optional<CollectionInfo::RewardMap> _rewards;
  engine::ScrollSnapper _snapper;
  engine::Tween _snapTween;
  int _snapStarts = 0;

  // Tiles made once and kept (a small pool): spawned ones are active, in spawn order.
  std::vector<CollectionItemView*> _collectionTiles, _freeCollectionTiles;
  std::vector<CardItemView*> _cardTiles, _freeCardTiles;
  engine::SubscriptionBag _subscriptions;
  std::vector<std::unique_ptr<std::vector<RewardWindow::RewardInfo>>> _shownRewardLines;
  bool _built = false;
};

// The badge on the Cards tab: completed collections whose reward waits.
class CollectionBadge : public UI::ABadge, public Windows::IInjectable {
 public:
  void SetCollections(CollectionManager* collections) { _collectionManager = collections; }
  void Inject(const Windows::DiContainer& container) override {
    _collectionManager = container.Resolve<CollectionManager>();
  }
  void SetBadgeNode(engine::Node* node) { SetParts(_openedCountText, node); }
  void SetCountLabel(engine::Label* label) { SetParts(label, _badgeObject); }
  void Start() override;
  void OnDestroy() override { _changed.Unsubscribe(); }
  int GetCount() override;

 private:
  CollectionManager* _collectionManager = nullptr;
  engine::Subscription _changed;
};

}  // namespace Collections
