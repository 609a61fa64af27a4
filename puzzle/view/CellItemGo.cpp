/*
 * Builds a tile object from code: a root node with background, picture, overlay and hit area as
 * children, placed by the style's measurements. Build keeps the style, so CreateCopy can lay out a
 * fresh tile without cloning the sprites or colours the source currently shows.
 */
#include "puzzle/view/CellItemGo.h"

using namespace engine;

CellItemGo* CellItemGo::Build(Node& parent, const CellBackgroundView& style) {
  Node* tile = parent.CreateChild("CellItem");
  tile->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  tile->SetSizeDelta(style.TileSize);
  auto* go = tile->AddComponent<CellItemGo>();
  go->_style = style;
  // The face sits above the tile's centre by half the side's depth.
  const float faceLift = (style.Lip - 2) * 0.5f;

  Node* back = tile->CreateChild("Renderer");
  back->Stretch();
  go->_renderer = back->AddComponent<Image>(style.Sprite);
  go->_renderer->SetRaycastTarget(false);

  Node* logo = tile->CreateChild("Logo");
  logo->SetSizeDelta({style.LogoSize, style.LogoSize});
  logo->SetAnchoredPosition({0, faceLift + 1});
  go->_logo = logo->AddComponent<Image>();
  go->_logo->SetPreserveAspect(true);
  go->_logo->SetRaycastTarget(false);

  Node* shade = tile->CreateChild("Shadow");
  shade->Stretch();
  go->_shadow = shade->AddComponent<Image>(nullptr, Color::Clear());
  go->_shadow->SetRaycastTarget(false);

  Node* hit = tile->CreateChild("Collider");
  // The hit area is smaller than the tile and leaves out the side: a 100 by 120 tile with a Lip of
  // 12 gets 88 by 98. The three images take no raycasts, so touches reach only this node.
  hit->SetSizeDelta({style.TileSize.x - 12, style.TileSize.y - 10 - style.Lip});
  hit->SetAnchoredPosition({0, faceLift});
  go->_collider = hit->AddComponent<HitArea>();
  return go;
}

CellItemGo* CellItemGo::CreateCopy() {
  return Build(InstantiateParent(), _style);
}
