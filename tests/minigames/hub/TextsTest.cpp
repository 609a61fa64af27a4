// The mini games' texts are shipped in every language the game offers, each with the same
// holes as the English text (a missing "{0}" would drop the number, an extra one would show).
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "foundation/localization/LocalizationManager.h"

namespace {

nlohmann::json Table(const std::string& code) {
  const std::filesystem::path path =
      std::filesystem::path(ZENDALO_RESOURCES_DIR) / "Configs" / ("lockit_" + code + ".json");
  std::ifstream in(path);
  EXPECT_TRUE(in) << path;
  return in ? nlohmann::json::parse(in) : nlohmann::json::object();
}

std::set<std::string> Holes(const std::string& text) {
  std::set<std::string> holes;
  for (size_t open = text.find('{'); open != std::string::npos; open = text.find('{', open + 1)) {
    const size_t close = text.find('}', open);
    if (close != std::string::npos) holes.insert(text.substr(open, close - open + 1));
  }
  return holes;
}

TEST(MiniGameTexts, EveryLanguageTranslatesThemWithTheEnglishHoles) {
  // The window's captions and help, the row's titles, the lock toast, the memo's tries and its
  // extra-tries window, the prize titles.
  const char* keys[] = {"challenge_button_play", "mg_spin_button", "mg_button_continue", "mg_win_title",
                        "mg_win_slot_x2_description", "memo_tries_count", "mg_popup_locked",
                        "mg_popup_complete_levels", "mg_popup_button_ok", "win_screen_mg_help_title",
                        "win_screen_mg_help_description", "mg_help_title_lotto", "mg_help_title_memo",
                        "mg_help_title_slots", "mg_help_title_fortune", "mg_memo_help", "memo_extra_tries_title",
                        "memo_extra_tries_description", "memo_extra_tries_continue", "memo_extra_tries_restart",
                        "reward_mg_tooltip_header_coin", "mg_name_lotto", "mg_name_memo", "mg_name_slots",
                        "mg_name_fortune"};
  const nlohmann::json english = Table("en")["_translates"];
  int languages = 0;
  for (const auto& [id, code] : Localization::LocalizationManager::AppLanguages) {
    const nlohmann::json table = Table(std::string(code));
    const nlohmann::json& texts = table["_translates"];
    std::set<std::string> untranslated;
    if (table.contains("_untranslated"))
      for (const auto& k : table["_untranslated"]["keys"]) untranslated.insert(k.get<std::string>());
    for (const char* key : keys) {
      SCOPED_TRACE(std::string(code) + ": " + key);
      ASSERT_TRUE(english.contains(key));
      ASSERT_TRUE(texts.contains(key)) << "not translated";
      EXPECT_EQ(untranslated.count(key), 0u) << "still listed as untranslated";
      const std::string text = texts[key].get<std::string>();
      EXPECT_FALSE(text.empty());
      EXPECT_EQ(Holes(text), Holes(english[key].get<std::string>()));
    }
    ++languages;
  }
  EXPECT_EQ(languages, 11);
}

}  // namespace
