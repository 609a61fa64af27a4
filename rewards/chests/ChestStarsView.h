#pragma once
// The star chest's counter and bar as the win window shows it: "{stars}/{need}" of the current
// milestone and a bar filled by the same fraction. The window sets the count while stars land and
// refreshes it from the stored count at the end.
#include "engine/ui/Component.h"
#include "engine/ui/Label.h"
#include "engine/ui/Node.h"
#include "shell/menu/HomeRowViews.h"
#include "shell/windows/DiContainer.h"

namespace Chests {

class ChestStars;

class ChestStarsView final : public engine::Component, public IRefreshableView, public Windows::IInjectable {
 public:
  struct Parts {
    engine::Label* counter = nullptr;
    engine::Node* fill = nullptr;  // its horizontal scale is the fraction
  };
  void SetParts(const Parts& parts) { _parts = parts; }
  Parts GetPartsCopy() const { return _parts; }
  void Inject(const Windows::DiContainer& container) override;
  void SetChestStars(ChestStars* chest) { _chest = chest; }

  // Shows `stars` against the current milestone's need.
  void SetStars(int stars);
  // Shows the stored count (without a chest the count shown stays).
  void UpdateView() override;
  int Shown() const { return _shown; }
  const std::string& CounterText() const;

 private:
  Parts _parts;
  ChestStars* _chest = nullptr;
  int _shown = 0;
};

}  // namespace Chests
