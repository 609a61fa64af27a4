/*
 * Stores the automatic-switch setting and, when it is turned off, has the registered switcher
 * choose the default pack and redraw the attached board with it.
 */
#include "level/packs/CellsRendererSwitcher.h"

#include "foundation/data/prefs/PlayerPrefsExtensions.h"
#include "puzzle/view/FieldRenderLite.h"
#include "puzzle/view/FieldRenderer.h"
#include "puzzle/view/ScriptableCellPack.h"
#include "remote/config/RemoteConfigManager.h"

CellsRendererSwitcher::~CellsRendererSwitcher() {
  if (_instance == this) _instance = nullptr;
}

void CellsRendererSwitcher::Initialize() {
  if (!_instance) _instance = this;
}

bool CellsRendererSwitcher::IsActive() {
  return Tools::PlayerPrefsExtensions::GetBool(ACTIVE_KEY, true);
}

void CellsRendererSwitcher::SetIsActive(bool active) {
  Tools::PlayerPrefsExtensions::SetBool(ACTIVE_KEY, active);
  if (!active && _instance) _instance->ChangeToDefault();
}

void CellsRendererSwitcher::ChangeToDefault() {
  _cellPack.SetCurrentPackIndex(RemoteConfigManager::GetInt(RemoteKey::tiles_theme));
  // The pack index has changed by now even if no board is attached, so between levels there is
  // simply nothing to redraw.
  if (!_fieldRenderer) return;
  const PackCellView& pack = _cellPack.CellsPack();
  for (CellItem* view : _fieldRenderer->CellItems())
    view->SetNewIconAnimated(PictureOf(pack, view->Cell->Id), pack.CellBackground, pack.CellBackground2, nullptr);
}
