/*
 * Fits rectangles to the screen's top and bottom offsets and to a banner's height, converting
 * pixels to canvas units. An area waits until the frame after its start, finds the canvas root and
 * the listener among its parents, registers with the listener and applies itself. When the canvas
 * changes size, the listener takes the registered areas out of its lists and applies them. The
 * height and offset variants work from the value found at their first application, so repeated
 * calls do not add up.
 */
#include "shell/layout/SafeArea.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Canvas.h"
#include "shell/screen/Screen.h"

namespace {

template <class T>
void RemoveFirst(std::vector<T*>& list, T* item) {
  auto it = std::find(list.begin(), list.end(), item);
  // An item that is not in the list is ignored, which happens when an area unregisters after a
  // size change has emptied the lists.
  if (it != list.end()) list.erase(it);
}

}  // namespace

// ---- ACanvasArea ----

void ACanvasArea::Start() {
  // Start runs in the frame's update, before this component's first Update: that one is still
  // this frame, the one after it is the next frame.
  _waitFrames = 1;
}

void ACanvasArea::Update(float) {
  if (_waitFrames < 0) return;
  // The counter goes 1, 0, -1: the first Update returns here, the second applies the area, and
  // later ones stop at the check above.
  if (_waitFrames-- > 0) return;
  if (!rootTransform)
    if (auto* scaler = GetNode().GetComponentInParent<engine::CanvasScaler>())
      rootTransform = &scaler->GetNode();
  if (!_canvasListener) {
    if (auto* listener = GetNode().GetComponentInParent<CanvasListener>()) {
      _canvasListener = listener;
      // The raw pointer cannot tell whether the listener's node still exists; OnDestroy asks this
      // handle before using it.
      _listenerAlive = listener->GetNode().Handle();
      AddTo(*listener);
    }
  }
  // Runs even when no listener was found; the area then does not follow size changes.
  ApplyArea();
}

void ACanvasArea::OnDestroy() {
  if (_canvasListener && _listenerAlive) RemoveFrom(*_canvasListener);
  _canvasListener = nullptr;
}

std::optional<float> ACanvasArea::PixelsPerUnit() const {
  if (!rootTransform) return std::nullopt;
  const float rootHeight = rootTransform->RectSize().y;
  const float screenHeight = GlobalSettings::Screen::ScreenHeight();
  // Without both heights k would be 0 or endless and the offsets not numbers.
  if (!(rootHeight > 0) || !(screenHeight > 0) || !std::isfinite(screenHeight)) return std::nullopt;
  // Pixels per canvas unit: a screen 1920 pixels high over a root of 960 units gives 2, so an
  // offset of 60 pixels becomes 30 units.
  return screenHeight / rootHeight;
}

// ---- safe areas ----

void ASafeArea::UpdateSafeArea() {
  const std::optional<float> k = PixelsPerUnit();
  // Without a scale the rectangle stays untouched, whereas a banner area still applies a height of
  // 0.
  if (!k) return;
  ApplySafeArea(GlobalSettings::Screen::BottomOffset() / *k, GlobalSettings::Screen::TopOffset() / *k);
}

void ASafeArea::AddTo(CanvasListener& listener) {
  listener.Add(this);
}

void ASafeArea::RemoveFrom(CanvasListener& listener) {
  listener.Remove(this);
}

void SafeAreaHeight::ApplySafeArea(float bottom, float top) {
  engine::Node& rect = GetNode();
  // Taken once: a base of 100 with an offset of 30 gives 130 at every call, not 160 at the second.
  if (!_baseHeight) _baseHeight = rect.SizeDelta().y;
  rect.SetSizeDelta({rect.SizeDelta().x, *_baseHeight + (isTop ? top : bottom)});
}

void SafeAreaOffset::ApplySafeArea(float bottom, float top) {
  engine::Node& rect = GetNode();
  if (!_baseY) _baseY = rect.AnchoredPosition().y;
  // y grows upwards, so a top area moves down and a bottom one up: from 200 with top = 40 it lands
  // at 160.
  rect.SetAnchoredPosition({rect.AnchoredPosition().x, isTop ? *_baseY - top : *_baseY + bottom});
}

void SafeAreaResizer::ApplySafeArea(float bottom, float top) {
  engine::Node& rect = GetNode();
  if (useMax) {
    // Both edges take the larger inset: bottom = 20 and top = 44 give 44 on each.
    const float m = std::max(bottom, top);
    rect.SetOffsetMin({0, m});
    rect.SetOffsetMax({0, -m});
  } else {
    rect.SetOffsetMin({0, bottom});
    rect.SetOffsetMax({0, -top});
  }
}

// ---- banner areas ----

std::function<float()>& ABannerArea::BannerHeightSource() {
  // One source shared by all banner areas; the returned reference lets a caller install it.
  static std::function<float()> source;
  return source;
}

void ABannerArea::UpdateBannerArea() {
  const std::function<float()>& source = BannerHeightSource();
  const float pixels = source ? source() : 0.0f;
  const std::optional<float> k = PixelsPerUnit();
  // A missing scale or a height of 0 or less still applies 0, so the derived area records its base
  // value.
  ApplyBannerArea(k && pixels > 0 ? pixels / *k : 0.0f);
}

void ABannerArea::AddTo(CanvasListener& listener) {
  listener.Add(this);
}

void ABannerArea::RemoveFrom(CanvasListener& listener) {
  listener.Remove(this);
}

// ---- the listener ----

void CanvasListener::Remove(ABannerArea* item) {
  RemoveFirst(_aBannerAreas, item);
}

void CanvasListener::Remove(ASafeArea* item) {
  RemoveFirst(_aSafeAreas, item);
}

void CanvasListener::OnRectTransformDimensionsChange() {
  // Taken out first: an area that unregisters while applied, or registers anew, touches the
  // lists, not the ones being walked.
  std::vector<ABannerArea*> banners;
  // The swap leaves the member list empty, so an area is applied again at a later change only if
  // it has been added anew.
  banners.swap(_aBannerAreas);
  for (ABannerArea* area : banners) area->UpdateBannerArea();
  std::vector<ASafeArea*> safeAreas;
  // Taken only now, so a safe area that was removed while the banners were applied is no longer in
  // it.
  safeAreas.swap(_aSafeAreas);
  for (ASafeArea* area : safeAreas) area->UpdateSafeArea();
}
