#pragma once
// The achievements: their records (server database "achievs" with a built-in copy and the cache
// "Achievements.dat"), each one's level and progress bars from the chapters and purchases,
// progress reports to the game services after a won level, the analytics event of a newly reached
// purchase level, and the icons of the achievements page, downloaded and cached per level.
// Achievements grant nothing. Main thread only.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Lifetime.h"
#include "foundation/data/prefs/PrefsValue.h"
#include "remote/server/RemoteLoaderTexture.h"
#include "rewards/achievements/AchieveConfig.h"
#include "rewards/achievements/AchievementsContainer.h"

class IFileManager;
class AnalyticsController;
namespace Shop {
enum class PurchaseType;
}
namespace Server {
class ServerManager;
}
namespace engine {
class ThreadPool;
}

// What the achievements read of the chapters, the level records and the purchases.
class IAchievementProgress {
 public:
  virtual ~IAchievementProgress() = default;
  virtual bool IsChapterCompleted(int32_t chapter) const = 0;
  // Completed levels of the chapter's 20.
  virtual int32_t LevelsCompletedCount(int32_t chapter) const = 0;
  // The chapter of the last finished level.
  virtual int32_t CurrentChapter() const = 0;
  // The level's record is valid and completed.
  virtual bool IsLevelCompleted(int32_t level) const = 0;
  virtual int PurchasesCount() const = 0;
};

class AchievementManager {
 public:
  static constexpr const char* BuiltInResource = "Configs/achieves";
  static constexpr const char* PurchaseTakenKeys[3] = {"ahiev_purchase_taken_1", "ahiev_purchase_taken_2",
                                                       "ahiev_purchase_taken_3"};
  static constexpr int LevelsInChapter = 20;
  // The chapter bar counts the chapter's first 19 levels.
  static constexpr int BarLevels = 19;

  using Texture = Server::TexturePtr;
  using IconCallback = std::function<void(Texture)>;
  using Bars = std::array<float, 3>;

  struct Deps {
    IFileManager& files;
    Server::ServerManager& server;
    const IAchievementProgress& progress;
    const AchieveConfig& config;
    AnalyticsController* analytics = nullptr;
    // The store's purchase events (none: purchases are not checked).
    engine::Event<Shop::PurchaseType>* onPurchase = nullptr;
    engine::Event<const std::string&>* onPurchaseDynamicProducts = nullptr;
    engine::ThreadPool* pool = nullptr;  // icon file work (none: the application's pool)
  };

  explicit AchievementManager(Deps deps);
  ~AchievementManager();
  AchievementManager(const AchievementManager&) = delete;
  AchievementManager& operator=(const AchievementManager&) = delete;

  // After the chapters: loads and registers the records, subscribes the events.
  void Initialize();
  void Dispose();

  AchievementsContainer* Content() const { return _content.get(); }
  engine::Event<> OnAchievesChanged;

  int GetAchievementLvlFromProgress(const AchievementInfo& achieve) const;
  Bars GetAchievementProgress(const AchievementInfo& achieve) const;
  AchievementInfo* GetAchievementForChapter(int32_t chapterId) const;
  bool HasAchievementForChapter(int32_t chapterId) const;
  int GetAchievementLvlForChapter(int32_t chapterId) const;
  // The achievement of the chapter whose last level (an index) this is; none for other levels.
  AchievementInfo* GetAchievementForLevel(int32_t levelNumber) const;

  // Reports the past chapters not yet sent (all of them when the game services ask for it) and
  // the current chapter; the records are saved once every report has been answered.
  void ReportProgress();
  void ReportProgress(int32_t chapter, std::function<void(bool success, double progress)> onSuccess);
  int ReportsCount() const { return _reportsCount; }

  // The analytics event of each purchase level reached and not yet sent.
  void CheckPurchaseAchievementReceived();

  // The icon of the level: level 0 answers the undefined picture at once; else the cached file or
  // the download, none when neither gives a picture.
  void GetIcon(const AchievementInfo& achieve, int lvl, IconCallback endCallback);
  void CancelLoadIcon(const AchievementInfo& achieve);
  void CancelLoadIcon(int32_t chapterId);
  // The icon cache file of a level ("" for a key that is no plain file name).
  std::string IconPath(const AchievementInfo& achieve, int lvl) const;
  size_t PendingIcons() const;
  bool WaitForIconFileWork(double timeoutSeconds) const;

 private:
  class IconLoader;
  struct IconKey;
  void OnChangedAchieves(const std::vector<AchievementInfo*>& changed);
  void OnReportComplete(const std::shared_ptr<AchievementInfo>& info, uint64_t round, bool success, double progress);
  std::shared_ptr<AchievementInfo> Shared(const AchievementInfo* info) const;
  IconKey KeyOf(const AchievementInfo& achieve, int lvl) const;

  Deps _d;
  std::unique_ptr<AchievementsContainer> _content;
  std::unique_ptr<IconLoader> _icons;
  std::array<std::unique_ptr<Tools::PrefsBool>, 3> _isPurchaseAchievReceivedSend;
  int _reportsCount = 0;
  uint64_t _reportRound = 0;
  engine::SubscriptionBag _subscriptions;
  engine::Lifetime _lifetime;
  bool _initialized = false;
};
