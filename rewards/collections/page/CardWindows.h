#pragma once
// The windows of a card and of the collections page: the detail window of an owned card (a gift
// to a friend, or the card a friend asked for), the request window of a card not owned, and the
// two explanation windows. Also the layer through which the collection service and the card
// tiles open them, over the scene's window manager.
#include <functional>
#include <memory>
#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Template.h"
#include "rewards/collections/CollectionManager.h"
#include "rewards/collections/tiles/CollectionTiles.h"
#include "shell/windows/AnimatedWindows.h"
#include "shell/windows/BaseWindow.h"

class WindowsManager;
class AnalyticsController;
namespace engine {
class TweenManager;
}

namespace Collections {

struct CardWindowParts {
  engine::Button* shareButton = nullptr;
  engine::Button* cancelButton = nullptr;
  engine::Label* title = nullptr;
  engine::Node* loading = nullptr;
  engine::Node* cardHolder = nullptr;
  engine::Node* manyCards = nullptr;  // shown with a spare copy (the share button lives here)
  engine::Node* oneCard = nullptr;    // shown otherwise
};

class CardDetailWindow : public BaseWindow {
 public:
  static constexpr const char* WindowName = "CardDetailWindow";
  using BaseWindow::BaseWindow;
  void SetParts(const CardWindowParts& parts) { _parts = parts; }
  const CardWindowParts& GetParts() const { return _parts; }
  void Inject(const Windows::DiContainer& container) override;

  void Initialize(const std::shared_ptr<CardInfo>& cardInfo, std::function<void()> customShare);
  void OnBack() override;
  void OnStartShow() override;

  CardItemView* Tile() const { return _cardItemView; }

 private:
  void OnShare();
  void OnCancel();
  void End(bool success);
  void SetBusy(bool busy);

  CardWindowParts _parts;
  CollectionManager* _collectionManager = nullptr;
  AnalyticsController* _analyticsController = nullptr;
  TileServices _tiles;
  CollectionScriptableObject _config;
  CardItemView* _cardItemView = nullptr;
  std::shared_ptr<CardInfo> _cardInfo;
  std::function<void()> _customShare;
  bool _acted = false;  // a share, a cancel or a back already ran for this opening
  engine::SubscriptionBag _buttons;
  std::unique_ptr<engine::Lifetime> _opening;
};

class AskCardWindow : public BaseWindowAnimatedPos {
 public:
  static constexpr const char* WindowName = "AskCardWindow";
  using BaseWindowAnimatedPos::BaseWindowAnimatedPos;
  void SetParts(const CardWindowParts& parts) { _parts = parts; }
  const CardWindowParts& GetParts() const { return _parts; }
  void Inject(const Windows::DiContainer& container) override;

  void Initialize(const std::shared_ptr<CardInfo>& cardInfo);
  void OnStartShow() override;
  void OnBack() override;
  // The player may share a new request: none waits, the wait is off, or it is over.
  bool CanAsk() const;

 private:
  void OnShare();
  void End(bool success);

  CardWindowParts _parts;
  CollectionManager* _collectionManager = nullptr;
  TileServices _tiles;
  CollectionScriptableObject _config;
  CardItemView* _cardItemView = nullptr;
  std::shared_ptr<CardInfo> _cardInfo;
  bool _acted = false;
  engine::SubscriptionBag _buttons;
  std::unique_ptr<engine::Lifetime> _opening;
};

class CollectionEmptyInfoWindow : public BaseWindowAnimatedPos {
 public:
  static constexpr const char* WindowName = "CollectionEmptyInfoWindow";
  using BaseWindowAnimatedPos::BaseWindowAnimatedPos;
  void OnStartShow() override;
};

class CollectionTutorialInfoWindow : public BaseWindowAnimatedPos {
 public:
  static constexpr const char* WindowName = "CollectionTutorialInfoWindow";
  using BaseWindowAnimatedPos::BaseWindowAnimatedPos;
  void OnStartShow() override;
};

// The collection service's windows and the card tiles' taps, over one scene's window manager.
class CollectionWindows final : public ICollectionWindows, public ICardTileActions {
 public:
  CollectionWindows(WindowsManager& windows, AnalyticsController* analytics) : _windows(windows), _analytics(analytics) {}

  bool IsReady() const override;
  engine::Subscription WhenReady(std::function<void()> action) override;
  void ShowToast(const std::string& descriptionKey, bool literalOk) override;
  void ShowCardPopup(const std::shared_ptr<CardInfo>& card, std::function<void()> onClosed) override;
  void OpenCardDetail(const std::shared_ptr<CardInfo>& card, std::function<void()> customShare) override;
  void OpenCard(const std::shared_ptr<CardInfo>& card) override;

 private:
  WindowsManager& _windows;
  AnalyticsController* _analytics;
};

// The template components of the collections: "CollectionsPage" {"fullView", "duration"},
// "CollectionBadge" {"badge", "count"}, "CardDetailWindow" and "AskCardWindow" {"shareButton",
// "cancelButton", "title", "loading", "cardHolder", "manyCards", "oneCard"}, and the two info windows.
void RegisterCollectionTemplates(engine::ComponentRegistry& registry, engine::TweenManager& tweens);

}  // namespace Collections
