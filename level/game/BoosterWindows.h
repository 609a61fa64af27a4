#pragma once
// The windows that get a booster when the player has none left: a get window per booster (one
// unit for a video or for coins), the pack window (several units for coins, handing over to the
// get window when closed without a purchase) and the eighth-cell window (the hand's eighth cell
// for a video). A window grants units to the wallet and never uses them: the player taps the
// booster again. Services come from the scene's container: the wallet, the level's ads, the
// analytics controller and the level controller.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Lifetime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Label.h"
#include "engine/ui/Template.h"
#include "foundation/types/CurrencyType.h"
#include "level/game/BoosterPacks.h"
#include "remote/analytics/IAnalytics.h"
#include "shell/kit/LoadingAnimation.h"
#include "shell/windows/AnimatedWindows.h"
#include "shop/ads/AdsInterfaces.h"
#include "shop/ads/AdsManager.h"

class AnalyticsController;
class BoosterObserver;
class GameManager;
class IAPPanel;
class IGameAds;
class ItemShopView;
class ShopContainer;
class WindowsManager;

// One unit of one booster, for a rewarded video or for "price_delta" coins.
class AGetBoosterWindow : public BaseWindowAnimatedPos, public Ads::IRewardWaiterControl {
 public:
  struct Parts {
    engine::Button* getButton = nullptr;
    engine::Node* adIcon = nullptr;      // the video mark on the button
    engine::Node* ticketIcon = nullptr;  // the coin mark
    engine::Label* priceText = nullptr;  // the coin price beside the coin mark (optional)
    LoadingAnimation* rewardWaitAnimation = nullptr;
    BoosterObserver* owned = nullptr;  // how many of this booster the player has (optional)
  };
  using BaseWindowAnimatedPos::BaseWindowAnimatedPos;
  ~AGetBoosterWindow() override;
  void SetParts(const Parts& parts) { _parts = parts; }
  const Parts& GetParts() const { return _parts; }

  void Inject(const Windows::DiContainer& container) override;
  void SetCancelRewardWaiting(std::function<void()> cancel) override { _cancelRewardWaiting = std::move(cancel); }

  // The booster's event data from the level controller ("level_id", "chapter", "level", "try",
  // "booster_id"); "action" is added to what the window sends.
  void Initialize(const EventParameters& boosterDataEvent);
  void OnGetClicked();
  void OnBack() override;

  virtual CurrencyType BoosterType() const = 0;
  virtual const char* ShopPlacement() const = 0;
  bool IsRewardButtonsCached() const { return _isRewardButtonsCached; }
  bool IsBought() const { return _isBought; }
  bool IsWaiting() const { return _waiting; }

  // The get window of a booster type, built and cached by the window manager but not shown;
  // null for a type without one.
  static AGetBoosterWindow* Get(WindowsManager& windows, CurrencyType type);

 private:
  void UpdateView();
  void StopWaiting();
  void SendAction(const char* action);
  void Close();

  Parts _parts;
  ShopContainer* _shopContainer = nullptr;
  IGameAds* _ads = nullptr;
  AnalyticsController* _analytics = nullptr;
  std::function<void()> _cancelRewardWaiting;
  EventParameters _boosterDataEvent;
  bool _isRewardButtonsCached = true;
  bool _isBought = false;
  bool _waiting = false;
  bool _closing = false;  // a close waits for the interstitial
  engine::Subscription _click;
  engine::Lifetime _life;
};

class GetBackWindow final : public AGetBoosterWindow {
 public:
  static constexpr const char* WindowName = "GetBackWindow";
  using AGetBoosterWindow::AGetBoosterWindow;
  CurrencyType BoosterType() const override { return CurrencyType::Back; }
  const char* ShopPlacement() const override { return "get_back_window"; }
};

class GetHintWindow final : public AGetBoosterWindow {
 public:
  static constexpr const char* WindowName = "GetHintWindow";
  using AGetBoosterWindow::AGetBoosterWindow;
  CurrencyType BoosterType() const override { return CurrencyType::Hint; }
  const char* ShopPlacement() const override { return "get_hint_window"; }
};

class GetShuffleWindow final : public AGetBoosterWindow {
 public:
  static constexpr const char* WindowName = "GetShuffleWindow";
  using AGetBoosterWindow::AGetBoosterWindow;
  CurrencyType BoosterType() const override { return CurrencyType::Shuffle; }
  const char* ShopPlacement() const override { return "get_shuffle_window"; }
};

// The switch booster's get window (the switch button carries the magnifier's name).
class GetMagnifierWindow final : public AGetBoosterWindow {
 public:
  static constexpr const char* WindowName = "GetMagnifierWindow";
  using AGetBoosterWindow::AGetBoosterWindow;
  CurrencyType BoosterType() const override { return CurrencyType::Switch; }
  const char* ShopPlacement() const override { return "get_magnifier_window"; }
};

// Packs of several units of one booster for coins.
class BuyExtraHintsWindow final : public BaseWindowAnimatedPos {
 public:
  static constexpr const char* WindowName = "BuyExtraHintsWindow";
  using PackInfo = BoosterPacks::PackInfo;
  struct ButtonInfo {
    engine::Node* MainTransform = nullptr;
    engine::Button* Button = nullptr;
    engine::Node* ButtonTransform = nullptr;
    engine::Image* Icon = nullptr;
    engine::Label* BoosterCountText = nullptr;
    engine::Label* PriceText = nullptr;
    engine::Label* SaleText = nullptr;
    engine::Label* OldPriceText = nullptr;
    engine::Node* SaleGo = nullptr;
    engine::Node* OldPriceGo = nullptr;
  };
  struct Parts {
    std::vector<ButtonInfo> buttons;
    ItemShopView* ticketBoard = nullptr;
    std::map<CurrencyType, const engine::Sprite*> icons;
    float yButtonWithOldPricePos = 0;
    float yButtonWithoutOldPricePos = 0;
    IAPPanel* promoPanel = nullptr;  // the shop's promotion panel (optional)
    BoosterObserver* owned = nullptr;  // how many of the window's booster the player has (optional)
  };

  using BaseWindowAnimatedPos::BaseWindowAnimatedPos;
  ~BuyExtraHintsWindow() override;
  void SetParts(Parts parts) { _parts = std::move(parts); }
  const Parts& GetParts() const { return _parts; }
  void Inject(const Windows::DiContainer& container) override;

  // The price lists (BoosterPacks).
  static std::vector<std::optional<PackInfo>> ParsePacks(std::string_view priceParamsStr) {
    return BoosterPacks::ParsePacks(priceParamsStr);
  }
  static std::vector<PackInfo> ReadablePacks(const std::vector<std::optional<PackInfo>>& slots) {
    return BoosterPacks::ReadablePacks(slots);
  }
  static int SalePercent(const PackInfo& pack) { return BoosterPacks::SalePercent(pack); }
  static bool HasSale(const PackInfo& pack) { return BoosterPacks::HasSale(pack); }

  void Initialize(CurrencyType currencyType, std::vector<PackInfo> packInfos, BaseWindow* nextWindow);
  void OnBuyPack(int index);
  void OnBack() override;
  void OnHided() override;

  CurrencyType Type() const { return _currencyType; }
  const std::vector<PackInfo>& Packs() const { return _packs; }
  bool IsBought() const { return _isBought; }

 private:
  void UpdateView();
  void SendAction(std::string_view action, int count);

  Parts _parts;
  std::vector<PackInfo> _packs;
  CurrencyType _currencyType = CurrencyType::Back;
  bool _isBought = false;
  bool _isInjected = false;
  BaseWindow* _nextWindow = nullptr;
  ShopContainer* _shopContainer = nullptr;
  AnalyticsController* _analytics = nullptr;
  GameManager* _gameManager = nullptr;
  const Windows::DiContainer* _container = nullptr;
  std::vector<engine::Subscription> _clicks;
};

// The hand's eighth cell for a rewarded video.
class AdditionalCellWindow final : public BaseWindowAnimatedPos, public Ads::IRewardWaiterControl {
 public:
  static constexpr const char* WindowName = "AdditionalCellWindow";
  struct Parts {
    engine::Button* getButton = nullptr;
    engine::Node* adIcon = nullptr;
    LoadingAnimation* rewardWaitAnimation = nullptr;
  };
  using BaseWindowAnimatedPos::BaseWindowAnimatedPos;
  ~AdditionalCellWindow() override;
  void SetParts(const Parts& parts) { _parts = parts; }
  const Parts& GetParts() const { return _parts; }
  void Inject(const Windows::DiContainer& container) override;
  void SetCancelRewardWaiting(std::function<void()> cancel) override { _cancelRewardWaiting = std::move(cancel); }

  // `onCompleted` switches the cell on once the video has been watched.
  void Initialize(std::function<void()> onCompleted);
  void OnGetClicked();
  void OnBack() override;
  bool IsWatched() const { return _isWatched; }

 private:
  void StopWaiting();
  void Close();

  Parts _parts;
  IGameAds* _ads = nullptr;
  AnalyticsController* _analytics = nullptr;
  GameManager* _gameManager = nullptr;
  std::function<void()> _cancelRewardWaiting;
  std::function<void()> _onCompleted;
  bool _isWatched = false;
  bool _closing = false;
  engine::Subscription _click;
  engine::Lifetime _life;
};

namespace BoosterWindowTemplates {
// The windows' template types: GetBackWindow, GetHintWindow, GetShuffleWindow,
// GetMagnifierWindow {"getButton", "adIcon", "ticketIcon", "priceText", "rewardWaitAnimation"};
// BuyExtraHintsWindow {"buttons": [{"main", "button", "icon", "count", "price", "sale", "oldPrice",
// "saleGo", "oldPriceGo"}], "ticketBoard", "icons": {"Back": sprite, ...}, "yWithOldPrice",
// "yWithoutOldPrice"}; AdditionalCellWindow {"getButton", "adIcon", "rewardWaitAnimation"}; each
// with the sliding window's fields.
void Register(engine::ComponentRegistry& registry, engine::TweenManager& tweens);
}  // namespace BoosterWindowTemplates
