/*
 * Fills the purchase-success window with a pack's icon, coins and rewards, and runs the caller's
 * callback when the window goes back.
 */
#include "shop/window/InAppSuccessPack.h"

#include "engine/ui/GradientEffect.h"
#include "foundation/localization/LocalizationManager.h"
#include "shop/wallet/CurrencyExtensions.h"

void InAppSuccessPack::Initialize(const ShopConfig* config, const engine::Sprite* icon, int coins,
                                  const std::vector<Shop::ProductReward>& rewards, std::function<void()> onClose) {
  _onClose = std::move(onClose);
  if (_parts.title) _parts.title->SetText(Localization::LocalizationManager::TranslateKey("shop_purchased_title"));
  if (_parts.icon && icon) _parts.icon->SetSprite(icon);
  if (_parts.coins) _parts.coins->SetText("x" + CurrencyExtensions::ToCurrencyString(coins));
  if (_parts.rewards.root) _parts.rewards.root->SetActive(!rewards.empty());
  // Walks the layout's slots, not the rewards, so slots left from a longer list are hidden: four
  // images and two rewards hide the last two. Rewards beyond the last image are not shown.
  for (size_t i = 0; i < _parts.rewards.Images.size(); ++i) {
    const bool shown = i < rewards.size();
    if (engine::Image* image = _parts.rewards.Images[i]) {
      image->GetNode().SetActive(shown);
      if (shown && config) image->SetSprite(config->GetSprite(rewards[i].id, ShopConfig::SpriteType::COLOR));
      if (auto* gradient = image->GetNode().GetComponent<engine::GradientEffect>())
        gradient->SetEnabled(shown && IsGradient(rewards[i].id));
    }
    if (i < _parts.rewards.CountTexts.size() && _parts.rewards.CountTexts[i])
      _parts.rewards.CountTexts[i]->SetText(shown ? "x" + std::to_string(rewards[i].count) : std::string());
  }
}

bool InAppSuccessPack::IsGradient(CurrencyType type) {
  // Depends on the enum's numeric order: types from Coin to Memo, both included, get no gradient.
  return static_cast<int>(type) < static_cast<int>(CurrencyType::Coin) ||
         static_cast<int>(type) > static_cast<int>(CurrencyType::Memo);
}

void InAppSuccessPack::OnBack() {
  BaseWindow::OnBack();
  if (_onClose) {
    // Emptied before the call, so a callback that re-enters OnBack cannot run twice, and one set
    // by a new Initialize is kept.
    auto close = std::move(_onClose);
    _onClose = nullptr;
    close();
  }
}
