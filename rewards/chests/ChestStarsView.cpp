/*
 * Draws a given star count against the current milestone's need, as text and as the bar's
 * horizontal scale.
 */
#include "rewards/chests/ChestStarsView.h"

#include <algorithm>

#include "rewards/chests/ChestStars.h"

namespace Chests {

void ChestStarsView::Inject(const Windows::DiContainer& container) {
  if (auto* chest = container.Resolve<ChestStars>()) _chest = chest;
}

void ChestStarsView::SetStars(int stars) {
  _shown = stars;
  const int need = _chest ? _chest->GetStarsForChest() : 0;
  if (_parts.counter) _parts.counter->SetText(std::to_string(stars) + "/" + std::to_string(need));
  if (_parts.fill) {
    // 15 of 20 gives 0.75; 25 of 20 is held at 1 while the text still reads 25/20. A need of 0
    // empties the bar instead of dividing by it.
    const float fraction = need > 0 ? std::clamp(static_cast<float>(stars) / static_cast<float>(need), 0.0f, 1.0f) : 0;
    engine::Vector3 scale = _parts.fill->LocalScale();
    scale.x = fraction;
    _parts.fill->SetLocalScale(scale);
  }
}

void ChestStarsView::UpdateView() {
  if (_chest) SetStars(_chest->Stars().Value());
}

const std::string& ChestStarsView::CounterText() const {
  static const std::string none;
  return _parts.counter ? _parts.counter->Text() : none;
}

}  // namespace Chests
