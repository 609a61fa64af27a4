#pragma once
// The premium offer's window: its design (a window template that comes with the offer) names the
// labels; the window fills in the store's price, the bonus or sale figure, the crossed-out old
// price and the rewards, buys the offer and closes when the store's purchase flow ends, bought or
// not. Other screens also ask whether it is open (a hard-level offer never shows over it).
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Lifetime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "shell/windows/AnimatedWindows.h"
#include "shop/premium/CustomOfferInfo.h"

class AnalyticsController;
namespace Shop {
class StoreManager;
}

namespace Windows::Custom {

class CustomOfferWindow : public BaseWindowAnimatedPos {
 public:
  static constexpr const char* WindowName = "CustomOfferWindow";
  struct Parts {
    engine::Button* buyPackButton = nullptr;
    std::vector<engine::Label*> pricesText;
    engine::Label* saleText = nullptr;             // may be absent
    std::vector<engine::Label*> oldPricesText;     // may be empty
    engine::Node* oldPriceGroup = nullptr;         // hidden with the old prices (optional)
    engine::Label* coinsText = nullptr;
    engine::Label* undoText = nullptr;
    engine::Label* hintText = nullptr;
    engine::Label* shuffleText = nullptr;
  };
  using BaseWindowAnimatedPos::BaseWindowAnimatedPos;
  ~CustomOfferWindow() override;
  void SetParts(const Parts& parts) { _parts = parts; }
  const Parts& GetParts() const { return _parts; }

  void Inject(const Windows::DiContainer& container) override;
  void Initialize(const PremiumOffer::CustomOfferInfo& info, std::function<void()> closeCallback);
  void UpdateView();
  void OnBuyClicked();
  void OnCloseClicked();
  void OnBack() override;
  static void SetSameTexts(const std::vector<engine::Label*>& texts, const std::string& text);

  // The figures as shown: the bonus or sale number ("166"), and the old price in whole dollars
  // (none when the terms give no finite positive price).
  static std::string SaleText(const PremiumOffer::CustomOfferInfo& info);
  static std::optional<double> OldPrice(const PremiumOffer::CustomOfferInfo& info);

 private:
  Parts _parts;
  Shop::StoreManager* _storeManager = nullptr;
  AnalyticsController* _analyticsController = nullptr;
  PremiumOffer::CustomOfferInfo _customOfferInfo;
  std::function<void()> _closeCallback;
  bool _closing = false;
  engine::Subscription _buy, _close, _stopPurchase;
  engine::Lifetime _life;
};

}  // namespace Windows::Custom
