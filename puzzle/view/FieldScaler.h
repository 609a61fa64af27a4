#pragma once
// Scales the board area so the tiles fill it a little better: only ever zooms in, by at most
// 10 %, and re-fits with a short animation after every move. With "zoomtiles" on the board is
// fitted to the area when the level starts; with it off it starts at its natural size and zooms in
// as tiles leave.
#include <functional>
#include <optional>

#include "engine/math/Vector.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Component.h"

class FieldRenderLite;
namespace engine {
class Node;
}

class FieldScaler : public engine::Component {
 public:
  // `zoomTiles` answers the player's zoom switch; by default the locally pinned "zoomtiles".
  FieldScaler(engine::TweenManager& tweens, FieldRenderLite& fieldRendered, engine::Node& fieldObject,
              std::function<bool()> zoomTiles = {});

  const engine::Vector2 CELL_SIZE{162, 162};
  const float MIN_SCALE = 1;
  const float MAX_SCALE = 1.1f;

  void Initialize();
  void SetScale(float scale);
  // The rectangle, with margins, that the tiles on the board occupy now (only its size is used).
  engine::Rect GetCurrentRect() const;
  // Needs the start rectangle (between Initialize and Dispose); 1 without one.
  float CalculateScale() const;
  engine::Tween UpdateScale();
  void UpdateScaleFast();
  void Dispose();

  const std::optional<engine::Rect>& StartRect() const { return _startRect; }

 private:
  engine::TweenManager& _tweens;
  FieldRenderLite& _fieldRendered;
  engine::Node& _fieldObject;
  std::function<bool()> _zoomTiles;
  std::optional<engine::Rect> _startRect;
};
