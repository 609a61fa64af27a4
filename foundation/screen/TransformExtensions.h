/*
 * Declares stateless static helpers for adjusting a node's anchors, size, position, scale and
 * pivot, and a graphic's alpha. Each acts directly on the object passed in and returns nothing.
 * Calls that set different components, such as x and then y, can be made in either order, since
 * each one rereads the current value.
 */
#pragma once
// Helpers that change one property of a screen object and keep the others.
#include "engine/math/Vector.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Node.h"

// Most helpers take a reference and so need an existing node; SetPivot takes a pointer and accepts
// null.
struct TransformExtensions {
  static void SetAnchorPositionX(engine::Node& rectTransform, float x);
  static void SetAnchorPositionY(engine::Node& rectTransform, float y);
  static void SetAnchorMinX(engine::Node& rectTransform, float value);
  static void SetAnchorMinY(engine::Node& rectTransform, float value);
  static void SetAnchorMaxX(engine::Node& rectTransform, float value);
  static void SetAnchorMaxY(engine::Node& rectTransform, float value);
  static void SetAnchorMinMaxX(engine::Node& rectTransform, float x);
  static void SetAnchorMinMaxY(engine::Node& rectTransform, float y);
  static void SetWidthDelta(engine::Node& rectTransform, float width);
  static void SetHeightDelta(engine::Node& rectTransform, float height);
  static void SetLocalPositionX(engine::Node& transform, float value);
  static void SetLocalPositionY(engine::Node& transform, float value);
  static void SetPositionX(engine::Node& transform, float value);
  static void SetPositionY(engine::Node& transform, float value);
  // The SetScale2D overloads reset the z scale to 1; use SetScale to choose z as well.
  static void SetScale2D(engine::Node& transform, float scale);
  static void SetScale2D(engine::Node& transform, float x, float y);
  static void SetScale2D(engine::Node& transform, engine::Vector2 scale);
  static void SetScale(engine::Node& transform, float scale);
  static void SetScale(engine::Node& transform, float x, float y, float z);
  static void SetScale(engine::Node& transform, engine::Vector3 scale);
  // Changes the pivot without moving the rectangle; a missing rectangle is ignored.
  static void SetPivot(engine::Node* rectTransform, engine::Vector2 pivot);
};

struct GraphicExtensions {
  // Replaces only the alpha of the graphic's colour.
  static void SetAlpha(engine::Graphic& graphic, float alpha);
};
