#pragma once
// Small builders for UI tests: a screen-sized canvas at scale 1 and boxes placed in screen pixels.
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiSystem.h"

namespace uitest {

using namespace engine;

inline Node* MakeCanvas(UiSystem& ui, const char* name, int order) {
  Node* root = ui.CreateRoot(name);
  auto* canvas = root->AddComponent<Canvas>();
  canvas->SetSortingOrder(order);  // a root canvas covers the screen by itself
  return root;
}

// A box given by its top-left corner and size in screen pixels (y down), inside a screen canvas.
inline Node* Box(Node& parent, const char* name, float x, float y, float w, float h, int screenHeight) {
  Node* n = parent.CreateChild(name);
  n->SetAnchors({0, 0}, {0, 0});
  n->SetPivot({0, 0});
  n->SetSizeDelta({w, h});
  n->SetAnchoredPosition({x, static_cast<float>(screenHeight) - y - h});
  return n;
}

// Counts the events a node receives.
class Recorder : public Component,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IPointerEnterHandler,
                 public IPointerExitHandler {
 public:
  int downs = 0, ups = 0, clicks = 0, enters = 0, exits = 0;
  void OnPointerDown(PointerEventData&) override { ++downs; }
  void OnPointerUp(PointerEventData&) override { ++ups; }
  void OnPointerClick(PointerEventData&) override { ++clicks; }
  void OnPointerEnter(PointerEventData&) override { ++enters; }
  void OnPointerExit(PointerEventData&) override { ++exits; }
};

}  // namespace uitest
