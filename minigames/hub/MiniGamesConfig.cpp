/*
 * Reads the picture settings from JSON and picks the tile pack in use. Load reads the file and
 * hands its text to FromJson, and when either fails it logs the reason and runs FromJson on an
 * empty object, so it still returns a usable config. CellsPack asks the remote config at each
 * call, so a changed theme index takes effect without a new Load.
 */
#include "minigames/hub/MiniGamesConfig.h"

#include <nlohmann/json.hpp>

#include "engine/files/FileIO.h"
#include "engine/render/SpriteLibrary.h"
#include "foundation/logging/DDebug.h"
#include "remote/config/RemoteConfigManager.h"

std::optional<MiniGamesConfig> MiniGamesConfig::FromJson(std::string_view text, const ScriptableCellPack& packs,
                                                         const engine::SpriteLibrary* sprites, std::string* error) {
  auto fail = [&](const char* why) -> std::optional<MiniGamesConfig> {
    if (error) *error = why;
    return std::nullopt;
  };
  if (text.size() > MaxFileBytes) return fail("the file is too large");
  // The last two arguments mean no callback and no exceptions: broken text gives a discarded
  // value, which the object check below turns down.
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (!j.is_object()) return fail("not a JSON object");
  MiniGamesConfig config;
  if (auto it = j.find("chestIcon"); it != j.end() && it->is_string() && sprites)
    config.ChestIcon = sprites->Find(it->get<std::string>());
  if (auto it = j.find("cellsPacks"); it != j.end()) {
    if (!it->is_array()) return fail("'cellsPacks' must be a list");
    // The range is tested in 64 bits before the cast to size_t, so a negative index is dropped and
    // cannot wrap. With 3 packs, [2, 7, -1, 0] keeps packs 2 and 0, in that order.
    for (const auto& index : *it)
      if (index.is_number_integer() && index.get<int64_t>() >= 0 &&
          index.get<int64_t>() < static_cast<int64_t>(packs.Packs.size()))
        config.CellsPacks.push_back(packs.Packs[static_cast<size_t>(index.get<int64_t>())]);
  }
  if (config.CellsPacks.empty() && !packs.Packs.empty()) config.CellsPacks.push_back(packs.Packs.front());
  return config;
}

MiniGamesConfig MiniGamesConfig::Load(const std::string& resourcesDir, const ScriptableCellPack& packs,
                                      const engine::SpriteLibrary* sprites) {
  std::string error;
  const std::string path = resourcesDir + "/" + ResourceName + ".json";
  std::string text;
  std::optional<MiniGamesConfig> config;
  if (const engine::IoResult read = engine::FileIO::ReadAllText(path, text, MaxFileBytes))
    config = FromJson(text, packs, sprites, &error);
  else
    error = read.error;
  if (!config) {
    DDebug::LogWarning([&] { return "[MiniGame] " + path + ": " + error; });
    config = FromJson("{}", packs, sprites);
  }
  return std::move(*config);
}

// The reference points into this object, so it holds only while the config lives and CellsPacks is
// unchanged.
const PackCellView& MiniGamesConfig::CellsPack() const {
  if (CellsPacks.empty()) return _empty;
  const int i = RemoteConfigManager::GetInt(RemoteKey::mg_tiles_theme);
  return i >= 0 && i < static_cast<int>(CellsPacks.size()) ? CellsPacks[static_cast<size_t>(i)] : CellsPacks.front();
}
