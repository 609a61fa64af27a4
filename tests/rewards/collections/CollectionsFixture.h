#pragma once
// The collection service over a data folder of its own and the local database server: a built-in
// collections document the test writes, a scriptable remote configuration, analytics over a
// recording backend, a scripted random range, scripted cloud calls for gifts and requests, a
// recording share sheet and a recording windows layer.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/DateTime.h"
#include "engine/core/SignalBus.h"
#include "remote/analytics/AnalyticsController.h"
#include "rewards/collections/CollectionManager.h"
#include "sdk/analytics/RecordingAnalytics.h"
#include "sdk/social/ShareSheet.h"
#include "tests/remote/server/ServerFixture.h"
#include "tests/shop/support/RemoteFixture.h"

namespace collections_test {

using nlohmann::ordered_json;

// A card document; `lastupdate` -1 leaves the stamp out.
ordered_json Card(int64_t lastupdate = 1, const std::string& border = "");
// A collection of the given cards ("<key>_1" .. "<key>_<cards>") with one reward per entry.
ordered_json Collection(const std::string& key, int prior, int cards, int64_t lastupdate = 1,
                        std::vector<std::pair<int, int>> rewards = {{3, 3}});
// The whole document with its collections in the given order.
std::string Document(int64_t stamp, const std::vector<std::pair<std::string, ordered_json>>& collections);

// Answers a scripted value for each draw and keeps the ranges it was asked for.
struct ScriptedRange {
  std::deque<float> script;
  std::vector<std::pair<float, float>> asked;
  float operator()(float min, float max) {
    asked.emplace_back(min, max);
    if (script.empty()) return min;
    const float r = script.front();
    script.pop_front();
    return r;
  }
};

// Cloud calls kept until the test answers them (or never).
class ScriptedShare final : public Collections::ICardShareCalls {
 public:
  void ShareCardAsync(const std::string& cardId, GiftCallback callback) override {
    shares.push_back({cardId, std::move(callback)});
  }
  void GenerateLinkAsync(const std::string& transactionId, const std::string& cardId,
                         Collections::LinkCallback callback) override {
    links.push_back({transactionId + "/" + cardId, std::move(callback)});
  }
  void CheckTransaction(const std::string& transactionId, Collections::ResultCallback callback) override {
    checks.push_back({transactionId, std::move(callback)});
  }
  engine::Event<const std::optional<Collections::CardGift>&, Collections::GetCardResult>& OnGetCardCallback()
      override {
    return onGetCard;
  }
  template <class F>
  struct Pending {
    std::string what;
    F callback;
  };
  std::vector<Pending<GiftCallback>> shares;
  std::vector<Pending<Collections::LinkCallback>> links;
  std::vector<Pending<Collections::ResultCallback>> checks;
  engine::Event<const std::optional<Collections::CardGift>&, Collections::GetCardResult> onGetCard;
};

class ScriptedAsk final : public Collections::ICardAskCalls {
 public:
  void AskCardAsync(const std::string& cardId, Collections::ResultCallback callback) override {
    asks.push_back({cardId, std::move(callback)});
  }
  void GenerateLinkAsync(const std::string& cardId, Collections::LinkCallback callback) override {
    links.push_back({cardId, std::move(callback)});
  }
  void SendCardAsync(const std::string& cardId, const std::string& cardOwner,
                     Collections::ResultCallback callback) override {
    sends.push_back({cardOwner + "/" + cardId, std::move(callback)});
  }
  void CheckCard(const std::string& cardId, Collections::ResultCallback callback) override {
    checks.push_back({cardId, std::move(callback)});
  }
  engine::Event<const std::string&, const std::string&>& OnCardAsked() override { return onCardAsked; }
  std::vector<ScriptedShare::Pending<Collections::ResultCallback>> asks, sends, checks;
  std::vector<ScriptedShare::Pending<Collections::LinkCallback>> links;
  engine::Event<const std::string&, const std::string&> onCardAsked;
};

// What the collections asked to show, in order.
class RecordingWindows final : public Collections::ICollectionWindows {
 public:
  bool IsReady() const override { return ready; }
  engine::Subscription WhenReady(std::function<void()> action) override { return onReady.Subscribe(std::move(action)); }
  void ShowToast(const std::string& key, bool literalOk) override {
    shown.push_back(std::string("toast ") + key + (literalOk ? " Ok" : " ok-key"));
  }
  void ShowCardPopup(const std::shared_ptr<Collections::CardInfo>& card, std::function<void()> onClosed) override {
    shown.push_back("popup " + card->Key);
    popupsOpen.push_back(std::move(onClosed));
  }
  void OpenCardDetail(const std::shared_ptr<Collections::CardInfo>& card, std::function<void()> customShare) override {
    shown.push_back("detail " + card->Key);
    customShares.push_back(std::move(customShare));
  }
  void BecomeReady() {
    ready = true;
    onReady.Invoke();
  }
  // Closes the oldest open popup.
  void ClosePopup() {
    ASSERT_FALSE(popupsOpen.empty());
    auto closed = std::move(popupsOpen.front());
    popupsOpen.erase(popupsOpen.begin());
    if (closed) closed();
  }
  bool ready = true;
  engine::Event<> onReady;
  std::vector<std::string> shown;
  std::vector<std::function<void()>> popupsOpen;
  std::vector<std::function<void()>> customShares;
};

class CollectionsTest : public server_test::ServerFixture {
 public:
  void SetUp() override;
  void TearDown() override;

  void WriteBuiltIn(const std::string& json);
  // Makes and starts the service over the data folder (the cloud and windows fakes attached).
  Collections::CollectionManager& Start();
  // As a new run: the service goes and comes back over the same folder.
  Collections::CollectionManager& Restart();
  Collections::CollectionsContainer& Container() { return *collections->GetCollectionsContainer(); }
  // The collections' keys in the container's order.
  std::vector<std::string> Order() const;
  Collections::CardInfo& CardOf(const std::string& key) {
    Collections::CardInfo* card = collections->GetCard(key);
    EXPECT_NE(card, nullptr) << key;
    return *card;
  }
  // Owns the first `owned` cards of the collection once.
  void Own(const std::string& collection, int owned);
  int EventCount(const std::string& name) const;
  std::optional<int64_t> LastIntParam(const std::string& name, const std::string& parameter) const;
  std::string CachePath() const { return files->CollectionsDbPath(); }
  // The cache file's bytes ("" when there is none): a change shows a save.
  std::string CacheBytes() const;

  engine::ThreadPool pool{2};
  RemoteEnv env;
  engine::ScopedManualNow now{engine::DateTime(2025, 5, 1, 12, 0, 0, 0, engine::DateTimeKind::Utc)};
  engine::SignalBus bus;
  sdk::RecordingBackendAnalytics backend;
  std::unique_ptr<AnalyticsController> analytics;
  ScriptedRange range;
  ScriptedShare share;
  ScriptedAsk ask;
  sdk::RecordingShareSheet sheet;
  RecordingWindows windows;
  std::string playerId = "me";
  std::unique_ptr<Collections::CollectionManager> collections;
};

}  // namespace collections_test
