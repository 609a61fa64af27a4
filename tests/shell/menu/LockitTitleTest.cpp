// The home page's subtitle key holds the chapter and the level in every language table.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

#include "foundation/localization/LocalizationManager.h"

namespace {

// Walks the app's language list, so a language added there is checked too. The printed code or
// path says which table failed.
TEST(LockitTables, TheTitleKeyHoldsTheChapterAndTheLevelInEveryLanguage) {
  int tables = 0;
  for (const auto& [id, code] : Localization::LocalizationManager::AppLanguages) {
    const std::filesystem::path path =
        std::filesystem::path(ZENDALO_RESOURCES_DIR) / "Configs" / ("lockit_" + std::string(code) + ".json");
    std::ifstream in(path);
    // Stops here on a missing file, since parsing an empty stream would throw without naming the
    // path.
    ASSERT_TRUE(in) << path;
    const nlohmann::json table = nlohmann::json::parse(in);
    // The table is const, and reading an absent key through a const json object is undefined, so
    // presence is settled first.
    ASSERT_TRUE(table["_translates"].contains("game_title")) << code;
    const std::string title = table["_translates"]["game_title"];
    const size_t chapter = title.find("{0}"), level = title.find("{1}");
    EXPECT_NE(chapter, std::string::npos) << code << ": " << title;
    EXPECT_NE(level, std::string::npos) << code << ": " << title;
    EXPECT_EQ(title.find("{2}"), std::string::npos) << code;
    ++tables;
  }
  // An empty language list would skip the loop and pass, so the number of tables read is fixed
  // too.
  EXPECT_EQ(tables, 11);
}

}  // namespace
