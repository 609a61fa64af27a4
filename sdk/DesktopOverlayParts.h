#pragma once
// Building blocks of the desktop layers' own overlays (the test ad, the purchase dialog): a root on
// its own top canvas, colours from bytes, a child placed at one anchor and a centred label.
#include <string>

#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Label.h"
#include "engine/ui/Node.h"
#include "engine/ui/UiSystem.h"

namespace sdk::overlay {

inline engine::Color Rgb(int r, int g, int b, float a = 1.0f) {
  return engine::Color(r / 255.0f, g / 255.0f, b / 255.0f, a);
}

// A child centred on one anchor of its parent, at an offset, with a fixed size.
inline engine::Node* Place(engine::Node& parent, const char* name, engine::Vector2 anchor, engine::Vector2 position,
                           engine::Vector2 size) {
  engine::Node* n = parent.CreateChild(name);
  n->SetAnchors(anchor, anchor);
  n->SetPivot({0.5f, 0.5f});
  n->SetAnchoredPosition(position);
  n->SetSizeDelta(size);
  return n;
}

// A centred label that takes no rays.
inline engine::Label* Text(engine::Node& node, std::string text, float size, engine::Color color, bool bold) {
  auto* label = node.AddComponent<engine::Label>(std::move(text), size, color);
  label->SetAlignment(engine::TextAnchor::MiddleCenter);
  label->SetBold(bold);
  label->SetRaycastTarget(false);
  return label;
}

// A root of the UI on its own canvas at `sortingOrder`, scaled from a 1080 x 1920 reference.
inline engine::Node* TopCanvasRoot(engine::UiSystem& ui, const char* name, int sortingOrder) {
  engine::Node* root = ui.CreateRoot(name);
  auto* scaler = root->AddComponent<engine::CanvasScaler>();
  scaler->SetReferenceResolution({1080, 1920});
  scaler->SetMatchWidthOrHeight(0);
  auto* canvas = root->AddComponent<engine::Canvas>();
  canvas->SetSortingOrder(sortingOrder);
  canvas->ApplyScreen(ui.ScreenWidth(), ui.ScreenHeight());
  return root;
}

}  // namespace sdk::overlay
