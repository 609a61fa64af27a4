// Cost of remote-configuration reads: per-frame and per-level readers must not notice them.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include "engine/prefs/PrefsStore.h"
#include "remote/config/FirebaseManager.h"
#include "remote/config/RemoteConfigManager.h"
#include "sdk/crash/CrashReporter.h"
#include "sdk/remote_config/FakeRemoteConfigService.h"

namespace {

// A shop product as the shop reads it; the largest record of the table.
struct Product {
  int iconId = 0;
  int isSpecialOffer = 0;
  std::string titleKey;
  std::string productId;
  double tickets = 0;
  int visible = 0;
  int available = 0;
  int availableDaily = 0;
  double defaultPrice = 0;
  struct Reward {
    int id = 0;
    double count = 0;
  };
  std::vector<Reward> rewards;
};
// The JSON library finds this overload by argument-dependent lookup, so it must stay in the
// namespace that holds Product.
void from_json(const nlohmann::json& j, Product::Reward& r) {
  j.at("id").get_to(r.id);
  j.at("count").get_to(r.count);
}
// Every key is required: at() throws when one is missing, and get_to throws on a value of the
// wrong kind. Keys not named here are ignored.
void from_json(const nlohmann::json& j, Product& p) {
  j.at("icon_id").get_to(p.iconId);
  j.at("is_special_offer").get_to(p.isSpecialOffer);
  j.at("title_key").get_to(p.titleKey);
  j.at("product_id").get_to(p.productId);
  j.at("tickets").get_to(p.tickets);
  j.at("visible").get_to(p.visible);
  j.at("available").get_to(p.available);
  j.at("available_daily").get_to(p.availableDaily);
  j.at("default_price").get_to(p.defaultPrice);
  // The array is converted element by element through the Reward overload above.
  j.at("rewards").get_to(p.rewards);
}

// Remote configuration started on the fake service with a few fetched values active.
struct Started {
  // The members outlive the destructor's body, so the managers are reset while the service, the
  // dependencies and the crash recorder they were given still exist.
  engine::ScopedPrefsStore prefs;
  sdk::FakeRemoteConfigService service;
  sdk::FakeBackendDependencies dependencies;
  sdk::RecordingCrashReporter crash;
  Started() {
    // The managers keep static state, so what an earlier benchmark left is cleared before the new
    // services go in.
    RemoteConfigManager::ResetForTests();
    FirebaseManager::ResetForTests();
    RemoteConfigManager::Configure(RemoteConfigServices{&service, &crash, nullptr, {}});
    FirebaseManager::Configure(&dependencies, nullptr);
    FirebaseManager::Initialize();
    RemoteConfigManager::Initialize();
    // The backend's answer comes after both managers are initialized, then the defaults complete,
    // and only then are the active values set.
    dependencies.Answer(sdk::DependencyStatus::Available);
    service.CompleteSetDefaults();
    service.SetActiveValue("price_delta", "120");
    service.SetActiveValue("sound_default", "1");
  }
  ~Started() {
    RemoteConfigManager::ResetForTests();
    FirebaseManager::ResetForTests();
  }
};

// Reads a key whose active value the fixture set, the text "120".
void BM_GetInt(benchmark::State& state) {
  Started s;
  for (auto _ : state) benchmark::DoNotOptimize(RemoteConfigManager::GetInt(RemoteKey::price_delta));
}
BENCHMARK(BM_GetInt);

// The fixture sets no active value for this key, which is what sets this read apart from
// BM_GetInt.
void BM_GetIntDefault(benchmark::State& state) {
  Started s;
  for (auto _ : state) benchmark::DoNotOptimize(RemoteConfigManager::GetInt(RemoteKey::hand_side));
}
BENCHMARK(BM_GetIntDefault);

void BM_GetBool(benchmark::State& state) {
  Started s;
  for (auto _ : state) benchmark::DoNotOptimize(RemoteConfigManager::GetBool(RemoteKey::sound_default));
}
BENCHMARK(BM_GetBool);

void BM_GetFloat(benchmark::State& state) {
  Started s;
  for (auto _ : state) benchmark::DoNotOptimize(RemoteConfigManager::GetFloat(RemoteKey::alt_stars_combo_time));
}
BENCHMARK(BM_GetFloat);

void BM_GetStringWithValidator(benchmark::State& state) {
  Started s;
  for (auto _ : state) benchmark::DoNotOptimize(RemoteConfigManager::GetString(RemoteKey::mg_memo_reward));
}
BENCHMARK(BM_GetStringWithValidator);

void BM_GetLocalBool(benchmark::State& state) {
  Started s;
  // Written once before the loop, so only the local read is timed.
  RemoteConfigManager::SetLocalBool(RemoteKey::zoomtiles, true);
  for (auto _ : state) benchmark::DoNotOptimize(RemoteConfigManager::GetLocalBool(RemoteKey::zoomtiles));
}
BENCHMARK(BM_GetLocalBool);

void BM_GetClassProducts(benchmark::State& state) {
  Started s;
  for (auto _ : state) {
    // Each pass receives its own vector of products, and freeing it with its strings and rewards
    // counts towards the time.
    auto products = RemoteConfigManager::GetClass<std::vector<Product>>(RemoteKey::products);
    benchmark::DoNotOptimize(products);
  }
}
BENCHMARK(BM_GetClassProducts);

}  // namespace
