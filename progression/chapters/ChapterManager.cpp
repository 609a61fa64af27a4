/*
 * Keeps the chapter records and turns them into level records, unlock progress and rewards.
 * Chapters come from the cache or the built-in resource, and each missing one is requested through
 * a placeholder record that moves into the container once its answer arrives. Whenever a chapter's
 * data is new or changed, UpdateLevelInfo copies its level ids and times into the progress store,
 * leaving completed levels alone. Initialize must run before the calls that change chapters,
 * because it creates the container the others dereference. The server holds raw pointers to
 * placeholders and refreshed chapters, so a record has to be withdrawn with RemoverDb before it is
 * freed.
 */
#include "progression/chapters/ChapterManager.h"

#include <algorithm>
#include <limits>

#include "engine/core/CompositeFormat.h"
#include "engine/prefs/PrefsStore.h"
#include "foundation/data/files/IFileManager.h"
#include "foundation/data/prefs/PlayerPrefsExtensions.h"
#include "foundation/logging/DDebug.h"
#include "progression/progress/ProgressManager.h"
#include "remote/config/RemoteConfigManager.h"
#include "remote/server/DbWrapper.h"
#include "remote/server/ResourceText.h"
#include "remote/server/ServerManager.h"

namespace {

using Tools::PlayerPrefsExtensions;

// These keys live in the player's saved preferences, so changing their text would make taken
// rewards count as untaken. Chapter 3 gives "reward_taken_chapter_3", and its block 1 gives
// "reward_taken_chapter_3_part_1".
std::string RewardKey(int32_t chapter) { return engine::Format("reward_taken_chapter_{0}", chapter); }
std::string BlockRewardKey(int32_t chapter, int32_t block) {
  return engine::Format("reward_taken_chapter_{0}_part_{1}", chapter, block);
}

}  // namespace

// With no neighbours there is no server and no cache path: Initialize falls back to the built-in
// chapters and nothing is requested or saved.
ChapterManager::ChapterManager(ProgressManager& progressManager) : ChapterManager(progressManager, Neighbours()) {}

ChapterManager::ChapterManager(ProgressManager& progressManager, Neighbours neighbours)
    : _progressManager(progressManager), _n(std::move(neighbours)) {}

// Withdraws the raw pointers given to the server while their objects still exist; the member maps
// and the container are destroyed after this body. Placeholders are owned by _generatingChapters,
// refreshed chapters by the container.
ChapterManager::~ChapterManager() {
  if (!_n.server) return;
  for (const auto& [index, chapter] : _generatingChapters) _n.server->RemoverDb(chapter.get());
  for (const auto& [index, chapter] : _updatingChapters) _n.server->RemoverDb(chapter);
}

// An empty path means there is no cache; both loading and saving test for it.
std::string ChapterManager::CachePath() const { return _n.files ? _n.files->ChaptersDbPath() : std::string(); }

// Parses a new, independent container on each call, so a caller may take chapters out of it
// without touching _chapters. Returns null when the resource cannot be loaded.
std::unique_ptr<ChaptersContainer> ChapterManager::LoadBuiltIn() const {
  std::string text;
  if (!Server::ResourceText::Load(ChaptersResource, text)) return nullptr;
  std::string error;
  auto container = Server::ParseRecord<ChaptersContainer>(text, error);
  if (!error.empty()) DDebug::LogError("Error JSON Deserialize: " + error);
  return container;
}

void ChapterManager::SaveChapters() {
  if (_n.server && _chapters && !CachePath().empty()) _n.server->SaveDbLocal(_chapters.get(), CachePath());
}

// Must run again whenever _chapters is replaced, since both the manager link and the change event
// belong to the container object. Assigning _onChanged drops the subscription to the previous one.
void ChapterManager::Subscribe() {
  _chapters->Init(this);
  _onChanged = _chapters->OnChanged.Subscribe([this](const ChaptersContainer::Changed& changed) {
    OnChaptersChanged(changed);
  });
}

// The order matters: the container must exist before anything is merged, level records need the
// merged chapters, and the unlock check comes last because it may itself request chapters and
// rewrite level records.
void ChapterManager::Initialize() {
  // 1. The cache, else the built-in chapters.
  if (_n.server && !CachePath().empty())
    _chapters = _n.server->LoadDb<ChaptersContainer>(CachePath(), ChaptersResource, true);
  else
    _chapters = LoadBuiltIn();
  // An empty container stands in for unreadable data, so the later steps can use _chapters without
  // a null check.
  if (!_chapters) {
    DDebug::LogError("The built-in chapters cannot be read");
    _chapters = std::make_unique<ChaptersContainer>();
  }
  Subscribe();

  // 2. Once: the built-in chapters merged into what the cache holds.
  if (!engine::PlayerPrefs::HasKey(ThemeFirstOpenKey)) {
    auto builtIn = LoadBuiltIn();
    for (int32_t i = 0; i < EmbeddedChapterCount; ++i) {
      ChapterInfo* embedded = builtIn ? builtIn->Get(i) : nullptr;
      if (!embedded) {
        DDebug::LogError("Not enough embedded chapters!!!");
        continue;
      }
      if (ChapterInfo* stored = _chapters->Get(i)) {
        if (stored != embedded) stored->Merge(embedded);
      } else {
        // Remove hands over ownership, so the chapter outlives the temporary built-in container.
        _chapters->MergeChapterInfo(i, builtIn->Remove(i));
      }
    }
    PlayerPrefsExtensions::SetBool(ThemeFirstOpenKey, true);
  }

  // 3. Once: the rewards an existing player has earned count as taken; the chapters around the
  // start give their levels ids and times.
  if (!engine::PlayerPrefs::HasKey(FirstOpenKey)) {
    PlayerPrefsExtensions::SetBool(FirstOpenKey, true);
    for (int32_t c = 0; c <= GetLastUnlockedChapter(); ++c) {
      if (IsChapterCompleted(c)) SetChapterRewardTaken(c);
      for (int32_t b = 0; b < BLOCKS_IN_CHAPTER; ++b)
        if (IsChapterBlockCompleted(c, b)) SetChapterBlockRewardTaken(c, b);
    }
    // Covers at least chapters 0 to 2. With chapter 0 unlocked the limit is max(1, 3) = 3; with
    // chapter 5 unlocked it is 6, so chapters 0 to 5 are written.
    const int32_t last = std::max(GetLastUnlockedChapter() + 1, 3);
    for (int32_t c = 0; c < last; ++c) UpdateLevelInfo(c, GetChapterInfo(c));
  }

  // 4-5. Ask for what is missing; refresh the chapters from the unlocked one on.
  CheckNeededMoreChapters();
  const int32_t count = GetChapterCount();
  // Fills up to CHAPTER_UPDATE_COUNT refresh slots. With chapter 7 unlocked and all records
  // present these are 7, 8 and 9; an absent chapter is skipped without using a slot.
  for (int32_t c = GetLastUnlockedChapter(); c <= count && static_cast<int32_t>(_updatingChapters.size()) < CHAPTER_UPDATE_COUNT;
       ++c) {
    if (ChapterInfo* info = _chapters->Get(c)) ScheduleUpdate(c, info);
  }

  // 6-7.
  CheckLastChapterCompleted();
  // Decided a single time: 1 for a player who had already completed chapter 0 at this point,
  // otherwise 0.
  if (!engine::PlayerPrefs::HasKey(AutoSwitchOldUserKey))
    engine::PlayerPrefs::SetInt(AutoSwitchOldUserKey, IsChapterCompleted(0) ? 1 : 0);
}

bool ChapterManager::LoadChapters(const std::string& text) {
  std::string error;
  auto container = Server::ParseRecord<ChaptersContainer>(text, error);
  // Parsing happens before any change, so a refused text leaves the held chapters and their
  // refreshes as they were.
  if (!container) return false;
  for (const auto& [index, chapter] : _updatingChapters)
    if (_n.server) _n.server->RemoverDb(chapter);
  // These pointers lead into the container that the next line destroys, so they are withdrawn and
  // forgotten first.
  _updatingChapters.clear();
  _chapters = std::move(container);
  Subscribe();
  return true;
}

// The map does not own info; the container does. The slot is taken even without a server, and
// _lastScheduled remembers where CheckUpdatingChapter continues.
void ChapterManager::ScheduleUpdate(int32_t chapter, ChapterInfo* info) {
  _updatingChapters[chapter] = info;
  _lastScheduled = chapter;
  if (_n.server) _n.server->SetForUpdate(info, std::string());
}

// --- records ---

const ChapterInfo* ChapterManager::GetChapterInfo(int32_t chapter) const {
  return _chapters ? _chapters->Get(chapter) : nullptr;
}

const ChapterInfo* ChapterManager::CurrentChapter() const {
  // Finished level 19 still gives chapter 0 and level 20 gives chapter 1. A value of -1 also gives
  // chapter 0, since integer division truncates toward zero.
  const int32_t finished = ProgressManager::GetLastFinishedLevel();
  return GetChapterInfo(finished / LEVELS_IN_CHAPTER);
}

// Lists the chapters in index order. The pointers are borrowed and end with the chapter's removal
// or the container's replacement.
std::vector<const ChapterInfo*> ChapterManager::Chapters() const {
  std::vector<const ChapterInfo*> list;
  if (_chapters)
    for (const auto& [index, chapter] : _chapters->Chapters()) list.push_back(chapter.get());
  return list;
}

int32_t ChapterManager::ChaptersCount() const {
  return _chapters ? static_cast<int32_t>(_chapters->Chapters().size()) : 0;
}

// --- unlock ---

int32_t ChapterManager::GetLastUnlockedChapter() const { return std::max(0, _lastUnlockedChapter.Value()); }

// This is the stored upper bound up to which chapters are requested, not the number of records
// held; ChaptersCount gives that.
int32_t ChapterManager::GetChapterCount() const { return _chapterCount.Value(); }

void ChapterManager::SetLastUnlockedChapter(int32_t chapter) {
  _lastUnlockedChapter.Set(chapter);
  engine::PlayerPrefs::Save();
  CheckNeededMoreChapters();
  _progressManager.NormalizeLevelsInformation();
  // When the chapter is already held there is no arrival to wait for, so the chapter count is
  // raised and its levels are written right away.
  if (const ChapterInfo* info = GetChapterInfo(chapter)) {
    OnChapterGenerationEnded();
    UpdateLevelInfo(chapter, info);
  }
  // Far behind the player, chapters without a preview or a name are dropped; the next request
  // asks for them again.
  if (_n.tutorialCompleted && _n.tutorialCompleted() && chapter >= 3 && _chapters) {
    bool removed = false;
    // Unlocking chapter 7 examines chapters 0 to 4. A record goes only if it lacks both preview
    // and translations; either one keeps it.
    for (int32_t c = 0; c <= chapter - 3; ++c) {
      const ChapterInfo* info = _chapters->Get(c);
      if (!info || info->IsHavePreview() || info->IsHaveTranslations()) continue;
      // A chapter still being refreshed is withdrawn from the server before Remove frees it,
      // otherwise both the server and the map would keep a dangling pointer.
      if (auto it = _updatingChapters.find(c); it != _updatingChapters.end()) {
        if (_n.server) _n.server->RemoverDb(it->second);
        _updatingChapters.erase(it);
      }
      _chapters->Remove(c);
      removed = true;
    }
    if (removed) SaveChapters();
  }
}

void ChapterManager::CheckLastChapterCompleted() {
  const int32_t finished = ProgressManager::GetLastFinishedLevel();
  // The larger value covers a stored unlock that lags behind the levels. With chapter 1 unlocked
  // and level 59 finished, 59 / 20 gives chapter 2, and if that is complete chapter 3 is unlocked.
  // One call advances from a single chapter.
  const int32_t chapter = std::max(GetLastUnlockedChapter(), finished < 0 ? 0 : finished / LEVELS_IN_CHAPTER);
  if (IsChapterCompleted(chapter)) SetLastUnlockedChapter(chapter + 1);
}

void ChapterManager::CheckNeededMoreChapters() {
  if (!_n.server || !_chapters) return;  // nobody to ask
  const int32_t count = GetChapterCount();
  // The bound is inclusive: the default count of 20 checks chapters 0 to 20. Chapters already
  // awaiting an answer are skipped, so none is requested twice.
  for (int32_t i = 0; i <= count; ++i) {
    if (_chapters->Get(i) || _generatingChapters.count(i)) continue;
    auto chapter = std::make_unique<ChapterInfo>();
    // Init sets the record name under which the server is asked, so it has to precede
    // SetForUpdate.
    chapter->Init(i, this, nullptr);
    chapter->AddOnChapterUpdatedOnce([this](ChapterInfo& arrived) { OnChapterGenerated(arrived); });
    ChapterInfo* raw = chapter.get();
    // The placeholder enters the map before the request goes out, because OnChapterGenerated
    // ignores a chapter it cannot find there.
    _generatingChapters[i] = std::move(chapter);
    _n.server->SetForUpdate(raw, std::string());
  }
}

void ChapterManager::OnChapterGenerated(ChapterInfo& arrived) {
  const int32_t index = arrived.ChapterIndex;
  auto it = _generatingChapters.find(index);
  if (it == _generatingChapters.end() || it->second.get() != &arrived) return;
  // Ownership moves out before the erase, which would otherwise destroy the very object arrived
  // refers to.
  std::unique_ptr<ChapterInfo> chapter = std::move(it->second);
  _generatingChapters.erase(it);
  if (_n.server) _n.server->RemoverDb(chapter.get());
  // For an absent index the container keeps this object; for a present one the existing chapter
  // may take over its data and this object ends. So arrived is not used from here on, and the next
  // line looks the chapter up again by the copied index.
  _chapters->MergeChapterInfo(index, std::move(chapter));
  UpdateLevelInfo(index, GetChapterInfo(index));
  SaveChapters();
  if (_generatingChapters.empty()) OnChapterGenerationEnded();
}

void ChapterManager::OnChapterGenerationEnded() {
  // Keeps the count at least four above the unlocked chapter and does not lower it: with the
  // default 20, unlocking 16 changes nothing, while unlocking 17 raises it to 21.
  const int32_t wanted = GetLastUnlockedChapter() + 4;
  if (GetChapterCount() < wanted) {
    _chapterCount.Set(wanted);
    engine::PlayerPrefs::Save();
  }
  _progressManager.NormalizeLevelsInformation();
}

void ChapterManager::OnChaptersChanged(const ChaptersContainer::Changed& changed) {
  for (const auto& [index, chapter] : changed) UpdateLevelInfo(index, chapter);
  SaveChapters();
}

// Frees the refresh slot of a completed chapter and gives it to the next one. If 2, 3 and 4 are
// being refreshed and level 59 completes chapter 2, the search continues after _lastScheduled, at
// chapter 5.
void ChapterManager::CheckUpdatingChapter(int32_t lastCompletedLevel) {
  if (lastCompletedLevel < 0) return;
  const int32_t c = lastCompletedLevel / LEVELS_IN_CHAPTER;
  const auto it = _updatingChapters.find(c);
  if (it == _updatingChapters.end() || !IsChapterCompleted(c)) return;
  if (_n.server) _n.server->RemoverDb(it->second);
  _updatingChapters.erase(it);
  if (_updatingChapters.empty()) return;
  const int32_t count = GetChapterCount();
  for (int32_t i = _lastScheduled + 1; i <= count && static_cast<int32_t>(_updatingChapters.size()) < CHAPTER_UPDATE_COUNT;
       ++i) {
    if (_updatingChapters.count(i)) break;
    if (ChapterInfo* info = _chapters->Get(i)) ScheduleUpdate(i, info);
  }
}

// --- level records ---

void ChapterManager::TryRepairLevelFromChapters(int32_t level) {
  // Without this test level -1 would divide to chapter 0 and rewrite that chapter's records.
  if (level < 0) return;
  const int32_t chapter = level / LEVELS_IN_CHAPTER;
  UpdateLevelInfo(chapter, GetChapterInfo(chapter));
}

// Writes the chapter's ids and times into its twenty level records. Position 7 of chapter 3 is
// level 3 * 20 + 7 = 67.
void ChapterManager::UpdateLevelInfo(int32_t chapter, const ChapterInfo* chapterInfo) {
  if (!chapterInfo || chapter < 0) return;
  for (int32_t position = 0; position < LEVELS_IN_CHAPTER; ++position) {
    const int32_t index = chapter * LEVELS_IN_CHAPTER + position;
    const Progress::LevelInfo record = _progressManager.GetLevelInfo(index, false);
    // A completed level keeps the id and time it was played with, even if the chapter data now
    // differ.
    if (record.Valid && record.Completed) continue;
    const std::optional<ChapterInfo::LevelInfo> entry = chapterInfo->GetLevelInfo(position);
    if (!entry) {
      DDebug::LogWarning([&] {
        return engine::Format("Chapter {0} has no entry for level {1}: the record keeps its id and time", chapter,
                              position);
      });
    }
    // An id from the chapter, else the record's own (when it has one), else a fresh one.
    int32_t id = entry && entry->Id >= 0 ? entry->Id : -1;
    if (id < 0 && record.Valid && record.LevelID >= 0) id = record.LevelID;
    // Reached when neither the chapter nor the record has an id. If no fresh one is handed out
    // either, the record is stored with -1.
    if (id < 0) {
      bool outOfContent = false;
      const std::vector<int32_t> ids = ProgressManager::GetNewLevelIDsAndSave(1, outOfContent);
      if (!ids.empty()) id = ids.front();
    }
    // Starting from a copy keeps the other fields of the record; marking it valid turns a missing
    // record into a real one.
    Progress::LevelInfo merged = record;
    merged.Valid = true;
    merged.LevelID = id;
    merged.LevelTime = entry ? entry->Time : -1;
    _progressManager.SetLevelInfo(index, merged);
  }
}

// --- queries ---

int32_t ChapterManager::LevelsCompletedCount(int32_t chapter) const {
  if (chapter < 0) return 0;
  int32_t count = 0;
  for (int32_t i = 0; i < LEVELS_IN_CHAPTER; ++i) {
    const Progress::LevelInfo info = _progressManager.GetLevelInfo(chapter * LEVELS_IN_CHAPTER + i, false);
    if (info.Valid && info.Completed) ++count;
  }
  return count;
}

int32_t ChapterManager::ChaptersCompletedCount() const {
  const int32_t maxLevel = _progressManager.MaxLevelIndex();
  int32_t count = 0;
  // Includes the chapter that holds the highest level: a maximum index of 45 checks chapters 0, 1
  // and 2.
  for (int32_t chapter = 0; chapter * LEVELS_IN_CHAPTER <= maxLevel; ++chapter)
    if (IsChapterCompleted(chapter)) ++count;
  return count;
}

bool ChapterManager::IsChapterCompleted(int32_t chapter) const {
  // Completion alone counts here, whatever the stars, unlike a block, which needs three stars on
  // each level.
  return chapter >= 0 && LevelsCompletedCount(chapter) == LEVELS_IN_CHAPTER;
}

bool ChapterManager::IsChapterBlockCompleted(int32_t chapter, int32_t blockIndex) const {
  if (chapter < 0 || blockIndex < 0 || blockIndex >= BLOCKS_IN_CHAPTER) return false;
  for (int32_t i = 0; i < LEVELS_IN_CHAPTER_BLOCK; ++i) {
    // Level 1 of block 3 in chapter 2 is 2 * 20 + 3 * 4 + 1 = 53.
    const int32_t level = chapter * LEVELS_IN_CHAPTER + blockIndex * LEVELS_IN_CHAPTER_BLOCK + i;
    const Progress::LevelInfo info = _progressManager.GetLevelInfo(level, false);
    if (!info.Valid || !info.Completed || info.StarCount < 3) return false;
  }
  return true;
}

bool ChapterManager::IsChapterBlockCompleted(int32_t level) const {
  const auto [chapter, block, position] = GetChapterPartLevelByLevel(level);
  // The sign is tested on the level itself, because -1 would split into chapter 0, block 0 and
  // pass as a real block.
  return level >= 0 && IsChapterBlockCompleted(chapter, block);
}

std::tuple<int32_t, int32_t, int32_t> ChapterManager::GetChapterPartLevelByLevel(int32_t level) {
  // Level 47 gives chapter 2, then 47 % 20 = 7 and 7 / 4 = block 1, and position 7. The position
  // counts within the chapter, not within the block.
  return {level / LEVELS_IN_CHAPTER, (level % LEVELS_IN_CHAPTER) / LEVELS_IN_CHAPTER_BLOCK, level % LEVELS_IN_CHAPTER};
}

bool ChapterManager::IsHasBg(int32_t chapter) const {
  const ChapterInfo* info = GetChapterInfo(chapter);
  // Even chapters 0 to 2, which need no address, must have a record.
  return info && (chapter <= 2 || info->IsHaveBg());
}

bool ChapterManager::IsHasPreview(int32_t chapter) const {
  const ChapterInfo* info = GetChapterInfo(chapter);
  return info && (chapter <= 2 || info->IsHavePreview());
}

// --- rewards ---

bool ChapterManager::IsChapterRewardTaken(int32_t chapter) const {
  return PlayerPrefsExtensions::GetBool(RewardKey(chapter), false);
}

// The callback runs on each call, including those Initialize makes for chapters completed earlier.
void ChapterManager::SetChapterRewardTaken(int32_t chapter) {
  PlayerPrefsExtensions::SetBool(RewardKey(chapter), true);
  if (_n.chapterRewardTaken) _n.chapterRewardTaken(chapter);
}

bool ChapterManager::IsChapterBlockRewardTaken(int32_t chapter, int32_t block) const {
  return PlayerPrefsExtensions::GetBool(BlockRewardKey(chapter, block), false);
}

void ChapterManager::SetChapterBlockRewardTaken(int32_t chapter, int32_t block) {
  PlayerPrefsExtensions::SetBool(BlockRewardKey(chapter, block), true);
}

// Scales coins only; other currencies pass through. With a factor of 50, 3 coins become 150, while
// 50,000 coins at a factor of 50,000 stop at 2,147,483,647.
int32_t ChapterManager::RewardCount(CurrencyType type, int32_t count) const {
  if (type != CurrencyType::Coin) return count;
  const int64_t factor = _n.rewardFactor ? _n.rewardFactor() : RemoteConfigManager::GetInt(RemoteKey::reward_delta_other);
  // Server counts times the unit can leave 32 bits: the count stops at the largest one.
  const int64_t total = static_cast<int64_t>(count) * factor;
  return static_cast<int32_t>(std::clamp<int64_t>(total, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

ChapterManager::RewardList ChapterManager::GetChapterRewards(int32_t index) const {
  RewardList list;
  const ChapterInfo* info = GetChapterInfo(index);
  if (!info) return list;
  for (const auto& [key, reward] : info->Rewards)
    list.emplace_back(reward.GetCurrencyType(), RewardCount(reward.GetCurrencyType(), reward.Count));
  return list;
}

std::optional<std::pair<CurrencyType, int32_t>> ChapterManager::GetPartReward(int32_t index, int32_t partIndex) const {
  const ChapterInfo* info = GetChapterInfo(index);
  if (!info || info->Blocks.empty() || partIndex < 0 || partIndex >= static_cast<int32_t>(info->Blocks.size()))
    return std::nullopt;
  // An index below the size can still be absent: with blocks 0 and 2 the size is 2, so index 1
  // passes the range test but is not found.
  const auto it = info->Blocks.find(partIndex);
  if (it == info->Blocks.end()) return std::nullopt;
  const ChapterInfo::Reward& reward = it->second.Reward;
  return std::make_pair(reward.GetCurrencyType(), RewardCount(reward.GetCurrencyType(), reward.Count));
}

// Checks neither completion nor the taken flag; TakeBlockReward does that first. A card becomes
// one hint when hasCard returns false, and stays a card when hasCard is not set. The reward is
// returned, not paid out.
std::optional<std::pair<CurrencyType, int32_t>> ChapterManager::GetRewardForBlock(int32_t chapter, int32_t part) {
  auto reward = GetPartReward(chapter, part);
  if (!reward) return reward;
  if (reward->first == CurrencyType::Card && _n.hasCard && !_n.hasCard()) *reward = {CurrencyType::Hint, 1};
  SetChapterBlockRewardTaken(chapter, part);
  return reward;
}

std::optional<ChapterManager::BlockReward> ChapterManager::TakeBlockReward(int32_t level, int32_t wonStars) {
  if (level < 0) return std::nullopt;
  const auto [chapter, block, position] = GetChapterPartLevelByLevel(level);
  (void)position;
  if (IsChapterBlockRewardTaken(chapter, block)) return std::nullopt;
  for (int32_t i = 0; i < LEVELS_IN_CHAPTER_BLOCK; ++i) {
    const int32_t other = chapter * LEVELS_IN_CHAPTER + block * LEVELS_IN_CHAPTER_BLOCK + i;
    // The level just won is accepted on its wonStars without reading its record. With fewer than
    // three, the stored record decides, so an earlier three-star result still counts. Level 6
    // checks levels 4 to 7.
    if (other == level && wonStars >= 3) continue;
    const Progress::LevelInfo info = _progressManager.GetLevelInfo(other, false);
    if (!info.Valid || !info.Completed || info.StarCount < 3) return std::nullopt;
  }
  // The taken flag is set inside this call and only once a reward was found, so a block whose data
  // lack one stays open.
  const auto reward = GetRewardForBlock(chapter, block);
  if (!reward) return std::nullopt;
  return BlockReward{chapter, block, reward->first, reward->second};
}

// Pays through addCurrency and lists what was really granted; without it the nominal counts are
// returned. The taken flag is only read here, and SetChapterRewardTaken is what sets it.
ChapterManager::RewardList ChapterManager::GetRewardsForChapter(int32_t chapter) {
  if (IsChapterRewardTaken(chapter) || !IsChapterCompleted(chapter)) return {};
  RewardList list = GetChapterRewards(chapter);
  for (auto& [type, count] : list) {
    // Cards and chests are listed for the caller but not paid through the wallet.
    if (type == CurrencyType::Card || type == CurrencyType::Chest) continue;
    if (_n.addCurrency) count = _n.addCurrency(type, count, true);
  }
  return list;
}
