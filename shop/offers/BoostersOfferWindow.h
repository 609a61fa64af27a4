#pragma once
// The hard-level booster offer: shown on a hard level's continue or restart, it lists the
// boosters of the booster pack, and closing it runs what its opener gave (the continue or the
// restart). Until the pack can be bought here it is a message window whose button goes on.
#include <functional>
#include <string>

#include "engine/ui/Template.h"
#include "shell/windows/MessageWindows.h"

namespace Shop {
class StoreManager;
}

class BoostersOfferWindow : public AToastInfoWindow<BaseWindow> {
 public:
  static constexpr const char* WindowName = "BoostersOfferWindow";
  using AToastInfoWindow::AToastInfoWindow;

  void Inject(const Windows::DiContainer& container) override;

  // `onClose` runs once the player has closed the window (a later call replaces it).
  void Initialize(std::function<void()> onClose);

  // "Undo x2  Hint x2 ..." of the pack's boosters above 0 (empty without the pack's record).
  static std::string BoostersText(const Shop::StoreManager* store);

  // "BoostersOfferWindow": the window's fields and the message window's labels.
  static void RegisterTemplateComponent(engine::ComponentRegistry& registry, engine::TweenManager& tweens);

 private:
  const Shop::StoreManager* _store = nullptr;
};
