#pragma once
// Layout groups and size fitters, as far as the game's screens use them: vertical and horizontal
// stacks with padding, spacing, alignment and child size control; grids of fixed cells; an
// element that states its minimum and preferred size; a fitter that sizes a node to its content
// and one that keeps it at an aspect ratio.
// They run in the layout step, only after something under them changed.
#include "engine/math/Vector.h"
#include "engine/ui/Node.h"

namespace engine {

enum class TextAnchor {
  UpperLeft = 0,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

struct Padding {
  int left = 0, right = 0, top = 0, bottom = 0;
};

class LayoutController : public Component {
 public:
  void SetDirty();
  bool IsDirty() const { return _dirty; }
  // Runs when dirty; returns nothing, moves and sizes nodes.
  virtual void ApplyLayout() = 0;
  // The content size this controller asks for (groups); fitters return the node's rect size.
  virtual Vector2 PreferredSize() const { return GetNode().RectSize(); }
  // Fitters run before groups (they size the node a group then places).
  virtual int Phase() const { return 1; }

  void OnEnable() override { SetDirty(); }
  void OnTransformChildrenChanged() override { SetDirty(); }
  void OnRectTransformDimensionsChange() override { SetDirty(); }

 private:
  friend class UiSystem;
  bool _dirty = true;
};

class LayoutElement : public Component {
 public:
  float minWidth = -1, minHeight = -1, preferredWidth = -1, preferredHeight = -1;
  bool ignoreLayout = false;
  void Changed();
};

// Preferred size of a node as its layout parent sees it: a LayoutElement's values first, then a
// layout group on the node, then a graphic's natural size (text), then its rectangle.
Vector2 LayoutPreferredSize(const Node& node);
bool LayoutIgnores(const Node& node);

class LinearLayoutGroup : public LayoutController {
 public:
  explicit LinearLayoutGroup(bool vertical) : _vertical(vertical) {}
  Padding padding;
  float spacing = 0;
  TextAnchor childAlignment = TextAnchor::UpperLeft;
  bool childControlWidth = false, childControlHeight = false;
  bool childForceExpandWidth = false, childForceExpandHeight = false;
  bool reverseArrangement = false;

  bool IsVertical() const { return _vertical; }
  void ApplyLayout() override;
  Vector2 PreferredSize() const override;

 private:
  bool _vertical;
};

class VerticalLayoutGroup : public LinearLayoutGroup {
 public:
  VerticalLayoutGroup() : LinearLayoutGroup(true) {}
};
class HorizontalLayoutGroup : public LinearLayoutGroup {
 public:
  HorizontalLayoutGroup() : LinearLayoutGroup(false) {}
};

class GridLayoutGroup : public LayoutController {
 public:
  Padding padding;
  Vector2 cellSize{100, 100};
  Vector2 spacing{0, 0};
  TextAnchor childAlignment = TextAnchor::UpperLeft;
  // Columns; 0 fits as many as the width allows.
  int constraintCount = 0;

  void ApplyLayout() override;
  Vector2 PreferredSize() const override;
  int Columns() const;
};

class ContentSizeFitter : public LayoutController {
 public:
  enum class Fit { Unconstrained = 0, PreferredSize = 2 };
  Fit horizontalFit = Fit::Unconstrained;
  Fit verticalFit = Fit::Unconstrained;
  void ApplyLayout() override;
  int Phase() const override { return 0; }
  void OnRectTransformDimensionsChange() override {}
};

// Places the active children (not ignoring layout) on a circle around the node's centre: the
// first at startAngle (degrees, counter-clockwise from the right), each next one `step` further.
class RadialLayout : public LayoutController {
 public:
  float radius = 100;
  float startAngle = 0;
  float step = 90;
  void SetStartAngle(float angle) {
    startAngle = angle;
    SetDirty();
  }
  void ApplyLayout() override;
};

// Keeps a node at a width-to-height ratio: one side follows the other, or the node is the largest
// rectangle of that ratio inside its parent (FitInParent) or the smallest that covers it
// (EnvelopeParent); the last two stretch the anchors over the parent and centre the node.
class AspectRatioFitter : public LayoutController {
 public:
  enum class Mode { None = 0, WidthControlsHeight, HeightControlsWidth, FitInParent, EnvelopeParent };
  Mode GetMode() const { return _mode; }
  void SetMode(Mode mode);
  float AspectRatio() const { return _aspectRatio; }
  // Width divided by height; a ratio that is not above 0 leaves the node as it is.
  void SetAspectRatio(float ratio);
  void ApplyLayout() override;
  int Phase() const override { return 0; }

 private:
  Mode _mode = Mode::None;
  float _aspectRatio = 1;
};

// Marks the layout controllers on a node and its ancestors for the next layout step.
void MarkLayoutForRebuild(Node& node);

}  // namespace engine
