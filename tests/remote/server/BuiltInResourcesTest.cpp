// The built-in databases the game runs on when no server answers: they read, and agree with the
// built-in level layouts and the English translation table.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include <nlohmann/json.hpp>

#include "remote/server/DbWrapper.h"
#include "remote/server/ResourceText.h"
#include "remote/server/ServerConfig.h"
#include "remote/server/ServersInfo.h"

namespace {

// Points the static resource folder at the one the build supplies, and clears the override
// afterwards so that it does not carry over into other tests.
class BuiltInResources : public ::testing::Test {
 protected:
  void SetUp() override { Server::ResourceText::SetFolderOverride(ZENDALO_RESOURCES_DIR); }
  void TearDown() override { Server::ResourceText::SetFolderOverride({}); }
  // Parses with exceptions turned off: malformed text gives a discarded value, for which
  // is_object() is false, so a test fails on its own check instead of on a throw.
  static nlohmann::json Load(const std::string& name) {
    std::string text;
    EXPECT_TRUE(Server::ResourceText::Load(name, text)) << name;
    return nlohmann::json::parse(text, nullptr, false);
  }
};

TEST_F(BuiltInResources, HostListAndServerSettingsRead) {
  std::string text;
  ASSERT_TRUE(Server::ResourceText::Load("Configs/servers", text));
  std::string error;
  // A null pointer means the text was not accepted; error is then printed with the failure.
  auto hosts = Server::ParseRecord<Server::ServersInfo>(text, error);
  ASSERT_NE(hosts, nullptr) << error;
  EXPECT_FALSE(hosts->Hosts().empty());
  Server::ServerConfig config;
  config.LoadFromResources();
  EXPECT_TRUE(Server::ServersInfo::IsValidHost(config.MainServer()));
  EXPECT_EQ(config.DbPrefix(), "db");
}

// Compares three sources with each other: the layout files on disk, the level catalogue and the
// levels named by the chapters. A level added to or removed from one of them has to be changed in
// the others too.
TEST_F(BuiltInResources, LevelsAndChaptersMatchTheBuiltInLayouts) {
  std::set<int> layouts;
  // The id is the file name without its extension, so 12.fm stands for level 12. A .fm file whose
  // name does not start with a number makes std::stoi throw.
  for (const auto& entry : std::filesystem::directory_iterator(std::string(ZENDALO_RESOURCES_DIR) + "/Inbuild Levels")) {
    if (entry.path().extension() == ".fm") layouts.insert(std::stoi(entry.path().stem().string()));
  }
  // Ids 0..89: every id the chapters hand out in turn and the pool later ones are drawn from.
  std::set<int> expected;
  for (int id = 0; id < 90; ++id) expected.insert(id);
  ASSERT_EQ(layouts, expected);
  const auto levels = Load("Configs/levels");
  ASSERT_TRUE(levels.is_object());
  EXPECT_GE(levels["meta"]["lastupdate"].get<int64_t>(), 0);
  std::set<int> catalogue;
  for (const auto& [id, info] : levels["levels"].items()) {
    // Each level carries its id twice, as the member name and in its key field, and the two must
    // agree.
    EXPECT_EQ(std::stoi(id), info["key"].get<int>());
    catalogue.insert(info["key"].get<int>());
  }
  EXPECT_EQ(catalogue, layouts);

  const auto chapters = Load("Configs/chapters");
  ASSERT_TRUE(chapters.is_object());
  ASSERT_EQ(chapters["chapters"].size(), 21u);  // chapters 0 to 20 ship with the game
  std::set<int> firstChapter;
  // Each chapter must have exactly 5 blocks of 4 levels, which makes 20 positions per chapter.
  for (int c = 0; c <= 20; ++c) {
    const auto& chapter = chapters["chapters"][std::to_string(c)];
    ASSERT_EQ(chapter["blocks"].size(), 5u) << c;
    for (const auto& [b, block] : chapter["blocks"].items()) {
      ASSERT_EQ(block["levels"].size(), 4u) << c << "/" << b;
      for (const auto& [p, level] : block["levels"].items()) {
        const int id = level["id"].get<int>();
        if (c == 0) firstChapter.insert(id);
        // A negative id is accepted here without a layout; every other id must have one.
        if (id >= 0) {
          EXPECT_EQ(layouts.count(id), 1u) << c << "/" << b << "/" << p;
        }
      }
    }
  }
  // Chapter 0 has 5 * 4 = 20 positions, so 20 distinct ids mean that none is repeated within it.
  EXPECT_EQ(firstChapter.size(), 20u);
}

TEST_F(BuiltInResources, TextKeysOfTheDatabasesAreTranslated) {
  // Copied by value, since the document that Load returns is a temporary.
  const auto english = Load("Configs/lockit_en")["_translates"];
  std::vector<std::string> keys;
  const auto collections = Load("Configs/collections");
  const auto achieves = Load("Configs/achieves");
  for (const auto& [key, collection] : collections["collections"].items()) {
    keys.push_back(collection["localization"]);
    for (const auto& [cardKey, card] : collection["cards"].items()) keys.push_back(card["localization"]);
  }
  for (const auto& [key, achievement] : achieves["achievs"].items()) keys.push_back(achievement["localization"]);
  // Keeps the loop below from passing on an almost empty list, for example when the collections
  // hold no cards.
  EXPECT_GT(keys.size(), 10u);
  for (const auto& key : keys) EXPECT_TRUE(english.contains(key)) << key;
}

// Texts the game shows as they are translated, with no arguments to fill: a "{0}" in one would
// reach the player as it stands.
TEST_F(BuiltInResources, TextsShownWithoutArgumentsHoldNoPlaceholder) {
  const auto english = Load("Configs/lockit_en")["_translates"];
  for (const char* key : {"invite_share_reward_window_title_singular", "invite_share_reward_window_title_plural",
                          "winscreen_new_card", "cards_share_error_cant_share", "cards_share_error_cant_get",
                          "cards_share_error_cant_get_duplicate", "cards_ask_error_cant_ask",
                          "cards_ask_error_cant_share", "cards_ask_error_cant_share_server"}) {
    // Has to stop the test, because reading a missing member of a const JSON object is undefined.
    ASSERT_TRUE(english.contains(key)) << key;
    // Looks for any opening brace, so named placeholders are caught as well as "{0}".
    EXPECT_EQ(english[key].get<std::string>().find('{'), std::string::npos) << key;
  }
}

}  // namespace
