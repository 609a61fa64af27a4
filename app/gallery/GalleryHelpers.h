#pragma once
// Small builders the gallery's cards share: colours by hex, nodes by their top-left corner or
// centre, labels.
#include <string>

#include "engine/ui/Label.h"
#include "engine/ui/Node.h"
#include "engine/ui/TextLayout.h"

namespace gallery {

inline engine::Color Hex(const char* text) {
  engine::Color c;
  engine::ParseMarkupColor(text, c);
  return c;
}

// A node by its top-left corner and size inside its parent (x right, y down).
inline engine::Node* Place(engine::Node& parent, const char* name, float x, float y, float w, float h) {
  engine::Node* n = parent.CreateChild(name);
  n->SetAnchors({0, 1}, {0, 1});
  n->SetPivot({0, 1});
  n->SetSizeDelta({w, h});
  n->SetAnchoredPosition({x, -y});
  return n;
}

inline engine::Node* Centered(engine::Node& parent, const char* name, engine::Vector2 anchor,
                              engine::Vector2 position, engine::Vector2 size) {
  engine::Node* n = parent.CreateChild(name);
  n->SetAnchors(anchor, anchor);
  n->SetSizeDelta(size);
  n->SetAnchoredPosition(position);
  return n;
}

inline engine::Label* Text(engine::Node& node, const std::string& text, float size, engine::Color color,
                           engine::TextAnchor align, bool bold = false) {
  auto* l = node.AddComponent<engine::Label>(text, size, color);
  l->SetAlignment(align);
  l->SetBold(bold);
  return l;
}

}  // namespace gallery
