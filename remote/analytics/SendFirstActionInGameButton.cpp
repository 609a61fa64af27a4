/*
 * Passes clicks of the button on this node to the injected callback, ignoring them while it is
 * unset.
 */
#include "remote/analytics/SendFirstActionInGameButton.h"

#include "engine/ui/Button.h"
#include "engine/ui/Node.h"

void SendFirstActionInGameButton::Start() {
  auto* button = GetNode().GetComponent<engine::Button>();
  if (!button) return;
  _click = button->OnClick.Subscribe([this] {
    if (_sendFirstActionInGame) _sendFirstActionInGame();
  });
}
