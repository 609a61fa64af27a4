#pragma once
// The menu frame that slides away around a level: the bottom panel with the tab bar drops below
// the screen and the settings button at the top slides out sideways, then the menu's canvas goes
// off; the way back slides them in, starts the menu music and dresses the menu in the theme.
#include "engine/core/Event.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Component.h"
#include "puzzle/view/IViewAnimator.h"

class MenuViewAnimator : public engine::Component, public IViewAnimator {
 public:
  static constexpr float DefaultDuration = 0.3f;
  // Below its height, the panel hides this much further.
  static constexpr float PanelHiddenMargin = 33;

  struct Parts {
    engine::Canvas* canvas = nullptr;
    engine::Node* bottomPanel = nullptr;
    engine::Node* settingsButton = nullptr;
    float duration = DefaultDuration;
    // The settings button's inset from its anchor when shown.
    float topButtonPosX = 54;
  };
  explicit MenuViewAnimator(engine::TweenManager& tweens) : _tweens(tweens) {}
  void SetParts(const Parts& parts) { _parts = parts; }
  const Parts& GetParts() const { return _parts; }

  engine::Tween Show() override;
  engine::Tween Hide() override;
  void ShowFast() override;
  void HideFast() override;

  // Raised when the menu starts to show.
  engine::Event<> OnMenuViewShow;

 private:
  float PanelHiddenY() const;
  engine::TweenManager& _tweens;
  Parts _parts;
};
