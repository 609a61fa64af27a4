#pragma once
// The level's least loss window over the window manager's shadow ("Try again"). The button
// carries out the window's action; the back key leaves the level for the menu when there is a way
// home, otherwise it does what the button does.
#include <functional>
#include <string>

#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Template.h"
#include "shell/windows/AnimatedWindows.h"

class LevelResultWindow : public BaseWindowAnimatedAlpha {
 public:
  using BaseWindowAnimatedAlpha::BaseWindowAnimatedAlpha;
  void SetParts(engine::Button* button, engine::Label* stars) {
    _button = button;
    _stars = stars;
  }
  engine::Button* ActionButton() const { return _button; }
  engine::Label* StarsLabel() const { return _stars; }

  // The stars line, what the button does, and what the back key does (empty: the button's action).
  void Initialize(const std::string& starsText, std::function<void()> onButton, std::function<void()> onBack);
  void OnBack() override;

  // The window type as a template component type {"button", "stars", "canvasGroup"}.
  static void RegisterTemplateComponents(engine::ComponentRegistry& registry, engine::TweenManager& tweens);

 private:
  void Pressed();
  engine::Button* _button = nullptr;
  engine::Label* _stars = nullptr;
  std::function<void()> _onButton;
  std::function<void()> _onBack;
  engine::Subscription _click;
};

class LevelLoseWindow : public LevelResultWindow {
 public:
  static constexpr const char* WindowName = "LevelLoseWindow";
  using LevelResultWindow::LevelResultWindow;
};
