#pragma once
// Scales its node so that its width matches another rectangle's: once, when it first runs.
#include "engine/ui/Component.h"
#include "engine/ui/Node.h"

class ScreenWidthControlScale : public engine::Component {
 public:
  void SetLookAt(engine::Node* lookAt) { _lookAtTransform = lookAt; }
  engine::Node& SafeRectTransform() {
    return _rectTransform ? *_rectTransform : *(_rectTransform = NodePtr());
  }
  // s = the other width / own width; the scale becomes (s, s, 1). Nothing without a positive own width.
  void Apply();
  void Start() override { Apply(); }

 private:
  engine::Node* _lookAtTransform = nullptr;
  engine::Node* _rectTransform = nullptr;
};
