/*
 * Builds record documents and runs the achievement manager against the local database server.
 * SetUp prepares hosts, signals, analytics and the scripted game services but no manager: a test
 * writes its built-in document first and then calls Start. Restart drops both managers and starts
 * again over the same files, so that tests can see what was stored. TearDown disposes of the
 * achievement manager before the services it points to.
 */
#include "tests/rewards/achievements/AchievementsFixture.h"

#include <filesystem>

#include "foundation/device/lifecycle/ApplicationSignals.h"
#include "social/sharing/SocialManager.h"

namespace achievements_test {

json Record(int type, int p1, int p2, int p3, int64_t lastupdate, const std::string& colour) {
  return {{"type", type}, {"name", "n"}, {"localization", "achievement_title"}, {"p1", p1}, {"p2", p2}, {"p3", p3},
          {"status_bar_bg", colour}, {"bg", colour}, {"status_bar_progress", colour}, {"lastupdate", lastupdate},
          {"lvl1", ""}, {"lvl2", ""}, {"lvl3", ""}};
}

std::string Document(int64_t stamp, const std::vector<std::pair<std::string, json>>& records) {
  json doc;
  doc["meta"] = {{"lastupdate", stamp}, {"count", records.size()}};
  doc["achievs"] = json::object();
  for (const auto& [key, r] : records) {
    // The key is written inside the record as well as used as its name in the map, so the two
    // agree in these documents.
    json record = r;
    record["key"] = key;
    doc["achievs"][key] = record;
  }
  return doc.dump();
}

void AchievementsTest::SetUp() {
  ServerFixture::SetUp();
  WriteBuiltInHosts(0);
  server.SetDocument("servers", HostsJson(0));
  bus.Declare<ApplicationPause>();
  bus.Declare<ApplicationUnpause>();
  AnalyticsHooks hooks;
  hooks.openThemesApply = [] {};
  analytics = std::make_unique<AnalyticsController>(
      bus, AnalyticsServices{nullptr, &backend, nullptr, nullptr, {}}, clock, nullptr, hooks);
  analytics->Initialize();
  Corvanta::SocialManager::Initialize(&social);
  // Any sign-in made during Initialize is left out, so tests count from zero.
  social.authentications = 0;
}

void AchievementsTest::TearDown() {
  // Null when a test ends without calling Start.
  if (achievements) achievements->Dispose();
  achievements.reset();
  Corvanta::SocialManager::Reset();
  analytics->Dispose();
  analytics.reset();
  ServerFixture::TearDown();
}

void AchievementsTest::WriteBuiltIn(const std::string& text) {
  server_test::WriteText(resDir / "Configs" / "achieves.json", text);
}

AchievementManager& AchievementsTest::Start() {
  // The database manager is made on the first Start and again after Restart has dropped it;
  // otherwise the existing one is used.
  if (!manager) {
    Make(nullptr, &pool);
    manager->Initialize();
  }
  achievements = std::make_unique<AchievementManager>(AchievementManager::Deps{
      *files, *manager, progress, config, analytics.get(), &onPurchase, &onPurchaseDynamic, &pool});
  achievements->Initialize();
  return *achievements;
}

AchievementManager& AchievementsTest::Restart() {
  achievements->Dispose();
  achievements.reset();
  // The workers must finish their writes before the next manager reads the files, or it could load
  // old records.
  EXPECT_TRUE(manager->WaitForBackgroundWork(10.0));  // as the game's end lets the pool finish
  manager.reset();
  return Start();
}

AchievementInfo& AchievementsTest::Get(const std::string& key) {
  AchievementInfo* info = achievements->Content()->Find(key);
  EXPECT_NE(info, nullptr) << key;
  // For a missing key the test fails but goes on with this empty record, so callers always get a
  // valid reference. It is shared between calls and keeps what is written to it.
  static AchievementInfo none;
  return info ? *info : none;
}

std::vector<std::string> AchievementsTest::Order() const {
  std::vector<std::string> keys;
  for (const auto& a : achievements->Content()->Achieves()) keys.push_back(a->Key);
  return keys;
}

int AchievementsTest::EventCount(const std::string& name) const {
  int n = 0;
  for (const auto& e : backend.events) n += e.name == name ? 1 : 0;
  return n;
}

std::vector<int64_t> AchievementsTest::IntParams(const std::string& name, const std::string& parameter) const {
  std::vector<int64_t> values;
  for (const auto& e : backend.events) {
    if (e.name != name) continue;
    for (const auto& p : e.parameters) {
      if (p.name != parameter) continue;
      // Values of another type are skipped without a failure, so a shorter list can also mean a
      // wrong type.
      if (const auto* i = std::get_if<int64_t>(&p.value)) values.push_back(*i);
    }
  }
  return values;
}

bool AchievementsTest::CacheExists() const {
  EXPECT_TRUE(manager->WaitForBackgroundWork(10.0));  // the records are written on the workers
  return std::filesystem::exists(files->AchievementsDbPath());
}

}  // namespace achievements_test
