#pragma once
// Rays behind a precious thing (a shop product, a card, a chest slot): one colour for every ray,
// one alpha for the group, shown or hidden as a whole.
#include <vector>

#include "engine/math/Color.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

class ShineView : public engine::Component {
 public:
  void SetParts(engine::CanvasGroup* canvasGroup, std::vector<engine::Image*> rays) {
    _canvasGroup = canvasGroup;
    _rays = std::move(rays);
  }
  void AddRay(engine::Image* ray) { _rays.push_back(ray); }
  const std::vector<engine::Image*>& Rays() const { return _rays; }

  void SetColor(const engine::Color& color) {
    for (engine::Image* ray : _rays)
      if (ray) ray->SetColor(color);
  }
  void SetAlpha(float value) {
    if (_canvasGroup) _canvasGroup->SetAlpha(value);
  }
  void SetActive(bool active) { GetNode().SetActive(active); }

 private:
  engine::CanvasGroup* _canvasGroup = nullptr;
  std::vector<engine::Image*> _rays;
};
