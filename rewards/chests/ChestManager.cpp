/*
 * Makes timed chests, holds them in slots, runs their openings and pays them out. A generated
 * chest enters through TryAddChest, TryOpenChest starts its clock, the second tick in UpdateStates
 * notices the end and announces it, and AddRewardAndRemoveChest credits the wallet and frees the
 * slot. The container's chest list and the list of view entries run in parallel, the same index
 * meaning the same chest, so both must change together. Initialize has to run before chests are
 * used, because it loads the file and fills both lists.
 */
#include "rewards/chests/ChestManager.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>

#include "engine/files/FileIO.h"
#include "foundation/data/files/IFileManager.h"
#include "foundation/data/files/LatestFileWriter.h"
#include "foundation/logging/DDebug.h"
#include "foundation/timer/MainTimer.h"
#include "foundation/utilities/StringExtensions.h"
#include "puzzle/levels/RandomSource.h"
#include "remote/analytics/AnalyticsController.h"
#include "remote/config/RemoteConfigManager.h"
#include "shop/wallet/ShopContainer.h"

using engine::DateTime;

namespace {

constexpr const char* RewardErrorPrefix = "Chest reward error in ";

int SaturatingSum(int a, int b) {
  // Added in 64 bits because signed int overflow is undefined; INT_MAX plus 1 stays INT_MAX
  // instead of turning negative.
  const int64_t sum = static_cast<int64_t>(a) + b;
  return static_cast<int>(std::clamp<int64_t>(sum, INT_MIN, INT_MAX));
}

int SaturatingProduct(int a, int b) {
  const int64_t product = static_cast<int64_t>(a) * b;
  return static_cast<int>(std::clamp<int64_t>(product, INT_MIN, INT_MAX));
}

// A decimal int32 with blanks around it and an optional sign, as the remote tables are written.
std::optional<int32_t> ReadSignedInt(std::string_view text) {
  text = StringExtensions::Trim(text);
  // std::from_chars accepts a minus but not a plus, so the plus is taken off by hand. Without the
  // check after it, "+-5" would read as -5.
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (!text.empty() && text.front() == '-') return std::nullopt;  // one sign at most
  }
  int32_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Requiring the end of the text refuses trailing characters such as "12x". Empty text and
  // numbers outside int32 come back as an error from from_chars.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

bool IsCurrencyType(int32_t value) {
  // Relies on Back and Switch being the lowest and highest values of the enum; a currency numbered
  // above Switch is refused until this bound moves.
  return value >= static_cast<int32_t>(CurrencyType::Back) &&
         value <= static_cast<int32_t>(CurrencyType::Switch);
}

void LogRewardError(std::string_view piece) {
  DDebug::LogError([&] { return std::string(RewardErrorPrefix) + std::string(piece); });
}

}  // namespace

// ---- one slot's entry -------------------------------------------------------------------------

ChestManager::ChestViewInfo::ChestViewInfo(std::shared_ptr<ChestInfo> chest) : Chest(std::move(chest)) {
  if (Chest->Opening) {
    StartTime = Chest->GetStartDate();
    EndTime = Chest->GetEndDate();
  }
  // A chest whose end passed while the game was closed is opened at once.
  UpdateOpening();
}

float ChestManager::ChestViewInfo::Left() const {
  return static_cast<float>((EndTime - DateTime::UtcNow()).TotalSeconds());
}

float ChestManager::ChestViewInfo::Full() const {
  return static_cast<float>((EndTime - StartTime).TotalSeconds());
}

float ChestManager::ChestViewInfo::Progress() const {
  const float full = Full();
  // Written as a negated comparison so that a zero or negative length also ends here, before the
  // division. Otherwise, with 600 seconds in full and 150 left, the result is 0.75.
  if (!(full > 0)) return 1.0f;
  return std::clamp(1.0f - Left() / full, 0.0f, 1.0f);
}

void ChestManager::ChestViewInfo::UpdateOpening() {
  // The comparison is strict, so a chest is not yet open at the exact end moment. A chest that is
  // not opening keeps its earlier Opened value.
  if (Chest->Opening) Opened = EndTime < DateTime::UtcNow();
  // This arms the OnOpenChest announcement again whenever Opened is true, so it must not run for a
  // chest already announced; UpdateStates calls it only while Opened is false.
  ReadyToOpen = Opened;
}

void ChestManager::ChestViewInfo::StartOpening() {
  Chest->StartOpening(DateTime::UtcNow().AddSeconds(-1));
  // The dates are copied back from the chest because Left, Full and Progress work on the entry's
  // own copies. Opened is left alone here; the next tick settles it.
  EndTime = Chest->GetEndDate();
  StartTime = Chest->GetStartDate();
}

// ---- the service ------------------------------------------------------------------------------

ChestManager::ChestManager(Deps deps)
    : _deps(std::move(deps)),
      _chestContainer(std::make_unique<ChestContainer>()),
      _chestIndex(ChestsIndexKey, true, 0) {}

ChestManager::~ChestManager() = default;

void ChestManager::Initialize() {
  UpdateParameters();
  LoadContainer();
  _chestViews.clear();
  for (const auto& chest : _chestContainer->Chests)
    _chestViews.push_back(std::make_unique<ChestViewInfo>(chest));
  // Chests that ended while the game was closed are announced by this first pass, which also
  // clears their ReadyToOpen flag. A listener that subscribes to OnOpenChest after Initialize does
  // not get those events.
  UpdateStates();
  _subscriptions += _deps.timer.EverySecondTime.Subscribe([this] { UpdateStates(); });
  // A player back after more than a minute away gets the freshest values for the next chest.
  _subscriptions += _deps.analytics.OnNewSession().Subscribe([this] { UpdateParameters(); });
}

void ChestManager::Dispose() {
  // Unsubscribing comes first, so no timer tick reaches this service once it has begun to wait for
  // the disk.
  _subscriptions.Clear();
  WaitForSaves();
}

void ChestManager::LoadContainer() {
  const std::string path = _deps.files.GetChestsInfoPath();
  // Asked before loading to tell a first run, which has no file, from a file that exists but does
  // not read. Both go on with an empty container; only the second has something to set aside.
  const bool existed = engine::FileIO::Exists(path);
  _chestContainer = _deps.files.LoadChestContainer<ChestContainer>();
  if (_chestContainer) return;
  _chestContainer = std::make_unique<ChestContainer>();
  if (!existed) return;
  // The next save would overwrite the player's chests for good: keep the unreadable file aside.
  const std::string aside = path + ".damaged";
  if (std::rename(path.c_str(), aside.c_str()) == 0) {
    DDebug::LogWarning("[Chest] chests file does not read, kept as " + aside);
  } else {
    DDebug::LogError("[Chest] chests file does not read and could not be kept as " + aside);
  }
}

void ChestManager::UpdateParameters() {
  _t0 = RemoteConfigManager::GetInt(RemoteKey::chests_param_t0);
  _k = RemoteConfigManager::GetFloat(RemoteKey::chests_param_k);
  // A table that does not parse leaves the last good one in use, while the new t0 and k apply
  // regardless. Only chests generated afterwards see the new values, since the seconds and rewards
  // are fixed in GenerateChest.
  if (std::optional<RewardTable> table =
          ParseRewards(RemoteConfigManager::GetString(RemoteKey::chests_rewards_json))) {
    _rewards = std::move(*table);
    _hasRewards = true;
  } else if (!_hasRewards) {
    // No earlier table to keep on the very first read: the built-in one.
    const std::string builtIn =
        RemoteConfigManager::DefaultRow(RemoteKey::chests_rewards_json).DefaultAsString();
    if (std::optional<RewardTable> fallback = ParseRewards(builtIn)) {
      _rewards = std::move(*fallback);
      _hasRewards = true;
    }
  }
}

std::optional<ChestManager::RewardTable> ChestManager::ParseRewards(std::string_view text) {
  std::string joined;
  joined.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    // Turns "[a],[b],[c]" into "[a$b$c]", so the groups can be split on one character while the
    // commas inside them stay. The match is exact: a blank between the brackets, as in "], [",
    // does not count as a separator.
    if (text.compare(i, 3, "],[") == 0) {
      joined += '$';
      i += 3;
    } else {
      joined += text[i++];
    }
  }
  if (joined.size() < 2) {
    LogRewardError(text);
    return std::nullopt;
  }
  // Drops the first and last character by position, without checking that they are brackets; the
  // size test above keeps the subtraction from wrapping around.
  const std::string_view inner = std::string_view(joined).substr(1, joined.size() - 2);
  const std::vector<std::string_view> groups = StringExtensions::Split(inner, '$');
  if (groups.size() < static_cast<size_t>(GroupCount)) {
    LogRewardError(text);
    return std::nullopt;
  }
  RewardTable table;
  // Groups past the third are ignored.
  for (int g = 0; g < GroupCount; ++g) {
    for (std::string_view entry : StringExtensions::Split(groups[static_cast<size_t>(g)], ',')) {
      const std::vector<std::string_view> parts = StringExtensions::Split(entry, ':');
      std::optional<int32_t> type;
      std::optional<int32_t> max;
      if (parts.size() == 2) {
        type = ReadSignedInt(parts[0]);
        max = ReadSignedInt(parts[1]);
      }
      // One bad entry rejects the whole table, so a caller never receives a partly filled one. The
      // bound itself is not checked: zero or a negative number passes, and GenerateChest then pays
      // a count of 1.
      if (!type || !max || !IsCurrencyType(*type)) {
        LogRewardError(entry);
        return std::nullopt;
      }
      table[static_cast<size_t>(g)].push_back({static_cast<CurrencyType>(*type), *max});
    }
    // A chest pays three different entries of its group.
    if (table[static_cast<size_t>(g)].size() < static_cast<size_t>(RewardsPerChest)) {
      LogRewardError(groups[static_cast<size_t>(g)]);
      return std::nullopt;
    }
  }
  return table;
}

int ChestManager::GetSeconds(int n) const {
  // With t0 1 and k 2, counter 3 gives 1 + 9 = 10 minutes, that is 600 seconds. A value of 2.5
  // minutes rounds to 2 and one of 3.5 to 4.
  const float value = static_cast<float>(_t0) + ::powf(static_cast<float>(n), _k);
  const float minutes = std::nearbyint(value);  // the default rounding mode sends halves to even
  int seconds = 0;
  // A negative n with a fractional k makes powf return NaN, which must be caught before the cast
  // to int below.
  if (std::isnan(minutes) || minutes <= 0) {
    seconds = 0;
  } else if (static_cast<double>(minutes) * 60.0 >= static_cast<double>(INT_MAX)) {
    // The limit is tested in double before any conversion, because casting a too large or infinite
    // float to int is undefined, and so is overflowing the multiplication by 60.
    seconds = INT_MAX;
  } else {
    seconds = static_cast<int>(minutes) * 60;
  }
  DDebug::LogFormat("[Chest] GetSeconds Min:{0} + {1}^{2} = {3}; Seconds: {4}", _t0, n, _k, value, seconds);
  return seconds;
}

std::shared_ptr<ChestInfo> ChestManager::GenerateChest() {
  const int completed = _deps.completedLevels ? _deps.completedLevels() : 0;
  // 9 completed levels still draw from group 0, 10 and 99 from group 1, and 100 from group 2.
  const size_t group = completed <= 9 ? 0 : (completed <= 99 ? 1 : 2);
  // Shuffling a copy and taking the first entries draws without replacement, so no entry of the
  // group is used twice in one chest.
  const RewardGroup entries = GetShuffled(_rewards[group], _deps.random);
  const int color = std::clamp(_deps.random.Range(0, 4), 0, 4);
  const int seconds = GetSeconds(ChestIndex());
  const int coinUnit = RemoteConfigManager::GetInt(RemoteKey::reward_delta_other);

  std::vector<ChestInfo::Reward> rewards;
  // The size test matters when no table has been read yet: the group is then empty and the chest
  // gets no rewards.
  for (size_t i = 0; i < entries.size() && i < static_cast<size_t>(RewardsPerChest); ++i) {
    const RewardEntry& entry = entries[i];
    int count = 1;
    // Max is exclusive, so a Max of 5 gives 1 to 4 and a Max of 2 always gives 1. Smaller values
    // skip the draw, as their range would be empty.
    if (entry.Max >= 2) count = std::clamp(_deps.random.Range(1, entry.Max - 1), 1, entry.Max - 1);
    // Coins are drawn in units: a count of 3 with a unit of 50 pays 150. Other currencies pay the
    // drawn count itself.
    if (entry.Type == CurrencyType::Coin) count = SaturatingProduct(count, coinUnit);
    rewards.push_back({entry.Type, count});
  }
  return std::make_shared<ChestInfo>(seconds, static_cast<ChestColors>(color), std::move(rewards));
}

bool ChestManager::HasPlace() const {
  return _chestContainer->Chests.size() < static_cast<size_t>(ChestContainer::MAX_COUNT);
}

int ChestManager::SlotOf(const ChestInfo& chest) const {
  const auto& chests = _chestContainer->Chests;
  for (size_t i = 0; i < chests.size(); ++i) {
    // Chests are matched by address, not by content, so two chests with equal rewards stay
    // distinct and a copy of a held chest is not found.
    if (chests[i].get() == &chest) return static_cast<int>(i);
  }
  return -1;
}

bool ChestManager::IsAlreadyAdded(const ChestInfo& chest) const {
  return SlotOf(chest) >= 0;
}

void ChestManager::Append(std::shared_ptr<ChestInfo> chest) {
  // The entry is made first because the next line moves the pointer away. Both lists grow at the
  // end, which gives the chest and its entry the same slot.
  _chestViews.push_back(std::make_unique<ChestViewInfo>(chest));
  _chestContainer->Chests.push_back(std::move(chest));
}

bool ChestManager::TryAddChest(std::shared_ptr<ChestInfo> chest) {
  // A chest granted once in this run never takes a slot again.
  if (!chest || chest->IsCollected() || IsAlreadyAdded(*chest) || !HasPlace()) return false;
  Append(std::move(chest));
  // The counter moves only once the chest has taken a slot, so a refused chest does not lengthen
  // the opening time of the next one.
  IncreaseChestIndex();
  OnFullUpdateChest.Invoke(static_cast<int>(_chestViews.size()) - 1);
  Save();
  _deps.analytics.SendChestAdded();
  return true;
}

bool ChestManager::TryOpenChest(ChestViewInfo* entry) {
  if (!entry) return false;
  int slot = -1;
  for (size_t i = 0; i < _chestViews.size(); ++i) {
    // The pointer is only compared until it is found in the list; an unknown entry returns false
    // before anything is read through it.
    if (_chestViews[i].get() == entry) slot = static_cast<int>(i);
  }
  if (slot < 0) return false;
  entry->StartOpening();
  Save();
  OnFullUpdateChest.Invoke(slot);
  return true;
}

bool ChestManager::TryOpenChest(const std::shared_ptr<ChestInfo>& chest) {
  if (!chest || chest->Opening) return false;
  const int slot = SlotOf(*chest);
  if (slot < 0) return false;
  return TryOpenChest(_chestViews[static_cast<size_t>(slot)].get());
}

bool ChestManager::AddRewardAndRemoveChest(const std::shared_ptr<ChestInfo>& chest) {
  if (!chest) return false;
  if (chest->IsCollected()) {
    DDebug::LogError("[Chest] this chest was collected already");
    return false;
  }
  // Checked before the chest is marked, so a chest refused for lack of a wallet can still be
  // collected later.
  if (!_wallet) {
    DDebug::LogError("[Chest] no wallet to grant the chest");
    return false;
  }
  // Marked before the wallet is called, so a second collect request arriving during the grant is
  // turned away by the check above.
  chest->MarkCollected();
  // Granted before the chest leaves its slot: a crash in between can grant twice, never lose.
  AnalyticsController::RewardList granted;
  for (ChestInfo::Reward& reward : chest->Rewards) {
    const CurrencyConsumeResult result = _wallet->AddCurrencyCount(reward.Type, reward.Count, true);
    // The wallet may credit another currency or amount than asked, so its answer replaces the
    // planned reward, and both the merged list and the analytics report use what was really
    // credited.
    reward.Type = result.CurrencyType;
    reward.Count = result.RealCount;
    auto same =
        std::find_if(granted.begin(), granted.end(), [&](const auto& g) { return g.first == reward.Type; });
    if (same == granted.end()) {
      granted.emplace_back(reward.Type, reward.Count);
    } else {
      // Two rewards that end up in the same currency become one report line, for example 10 and 15
      // become 25; in the chest they stay separate.
      same->second = SaturatingSum(same->second, reward.Count);
    }
  }
  RemoveChest(chest);
  _deps.analytics.SendChestEnd(granted);
  return true;
}

void ChestManager::RemoveChest(const std::shared_ptr<ChestInfo>& chest) {
  if (!chest) return;
  const int slot = SlotOf(*chest);
  if (slot < 0) {
    // Collected straight from the no-place window: it counts once, as a held chest does.
    IncreaseChestIndex();
    return;
  }
  // A held chest was counted when TryAddChest took it, so the counter stays here. Both lists lose
  // the same index before OnRemoved runs, so listeners already see the later chests one slot
  // lower.
  _chestContainer->Chests.erase(_chestContainer->Chests.begin() + slot);
  _chestViews.erase(_chestViews.begin() + slot);
  OnRemoved.Invoke(chest);
  Save();
}

bool ChestManager::Save() {
  const std::string path = _deps.files.GetChestsInfoPath();
  if (!_writer || _writer->Path() != path) {
    // When the file path changes, the old writer is flushed first so that an image still waiting
    // for the old path is not dropped with it.
    if (_writer) _writer->Flush();
    _writer = std::make_unique<LatestFileWriter>(path, _deps.pool);
  }
  std::vector<uint8_t> bytes;
  std::string error;
  // Encoding happens on the calling thread, and the writer receives only finished bytes, so the
  // chests may change while a worker is writing.
  if (!Serializer::Encode(DataFiles::ObjectView<ChestContainer>{_chestContainer.get()}, bytes, error)) {
    DataFiles::detail::LogSerializeError(path, error);
    return false;
  }
  return _writer->Write(std::move(bytes));
}

bool ChestManager::WaitForSaves(double timeoutSeconds) const {
  // With no writer nothing has been saved yet, so there is nothing to wait for.
  return !_writer || _writer->Flush(timeoutSeconds);
}

ChestManager::ChestViewInfo* ChestManager::GetChestView(int slot) const {
  if (slot < 0 || static_cast<size_t>(slot) >= _chestViews.size()) return nullptr;
  return _chestViews[static_cast<size_t>(slot)].get();
}

void ChestManager::UpdateAllViews() {
  for (int slot = 0; slot < ChestContainer::MAX_COUNT; ++slot) OnFullUpdateChest.Invoke(slot);
}

std::vector<std::shared_ptr<ChestInfo>> ChestManager::GetChestsCopy() const {
  // Copies the list but not the chests: changes made through the returned pointers reach the held
  // chests.
  return _chestContainer->Chests;
}

// The entries live on the heap, so these pointers survive other slots being added or removed. They
// end when their own chest is removed or Initialize rebuilds the list.
std::vector<ChestManager::ChestViewInfo*> ChestManager::GetChestViewsCopy() const {
  std::vector<ChestViewInfo*> entries;
  entries.reserve(_chestViews.size());
  for (const auto& entry : _chestViews) entries.push_back(entry.get());
  return entries;
}

std::shared_ptr<ChestInfo> ChestManager::GetWithStartedMinigame() const {
  for (const auto& chest : _chestContainer->Chests) {
    if (chest->MgSecretInfo && chest->MgSecretInfo->IsActive()) return chest;
  }
  return nullptr;
}

bool ChestManager::AnyOpened() const {
  // Tests Opened and not ReadyToOpen, so a chest still counts after its announcement, until it is
  // removed.
  return std::any_of(_chestViews.begin(), _chestViews.end(), [](const auto& entry) { return entry->Opened; });
}

bool ChestManager::HasAdditional() const {
  return _chestContainer->AdditionalChest != nullptr;
}

bool ChestManager::TryMoveAdditionalToContainer() {
  // The additional chest has no view entry and SlotOf does not find it; it becomes a normal held
  // chest only through this move.
  if (!HasAdditional() || !HasPlace()) return false;
  std::shared_ptr<ChestInfo> chest = std::move(_chestContainer->AdditionalChest);
  _chestContainer->AdditionalChest.reset();
  Append(std::move(chest));
  OnFullUpdateChest.Invoke(static_cast<int>(_chestViews.size()) - 1);
  Save();
  return true;
}

void ChestManager::GetChestColors(ChestColors color, engine::Color& boards, engine::Color& lines,
                                  engine::Color& shadow) {
  switch (color) {
    case ChestColors::Pink:
      boards = {0.635f, 0.353f, 0.655f};
      lines = shadow = {0.455f, 0.255f, 0.467f};
      return;
    case ChestColors::Violet:
      boards = {1.0f, 0.494f, 0.545f};
      lines = shadow = {0.929f, 0.333f, 0.396f};
      return;
    case ChestColors::Green:
      boards = {0.161f, 0.702f, 0.314f};
      lines = shadow = {0.110f, 0.518f, 0.224f};
      return;
    case ChestColors::Blue:
      boards = {0.224f, 0.604f, 0.914f};
      lines = shadow = {0.157f, 0.451f, 0.690f};
      return;
    default:
      boards = {0.792f, 0.369f, 0.224f};
      lines = {0.647f, 0.302f, 0.180f};
      shadow = {0.545f, 0.255f, 0.157f};
      return;
  }
}

void ChestManager::UpdateStates() {
  // Listeners may add or remove chests while the tick runs: the list is looked at afresh each time.
  for (size_t i = 0; i < _chestViews.size(); ++i) {
    ChestViewInfo* entry = _chestViews[i].get();
    const int slot = static_cast<int>(i);
    // An opening that ends is noticed by UpdateOpening in one tick and announced here in the next.
    // After that neither branch applies, and the chest waits quietly to be collected.
    if (entry->ReadyToOpen) {
      OnOpenChest.Invoke(slot);
      // A listener may have removed the chest and destroyed its entry, so the address is compared
      // with the list before entry is used again.
      if (i < _chestViews.size() && _chestViews[i].get() == entry) entry->ReadyToOpen = false;
    } else if (!entry->Opened) {
      OnUpdateSeconds.Invoke(slot);
      if (i < _chestViews.size() && _chestViews[i].get() == entry) entry->UpdateOpening();
    }
  }
}

int ChestManager::ChestIndex() {
  return _chestIndex.Value();
}

void ChestManager::IncreaseChestIndex() {
  // Saturates at INT_MAX, as a wrap to a negative counter would upset the power in GetSeconds.
  _chestIndex.Set(SaturatingSum(_chestIndex.Value(), 1));
}
