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
#include "engine/ui/Template.h"
#include "minigames/hub/MiniGameType.h"
#include "minigames/hub/MiniGamesHelpTweener.h"
#include "remote/config/RemoteKey.h"
#include "shell/menu/HomeRowViews.h"
#include "shell/windows/DiContainer.h"

class ProgressManager;
class TweenController;

class MiniGamesButtonsView final : public engine::Component, public IRefreshableView, public Windows::IInjectable {
 public:
  struct GameButton {
    MiniGameType type = MiniGameType::Empty;
    engine::Button* button = nullptr;
    engine::Node* lock = nullptr;  // shown while the game is locked
  };
  static constexpr const char* LastAnimatedKey = "mg_anim_last_game";

  explicit MiniGamesButtonsView(engine::TweenManager& tweens) : _tweens(tweens) {}
  void SetButtons(std::vector<GameButton> buttons);
  const std::vector<GameButton>& Buttons() const { return _buttons; }
  void Inject(const Windows::DiContainer& container) override;
  void SetProgress(ProgressManager* progress) { _progress = progress; }
  // The menu reads mgame_icons_homescreen; the win and reward screens mgame_icons.
  void SetHomeScreen(bool home) { _homeScreen = home; }

  void UpdateView() override;
  // On every mg_animation_interval-th completed level, a pulse of one unlocked button; an empty
  // tween otherwise.
  engine::Tween PlayAnimation();
  // A pulse of that game's button, stored as the last pulsed.
  engine::Tween PlayAnimation(MiniGameType game);
  bool IsShown() const { return _shown; }
  bool IsUnlocked(MiniGameType game) const;

  // The remote key of a game's unlock level (its 1-based number).
  static RemoteKey ShowKey(MiniGameType game);
  // A tap on an unlocked button.
  engine::Event<MiniGameType> Clicked;

 private:
  bool Completed(int oneBasedLevel) const;
  engine::TweenManager& _tweens;
  std::vector<GameButton> _buttons;
  engine::SubscriptionBag _clicks;
  ProgressManager* _progress = nullptr;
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

 private:
  MiniGamesButtonsView* _row = nullptr;
  std::string _screen = "menu";
  std::function<void()> _onClick;
  std::function<void(MiniGameType, GameType)> _open;
  GameType _gameType = GameType::Regular;
  engine::Subscription _click;
  bool _keysStored = false;
};

namespace MiniGamesRowTemplates {
// MiniGamesButtonsView {"buttons": [{"game": "Lottery", "button": path, "lock": path}], "home"},
// MiniGamesStarter {"row", "screen"}, MiniGamesHelpTweener {"delay"} (its fade group on the node).
void Register(engine::ComponentRegistry& registry, engine::TweenManager& tweens);
}  // namespace MiniGamesRowTemplates
