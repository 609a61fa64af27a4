#pragma once
// What a bought pack gave: its picture, the coins and the extra items, with one button that
// closes the window and runs the action it was opened with.
#include <functional>
#include <string>
#include <vector>

#include "engine/render/SpriteLibrary.h"
#include "engine/ui/Label.h"
#include "shell/windows/BaseWindow.h"
#include "shop/store/Product.h"
#include "shop/config/ShopConfig.h"
#include "shop/window/ProductView.h"

class InAppSuccessPack final : public BaseWindow {
 public:
  static constexpr const char* WindowName = "InAppSuccessPack";
  struct Parts {
    engine::Label* title = nullptr;
    engine::Image* icon = nullptr;
    engine::Label* coins = nullptr;
    ProductRewardsView rewards;
  };
  using BaseWindow::BaseWindow;
  void SetParts(const Parts& parts) { _parts = parts; }
  const Parts& GetParts() const { return _parts; }

  void Initialize(const ShopConfig* config, const engine::Sprite* icon, int coins,
                  const std::vector<Shop::ProductReward>& rewards, std::function<void()> onClose);
  void OnBack() override;
  // Items drawn with the icon's colour gradient: the boosters, the doubling ticket, chests and
  // cards; coins and the mini-game tickets keep their plain picture.
  static bool IsGradient(CurrencyType type);

 private:
  Parts _parts;
  std::function<void()> _onClose;
};
