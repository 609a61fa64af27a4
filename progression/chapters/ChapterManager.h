#pragma once
// The chapters as far as the game has them so far: the stored last unlocked chapter and its
// unlock once every level of the current chapter is won (which gives the next chapter's levels
// their ids). Chapter data from the server (names, rewards, level ids and times per chapter,
// refreshes) joins here later; until then a level record is not repaired from chapter data.
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "foundation/data/prefs/PrefsValue.h"
#include "progression/chapters/IChapterManager.h"

class ProgressManager;
class WindowsManager;

class ChapterManager final : public IChapterManager {
 public:
  // What the screen themes read of a chapter: its background and preview addresses (server file
  // references, empty when the chapter has none).
  struct ChapterInfo {
    std::string BgUrl;
    std::string PreviewUrl;
    bool IsHaveBg() const { return !BgUrl.empty(); }
    bool IsHavePreview() const { return !PreviewUrl.empty(); }
  };
  static constexpr const char* ChaptersResource = "Configs/chapters";
  static constexpr const char* AutoSwitchOldUserKey = "auto_switch_themes_old_user";

  static constexpr int32_t CHAPTER_UPDATE_COUNT = 3;
  static constexpr const char* LastUnlockedChapterKey = "last_unlocked_chapter";

  explicit ChapterManager(ProgressManager& progressManager);

  // After the progress store: catches up an unlock that a save did not finish, reads the chapter
  // records' theme addresses and stores once whether chapter 0 was completed before automatic
  // theme switching existed ("auto_switch_themes_old_user").
  void Initialize();

  // The chapter's record, none when the chapter data lack it.
  std::optional<ChapterInfo> GetChapterInfo(int32_t chapter) const;
  // Chapters 0 to 2 ship their themes; a later one needs its record's address.
  bool IsHasBg(int32_t chapter) const;
  bool IsHasPreview(int32_t chapter) const;
  // Reads the chapter records from a chapters database text (tests; Initialize reads the built-in
  // one). False when the text is no chapters database.
  bool LoadChapters(const std::string& text);

  int32_t GetLastUnlockedChapter() const override;
  // Stores the chapter and gives its levels their ids.
  void SetLastUnlockedChapter(int32_t chapter);
  // Each of the chapter's 20 levels has a record that is completed.
  bool IsChapterCompleted(int32_t chapter) const;
  int32_t LevelsCompletedCount(int32_t chapter) const;
  // Chapters whose 20 levels are all won, among those that start at or below the highest level
  // index the store knows (the screen themes open by this count).
  int32_t ChaptersCompletedCount() const;

  // No chapter data yet: nothing to repair a record from, nothing to refresh.
  void TryRepairLevelFromChapters(int32_t) override {}
  void CheckUpdatingChapter(int32_t) override {}
  void CheckLastChapterCompleted() override;

  // The scene's window manager hands itself over when the scene starts.
  WindowsManager* GetWindowsManager() const { return _windowsManager; }
  void SetWindowsManager(WindowsManager* windowsManager) { _windowsManager = windowsManager; }

 private:
  ProgressManager& _progressManager;
  WindowsManager* _windowsManager = nullptr;
  std::map<int32_t, ChapterInfo> _chapters;
  mutable Tools::PrefsInt _lastUnlockedChapter{LastUnlockedChapterKey, true, 0};
};
