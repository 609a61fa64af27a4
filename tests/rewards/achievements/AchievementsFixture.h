#pragma once
// The achievement service over a data folder of its own and the local database server: a
// built-in records document the test writes, scripted chapters, levels and purchases, analytics
// over a recording backend and game services that answer when the test says (or at once).
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/SignalBus.h"
#include "remote/analytics/AnalyticsController.h"
#include "rewards/achievements/AchievementManager.h"
#include "sdk/analytics/RecordingAnalytics.h"
#include "shop/store/StoreManager.h"
#include "social/sharing/ISocial.h"
#include "social/sharing/SocialManager.h"
#include "tests/remote/server/ServerFixture.h"

namespace achievements_test {

using nlohmann::json;

// One record; type 0 chapters, 1 purchases.
json Record(int type, int p1, int p2, int p3, int64_t lastupdate = 1, const std::string& colour = "");
std::string Document(int64_t stamp, const std::vector<std::pair<std::string, json>>& records);

struct ScriptedProgress final : IAchievementProgress {
  std::set<int32_t> completedChapters;
  std::set<int32_t> completedLevels;
  std::map<int32_t, int32_t> chapterLevels;  // completed levels per chapter
  int32_t current = 0;
  int purchases = 0;
  mutable int levelReads = 0;
  bool IsChapterCompleted(int32_t chapter) const override { return completedChapters.count(chapter) > 0; }
  int32_t LevelsCompletedCount(int32_t chapter) const override {
    auto it = chapterLevels.find(chapter);
    return it == chapterLevels.end() ? 0 : it->second;
  }
  int32_t CurrentChapter() const override { return current; }
  bool IsLevelCompleted(int32_t level) const override {
    ++levelReads;
    return completedLevels.count(level) > 0;
  }
  int PurchasesCount() const override { return purchases; }
  // Chapters 0..last-1 completed with all their levels.
  void CompleteChapters(int32_t last) {
    for (int32_t c = 0; c < last; ++c) {
      completedChapters.insert(c);
      chapterLevels[c] = 20;
      for (int32_t l = c * 20; l < c * 20 + 20; ++l) completedLevels.insert(l);
    }
  }
};

// Game services that keep every report; `atOnce` answers inside the call.
class ScriptedSocial final : public ISocial {
 public:
  struct Report {
    std::string id;
    double progress = 0;
    Callback callback;
  };
  bool ForceReportProgress() const override { return force; }
  void SetForceReportProgress(bool value) override { force = value; }
  bool LoginSuccessful() const override { return logged; }
  void Authenticate(Callback callback, bool silence) override {
    ++authentications;
    lastSilent = silence;
    if (silence) return;
    if (signInSucceeds) logged = true;
    if (callback) callback(signInSucceeds);
  }
  void ReportProgress(const std::string& achievementID, double progress, Callback callback) override {
    // What the manager sees while it reports (it must not have saved or dropped the flag yet).
    forcedWhileReporting.push_back(force);
    if (atOnce) {
      sent.push_back({achievementID, progress, nullptr});
      if (callback) callback(answer);
      return;
    }
    sent.push_back({achievementID, progress, std::move(callback)});
  }
  void ReportScore(int64_t, const std::string&, Callback) override {}
  // Answers every waiting report.
  void AnswerAll(bool success) {
    std::vector<Report> waiting;
    for (auto& r : sent)
      if (r.callback) waiting.push_back(std::move(r)), r.callback = nullptr;
    for (auto& r : waiting) r.callback(success);
  }
  std::vector<std::string> Ids() const {
    std::vector<std::string> ids;
    for (const auto& r : sent) ids.push_back(r.id);
    return ids;
  }
  bool force = false, logged = false, atOnce = false, answer = true, signInSucceeds = true, lastSilent = false;
  int authentications = 0;
  std::vector<Report> sent;
  std::vector<bool> forcedWhileReporting;
};

class AchievementsTest : public server_test::ServerFixture {
 public:
  void SetUp() override;
  void TearDown() override;

  void WriteBuiltIn(const std::string& text);
  AchievementManager& Start();
  AchievementManager& Restart();
  AchievementInfo& Get(const std::string& key);
  std::vector<std::string> Order() const;
  int EventCount(const std::string& name) const;
  std::vector<int64_t> IntParams(const std::string& name, const std::string& parameter) const;
  bool CacheExists() const;

  engine::ThreadPool pool{2};
  engine::SignalBus bus;
  sdk::RecordingBackendAnalytics backend;
  std::unique_ptr<AnalyticsController> analytics;
  ScriptedProgress progress;
  ScriptedSocial social;
  AchieveConfig config;
  engine::Event<Shop::PurchaseType> onPurchase;
  engine::Event<const std::string&> onPurchaseDynamic;
  std::unique_ptr<AchievementManager> achievements;
};

}  // namespace achievements_test
