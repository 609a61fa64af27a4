#pragma once
// Layout properties that follow the screen's ratio: each element holds a table of values keyed
// by ratio (height / width) and, when it first runs, sets one property of its node to the value
// the table gives the current screen (ScreenRatioTable's rule), and again when given a new table.
// The ratio is measured once per process, on first use. A table without points (bad data)
// changes nothing and is reported.
#include <vector>

#include "engine/math/Vector.h"
#include "engine/ui/Component.h"

class AspectDependentElement : public engine::Component {
 public:
  void Start() override;
  virtual void UpdateInternal() {}

  // The ratio the elements use (measured on first use; negative until then).
  static float Aspect() { return _aspect; }
  // Measures again on next use (tests, and a changed device profile at start-up).
  static void ResetAspect() { _aspect = -1; }

 protected:
  AspectDependentElement() = default;
  static float EnsureAspect();
  // Reports a table without points, naming the node.
  void ReportEmptyTable(const char* table) const;

 private:
  static inline float _aspect = -1;
};

// Points (ratio, value).
class AspectDependentFloatElement : public AspectDependentElement {
 public:
  void UpdateInternal() override;
  virtual void Apply(float /*value*/) {}
  // Replaces the table and applies it.
  void SetNewValues(std::vector<engine::Vector2> values);
  // The table to apply when it first runs.
  void SetValues(std::vector<engine::Vector2> values) { _values = std::move(values); }
  const std::vector<engine::Vector2>& Values() const { return _values; }

 protected:
  AspectDependentFloatElement() = default;
  std::vector<engine::Vector2> _values{{1.3333f, 1}, {1.7778f, 1}, {2.2222f, 1}};
};

// Points (ratio, x, y).
class AspectDependentVector2Element : public AspectDependentElement {
 public:
  void UpdateInternal() override;
  virtual void Apply(float /*x*/, float /*y*/) {}
  void SetNewValues(std::vector<engine::Vector3> values);
  void SetValues(std::vector<engine::Vector3> values) { _values = std::move(values); }
  const std::vector<engine::Vector3>& Values() const { return _values; }

 protected:
  AspectDependentVector2Element() = default;
  std::vector<engine::Vector3> _values{{1.3333f, 1, 0}, {1.7778f, 1, 0}, {2.2222f, 1, 0}};
};

// Drives the preferred and minimum sizes of the node's layout element; only the tables whose
// flags are set are read.
class AspectDependentLayoutElement : public AspectDependentElement {
 public:
  struct Settings {
    bool minWidth = false, minHeight = false, prefferedWidth = false, prefferedHeight = false;
    std::vector<engine::Vector3> minSizes, prefferedSizes;  // (ratio, width, height)
  };
  AspectDependentLayoutElement() = default;
  explicit AspectDependentLayoutElement(Settings settings) : _settings(std::move(settings)) {}
  const Settings& GetSettings() const { return _settings; }
  void UpdateInternal() override;

 private:
  Settings _settings;
};

// ---- the kinds: what each sets on its node ----

// The canvas scaler's reference width (its height stays).
class AspectDependentCanvasScaler : public AspectDependentFloatElement {
 public:
  void Apply(float value) override;
};
// The proportion fitter's ratio.
class AspectDependentFitter : public AspectDependentFloatElement {
 public:
  void Apply(float value) override;
};
// The label's font size, rounded to the nearest whole size (a half to the even one).
class AspectDependentFontSize : public AspectDependentFloatElement {
 public:
  void Apply(float value) override;
};
// The label's line spacing.
class AspectDependentFontSpacingLine : public AspectDependentFloatElement {
 public:
  void Apply(float value) override;
};
// The image's pixels-per-unit multiplier.
class AspectDependentPixelsPerUnit : public AspectDependentFloatElement {
 public:
  void Apply(float value) override;
};
// The local scale (value, value, 1).
class AspectDependentScale : public AspectDependentFloatElement {
 public:
  void Apply(float value) override;
};
// The spacing of the horizontal or vertical layout group.
class AspectDependentSpacing : public AspectDependentFloatElement {
 public:
  void Apply(float value) override;
};
class AspectDependentAnchoredMax : public AspectDependentVector2Element {
 public:
  void Apply(float x, float y) override;
};
class AspectDependentAnchoredMin : public AspectDependentVector2Element {
 public:
  void Apply(float x, float y) override;
};
class AspectDependentAnchoredPosition : public AspectDependentVector2Element {
 public:
  void Apply(float x, float y) override;
};
// The grid's spacing.
class AspectDependentGridSpacing : public AspectDependentVector2Element {
 public:
  void Apply(float x, float y) override;
};
// The local position (x, y); z stays.
class AspectDependentLocalPosition : public AspectDependentVector2Element {
 public:
  void Apply(float x, float y) override;
};
// The layout group's left (x) and right (y) padding, cut toward zero.
class AspectDependentPaddingsHorizontal : public AspectDependentVector2Element {
 public:
  void Apply(float x, float y) override;
};
// The layout group's top (x) and bottom (y) padding, cut toward zero.
class AspectDependentPaddingsVertical : public AspectDependentVector2Element {
 public:
  void Apply(float x, float y) override;
};
class AspectDependentSizeDelta : public AspectDependentVector2Element {
 public:
  void Apply(float x, float y) override;
};

// The same rule for code, with its own ratio measured the same way. An empty table gives 0.
class AspectDependentHelper {
 public:
  static float AspectRatioFloat(const std::vector<engine::Vector2>& values);
  static engine::Vector2 AspectRatioVector2(const std::vector<engine::Vector3>& values);
  static void ResetAspect() { _aspect = -1; }

 private:
  static float EnsureAspect();
  static inline float _aspect = -1;
};
