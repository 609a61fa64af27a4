#pragma once
// The row of mini-game buttons the win window (and later the reward and home screens) shows, its
// starter and its help bubble. The row shows once the level numbered by mgame_icons (on the menu
// mgame_icons_homescreen) is completed; a button stays locked until the level of its game's
// mgame_*_show key is completed. A tap on an unlocked button runs the starter's action and opens
// that mini game over the screen it is on.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Component.h"
#include "engine/ui/Label.h"
#include "engine/math/Color.h"
#include "engine/ui/Template.h"
#include "minigames/hub/MiniGameType.h"
#include "minigames/hub/MiniGamesHelpTweener.h"
#include "remote/config/RemoteKey.h"
#include "shell/menu/HomeRowViews.h"
#include "shell/windows/DiContainer.h"

class ProgressManager;
class ShopContainer;
class WindowsManager;
class TweenController;

class MiniGamesButtonsView final : public engine::Component, public IRefreshableView, public Windows::IInjectable {
 public:
  struct GameButton {
    MiniGameType type = MiniGameType::Empty;
    engine::Button* button = nullptr;
    engine::Node* lock = nullptr;  // shown while the game is locked
    engine::Node* icon = nullptr;  // what pulses (the button when none)
    engine::Label* title = nullptr;
    engine::Label* counter = nullptr;  // the ticket count; its parent is the badge
    engine::Color activeTitleColor = engine::Color::White();
    engine::Color deactiveTitleColor{0.6f, 0.6f, 0.65f, 1};
  };
  static constexpr const char* LastAnimatedKey = "mg_anim_last_game";

  explicit MiniGamesButtonsView(engine::TweenManager& tweens) : _tweens(tweens) {}
  ~MiniGamesButtonsView() override;
  void SetButtons(std::vector<GameButton> buttons);
  const std::vector<GameButton>& Buttons() const { return _buttons; }
  void Inject(const Windows::DiContainer& container) override;
  void SetProgress(ProgressManager* progress) { _progress = progress; }
  void SetWallet(ShopContainer* wallet);
  // The menu reads mgame_icons_homescreen; the win and reward screens mgame_icons.
  void SetHomeScreen(bool home) { _homeScreen = home; }

  // Shown once the row's level is completed; every button's lock, title colour and ticket badge.
  void UpdateView() override;
  // At once transparent and taking no taps (the reward popup, before it decides).
  void CloseFast();
  // On every mg_animation_interval-th finished level, a pulse of one unlocked button (the one of
  // mg_animation_for, else the next after the last pulsed in unlock order); an empty tween otherwise.
  engine::Tween PlayAnimation();
  // A pulse of that game's button, stored as the last pulsed.
  engine::Tween PlayAnimation(MiniGameType game);
  bool IsShown() const { return _shown; }
  bool IsUnlocked(MiniGameType game) const;
  bool IsBlocked(MiniGameType game) const { return !IsUnlocked(game); }
  // The buttons by ascending unlock level (equal levels in row order).
  const std::vector<MiniGameType>& SortedGames() const { return _sorted; }
  // "99+" from 100 on.
  static std::string CounterText(int count);

  // The remote key of a game's unlock level (its 1-based number).
  static RemoteKey ShowKey(MiniGameType game);
  // A tap on an unlocked button, and on a locked one.
  engine::Event<MiniGameType> Clicked;
  engine::Event<MiniGameType> LockedClicked;

 private:
  bool Completed(int oneBasedLevel) const;
  void Sort();
  engine::TweenManager& _tweens;
  std::vector<GameButton> _buttons;
  std::vector<MiniGameType> _sorted;
  engine::SubscriptionBag _clicks;
  engine::SubscriptionBag _walletEvents;
  ProgressManager* _progress = nullptr;
  ShopContainer* _wallet = nullptr;
  bool _homeScreen = false;
  bool _shown = false;
};

class MiniGamesStarter final : public engine::Component, public IMiniGamesStarter, public Windows::IInjectable {
 public:
  void SetRow(MiniGamesButtonsView* row) { _row = row; }
  // "menu" or "win" (the template's).
  void SetScreen(std::string screen) { _screen = std::move(screen); }
  const std::string& Screen() const { return _screen; }
  void Inject(const Windows::DiContainer& container) override;
  void Initialize(std::function<void()> onClick, GameType gameType) override;
  // Opens a mini game from the screen the starter is on (none: only the action runs).
  void SetOpener(std::function<void(MiniGameType, GameType)> open) { _open = std::move(open); }
  // A tap on a locked game: the toast that names its unlock level; tests replace it.
  std::function<void(const std::string& title, const std::string& message, const std::string& button)> ShowToast;

 private:
  MiniGamesButtonsView* _row = nullptr;
  std::string _screen = "menu";
  std::function<void()> _onClick;
  std::function<void(MiniGameType, GameType)> _open;
  GameType _gameType = GameType::Regular;
  engine::Subscription _click;
  engine::Subscription _lockedClick;
  bool _keysStored = false;
};

namespace MiniGamesRowTemplates {
// MiniGamesButtonsView {"buttons": [{"game": "Lottery", "button", "lock", "icon", "title", "counter": paths,
// "activeTitleColor", "deactiveTitleColor"}], "home"},
// MiniGamesStarter {"row", "screen"}, MiniGamesHelpTweener {"delay"} (its fade group on the node).
void Register(engine::ComponentRegistry& registry, engine::TweenManager& tweens);
}  // namespace MiniGamesRowTemplates
