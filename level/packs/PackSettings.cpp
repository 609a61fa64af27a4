/*
 * Keeps the chosen tile-pack index in the stored settings and ties a pack to it in both
 * directions.
 */
#include "level/packs/PackSettings.h"

#include "engine/prefs/PrefsStore.h"
#include "puzzle/view/ScriptableCellPack.h"
#include "remote/config/RemoteConfigManager.h"

int32_t PackSettings::IconsIndex() {
  return engine::PlayerPrefs::GetInt(ICONS_INDEX_KEY, RemoteConfigManager::GetInt(RemoteKey::tiles_theme));
}

void PackSettings::SetIconsIndex(int32_t index, bool silent) {
  engine::PlayerPrefs::SetInt(ICONS_INDEX_KEY, index);
  if (!silent) OnUpdate().Invoke(index);
}

engine::Event<int32_t>& PackSettings::OnUpdate() {
  static engine::Event<int32_t> event;
  return event;
}

void PackSettings::Bind(ScriptableCellPack& pack) {
  // The hook is off while the stored index is applied, so that reading the remote default does not
  // write it back as a choice.
  pack.StorePackIndex = nullptr;
  pack.SetCurrentPackIndex(IconsIndex());
  pack.StorePackIndex = [](int index) { SetIconsIndex(index); };
}
