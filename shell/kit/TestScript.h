#pragma once
// A geometry check kept for layout work: where one rectangle's origin lies in another's space.
#include "engine/math/Vector.h"
#include "engine/ui/Component.h"
#include "engine/ui/Node.h"

class TestScript : public engine::Component {
 public:
  engine::Node* child = nullptr;
  engine::Node* parent = nullptr;

  // The origin (pivot) of `child` in the local space of `parent`, through world space; (0, 0)
  // when either is missing.
  engine::Vector2 Test() const {
    if (!child || !parent) return {0, 0};
    return child->TransformPointTo({0, 0}, *parent);
  }
};
