#pragma once
// Canvas (a drawing layer with a sorting order), the canvas scaler (reference resolution and
// canvas units), fade groups and clipping rectangles.
#include "engine/math/Vector.h"
#include "engine/ui/Node.h"

namespace engine {

// A root canvas covers the screen; a nested canvas draws with its parent unless it overrides the
// sorting, in which case it forms its own layer. Disabling the canvas hides everything under it.
class Canvas : public Component {
 public:
  int SortingOrder() const { return _sortingOrder; }
  void SetSortingOrder(int order);
  bool OverrideSorting() const { return _overrideSorting; }
  void SetOverrideSorting(bool value);
  bool IsRootCanvas() const;
  // Screen pixels per canvas unit (root canvases; nested ones report their root's).
  float ScaleFactor() const;
  // Lays a root canvas over the screen; called by the UI system when the screen changes.
  void ApplyScreen(int width, int height);

  void OnEnable() override;
  void OnDisable() override;

 private:
  int _sortingOrder = 0;
  bool _overrideSorting = false;
  float _scaleFactor = 1;
};

// Scales a root canvas so that the reference resolution maps onto the screen, matching the width
// (0), the height (1) or a blend in between; canvas units then stay the same on every device.
class CanvasScaler : public Component {
 public:
  enum class Mode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };
  Vector2 ReferenceResolution() const { return _reference; }
  void SetReferenceResolution(Vector2 value);
  float MatchWidthOrHeight() const { return _match; }
  void SetMatchWidthOrHeight(float value);
  Mode GetMode() const { return _mode; }
  void SetMode(Mode mode);
  float ConstantScaleFactor() const { return _constantScale; }
  void SetConstantScaleFactor(float value);
  float ComputeScaleFactor(int screenWidth, int screenHeight) const;

 private:
  void Changed();
  Vector2 _reference{1080, 1920};
  float _match = 0;
  Mode _mode = Mode::ScaleWithScreenSize;
  float _constantScale = 1;
};

// Fades, disables and un-blocks a whole subtree.
class CanvasGroup : public Component {
 public:
  float Alpha() const { return _alpha; }
  void SetAlpha(float alpha) { _alpha = Clamp01(alpha); }
  bool Interactable() const { return _interactable; }
  void SetInteractable(bool value) { _interactable = value; }
  bool BlocksRaycasts() const { return _blocksRaycasts; }
  void SetBlocksRaycasts(bool value) { _blocksRaycasts = value; }
  bool IgnoreParentGroups() const { return _ignoreParentGroups; }
  void SetIgnoreParentGroups(bool value) { _ignoreParentGroups = value; }

  // The nearest enabled group at or above a node, or null.
  static CanvasGroup* Nearest(const Node* node);
  CanvasGroup* ParentGroup() const;
  float EffectiveAlpha() const;
  bool EffectiveInteractable() const;
  bool EffectiveBlocksRaycasts() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  float _alpha = 1;
  bool _interactable = true;
  bool _blocksRaycasts = true;
  bool _ignoreParentGroups = false;
};

// Clips the drawing and the raycasts of its children to its own rectangle (axis-aligned).
class RectMask : public Component {
 public:
  RectMask* ParentMask() const;
  // World rectangle, intersected with the masks above.
  Rect WorldClip() const;
  bool Contains(Vector2 world) const;
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
