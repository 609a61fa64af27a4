#pragma once
// Out of tries on the memo board: more tries for coins, a new board for a memo ticket or coins,
// or (back) the end of the game. A short wallet never pays in part: it opens the offer pack or
// the shop and waits for the next press.
#include <functional>
#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Template.h"
#include "minigames/hub/MiniGamePrices.h"
#include "shell/windows/AnimatedWindows.h"

class ShopContainer;

class BuyExtraTriesWindow final : public BaseWindowAnimatedPos {
 public:
  static constexpr const char* WindowName = "BuyExtraTriesWindow";
  struct Parts {
    engine::Button* continueBtn = nullptr;
    engine::Label* continuePriceText = nullptr;
    engine::Label* continueText = nullptr;
    engine::Button* restartBtn = nullptr;
    engine::Node* playButtonTickets = nullptr;
    engine::Label* ticketsPlayCountText = nullptr;
    engine::Node* playButtonFreePlay = nullptr;
    engine::Label* freePlayCountText = nullptr;
  };
  using BaseWindowAnimatedPos::BaseWindowAnimatedPos;
  void SetParts(const Parts& parts) { _parts = parts; }
  const Parts& GetParts() const { return _parts; }
  void Inject(const Windows::DiContainer& container) override;
  void SetWallet(ShopContainer* wallet) { _shopContainer = wallet; }

  void Initialize(std::function<void()> onContinue, std::function<void()> onRestart, std::function<void()> onCancel);
  // More tries / a new board; with cancelIfShort a short wallet only waits (no store again).
  void OnContinue(bool cancelIfShort);
  void OnRestart(bool cancelIfShort);
  void OnBack() override;
  void OnHided() override;

  int TriesPrice() const { return _triesPrice; }
  int TicketPrice() const { return _ticketPriceCached; }
  // The offer pack when it has a product, else the shop, over this window; `closed` runs when it
  // closes, with whether something was bought. Tests replace it.
  std::function<void(const std::string& placement, std::function<void(bool bought)> closed)> OpenStore;

  static void RegisterTemplateComponent(engine::ComponentRegistry& registry, engine::TweenManager& tweens);

 private:
  void Refresh();
  void DefaultStore(const std::string& placement, std::function<void(bool)> closed);
  Parts _parts;
  ShopContainer* _shopContainer = nullptr;
  std::function<void()> _onContinue, _onRestart, _onCancel;
  int _triesPrice = 1;
  int _ticketPriceCached = 1;
  MiniGamePrices _price;
  bool _isJustBack = false;
  engine::SubscriptionBag _buttons;
};
