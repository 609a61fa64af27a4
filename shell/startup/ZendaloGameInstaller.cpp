/*
 * Builds two pools in the same way: a holder node under the root, a template on it, then the pool
 * filled from that template. The node tree owns the templates, and the raw pointers only refer to
 * them.
 */
#include "shell/startup/ZendaloGameInstaller.h"

#include "puzzle/stars/StarsHud.h"

ZendaloGameInstaller::ZendaloGameInstaller(engine::Node& root, engine::TweenManager& tweens,
                                           engine::SpriteLibrary& sprites, const CellBackgroundView& cellStyle)
    : _root(root), _tweens(tweens), _sprites(sprites), _cellStyle(cellStyle) {}

// The pools go before the nodes they hand out (those belong to the scene's tree).
ZendaloGameInstaller::~ZendaloGameInstaller() = default;

void ZendaloGameInstaller::InstallBindings() {
  if (_cellItems) return;
  engine::Node* cells = _root.CreateChild("CellItemPool");
  _cellItemGo = CellItemGo::Build(*cells, _cellStyle);
  // The template is a real node in the scene, so it is switched off to keep it from showing.
  _cellItemGo->GetNode().SetActive(false);
  _cellItems = std::make_unique<CellItemPool>(*_cellItemGo, CellItemPoolSize);

  engine::Node* stars = _root.CreateChild("StarElementPool");
  _starElement = StarsHud::BuildStarTemplate(*stars, _tweens, _sprites);
  _stars = std::make_unique<StarElement::StarPool>(*_starElement, StarElementPoolSize);
}
