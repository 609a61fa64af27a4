#pragma once
// The menu-and-game scene's pools: the board's tile views and the flying stars. Each is filled up
// front from its template (every copy made by the template's CreateCopy) and grows when a level
// needs more, so that starting a level makes no tile or star objects. The level's board and its
// stars take from them; they live as long as the scene, their free items inactive under `root`.
#include <cstddef>
#include <memory>

#include "engine/render/SpriteLibrary.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Node.h"
#include "puzzle/stars/StarElement.h"
#include "puzzle/view/CellItemGo.h"
#include "puzzle/view/MonoPoolableItem.h"
#include "puzzle/view/ScriptableCellPack.h"

class ZendaloGameInstaller {
 public:
  static constexpr size_t CellItemPoolSize = 65;
  static constexpr size_t StarElementPoolSize = 64;

  using CellItemPool = MonoPoolableItem<CellItemGo>::Pool;

  ZendaloGameInstaller(engine::Node& root, engine::TweenManager& tweens, engine::SpriteLibrary& sprites,
                       const CellBackgroundView& cellStyle);
  ~ZendaloGameInstaller();
  ZendaloGameInstaller(const ZendaloGameInstaller&) = delete;
  ZendaloGameInstaller& operator=(const ZendaloGameInstaller&) = delete;

  // Makes both templates and fills both pools; once per scene (a second call does nothing).
  void InstallBindings();

  // Null before InstallBindings.
  CellItemPool* CellItems() const { return _cellItems.get(); }
  StarElement::StarPool* Stars() const { return _stars.get(); }
  CellItemGo* CellItemTemplate() const { return _cellItemGo; }
  StarElement* StarTemplate() const { return _starElement; }

 private:
  engine::Node& _root;
  engine::TweenManager& _tweens;
  engine::SpriteLibrary& _sprites;
  const CellBackgroundView& _cellStyle;
  CellItemGo* _cellItemGo = nullptr;
  StarElement* _starElement = nullptr;
  std::unique_ptr<CellItemPool> _cellItems;
  std::unique_ptr<StarElement::StarPool> _stars;
};
