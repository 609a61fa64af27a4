#pragma once
// The home page's strip of secret-chest cards: the own game's card first, then one card per symbol
// received from a friend that is still valid, in order of arrival. Cards are made on first use and
// reused by position; the strip is rebuilt when the view starts, when the secret chest's state
// changes, when the home page shows and when a card runs out.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Event.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Component.h"
#include "engine/ui/Layout.h"
#include "shell/windows/DiContainer.h"

namespace engine {
struct Sprite;
}
class AnalyticsController;
class HomePage;
class MGSecretButtonsElement;
class MGSecretManager;
class TweenController;
class WindowsManager;

class MGSecretButtonsView final : public engine::Component, public Windows::IInjectable {
 public:
  struct Parts {
    engine::Node* container = nullptr;  // the strip's moving content
    engine::HorizontalLayoutGroup* contentLayoutGroup = nullptr;
    const engine::Sprite* closeIcon = nullptr;  // the size button of a large card
    const engine::Sprite* openIcon = nullptr;   // the size button of a small card
  };
  struct Services {
    MGSecretManager* secret = nullptr;
    TweenController* flow = nullptr;
    HomePage* homePage = nullptr;
    WindowsManager* windows = nullptr;
    AnalyticsController* analytics = nullptr;
  };
  // Makes a card under the container (from the card's template, injected); null when it cannot.
  using CardFactory = std::function<MGSecretButtonsElement*(engine::Node& parent)>;

  explicit MGSecretButtonsView(engine::TweenManager& tweens) : _tweens(tweens) {}
  ~MGSecretButtonsView() override;
  void SetParts(const Parts& parts) { _parts = parts; }
  const Parts& GetParts() const { return _parts; }
  void SetCardFactory(CardFactory factory) { _cardFactory = std::move(factory); }
  void Inject(const Windows::DiContainer& container) override;
  void SetServices(const Services& services);
  void Start() override;
  void OnDestroy() override;

  // The own card, then the friends' cards.
  void UpdateView();
  void CheckMyChest();
  void CheckFriendsChest();

  float Paddings() const { return _parts.contentLayoutGroup ? _parts.contentLayoutGroup->padding.left : 0; }
  engine::Node* Content() const { return _parts.container; }
  const engine::Sprite* CloseIcon() const { return _parts.closeIcon; }
  const engine::Sprite* OpenIcon() const { return _parts.openIcon; }

  MGSecretButtonsElement* MyCard() const { return _myChest; }
  const std::vector<MGSecretButtonsElement*>& FriendCards() const { return _friendsChest; }
  // The cards shown, own first.
  std::vector<MGSecretButtonsElement*> ShownCards() const;

  // Opens the own game in the mini-games window; tests replace it.
  std::function<void()> OpenMyGame;
  // Shows a friend's symbol; tests replace it.
  std::function<void(const engine::Sprite* icon)> OpenSymbol;

 private:
  MGSecretButtonsElement* MakeCard();
  void OnCardOpen(MGSecretButtonsElement& card);
  void OnSizeChangedHandler();
  void OnTimeout();

  engine::TweenManager& _tweens;
  Parts _parts;
  Services _services;
  CardFactory _cardFactory;
  MGSecretButtonsElement* _myChest = nullptr;
  std::vector<MGSecretButtonsElement*> _friendsChest;
  std::vector<engine::Subscription> _cardClicks;
  bool _isUpdatingView = false;
  bool _started = false;
  engine::SubscriptionBag _subscriptions;
};
