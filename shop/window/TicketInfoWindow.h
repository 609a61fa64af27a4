#pragma once
// The shop's information window: what coins are for, with one button that closes it. Showing it
// counts as a tutorial popup at "tickets_store" for analytics.
#include "engine/ui/Label.h"
#include "shell/windows/BaseWindow.h"

class AnalyticsController;

class TicketInfoWindow final : public BaseWindow {
 public:
  static constexpr const char* WindowName = "TicketInfoWindow";
  struct Parts {
    engine::Label* description = nullptr;
  };
  using BaseWindow::BaseWindow;
  void SetParts(const Parts& parts) { _parts = parts; }
  const Parts& GetParts() const { return _parts; }

  void Inject(const Windows::DiContainer& container) override;
  void Initialize();
  void OnStartShow() override;

 private:
  Parts _parts;
  AnalyticsController* _analytics = nullptr;
};
