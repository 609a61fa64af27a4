#pragma once
// Turns the platform's native authentication answer ("True" / "False") into a callback. Each
// subscription answers once: after an answer every subscriber is dropped.
#include <string_view>

#include "engine/core/Event.h"

class SocialAuthenticateListener {
 public:
  SocialAuthenticateListener();

  // Called by the native side.
  void OnAuthenticated(std::string_view result);
  engine::Event<bool>& OnAuthenticatedEvent() { return _onAuthenticated; }

 private:
  engine::Event<bool> _onAuthenticated;
};
