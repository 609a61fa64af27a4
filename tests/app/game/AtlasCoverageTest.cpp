// Every picture a shipped window template names as "emoji:<hex>" is in the atlas the game builds
// at start-up (a missing one fails the window's template, or draws nothing where it should).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>

#include "app/game/MenuGameScene.h"
#include "level/game/GameManager.h"
#include "puzzle/view/ScriptableCellPack.h"

namespace {

// Gathers the code points of two atlas lists into one set of hex strings, then walks the JSON
// files under the Windows resource folder and notes each emoji name the set lacks. CollectEmoji
// recurses through arrays and object values, not object keys, and keeps the text after the prefix.
// Both sides are compared as text, so their hex spelling must agree.
void CollectEmoji(const nlohmann::json& j, std::set<std::string>& out) {
  if (j.is_string()) {
    const std::string& s = j.get_ref<const std::string&>();
    if (s.rfind("emoji:", 0) == 0) out.insert(s.substr(6));
  } else if (j.is_array() || j.is_object()) {
    for (const auto& item : j) CollectEmoji(item, out);
  }
}

// Gives uppercase hex without prefix or leading zeros: 0x1F600 becomes "1F600" and 0x2B becomes
// "2B".
std::string Hex(char32_t c) {
  std::ostringstream s;
  s << std::uppercase << std::hex << static_cast<uint32_t>(c);
  return s.str();
}

TEST(AtlasCoverage, EveryEmojiOfTheShippedTemplatesIsInTheGamesAtlas) {
  auto pack = ScriptableCellPack::Load(ZENDALO_RESOURCES_DIR);
  ASSERT_TRUE(pack.has_value());
  std::set<std::string> atlas;
  for (char32_t c : GameManager::AtlasCodePoints(*pack)) atlas.insert(Hex(c));
  for (char32_t c : game::MenuGameScene::AtlasCodePoints()) atlas.insert(Hex(c));

  size_t templates = 0;
  std::set<std::string> missing;
  const std::filesystem::path root = std::filesystem::path(ZENDALO_RESOURCES_DIR) / "Windows";
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    if (entry.path().extension() != ".json") continue;
    std::ifstream in(entry.path());
    // With exceptions off, malformed JSON comes back as a discarded value, which the next line
    // turns into a failure naming the file.
    const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    ASSERT_FALSE(doc.is_discarded()) << entry.path();
    ++templates;
    std::set<std::string> used;
    CollectEmoji(doc, used);
    for (std::string code : used) {
      for (char& ch : code) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
      if (!atlas.count(code)) missing.insert(code + " (" + entry.path().filename().string() + ")");
    }
  }
  // Guards against passing because the walk found few or no templates.
  EXPECT_GT(templates, 20u);
  std::string list;
  for (const std::string& m : missing) list += m + " ";
  EXPECT_TRUE(missing.empty()) << "not in the atlas: " << list;
}

}  // namespace
