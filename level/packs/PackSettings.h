#pragma once
// The tile-pack index in use, kept in the stored settings under "icons_index". Until the player
// (or an automatic switch) chose one, it is the remote "tiles_theme".
#include <cstdint>

#include "engine/core/Event.h"

class ScriptableCellPack;

class PackSettings {
 public:
  static constexpr const char* ICONS_INDEX_KEY = "icons_index";

  static int32_t IconsIndex();
  // Stores the index; listeners hear of it unless `silent`.
  static void SetIconsIndex(int32_t index, bool silent = false);
  static engine::Event<int32_t>& OnUpdate();

  // The pack follows the stored index, and every index the pack chooses is stored.
  static void Bind(ScriptableCellPack& pack);
};
