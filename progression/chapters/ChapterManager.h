#pragma once
// The chapters: which one is unlocked, the chapter records from the chapter database (built-in
// defaults, the cache "Chapters.dat", the server), the level ids and times they give the level
// records, the requests for chapters the database lacks, the refresh of the chapters around the
// player, the chapter queries of the level, the map and the themes, and the chapter and block
// rewards (built, but no screen grants them).
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/core/Event.h"
#include "foundation/data/prefs/PrefsValue.h"
#include "foundation/types/CurrencyType.h"
#include "progression/chapters/ChapterInfo.h"
#include "progression/chapters/ChaptersContainer.h"
#include "progression/chapters/GenerationRules.h"
#include "progression/chapters/IChapterManager.h"

class IFileManager;
class ProgressManager;
class WindowsManager;
namespace Server {
class ServerManager;
}

class ChapterManager final : public IChapterManager {
 public:
  // What the chapters use of services that live elsewhere; each may be left empty.
  struct Neighbours {
    Server::ServerManager* server = nullptr;  // none: the built-in chapters only, nothing refreshed
    IFileManager* files = nullptr;            // the chapter cache's path
    std::function<bool()> tutorialCompleted;  // TutorialManager.TutorialCompleted
    std::function<bool()> hasCard;            // a card collection is not full yet
    // Grants through the wallet; the count actually granted.
    std::function<int32_t(CurrencyType, int32_t count, bool isX2)> addCurrency;
    // The chapter reward was taken: the achievement of the chapter is reported.
    std::function<void(int32_t chapter)> chapterRewardTaken;
    // Coins of a reward are counted in this unit (the remote reward_delta_other when empty).
    std::function<int32_t()> rewardFactor;
  };
  using ChapterInfo = ::ChapterInfo;
  using RewardList = ChapterHelper::RewardList;

  static constexpr int32_t CHAPTER_UPDATE_COUNT = 3;
  static constexpr int32_t EmbeddedChapterCount = 21;  // chapters 0..20 ship with the game
  static constexpr const char* ChaptersResource = "Configs/chapters";
  static constexpr const char* AutoSwitchOldUserKey = "auto_switch_themes_old_user";
  static constexpr const char* LastUnlockedChapterKey = "last_unlocked_chapter";
  static constexpr const char* ChapterCountKey = "chapter_count";
  static constexpr int32_t DefaultChapterCount = 20;
  static constexpr const char* FirstOpenKey = "chapters_first_open";
  static constexpr const char* ThemeFirstOpenKey = "chapters_theme_first_open";

  explicit ChapterManager(ProgressManager& progressManager);
  ChapterManager(ProgressManager& progressManager, Neighbours neighbours);
  ~ChapterManager();

  // After the progress store and the level catalogue.
  void Initialize();

  // --- chapter records ---
  const ChapterInfo* GetChapterInfo(int32_t chapter) const;
  const ChapterInfo* CurrentChapter() const;
  std::vector<const ChapterInfo*> Chapters() const;
  int32_t ChaptersCount() const;
  // Reads the chapters from a chapter database text in place of those held (tests, tools). False
  // when the text is no chapter database; nothing changes then.
  bool LoadChapters(const std::string& text);
  ChaptersContainer* Container() { return _chapters.get(); }
  const std::map<int32_t, std::unique_ptr<ChapterInfo>>& GeneratingChapters() const { return _generatingChapters; }
  const std::map<int32_t, ChapterInfo*>& UpdatingChapters() const { return _updatingChapters; }

  // --- unlock and settings ---
  int32_t GetLastUnlockedChapter() const override;
  void SetLastUnlockedChapter(int32_t chapter);
  int32_t GetChapterCount() const;

  // --- queries ---
  bool IsChapterCompleted(int32_t chapter) const;
  bool IsChapterBlockCompleted(int32_t chapter, int32_t blockIndex) const;
  bool IsChapterBlockCompleted(int32_t level) const;
  // (chapter, block, position in the chapter) of a level index.
  static std::tuple<int32_t, int32_t, int32_t> GetChapterPartLevelByLevel(int32_t level);
  int32_t ChaptersCompletedCount() const;
  int32_t LevelsCompletedCount(int32_t chapter) const;
  // Chapters 0 to 2 ship their themes; a later one needs its record's address.
  bool IsHasPreview(int32_t chapter) const;
  bool IsHasBg(int32_t chapter) const;

  // --- level records ---
  void TryRepairLevelFromChapters(int32_t level) override;
  void UpdateLevelInfo(int32_t chapter, const ChapterInfo* chapterInfo);
  void CheckUpdatingChapter(int32_t lastCompletedLevel) override;
  void CheckLastChapterCompleted() override;

  // --- rewards ---
  bool IsChapterRewardTaken(int32_t chapter) const;
  void SetChapterRewardTaken(int32_t chapter);
  bool IsChapterBlockRewardTaken(int32_t chapter, int32_t block) const;
  void SetChapterBlockRewardTaken(int32_t chapter, int32_t block);
  // The chapter's rewards in key order, coins in the reward unit; empty for an absent chapter.
  RewardList GetChapterRewards(int32_t index) const;
  std::optional<std::pair<CurrencyType, int32_t>> GetPartReward(int32_t index, int32_t partIndex) const;
  std::optional<std::pair<CurrencyType, int32_t>> GetRewardForBlock(int32_t chapter, int32_t part);
  RewardList GetRewardsForChapter(int32_t chapter);
  // The reward of the block of four levels that `level` belongs to, when that block is completed
  // (three stars each) and its reward was not taken yet; taking it sets the block's flag, so each
  // block gives once. None otherwise. `level` has just been won with `wonStars` and counts as
  // completed with at least those (its save may still be under way).
  struct BlockReward {
    int32_t chapter = 0;
    int32_t block = 0;
    CurrencyType type = CurrencyType::Coin;
    int32_t count = 0;
  };
  std::optional<BlockReward> TakeBlockReward(int32_t level, int32_t wonStars);

  // The scene's window manager hands itself over when the scene starts.
  WindowsManager* GetWindowsManager() const { return _windowsManager; }
  void SetWindowsManager(WindowsManager* windowsManager) { _windowsManager = windowsManager; }

 private:
  std::unique_ptr<ChaptersContainer> LoadBuiltIn() const;
  std::string CachePath() const;
  void SaveChapters();
  void Subscribe();
  void CheckNeededMoreChapters();
  void OnChapterGenerated(ChapterInfo& chapter);
  void OnChapterGenerationEnded();
  void OnChaptersChanged(const ChaptersContainer::Changed& changed);
  void ScheduleUpdate(int32_t chapter, ChapterInfo* info);
  int32_t RewardCount(CurrencyType type, int32_t count) const;

  ProgressManager& _progressManager;
  Neighbours _n;
  WindowsManager* _windowsManager = nullptr;
  std::unique_ptr<ChaptersContainer> _chapters;
  std::map<int32_t, std::unique_ptr<ChapterInfo>> _generatingChapters;
  std::map<int32_t, ChapterInfo*> _updatingChapters;
  int32_t _lastScheduled = -1;
  engine::Subscription _onChanged;
  mutable Tools::PrefsInt _lastUnlockedChapter{LastUnlockedChapterKey, true, 0};
  mutable Tools::PrefsInt _chapterCount{ChapterCountKey, true, DefaultChapterCount};
};
