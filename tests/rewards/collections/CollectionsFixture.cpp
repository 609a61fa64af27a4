/*
 * Builds collection documents as JSON text and runs the collection service over fakes that a test
 * can script and inspect. A test usually writes a document with WriteBuiltIn, calls Start, and
 * then reads state through the container, the recorded analytics events or the cache file. SetUp
 * prepares only the server and analytics, so the accessors that go through the service need Start
 * first. The service borrows the file manager, analytics and the fakes, which therefore have to
 * outlive it.
 */
#include "tests/rewards/collections/CollectionsFixture.h"

#include <fstream>
#include <iterator>
#include <variant>

#include "foundation/device/lifecycle/ApplicationSignals.h"
#include "rewards/collections/CollectionIcons.h"

namespace collections_test {

ordered_json Card(int64_t lastupdate, const std::string& border) {
  ordered_json card = ordered_json::object();
  // Any negative stamp leaves the field out, while 0 is written like any other value.
  if (lastupdate >= 0) card["lastupdate"] = lastupdate;
  card["localization"] = "title";
  card["shadow"] = "";
  card["border"] = border;
  card["inside"] = "";
  return card;
}

ordered_json Collection(const std::string& key, int prior, int cards, int64_t lastupdate,
                        std::vector<std::pair<int, int>> rewards) {
  ordered_json c = ordered_json::object();
  c["key"] = key;
  c["lastupdate"] = lastupdate;
  c["prior"] = prior;
  c["image"] = "images.collections." + key;
  c["rewarded"] = false;
  ordered_json list = ordered_json::object();
  for (size_t i = 0; i < rewards.size(); ++i) {
    // Rewards are keyed from "0", unlike cards, whose keys count from 1. The default {3, 3}
    // becomes "0": {"id": 3, "count": 3}.
    list[std::to_string(i)] = {{"id", rewards[i].first}, {"count", rewards[i].second}};
  }
  c["rewards"] = list;
  c["localization"] = "collection_" + key;
  ordered_json cardList = ordered_json::object();
  for (int i = 1; i <= cards; ++i) cardList[key + "_" + std::to_string(i)] = Card(lastupdate);
  c["cards"] = cardList;
  return c;
}

std::string Document(int64_t stamp, const std::vector<std::pair<std::string, ordered_json>>& collections) {
  ordered_json doc = ordered_json::object();
  doc["meta"] = {{"lastupdate", stamp}, {"count", collections.size()}};
  ordered_json list = ordered_json::object();
  // A repeated key replaces the earlier collection, although meta.count still counts both entries.
  for (const auto& [key, c] : collections) list[key] = c;
  doc["collections"] = list;
  return doc.dump();
}

void CollectionsTest::SetUp() {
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
}

void CollectionsTest::TearDown() {
  // A test that never called Start has no service. When there is one, it must go before analytics,
  // whose raw pointer it was given.
  if (collections) collections->Dispose();
  collections.reset();
  analytics->Dispose();
  analytics.reset();
  ServerFixture::TearDown();
}

void CollectionsTest::WriteBuiltIn(const std::string& json) {
  server_test::WriteText(resDir / "Configs" / "collections.json", json);
}

Collections::CollectionManager& CollectionsTest::Start() {
  if (!manager) {
    Make(nullptr, &pool);
    manager->Initialize();
  }
  // The lambda reads the fixture's range on each draw, so a test can add scripted values after
  // Start.
  collections = std::make_unique<Collections::CollectionManager>(Collections::CollectionManager::Deps{
      *files, *manager, loop, analytics.get(), [this](float min, float max) { return range(min, max); }});
  collections->SetFriends({&share, &ask, &sheet, [this] { return playerId; }});
  collections->SetWindows(&windows);
  collections->SetIcons(std::make_unique<Collections::CollectionIcons>(*files, *manager, &pool));
  collections->Initialize();
  return *collections;
}

Collections::CollectionManager& CollectionsTest::Restart() {
  collections->Dispose();
  collections.reset();
  // The service was built on a reference to *manager, so the manager goes second. Start then makes
  // a new one.
  manager.reset();
  return Start();
}

std::vector<std::string> CollectionsTest::Order() const {
  std::vector<std::string> keys;
  for (const auto& c : collections->GetCollectionsContainer()->Collections) keys.push_back(c->Key);
  return keys;
}

void CollectionsTest::Own(const std::string& collection, int owned) {
  Collections::CollectionInfo* c = Container().Find(collection);
  ASSERT_NE(c, nullptr) << collection;
  // Sets the count rather than adding to it, and raises no change event. `owned` must not exceed
  // the number of cards.
  for (int i = 0; i < owned; ++i) c->Cards[static_cast<size_t>(i)]->Count = 1;
}

int CollectionsTest::EventCount(const std::string& name) const {
  int n = 0;
  for (const auto& e : backend.events) n += e.name == name ? 1 : 0;
  return n;
}

std::optional<int64_t> CollectionsTest::LastIntParam(const std::string& name, const std::string& parameter) const {
  for (auto e = backend.events.rbegin(); e != backend.events.rend(); ++e) {
    if (e->name != name) continue;
    for (const auto& p : e->parameters) {
      if (p.name != parameter) continue;
      // A newest event without this integer parameter doesn't end the search, so the value may
      // come from an older event of the same name.
      if (const auto* i = std::get_if<int64_t>(&p.value)) return *i;
    }
  }
  return std::nullopt;
}

std::string CollectionsTest::CacheBytes() const {
  std::ifstream in(CachePath(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace collections_test
