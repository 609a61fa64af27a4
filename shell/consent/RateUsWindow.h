#pragma once
// The store-rating window after a win. Opening it counts as a showing (the stored time); rating
// stores that the player chose to rate (the window is never offered again) and opens the store
// page; both buttons close it and then call the close action (true: rated).
#include <functional>
#include <string>

#include "engine/ui/Button.h"
#include "shell/windows/BaseWindow.h"

class RateUsWindow : public BaseWindow {
 public:
  static constexpr const char* WindowName = "RateUsWindow";

  struct Neighbours {
    // "app_rr_shown" and "app_rr_action".
    std::function<void(int level)> sendShown;
    std::function<void(int level, std::string_view action)> sendAction;
    // The stored last showing (now) and the stored answer.
    std::function<void()> storeShownNow;
    std::function<void()> storeSubmitted;
    std::function<void(const std::string& url)> openUrl;
    std::string storeLink;
  };

  using BaseWindow::BaseWindow;
  void SetRateButton(engine::Button* button) { _rateButton = button; }
  engine::Button* RateButton() const { return _rateButton; }
  void Inject(const Windows::DiContainer& container) override;

  void Initialize(int level, std::function<void(bool)> closeAction);
  void OnClickRateUs();
  void OnBack() override;

 private:
  void Close(bool rated);

  Neighbours _none;
  const Neighbours* _n = &_none;
  engine::Button* _rateButton = nullptr;
  engine::Subscription _rateClick;
  int _level = 0;
  std::function<void(bool)> _closeAction;
};
