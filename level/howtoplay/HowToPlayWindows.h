#pragma once
// The game's explanations: the how-to-play window of the menu (its pages are its template's
// content), and a text popup (title, text, button) that grows with its text up to 1500 units and
// scrolls beyond, opened by a how-to-play button with the two-player texts.
#include <optional>
#include <string>

#include "engine/core/SignalBus.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Template.h"
#include "shell/windows/AnimatedWindows.h"

class WindowsManager;

class HowToPlayWindow final : public BaseWindowAnimatedAlpha {
 public:
  static constexpr const char* WindowName = "HowToPlayWindow";
  using BaseWindowAnimatedAlpha::BaseWindowAnimatedAlpha;
};

class HowToPlayPopUpWindow final : public BaseWindowAnimatedPos {
 public:
  static constexpr const char* WindowName = "HowToPlayPopUpWindow";
  static constexpr float MaxSizeY = 1500;
  struct Parts {
    engine::Label* title = nullptr;
    engine::Label* description = nullptr;
    engine::Label* buttonText = nullptr;
    engine::Node* rect = nullptr;                     // the body, as high as its text up to the cap
    engine::ContentSizeFitter* sizeFitter = nullptr;  // sizes the body's content to its text
    engine::ScrollRect* scrolView = nullptr;
    engine::Node* scrollbar = nullptr;
  };
  using BaseWindowAnimatedPos::BaseWindowAnimatedPos;
  void SetParts(const Parts& parts) { _parts = parts; }
  const Parts& GetParts() const { return _parts; }

  void Inject(const Windows::DiContainer& container) override;
  void Initialize(const std::string& title, const std::string& description, const std::string& buttonLabel);
  // The body takes the height of its text after the next layout pass, capped at 1500.
  void UpdateView();
  void OnStartShow() override;
  void OnBack() override;
  bool Sizing() const { return _sizing.IsActive(); }

 private:
  void FinishSizing();
  Parts _parts;
  engine::SignalBus* _signalBus = nullptr;
  engine::Tween _sizing;
  std::optional<float> _chrome;  // the panel's height beside the body
  engine::Lifetime _life;
};

// Opens the popup with the two-player mode's texts.
class HowToPlayButton final : public engine::Component, public Windows::IInjectable {
 public:
  void Inject(const Windows::DiContainer& container) override;
  void SetWindowsManager(WindowsManager* windows) { _windowManager = windows; }
  void Start() override;
  void Show();

 private:
  WindowsManager* _windowManager = nullptr;
  engine::Subscription _click;
};

namespace HowToPlayTemplates {
// HowToPlayWindow (the fade fields); HowToPlayPopUpWindow {"title", "description", "buttonText",
// "rect", "sizeFitter", "scrollView", "scrollbar"} with the slide fields; HowToPlayButton.
void Register(engine::ComponentRegistry& registry, engine::TweenManager& tweens);
}  // namespace HowToPlayTemplates
