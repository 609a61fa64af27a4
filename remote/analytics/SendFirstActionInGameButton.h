#pragma once
// Placed on the buttons of the level screen: every click reports the player's first action
// through the level controller, which sends "app_game_screen_action_first" once per install.
#include <functional>

#include "engine/core/Event.h"
#include "engine/ui/Component.h"

class SendFirstActionInGameButton final : public engine::Component {
 public:
  // The level controller's SendFirstActionInGame.
  void Inject(std::function<void()> sendFirstActionInGame) {
    _sendFirstActionInGame = std::move(sendFirstActionInGame);
  }
  // Listens to the button on the same node (none: nothing to listen to).
  void Start() override;
  void OnDestroy() override { _click.Unsubscribe(); }

 private:
  std::function<void()> _sendFirstActionInGame;
  engine::Subscription _click;
};
