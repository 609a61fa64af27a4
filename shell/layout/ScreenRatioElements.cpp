/*
 * Turns ratio tables into property writes on an element's own node. Start and SetNewValues both
 * lead to UpdateInternal, which asks ScreenRatioTable for the value at the cached ratio and hands
 * it to the subclass's Apply, or logs an error and leaves the property alone. The layout element
 * variant has no Apply and writes its target directly, since it can read two tables. The elements
 * share one static ratio, while AspectDependentHelper keeps its own, so resetting one does not
 * reset the other.
 */
#include "shell/layout/ScreenRatioElements.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Label.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Node.h"
#include "foundation/logging/DDebug.h"
#include "shell/layout/ScreenRatioTable.h"

using engine::Vector2;

namespace {

// The component an element drives, on its own node; reported when missing.
template <class T>
T* Driven(const engine::Component& element, const char* what) {
  // Looked up at each call, not cached, so a component replaced between two applications is still
  // found. Callers must skip their write on null.
  T* target = element.GetNode().GetComponent<T>();
  if (!target) DDebug::LogError("[ScreenRatio] " + element.GetNode().Path() + ": no " + what + " to set");
  return target;
}

// Cut toward zero; bad table data (huge or not a number) cannot overflow the cast.
int ToPadding(float value) {
  // The test comes before the clamp because clamping does not remove a not-a-number, and casting
  // one to int is undefined. Infinity gives 0 too, not the limit; 12.9 gives 12 and -3.7 gives -3.
  if (!std::isfinite(value)) return 0;
  return static_cast<int>(std::clamp(value, -1e6f, 1e6f));
}

// Two sides of the padding of whichever layout group the node has.
void SetPaddings(const engine::Component& element, int engine::Padding::*first, int engine::Padding::*second,
                 float x, float y) {
  // The two group types each hold their own padding, so the group and its padding are picked
  // together and written once below. The linear group is tried first; the grid is looked for only
  // when there is none.
  engine::LayoutController* group = nullptr;
  engine::Padding* padding = nullptr;
  if (auto* linear = element.GetNode().GetComponent<engine::LinearLayoutGroup>()) {
    group = linear;
    padding = &linear->padding;
  } else if (auto* grid = element.GetNode().GetComponent<engine::GridLayoutGroup>()) {
    group = grid;
    padding = &grid->padding;
  } else {
    DDebug::LogError("[ScreenRatio] " + element.GetNode().Path() + ": no layout group to pad");
    return;
  }
  padding->*first = ToPadding(x);
  padding->*second = ToPadding(y);
  // The padding is written as plain fields, so the group is told of the change afterwards, once
  // both sides are in place.
  group->SetDirty();
}

}  // namespace

void AspectDependentElement::Start() {
  // Measured here as well because UpdateInternal may return without needing the ratio; after
  // Start, Aspect() has been filled either way.
  EnsureAspect();
  UpdateInternal();
}

float AspectDependentElement::EnsureAspect() {
  // A negative value means not measured yet. Later changes of the screen go unnoticed until
  // ResetAspect, which only clears the cache: elements already applied keep their values until
  // they are updated again.
  if (_aspect < 0) _aspect = ScreenRatioTable::MeasureScreenRatio();
  return _aspect;
}

void AspectDependentElement::ReportEmptyTable(const char* table) const {
  DDebug::LogError(std::string("[ScreenRatio] ") + GetNode().Path() + ": the " + table + " table has no points");
}

void AspectDependentFloatElement::UpdateInternal() {
  // The result is empty only for a table without points, so the property then keeps whatever it
  // had.
  if (auto value = ScreenRatioTable::InterpolateFloat(_values, EnsureAspect())) {
    Apply(*value);
  } else {
    ReportEmptyTable("values");
  }
}

void AspectDependentFloatElement::SetNewValues(std::vector<Vector2> values) {
  // Applied at once, even before Start has run; Start then applies the same table again. SetValues
  // only stores the table.
  _values = std::move(values);
  UpdateInternal();
}

void AspectDependentVector2Element::UpdateInternal() {
  // The point's x is the ratio, so the pair passed on comes from its y and z.
  if (auto value = ScreenRatioTable::InterpolateVector2(_values, EnsureAspect())) {
    Apply(value->x, value->y);
  } else {
    ReportEmptyTable("values");
  }
}

void AspectDependentVector2Element::SetNewValues(std::vector<engine::Vector3> values) {
  _values = std::move(values);
  UpdateInternal();
}

void AspectDependentLayoutElement::UpdateInternal() {
  const Settings& s = _settings;
  const bool preferred = s.prefferedWidth || s.prefferedHeight;
  const bool minimum = s.minWidth || s.minHeight;
  // Leaves before the lookup, so an element with no flag set does not report a missing layout
  // element.
  if (!preferred && !minimum) return;
  auto* element = Driven<engine::LayoutElement>(*this, "layout element");
  if (!element) return;
  const float ratio = EnsureAspect();
  // Width and height share one table, and a side whose flag is off keeps its size. The two tables
  // are handled apart: an empty one is reported without stopping the other.
  if (preferred) {
    if (auto size = ScreenRatioTable::InterpolateVector2(s.prefferedSizes, ratio)) {
      if (s.prefferedWidth) element->preferredWidth = size->x;
      if (s.prefferedHeight) element->preferredHeight = size->y;
    } else {
      ReportEmptyTable("preferred sizes");
    }
  }
  if (minimum) {
    if (auto size = ScreenRatioTable::InterpolateVector2(s.minSizes, ratio)) {
      if (s.minWidth) element->minWidth = size->x;
      if (s.minHeight) element->minHeight = size->y;
    } else {
      ReportEmptyTable("minimum sizes");
    }
  }
  // One notification covers both tables, after the last size is written.
  element->Changed();
}

// The current height is read back and passed in again because the setter takes both sides
// together.
void AspectDependentCanvasScaler::Apply(float value) {
  if (auto* scaler = Driven<engine::CanvasScaler>(*this, "canvas scaler"))
    scaler->SetReferenceResolution({value, scaler->ReferenceResolution().y});
}

void AspectDependentFitter::Apply(float value) {
  if (auto* fitter = Driven<engine::AspectRatioFitter>(*this, "proportion fitter"))
    fitter->SetAspectRatio(value);
}

// For example, 24.5 becomes 24 and 25.5 becomes 26.
void AspectDependentFontSize::Apply(float value) {
  // nearbyint rounds a half to the even neighbour in the default rounding mode.
  if (auto* label = Driven<engine::Label>(*this, "label")) label->SetFontSize(std::nearbyint(value));
}

void AspectDependentFontSpacingLine::Apply(float value) {
  if (auto* label = Driven<engine::Label>(*this, "label")) label->SetLineSpacing(value);
}

void AspectDependentPixelsPerUnit::Apply(float value) {
  if (auto* image = Driven<engine::Image>(*this, "image")) image->SetPixelsPerUnitMultiplier(value);
}

// The node's depth scale is overwritten with 1, whatever it was before.
void AspectDependentScale::Apply(float value) {
  GetNode().SetLocalScale({value, value, 1});
}

void AspectDependentSpacing::Apply(float value) {
  // Only the linear group is accepted here; a grid has a spacing for each axis and is driven by
  // AspectDependentGridSpacing.
  if (auto* group = Driven<engine::LinearLayoutGroup>(*this, "horizontal or vertical layout group")) {
    group->spacing = value;
    group->SetDirty();
  }
}

void AspectDependentAnchoredMax::Apply(float x, float y) {
  GetNode().SetAnchorMax({x, y});
}

void AspectDependentAnchoredMin::Apply(float x, float y) {
  GetNode().SetAnchorMin({x, y});
}

// The table's value replaces the position and is not added to it, so applying it twice gives the
// same place.
void AspectDependentAnchoredPosition::Apply(float x, float y) {
  GetNode().SetAnchoredPosition({x, y});
}

void AspectDependentGridSpacing::Apply(float x, float y) {
  if (auto* grid = Driven<engine::GridLayoutGroup>(*this, "grid layout group")) {
    grid->spacing = {x, y};
    grid->SetDirty();
  }
}

void AspectDependentLocalPosition::Apply(float x, float y) {
  // The node's own z is read back so that its depth survives the write.
  GetNode().SetLocalPosition({x, y, GetNode().LocalPosition().z});
}

void AspectDependentPaddingsHorizontal::Apply(float x, float y) {
  // The member pointers tell SetPaddings which two sides to write; the other two keep their
  // values.
  SetPaddings(*this, &engine::Padding::left, &engine::Padding::right, x, y);
}

void AspectDependentPaddingsVertical::Apply(float x, float y) {
  SetPaddings(*this, &engine::Padding::top, &engine::Padding::bottom, x, y);
}

void AspectDependentSizeDelta::Apply(float x, float y) {
  GetNode().SetSizeDelta({x, y});
}

float AspectDependentHelper::EnsureAspect() {
  // Same caching as the elements', but in this class's own field, so ResetAspect has to be called
  // on both classes for both to measure again.
  if (_aspect < 0) _aspect = ScreenRatioTable::MeasureScreenRatio();
  return _aspect;
}

float AspectDependentHelper::AspectRatioFloat(const std::vector<Vector2>& values) {
  // With no property to leave untouched, an empty table must still return something: the error is
  // logged and the caller gets 0.
  if (auto value = ScreenRatioTable::InterpolateFloat(values, EnsureAspect())) return *value;
  DDebug::LogError("[ScreenRatio] AspectRatioFloat: the table has no points");
  return 0;
}

Vector2 AspectDependentHelper::AspectRatioVector2(const std::vector<engine::Vector3>& values) {
  if (auto value = ScreenRatioTable::InterpolateVector2(values, EnsureAspect())) return *value;
  DDebug::LogError("[ScreenRatio] AspectRatioVector2: the table has no points");
  return {0, 0};
}
