#pragma once
// The mini games' shared picture settings ("Configs/MgConfig"): the player's own secret-chest
// picture and the tile packs of the memo board and the secret-chest symbols, chosen by the remote
// mg_tiles_theme (an index outside the list chooses the first pack). The packs are tile picture
// packs of the level's pack file, named in the config by their index there.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "puzzle/view/ScriptableCellPack.h"

namespace engine {
class SpriteLibrary;
}

class MiniGamesConfig {
 public:
  static constexpr const char* ResourceName = "Configs/MgConfig";
  static constexpr size_t MaxFileBytes = 16 * 1024;

  // {"chestIcon": sprite name, "cellsPacks": [tile pack index, ...]}; none with the reason when
  // the text is not such an object. Indices that name no pack are left out; with none left the
  // first pack of `packs` serves.
  static std::optional<MiniGamesConfig> FromJson(std::string_view text, const ScriptableCellPack& packs,
                                                 const engine::SpriteLibrary* sprites, std::string* error = nullptr);
  // "<resources>/Configs/MgConfig.json", or the first tile pack and no chest picture.
  static MiniGamesConfig Load(const std::string& resourcesDir, const ScriptableCellPack& packs,
                              const engine::SpriteLibrary* sprites);

  const engine::Sprite* ChestIcon = nullptr;
  std::vector<PackCellView> CellsPacks;
  // The pack of mg_tiles_theme.
  const PackCellView& CellsPack() const;

 private:
  PackCellView _empty;
};
