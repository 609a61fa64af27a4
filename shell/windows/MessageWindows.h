#pragma once
// Three small windows: a backdrop with an optional loading spinner, and the message window (a
// title, a text and a button) in a plain and a sliding form. A message window stays until the
// player presses its button or the back key; its back action closes it, then runs the callback
// the last Initialize gave.
#include <functional>
#include <string>

#include "engine/ui/Label.h"
#include "shell/kit/LoadingAnimation.h"
#include "shell/windows/AnimatedWindows.h"

class ShadowWindow : public BaseWindow {
 public:
  static constexpr const char* WindowName = "ShadowWindow";
  using BaseWindow::BaseWindow;
  void SetLoadingAnimation(LoadingAnimation* loading) { _loadingAnim = loading; }

  // With the icon the spinner shows and turns; without, it is hidden.
  void Initialize(bool withLoadingIcon);
  void OnStartHide() override;

 private:
  LoadingAnimation* _loadingAnim = nullptr;
};

// The members both message windows share, over either base.
template <class Base>
class AToastInfoWindow : public Base {
 public:
  struct Labels {
    engine::Label* title = nullptr;
    engine::Label* description = nullptr;
    engine::Label* buttonText = nullptr;
  };
  using Base::Base;
  void SetLabels(const Labels& labels) { _labels = labels; }
  const Labels& GetLabels() const { return _labels; }

  // The three texts (already localized) and the callback of the close; a later call replaces it.
  void Initialize(const std::string& title, const std::string& description, const std::string& button,
                  std::function<void()> onClosedCallback) {
    if (_labels.title) _labels.title->SetText(title);
    if (_labels.description) _labels.description->SetText(description);
    if (_labels.buttonText) _labels.buttonText->SetText(button);
    _onClosedCallback = std::move(onClosedCallback);
  }
  void OnBack() override {
    Base::OnBack();
    if (_onClosedCallback) {
      auto callback = _onClosedCallback;  // a callback may open the window again and replace it
      callback();
    }
  }

 private:
  Labels _labels;
  std::function<void()> _onClosedCallback;
};

class ToastInfoWindow : public AToastInfoWindow<BaseWindow> {
 public:
  static constexpr const char* WindowName = "ToastInfoWindow";
  using AToastInfoWindow::AToastInfoWindow;
};

class ToastInfoAnimatedPosWindow : public AToastInfoWindow<BaseWindowAnimatedPos> {
 public:
  static constexpr const char* WindowName = "ToastInfoAnimatedPosWindow";
  using AToastInfoWindow::AToastInfoWindow;
};
