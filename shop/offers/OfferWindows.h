#pragma once
// The special offer (boosters and coins for money), opened by the level flow: its contents are
// revealed as it slides in, and it closes when the store's purchase flow ends, bought or not.
// Bought, the purchase-success window follows and the opener's close action runs when that closes;
// otherwise the close action runs at once.
#include <functional>
#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Label.h"
#include "shell/windows/AnimatedWindows.h"
#include "shell/windows/BaseWindow.h"
#include "shop/offers/BoosterCounts.h"

class AnalyticsController;
class ShopConfig;


class SpecialOfferWindow final : public BaseWindowAnimatedPos {
 public:
  static constexpr const char* WindowName = "SpecialOfferWindow";
  struct Parts {
    engine::Node* products = nullptr;     // the group of product pictures
    engine::Graphic* giftLight = nullptr;  // the glow
    engine::CanvasGroup* priceGroup = nullptr;
    Shop::BoosterSlots boosters;
    Shop::BoosterSlot tickets;
    engine::Button* buyPackButton = nullptr;
    engine::Label* costText = nullptr;
    engine::Vector2 moveTo{0, 227};
    engine::Vector2 defaultPos{68, -175};
  };
  using BaseWindowAnimatedPos::BaseWindowAnimatedPos;
  void SetParts(const Parts& parts) { _parts = parts; }
  const Parts& GetParts() const { return _parts; }

  void Inject(const Windows::DiContainer& container) override;
  void Initialize(std::function<void()> onClose);
  engine::Tween Show() override;
  engine::Tween Hide() override;
  void OnBack() override;
  void OnDestroy() override;
  const std::string& Cost() const { return _cost; }
  bool IsBought() const { return _isBought; }

 private:
  void OnBuy();
  void ResetReveal();

  Parts _parts;
  Shop::StoreManager* _store = nullptr;
  AnalyticsController* _analytics = nullptr;
  const ShopConfig* _config = nullptr;
  std::string _cost;
  bool _isBought = false;
  bool _closing = false;  // a second back while the close plays does nothing
  std::function<void()> _onClose;
  engine::Subscription _purchase, _stop, _buy, _backClick;
};
