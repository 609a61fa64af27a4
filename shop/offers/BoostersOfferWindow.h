#pragma once
// The hard-level booster offer: the booster pack (the dificult_lvl_ record) for money, shown on a
// hard level's continue or restart. It closes when the store's purchase flow ends, bought or not;
// bought, InAppSuccessBoostersOffer shows what came and the opener's close action runs when that
// closes; otherwise (or closed without buying) the close action runs at once.
#include <functional>
#include <string>

#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Template.h"
#include "shell/windows/BaseWindow.h"
#include "shop/offers/BoosterCounts.h"

class AnalyticsController;

class BoostersOfferWindow final : public BaseWindow {
 public:
  static constexpr const char* WindowName = "BoostersOfferWindow";
  struct Parts {
    Shop::BoosterSlots boosters;
    engine::Button* buyPackButton = nullptr;
    engine::Label* costText = nullptr;
  };
  using BaseWindow::BaseWindow;
  void SetParts(const Parts& parts) { _parts = parts; }
  const Parts& GetParts() const { return _parts; }

  void Inject(const Windows::DiContainer& container) override;
  void Initialize(std::function<void()> onClose);
  void OnBack() override;
  void OnDestroy() override;
  const std::string& Cost() const { return _cost; }

  // "BoostersOfferWindow" and "InAppSuccessBoostersOffer": the window fields and the booster slots.
  static void RegisterTemplateComponent(engine::ComponentRegistry& registry, engine::TweenManager& tweens);

 private:
  void OnBuy();

  Parts _parts;
  Shop::StoreManager* _store = nullptr;
  AnalyticsController* _analytics = nullptr;
  std::string _cost;
  bool _isBought = false;
  bool _closing = false;  // a second back while the close plays does nothing
  std::function<void()> _onClose;
  engine::Subscription _purchase, _stop, _buy, _backClick;
};

class InAppSuccessBoostersOffer final : public BaseWindow {
 public:
  static constexpr const char* WindowName = "InAppSuccessBoostersOffer";
  struct Parts {
    Shop::BoosterSlots boosters;
  };
  using BaseWindow::BaseWindow;
  void SetParts(const Parts& parts) { _parts = parts; }
  const Parts& GetParts() const { return _parts; }

  void Initialize(const Shop::OfferProduct& offerProduct, std::function<void()> onClose);
  void OnBack() override;

 private:
  Parts _parts;
  std::function<void()> _onClose;
};
