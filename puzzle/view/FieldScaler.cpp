/*
 * Compares the size available at the start with the size the tiles need now, and turns the ratio
 * into the board area's scale. Initialize stores the starting rectangle and reads the tile views,
 * so the views must exist by then. UpdateScale animates to the new value, UpdateScaleFast sets it
 * at once, and both rest on CalculateScale.
 */
#include "puzzle/view/FieldScaler.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Node.h"
#include "foundation/logging/DDebug.h"
#include "puzzle/view/FieldRenderLite.h"
#include "remote/config/RemoteConfigManager.h"

using namespace engine;

FieldScaler::FieldScaler(TweenManager& tweens, FieldRenderLite& fieldRendered, Node& fieldObject,
                         std::function<bool()> zoomTiles)
    : _tweens(tweens),
      _fieldRendered(fieldRendered),
      _fieldObject(fieldObject),
      _zoomTiles(std::move(zoomTiles)) {
  if (!_zoomTiles) _zoomTiles = [] { return RemoteConfigManager::GetLocalBool(RemoteKey::zoomtiles); };
}

void FieldScaler::Initialize() {
  _startRect = _fieldObject.GetRect();
  if (_zoomTiles()) {
    SetScale(CalculateScale());
  } else {
    // Measuring against the tiles' own extent makes the first ratio 1; it grows only as the outer
    // tiles leave.
    _startRect = GetCurrentRect();
  }
}

void FieldScaler::SetScale(float scale) {
  _fieldObject.SetLocalScale({scale, scale, 1});
}

Rect FieldScaler::GetCurrentRect() const {
  const Vector2 c = _fieldObject.GetRect().center();
  float xMin = c.x, xMax = c.x, yMin = c.y, yMax = c.y;
  for (const CellItem* view : _fieldRendered.CellItems()) {
    if (view->Cell->space != Cell::Space::Field) continue;
    const Vector3 p = view->Transform->LocalPosition();
    xMin = std::min(xMin, p.x);
    xMax = std::max(xMax, p.x);
    yMin = std::min(yMin, p.y);
    yMax = std::max(yMax, p.y);
  }
  // The larger distance from zero counts for both sides, which keeps the board centred: tiles from
  // -300 to 200 give 2 * 300 + 324 = 924. The margin also keeps the size above zero on an empty
  // board, so CalculateScale can divide by it.
  const float mx = std::max(std::fabs(xMin), std::fabs(xMax));
  const float my = std::max(std::fabs(yMin), std::fabs(yMax));
  return Rect{-mx, -my, 2 * mx + 2 * CELL_SIZE.x, 2 * my + 2 * CELL_SIZE.y};
}

float FieldScaler::CalculateScale() const {
  if (!_startRect) {
    DDebug::LogWarning("FieldScaler: CalculateScale before Initialize");
    return MIN_SCALE;
  }
  const Rect current = GetCurrentRect();
  // The tighter direction decides, so both fit. A start width of 924 against 864 gives about 1.07;
  // against 800 it would be 1.155 and is held at 1.1.
  const float k = std::min(_startRect->width / current.width, _startRect->height / current.height);
  return std::clamp(k, MIN_SCALE, MAX_SCALE);
}

Tween FieldScaler::UpdateScale() {
  _tweens.KillTarget(_fieldObject.Handle());
  const float s = CalculateScale();
  Node* n = &_fieldObject;
  return _tweens
      .To<Vector3>([n] { return n->LocalScale(); }, [n](Vector3 v) { n->SetLocalScale(v); }, Vector3{s, s, 1},
                   0.5f)
      .SetEase(Ease::InOutBack)
      .SetTarget(n->Handle());
}

void FieldScaler::UpdateScaleFast() {
  SetScale(CalculateScale());
}

void FieldScaler::Dispose() {
  _startRect.reset();
}
