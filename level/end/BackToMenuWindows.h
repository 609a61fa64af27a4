#pragma once
// Two confirmation windows of a level: back-to-menu (restart the level or leave it; while it shows
// the board's opening animation stands still) and replay (confirm playing a level again: the
// confirmation runs once the window has closed; closing without confirming runs nothing).
#include <array>
#include <functional>

#include "engine/core/SignalBus.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Template.h"
#include "shell/windows/AnimatedWindows.h"

class ILevelEndHost;

class BackToMenuWindow final : public BaseWindowAnimatedPos {
 public:
  static constexpr const char* WindowName = "BackToMenuWindow";
  struct Parts {
    engine::Button* restart = nullptr;
    engine::Button* exit = nullptr;
  };
  using BaseWindowAnimatedPos::BaseWindowAnimatedPos;
  void SetParts(const Parts& parts) { _parts = parts; }
  const Parts& GetParts() const { return _parts; }

  void Inject(const Windows::DiContainer& container) override;
  void OnRestartClicked();
  void OnExitClicked();
  void OnBack() override;
  void OnStartShow() override;

 private:
  Parts _parts;
  ILevelEndHost* _gameManager = nullptr;
  engine::SignalBus* _signalBus = nullptr;
  engine::SubscriptionBag _clicks;
};

class ReplayWindow final : public BaseWindowAnimatedPos {
 public:
  static constexpr const char* WindowName = "ReplayWindow";
  static constexpr const char* REPLAY_DESCRIPTION_KEY = "replay_window_description";
  struct Parts {
    std::array<engine::Node*, 3> stars{};
    engine::Label* descriptionText = nullptr;
    engine::Button* button = nullptr;
  };
  using BaseWindowAnimatedPos::BaseWindowAnimatedPos;
  void SetParts(const Parts& parts) { _parts = parts; }
  const Parts& GetParts() const { return _parts; }

  // The stars shown are always three, whatever `starsCount` says.
  void Initialize(int starsCount, std::function<void()> onReplay);
  void OnBack() override;

 private:
  void ResetView();
  void Confirm(std::function<void()> onReplay);

  Parts _parts;
  std::function<void()> _onReplay;
  engine::Subscription _click;
};

namespace LevelExitWindows {
// The game-over, pause, back-to-menu and replay windows as template component types.
void Register(engine::ComponentRegistry& registry, engine::TweenManager& tweens);
}  // namespace LevelExitWindows
