#pragma once
// One tile of the shop: a pack's picture, amount, title, extra items, price and notice (how many
// are left, or the time left of a special offer). A tile that can be bought shows its active
// colours and reacts; its purchase button buys through the store. The watch-an-ad tile pays by a
// rewarded video instead and is shown only while videos are on.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/math/Color.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/ui/Button.h"
#include "engine/ui/Component.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Label.h"
#include "shop/store/Product.h"
#include "shop/config/ShopConfig.h"

namespace Shop {
class StoreManager;
}

// A row of item pictures and counts.
struct ProductRewardsView {
  engine::Node* root = nullptr;
  std::vector<engine::Image*> Images;
  std::vector<engine::Label*> CountTexts;
};

class ProductView : public engine::Component {
 public:
  struct Parts {
    engine::Image* bg = nullptr;
    engine::Image* icon = nullptr;
    engine::Label* title = nullptr;
    engine::Label* count = nullptr;
    ProductRewardsView inLineRewards;   // three items
    ProductRewardsView inLinesRewards;  // four items
    engine::Button* button = nullptr;
    engine::Label* priceText = nullptr;
    engine::Node* adIcon = nullptr;
    engine::Node* rewardWaitAnimation = nullptr;
    engine::Node* noticePanel = nullptr;
    engine::Label* noticeText = nullptr;
    engine::Node* container = nullptr;  // the special offer's own container
  };
  static inline const engine::Color ActiveTitleColor{1, 1, 1, 1};
  static inline const engine::Color DeactiveTitleColor{1, 1, 1, 128 / 255.0f};
  static inline const engine::Color ActiveBgColor{1, 195 / 255.0f, 90 / 255.0f, 1};
  static inline const engine::Color DeactiveBgColor{1, 1, 1, 128 / 255.0f};

  void SetParts(const Parts& parts) { _parts = parts; }
  Parts& GetParts() { return _parts; }
  void Setup(Shop::StoreManager* store, const ShopConfig* config, const engine::SpriteLibrary* sprites,
             std::string placement);

  // The notice of a pack: a translation key and what fills its {0} (none: the panel is hidden).
  struct Notice {
    std::string key;
    std::string value;
    bool operator==(const Notice&) const = default;
  };
  static std::optional<Notice> NoticeFor(const Shop::Product& product, bool isBlocked);

  virtual void UpdateView(const Shop::Product& product);
  void UpdateRewardsPanel(const Shop::Product& product);
  void UpdateNoticeMessage(const Shop::Product& product, bool isBlocked);
  void AddClickAction(std::function<void(ProductView&)> action);
  void SetActive(bool active);
  void SetActiveParent(bool active);
  void SetInteractable(bool interactable);
  void SetAnimationLoading(bool active);
  const std::optional<Shop::Product>& Product() const { return _product; }
  bool IsBuyable() const { return _buyable; }
  // The price text shown (the store's, else "$" and the default price).
  std::string PriceText(const Shop::Product& product) const;
  void OnDestroy() override { _click.Unsubscribe(); }

 protected:
  static void SetSpriteOf(engine::Image* image, const engine::Sprite* sprite);
  void ApplyBuyable(bool buyable, engine::Label* amount);

  Parts _parts;
  Shop::StoreManager* _store = nullptr;
  const ShopConfig* _config = nullptr;
  const engine::SpriteLibrary* _sprites = nullptr;
  std::string _placement = "shop";
  std::optional<Shop::Product> _product;
  bool _buyable = false;
  bool _purchaseEnabled = true;  // the purchase button buys through the store
  std::vector<std::function<void(ProductView&)>> _actions;
  engine::Subscription _click;
};

class ProductForRewardedView final : public ProductView {
 public:
  // Whether rewarded videos may be offered (the ad policy's switch and the remote shop switch).
  void SetRewardEnabled(std::function<bool()> enabled) { _rewardEnabled = std::move(enabled); }
  void UpdateView(const Shop::Product& product) override;

 private:
  std::function<bool()> _rewardEnabled;
};
