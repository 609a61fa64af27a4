#pragma once
// The pooled tile object: a node with the tile's four parts (background, overlay, hit area,
// picture). The template is built by code from the screen kind's tile back.
#include "engine/ui/Graphic.h"
#include "puzzle/view/MonoPoolableItem.h"
#include "puzzle/view/ScriptableCellPack.h"

class CellItemGo : public MonoPoolableItem<CellItemGo> {
 public:
  // A tile object under `parent`, laid out for the tile back `style`; inactive parts are none.
  static CellItemGo* Build(engine::Node& parent, const CellBackgroundView& style);

  CellItemGo* CreateCopy() override;

  engine::Image* Renderer() const { return _renderer; }
  engine::Image* Shadow() const { return _shadow; }
  engine::HitArea* Collider() const { return _collider; }
  engine::Image* Logo() const { return _logo; }
  const CellBackgroundView& Style() const { return _style; }

 private:
  engine::Image* _renderer = nullptr;
  engine::Image* _shadow = nullptr;
  engine::HitArea* _collider = nullptr;
  engine::Image* _logo = nullptr;
  CellBackgroundView _style;
};
