/*
 * Holds the achievement records, derives levels and bars from them and the player's progress, and
 * passes results to the game services, the analytics and the page. Lookups find records only after
 * Initialize; before it they answer null, false or level 1. Reports go out per chapter, and
 * OnReportComplete counts the answers down and saves the records after the last one. Icon requests
 * travel as one key per achievement and level to the loader, whose cached pictures are dropped
 * when a merge changes their record.
 */
#include "rewards/achievements/AchievementManager.h"

#include <algorithm>

#include "engine/core/CompositeFormat.h"
#include "foundation/data/files/IFileManager.h"
#include "foundation/logging/DDebug.h"
#include "remote/analytics/AnalyticsController.h"
#include "remote/server/ServerManager.h"
#include "social/sharing/SocialManager.h"

// One icon of one level: its cache file and its file on the database host.
struct AchievementManager::IconKey {
  std::string key;
  int lvl = 0;
  std::string path;  // empty for a key that is no plain file name: no cache file
  std::string url;
  std::string Path() const { return path; }
  std::string Url() const { return url; }
  // Path and URL take no part in equality, so a key built with empty ones, as in CancelAll, still
  // equals the one KeyOf makes for the same achievement and level.
  bool operator==(const IconKey& other) const { return key == other.key && lvl == other.lvl; }
};

// The game's picture loader, except that bytes which are no picture give none (the item keeps its
// not-loaded picture) instead of a blank texture.
class AchievementManager::IconLoader final : public Server::RemoteLoader<IconKey, Texture, engine::RgbaImage> {
  using Base = Server::RemoteLoader<IconKey, Texture, engine::RgbaImage>;

 public:
  using Base::Base;

  // The achievement's loads at every level (an item waits for one level at a time; a load of an
  // older level is as unwanted).
  void CancelAll(const std::string& key) {
    for (int lvl = 1; lvl <= AchievementInfo::MAX_LEVEL; ++lvl) CancelLoadIcon(IconKey{key, lvl, {}, {}});
  }

 protected:
  // The limits are copied into the decoder, which therefore runs without reaching back to the
  // loader or the server.
  Decoder MakeDecoder() const override {
    const engine::PictureLimits limits{Server::RemoteLoaderTexture<IconKey>::MaxSide,
                                       Server::RemoteLoaderTexture<IconKey>::MaxSide,
                                       Servers().GetLimits().MaxFileBytes};
    return [limits](const std::vector<uint8_t>& bytes) { return engine::DecodePicture(bytes, limits); };
  }
  Texture Make(std::optional<engine::RgbaImage> decoded) override {
    if (!decoded) return nullptr;
    return std::make_shared<Server::LoadedTexture>(std::move(*decoded));
  }
};

AchievementManager::AchievementManager(Deps deps)
    : _d(deps), _icons(std::make_unique<IconLoader>(deps.server, deps.pool)) {}

// The lifetime ends first, so a report answered from now on finds a dead handle and never touches
// this object. Subscriptions go before the container whose event they listen to. The container is
// unregistered only while _initialized holds, because Dispose has already done it otherwise.
AchievementManager::~AchievementManager() {
  _lifetime.End();
  _subscriptions.Clear();
  _icons.reset();
  if (_content && _initialized) _d.server.RemoverDb(_content.get());
}

// Repeated calls do nothing until Dispose clears the flag. A run after that replaces the
// container, so raw record pointers taken earlier must not be used any more.
void AchievementManager::Initialize() {
  if (_initialized) return;
  _initialized = true;
  for (size_t i = 0; i < _isPurchaseAchievReceivedSend.size(); ++i)
    _isPurchaseAchievReceivedSend[i] = std::make_unique<Tools::PrefsBool>(PurchaseTakenKeys[i]);
  const std::string& path = _d.files.AchievementsDbPath();
  _content = _d.server.LoadDb<AchievementsContainer>(path, BuiltInResource);
  if (!_content) {
    DDebug::LogError("[Achievements] neither the cache nor the built-in records load; starting empty");
    _content = std::make_unique<AchievementsContainer>();
  }
  _content->Sort();
  _d.server.SetForUpdate(_content.get(), path);
  _subscriptions += _content->OnChanged.Subscribe(
      [this](const std::vector<AchievementInfo*>& changed) { OnChangedAchieves(changed); });
  // Both purchase events ignore their argument and lead to the same check, which reads the
  // purchase count afresh.
  if (_d.onPurchase) _subscriptions += _d.onPurchase->Subscribe([this](Shop::PurchaseType) { CheckPurchaseAchievementReceived(); });
  if (_d.onPurchaseDynamicProducts)
    _subscriptions +=
        _d.onPurchaseDynamicProducts->Subscribe([this](const std::string&) { CheckPurchaseAchievementReceived(); });
}

// Keeps _content, so the lookups still answer afterwards, but newer server data no longer reaches
// it through the registration.
void AchievementManager::Dispose() {
  _subscriptions.Clear();
  if (_content && _initialized) _d.server.RemoverDb(_content.get());
  _initialized = false;
}

// ---- levels and bars ----

int AchievementManager::GetAchievementLvlFromProgress(const AchievementInfo& achieve) const {
  if (achieve.Type == AchievementInfo::AchievementType::IAP)
    return std::clamp(_d.progress.PurchasesCount(), 0, AchievementInfo::MAX_LEVEL);
  // Searched from the top, so the highest completed milestone decides: with Chapter2 completed and
  // Chapter3 not, the level is 2 and Chapter1 is not even asked.
  for (int lvl = AchievementInfo::MAX_LEVEL; lvl >= 1; --lvl) {
    if (_d.progress.IsChapterCompleted(achieve.GetChapterOpen(lvl))) return lvl;
  }
  return 0;
}

AchievementManager::Bars AchievementManager::GetAchievementProgress(const AchievementInfo& achieve) const {
  Bars bars{0, 0, 0};
  if (achieve.Type == AchievementInfo::AchievementType::IAP) {
    const int purchases = _d.progress.PurchasesCount();
    // Two purchases give 1, 1, 0.
    for (int i = 0; i < 3; ++i) bars[i] = i < purchases ? 1.0f : 0.0f;
    return bars;
  }
  for (int lvl = 1; lvl <= AchievementInfo::MAX_LEVEL; ++lvl) {
    const int32_t chapter = achieve.GetChapterOpen(lvl);
    if (_d.progress.IsChapterCompleted(chapter)) {
      bars[lvl - 1] = 1;
      continue;
    }
    // A negative milestone names no chapter; its bar stays at 0.
    if (chapter < 0) continue;
    // Computed in 64 bits, so a huge chapter number from the data is skipped by the next check
    // instead of overflowing. Chapter 3 starts at level index 60 and its bar counts 60 to 78; five
    // completed ones give 5/19, about 0.26.
    const int64_t first = int64_t{chapter} * LevelsInChapter;
    if (first + BarLevels > INT32_MAX) continue;
    int completed = 0;
    for (int i = 0; i < BarLevels; ++i) {
      if (_d.progress.IsLevelCompleted(static_cast<int32_t>(first + i))) ++completed;
    }
    bars[lvl - 1] = static_cast<float>(completed) / BarLevels;
  }
  return bars;
}

// The first match in list order wins when several achievements contain the chapter.
AchievementInfo* AchievementManager::GetAchievementForChapter(int32_t chapterId) const {
  if (!_content) return nullptr;
  for (const auto& achieve : _content->Achieves()) {
    if (achieve->Type == AchievementInfo::AchievementType::Chapter && achieve->IsChapterContains(chapterId))
      return achieve.get();
  }
  return nullptr;
}

bool AchievementManager::HasAchievementForChapter(int32_t chapterId) const {
  if (!_content) return false;
  return std::any_of(_content->Achieves().begin(), _content->Achieves().end(),
                     [&](const auto& achieve) { return achieve->IsChapterContains(chapterId); });
}

// Answers 1, not 0, for a chapter without an achievement, so this value alone does not tell that
// there is one.
int AchievementManager::GetAchievementLvlForChapter(int32_t chapterId) const {
  const AchievementInfo* achieve = GetAchievementForChapter(chapterId);
  return achieve ? achieve->GetLevelForChapter(chapterId) : 1;
}

AchievementInfo* AchievementManager::GetAchievementForLevel(int32_t levelNumber) const {
  // Level indices start at 0: 19 closes chapter 0 and 39 closes chapter 1, while 20 gives none.
  // The widening keeps the + 1 from overflowing at the largest index.
  if (levelNumber < 0 || (int64_t{levelNumber} + 1) % LevelsInChapter != 0) return nullptr;
  return GetAchievementForChapter(levelNumber / LevelsInChapter);
}

// ---- reports to the game services ----

std::shared_ptr<AchievementInfo> AchievementManager::Shared(const AchievementInfo* info) const {
  // Finds the owning pointer by address, so a report callback can keep its record alive even if
  // the container is replaced before the answer comes.
  if (!_content || !info) return nullptr;
  for (const auto& achieve : _content->Achieves()) {
    if (achieve.get() == info) return achieve;
  }
  return nullptr;
}

void AchievementManager::ReportProgress() {
  // The chapters are gathered and counted before the first report goes: a layer that answers at
  // once must not see the count run out (and save, and drop the forced flag) midway.
  const int32_t current = _d.progress.CurrentChapter();
  const bool forced = Corvanta::SocialManager::ForceReportProgress();
  std::vector<int32_t> chapters;
  for (int32_t chapter = 0; chapter < current; ++chapter) {
    const AchievementInfo* achieve = GetAchievementForChapter(chapter);
    if (achieve && (!achieve->IsSocialSended || forced)) chapters.push_back(chapter);
  }
  // The current chapter goes out whatever its sent flag says.
  if (GetAchievementForChapter(current)) chapters.push_back(current);
  // A round that begins while an earlier one waits takes over the count; the earlier answers
  // still mark their achievements.
  const uint64_t round = ++_reportRound;
  _reportsCount = static_cast<int>(chapters.size());
  for (int32_t chapter : chapters) {
    std::shared_ptr<AchievementInfo> info = Shared(GetAchievementForChapter(chapter));
    ReportProgress(chapter, [this, life = _lifetime.Handle(), info, round](bool success, double progress) {
      if (life) OnReportComplete(info, round, success, progress);
    });
  }
}

void AchievementManager::ReportProgress(int32_t chapter, std::function<void(bool success, double progress)> onSuccess) {
  const AchievementInfo* achieve = GetAchievementForChapter(chapter);
  // The callback is never called here. The round above counts only chapters that have an
  // achievement; one without would keep its count from reaching zero.
  if (!achieve) return;
  const int lvl = achieve->GetLevelForChapter(chapter);
  // The cast comes before the division, which would otherwise drop the fraction: 7 of 20 levels
  // give 35.
  const double progress = static_cast<double>(_d.progress.LevelsCompletedCount(chapter)) / LevelsInChapter * 100.0;
  Corvanta::SocialManager::ReportProgress(achieve->Key, lvl, progress,
                                          [onSuccess = std::move(onSuccess), progress](bool success) {
                                            if (onSuccess) onSuccess(success, progress);
                                          });
}

void AchievementManager::OnReportComplete(const std::shared_ptr<AchievementInfo>& info, uint64_t round, bool success,
                                          double progress) {
  // A refused or partial report clears the flag, so a later round sends the chapter again: 19 of
  // 20 levels give 95 and stay unsent, 20 give 100.
  if (info) info->IsSocialSended = success && progress >= 100;
  // If round 1 still waits for three answers when round 2 sets the count to two, the three late
  // ones stop here and do not end round 2 early.
  if (round != _reportRound) return;
  --_reportsCount;
  if (_reportsCount > 0) return;
  // After a win, on the main thread: only the bytes are made here, the file is written on a worker.
  if (_content) _d.server.SaveDbLocalInBackground(_content.get());
  _reportsCount = 0;
  // Dropped only after the last answer of the round; an unfinished round leaves it set, and the
  // next one again sends every past chapter with an achievement.
  Corvanta::SocialManager::SetForceReportProgress(false);
}

// ---- purchases ----

void AchievementManager::CheckPurchaseAchievementReceived() {
  // Loaded content also means that Initialize has created the flags used below.
  if (!_content) return;
  const AchievementInfo* iap = nullptr;
  for (const auto& achieve : _content->Achieves()) {
    if (achieve->Type == AchievementInfo::AchievementType::IAP) {
      iap = achieve.get();
      break;
    }
  }
  if (!iap) return;
  const int reached = std::clamp(_d.progress.PurchasesCount(), 0, AchievementInfo::MAX_LEVEL);
  for (int i = 0; i < reached; ++i) {
    Tools::PrefsBool& flag = *_isPurchaseAchievReceivedSend[i];
    // One stored flag per level keeps its event from being sent twice: with two purchases and the
    // first flag set, only index 1 goes on.
    if (flag.Value()) continue;
    if (_d.analytics) _d.analytics->SendOnAchievementsReceived(iap->Key, GetAchievementLvlFromProgress(*iap));
    flag.Set(true);
  }
}

// ---- icons ----

std::string AchievementManager::IconPath(const AchievementInfo& achieve, int lvl) const {
  // The key "abc" at level 2 gives the name "abc_2", so each level has its own cache file.
  return _d.files.GetAchievementIconPath(engine::Format("{0}_{1}", achieve.Key, lvl));
}

// The level must be from 1 to MAX_LEVEL, as GetIconPath throws otherwise; GetIcon filters other
// values out before it comes here.
AchievementManager::IconKey AchievementManager::KeyOf(const AchievementInfo& achieve, int lvl) const {
  return {achieve.Key, lvl, IconPath(achieve, lvl), achieve.GetIconPath(lvl)};
}

void AchievementManager::GetIcon(const AchievementInfo& achieve, int lvl, IconCallback endCallback) {
  if (lvl <= 0 || lvl > AchievementInfo::MAX_LEVEL) {
    if (endCallback) endCallback(_d.config.IconUndefined);
    return;
  }
  _icons->Get(KeyOf(achieve, lvl), std::move(endCallback));
}

void AchievementManager::CancelLoadIcon(const AchievementInfo& achieve) { _icons->CancelAll(achieve.Key); }

void AchievementManager::CancelLoadIcon(int32_t chapterId) {
  if (const AchievementInfo* achieve = GetAchievementForChapter(chapterId)) CancelLoadIcon(*achieve);
}

size_t AchievementManager::PendingIcons() const { return _icons->PendingCount(); }
bool AchievementManager::WaitForIconFileWork(double timeoutSeconds) const {
  return _icons->WaitForFileWork(timeoutSeconds);
}

void AchievementManager::OnChangedAchieves(const std::vector<AchievementInfo*>& changed) {
  for (const AchievementInfo* achieve : changed) {
    if (!achieve) continue;
    // A changed record's pictures may have changed with it: the next request downloads them.
    for (int lvl = 1; lvl <= AchievementInfo::MAX_LEVEL; ++lvl) _icons->RemoveLoadedIconCache(KeyOf(*achieve, lvl));
  }
  // Comes after the removals, so a listener that asks for an icon at once does not get the old
  // cached one. It also fires for an empty list.
  OnAchievesChanged.Invoke();
}
