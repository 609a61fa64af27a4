// Every template the game ships, built with every component type the game registers.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "engine/ui/Template.h"
#include "engine/ui/UiSystem.h"
#include "foundation/localization/LocalizationTemplates.h"
#include "level/game/GameManager.h"
#include "minigames/hub/MiniGamesList.h"
#include "minigames/hub/MiniGamesWindow.h"
#include "minigames/secret/SecretTemplates.h"
#include "progression/levels_page/LevelsPageTemplates.h"
#include "progression/weekly_views/WeeklyTemplates.h"
#include "shop/connectivity/NoConnectionWindow.h"
#include "shop/offers/BoostersOfferWindow.h"
#include "rewards/templates/ChestTemplates.h"
#include "rewards/achievements/page/AchievementsPage.h"
#include "rewards/collections/page/CardWindows.h"
#include "rewards/templates/RewardTemplates.h"
#include "shop/offers/OfferTemplates.h"
#include "shop/window/ShopTemplates.h"

namespace {

using namespace engine;

// Builds each template file in the resources folder and fails on those that don't load, don't
// instantiate or repeat a name among siblings. The registry is filled once, before the loop, and
// shared by all files, while each file gets its own ui and build. The name check walks the JSON
// rather than the built nodes, level by level; a child without a name counts as "Node", so two
// unnamed siblings clash.
void CheckUniqueSiblingNames(const nlohmann::json& node, const std::string& file, const std::string& path) {
  std::set<std::string> names;
  if (!node.contains("children")) return;
  for (const auto& child : node["children"]) {
    const std::string name = child.value("name", "Node");
    EXPECT_TRUE(names.insert(name).second) << file << ": two children named '" << name << "' under " << path;
    CheckUniqueSiblingNames(child, file, path + "/" + name);
  }
}

// Every shipped template parses, builds, and names its children uniquely (code binds by name).
TEST(TemplateLibrary, EveryShippedTemplateBuilds) {
  TemplateLibrary lib(ZENDALO_RESOURCES_DIR);
  const auto files = lib.ListFiles();
  // With no files the loop below would check nothing and still pass.
  ASSERT_FALSE(files.empty());
  // Every component type the game registers: the engine's, the translated texts', the shell's and
  // the level screen's, the shop's windows and the reward popup's.
  ComponentRegistry registry = ComponentRegistry::WithBuiltIns();
  Localization::RegisterTemplateComponents(registry);
  // Shared by the registrations below; declared outside the loop, it outlives each file's ui.
  TweenManager tweens;
  GameManager::RegisterTemplateComponents(registry, tweens);
  NoConnectionWindow::RegisterTemplateComponent(registry, tweens);
  BoostersOfferWindow::RegisterTemplateComponent(registry, tweens);
  MiniGames::RegisterTemplateComponents(registry, tweens, lib, [] { return false; });
  RewardTemplates::Register(registry, tweens);
  ChestTemplates::Register(registry, tweens);
  Collections::RegisterCollectionTemplates(registry, tweens);
  RegisterAchievementTemplates(registry, tweens);
  ShopTemplates::Register(registry, tweens);
  OfferTemplates::Register(registry, tweens);
  LevelsPageTemplates::Register(registry, tweens);
  WeeklyViews::RegisterTemplateComponents(registry, tweens);
  SecretTemplates::Register(registry, tweens);
  for (const std::string& file : files) {
    std::string error;
    // The template is named after its file without folder and extension: "a/Shop.json" gives
    // "Shop".
    auto data = LoadTemplateFile(file, std::filesystem::path(file).stem().string(), error);
    // Stops the whole test, because data is dereferenced below. A failed build only records its
    // error, and the next files are still checked.
    ASSERT_TRUE(data) << error;
    // A fresh ui keeps one template's nodes away from the next one's.
    UiSystem ui;
    Node* parent = ui.CreateRoot("parent");
    TemplateBuild build(nullptr, registry);
    EXPECT_NE(InstantiateTemplate(*data, *parent, build, error), nullptr) << error;
    CheckUniqueSiblingNames(data->root, file, data->root.value("name", "Node"));
  }
}

}  // namespace
