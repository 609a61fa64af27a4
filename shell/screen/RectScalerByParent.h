#pragma once
// Scales another rectangle by the height of its own: s = own height / the other's height x the
// factor, the other's scale becomes (s, s, s). It applies when it first runs and whenever its own
// rectangle changes size; the engine reports no change for a node's first layout, so an update
// that finds a height other than the one last applied applies too.
#include "engine/ui/Component.h"
#include "engine/ui/Node.h"

class RectScalerByParent : public engine::Component {
 public:
  void SetTarget(engine::Node* target) { _rectTransform = target; }
  engine::Node* Target() const { return _rectTransform; }
  void SetMultiplier(float multiplier) { _multiplayer = multiplier; }
  float Multiplier() const { return _multiplayer; }

  // Nothing when the other rectangle has no height: the scale stays as it is.
  void Apply();
  void Start() override { Apply(); }
  void OnRectTransformDimensionsChange() override { Apply(); }
  void Update(float) override {
    if (GetNode().RectSize().y != _appliedHeight) Apply();
  }

 private:
  float _appliedHeight = -1;
  engine::Node* _rectTransform = nullptr;
  float _multiplayer = 1;
};
