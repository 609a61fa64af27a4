#pragma once
// The window that tells the player today's gift is collected and offers to play on. What opens it
// and what its play button does are its caller's: the play button runs the caller's action, then
// closes the window; closing it any other way runs nothing.
#include <functional>

#include "engine/core/Event.h"
#include "engine/ui/Button.h"
#include "engine/ui/Template.h"
#include "shell/windows/BaseWindow.h"

class CompletedDailyBonusWindow final : public BaseWindow {
 public:
  static constexpr const char* WindowName = "CompletedDailyBonusWindow";
  struct Parts {
    engine::Button* playButton = nullptr;
  };
  using BaseWindow::BaseWindow;
  void SetParts(const Parts& parts) { _parts = parts; }
  const Parts& GetParts() const { return _parts; }

  void Initialize(std::function<void()> onSuccess);
  // The back key, the close control and, after its action, the play button.
  void OnBack() override;

  // The template type "CompletedDailyBonusWindow" {window fields, "playButton"}.
  static void RegisterTemplateComponent(engine::ComponentRegistry& registry, engine::TweenManager& tweens);

 private:
  Parts _parts;
  engine::Subscription _play;
};
