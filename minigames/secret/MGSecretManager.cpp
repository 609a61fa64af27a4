/*
 * Runs the player's own game and keeps the symbols received from friends, between the cloud, the
 * saved data and the views. StartNewGame puts a game on a chest, CreateChestOnServer registers it
 * and CacheShareLink then fetches its link; a failed request is repeated after a wait.
 * ForgetOwnGame raises _gameGeneration, which makes answers for an earlier game void. Friends'
 * records come in through the cloud events that Initialize subscribes to, and are checked, stored
 * and saved. Changes to either side are announced through OnChestsStateChanged.
 */
#include "minigames/secret/MGSecretManager.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/prefs/PrefsStore.h"
#include "foundation/data/files/IFileManager.h"
#include "foundation/data/prefs/PlayerPrefsExtensions.h"
#include "foundation/logging/DDebug.h"
#include "foundation/utilities/IdChecks.h"
#include "minigames/hub/MiniGamesConfig.h"
#include "minigames/secret/FirebaseMGSecret.h"
#include "remote/analytics/AnalyticsController.h"
#include "remote/config/RemoteConfigManager.h"
#include "rewards/chests/ChestManager.h"
#include "social/cloud/CloudJson.h"
#include "social/cloud/CloudLog.h"

using engine::DateTime;
using engine::TimeSpan;

namespace {

// "end" in milliseconds since 1970 as a date, none outside the calendar.
std::optional<DateTime> FromJavaMs(int64_t ms) {
  // The limits are worked out in milliseconds so that the check comes before the multiplication
  // below, which could otherwise overflow. A value of 0 gives the epoch itself, 1000 one second
  // later.
  constexpr int64_t maxMs = (DateTime::MaxTicks - DateTime::UnixEpochTicks) / TimeSpan::TicksPerMillisecond;
  constexpr int64_t minMs = (DateTime::MinTicks - DateTime::UnixEpochTicks) / TimeSpan::TicksPerMillisecond;
  if (ms > maxMs || ms < minMs) return std::nullopt;
  return DateTime(DateTime::UnixEpochTicks + ms * TimeSpan::TicksPerMillisecond, engine::DateTimeKind::Utc);
}

std::string JoinSymbols(const std::vector<int32_t>& symbols) {
  std::string out;
  for (size_t i = 0; i < symbols.size(); ++i) {
    if (i) out += ",";
    out += std::to_string(symbols[i]);
  }
  return out;
}

// The right symbols are what the owner must find: they go to the log in developer builds only.
void LogRightSymbols([[maybe_unused]] const char* prefix, [[maybe_unused]] const std::vector<int32_t>& symbols) {
#ifdef ZENDALO_DEV_BUILD
  DDebug::Log(prefix + JoinSymbols(symbols));
#endif
}

// Null both without a chest and for a chest without a game, so callers need a single check.
ChestInfo::MGSecretInfo* GameOf(const std::shared_ptr<ChestInfo>& chest) {
  return chest ? chest->MgSecretInfo.get() : nullptr;
}

}  // namespace

// ---- SymbolInfo ----

std::optional<MGSecretManager::SymbolInfo> MGSecretManager::SymbolInfo::FromJson(std::string_view body) {
  const auto doc = Corvanta::CloudJson::ParseObject(body, MaxJsonBytes);
  if (!doc) return std::nullopt;
  const auto id = doc->find("game_id");
  const auto symbol = doc->find("friend_symbol");
  const auto end = doc->find("end");
  const auto owner = doc->find("owner");
  if (id == doc->end() || symbol == doc->end() || end == doc->end() || owner == doc->end()) return std::nullopt;
  // Only whole numbers pass: 5.0 or "5" is refused, not converted.
  if (!id->is_number_integer() || !symbol->is_number_integer() || !end->is_number_integer() || !owner->is_string())
    return std::nullopt;
  const auto inInt32 = [](const nlohmann::json& value) {
    // The parser keeps non-negative integers as unsigned, so they are compared before any signed
    // conversion. Without the range check, 4294967297 would be cut down to 1 and pass for another
    // game's id.
    if (value.is_number_unsigned()) return value.get<uint64_t>() <= static_cast<uint64_t>(INT32_MAX);
    const int64_t v = value.get<int64_t>();
    return v >= INT32_MIN && v <= INT32_MAX;
  };
  if (!inInt32(*id) || !inInt32(*symbol)) return std::nullopt;
  // A larger value would turn negative when read as int64_t below.
  if (end->is_number_unsigned() && end->get<uint64_t>() > static_cast<uint64_t>(INT64_MAX)) return std::nullopt;
  SymbolInfo info;
  info._id = static_cast<int32_t>(id->get<int64_t>());
  info.Symbol = static_cast<int32_t>(symbol->get<int64_t>());
  info.EndTimestamp = end->get<int64_t>();
  info.OwnerId = owner->get<std::string>();
  // Valid symbols run from 0 to MAX_SYMBOL_ID - 1.
  if (info.Symbol < 0 || info.Symbol >= MAX_SYMBOL_ID) return std::nullopt;
  if (!IdChecks::IsUserId(info.OwnerId)) return std::nullopt;
  if (!FromJavaMs(info.EndTimestamp)) return std::nullopt;
  return info;
}

DateTime MGSecretManager::SymbolInfo::LocalEnd() const {
  // The end set on this device wins over the server's. SymbolReceivedCallback sets it when it
  // stores a record, so the countdown then runs from the moment of arrival.
  if (_localTime) return *_localTime;
  // Records are checked when they arrive; a date outside the calendar counts as long past.
  return FromJavaMs(EndTimestamp).value_or(DateTime(DateTime::MinTicks, engine::DateTimeKind::Utc));
}

bool MGSecretManager::SymbolInfo::IsActive() const {
  return LocalEnd() > DateTime::UtcNow();
}

// Negative once the entry has expired; GetCardTime clamps what it makes of it.
TimeSpan MGSecretManager::SymbolInfo::DeltaLeft() const {
  return LocalEnd() - DateTime::UtcNow();
}

const engine::Sprite* MGSecretManager::SymbolInfo::GetIcon() const {
  return GetSymbolIcon(Symbol);
}

// Local state counts too: two copies of one server record differ if their local end, size or total
// time does.
bool MGSecretManager::SymbolInfo::operator==(const SymbolInfo& other) const {
  return _id == other._id && Symbol == other.Symbol && EndTimestamp == other.EndTimestamp &&
         OwnerId == other.OwnerId && _localTime == other._localTime && _isMaximized == other._isMaximized &&
         _deltaTotal == other._deltaTotal;
}

// ---- the service ----

MGSecretManager::MGSecretManager(Deps deps)
    : _deps(deps), _retries(std::make_unique<engine::RoutineHost>(deps.loop)) {}

MGSecretManager::~MGSecretManager() {
  Dispose();
  // A newer instance may have taken the static pointer by now, and that one must stay.
  if (s_instance == this) s_instance = nullptr;
}

void MGSecretManager::SetConfig(const MiniGamesConfig* config) {
  _mgConfig = config;
  _chestIcon = config ? config->ChestIcon : nullptr;
}

void MGSecretManager::Initialize() {
  s_instance = this;
  _deps.cloud.SetManager(this);
  _attached = true;
  if (auto chest = _deps.chests.GetWithStartedMinigame()) {
    _currentPlayingChest = chest;
    // A game the server knows needs only its link; otherwise the link request follows from the
    // successful creation.
    if (chest->MgSecretInfo->IsCreatedOnServer) {
      CacheShareLink();
    } else {
      CreateChestOnServer(false);
    }
    LogRightSymbols("[Chest] chest loaded right: ", chest->MgSecretInfo->RightSymbols());
  }
  // Loading replaces the whole list, so it comes before the subscriptions: a record stored earlier
  // would be lost. CheckFriendsValid needs the list as well.
  LoadSymbols();
  CheckFriendsValid();

  _subscriptions += _deps.cloud.OnSymbolReceivedCallback.Subscribe(
      [this](const SymbolInfo& record) { SymbolReceivedCallback(record); });
  _subscriptions += _deps.cloud.OnFriendChestDestroyed.Subscribe(
      [this](const std::string& owner, int gameId) { OnFriedChestRemoved(owner, gameId); });
  _subscriptions += _deps.cloud.OnSymbolReceivedErrorCallback.Subscribe(
      [this](const std::string& message) { OnSymbolReceivedErrorCallback(message); });
  // A removed chest takes its game with it; DeleteActiveGame ignores chests other than the current
  // one.
  _subscriptions += _deps.chests.OnRemoved.Subscribe(
      [this](const std::shared_ptr<ChestInfo>& chest) { DeleteActiveGame(chest); });
  _subscriptions += _deps.analytics.OnNewSession().Subscribe([this] { CheckFriendsValid(); });
}

void MGSecretManager::Dispose() {
  _subscriptions.Clear();
  if (_retries) _retries->StopAll();
  // The flag makes a second Dispose harmless: it does not clear a manager that someone else has
  // set in the meantime.
  if (_attached) _deps.cloud.SetManager(nullptr);
  _attached = false;
}

std::vector<std::shared_ptr<MGSecretManager::SymbolInfo>>& MGSecretManager::GetFriendsSymbols() {
  if (!_savedSymbols) {
    _noSymbols.clear();
    return _noSymbols;
  }
  // This is the live list. A caller that may cause a change while walking it needs a copy.
  return _savedSymbols->FriendsSecretSymbols;
}

void MGSecretManager::LoadSymbols() {
  _savedSymbols = _deps.files.GetMgSecretSymbols<SavedSymbols>();
  // With nothing stored, an empty list takes its place, so later calls find one.
  if (!_savedSymbols) _savedSymbols = std::make_unique<SavedSymbols>();
}

bool MGSecretManager::SaveSymbols() {
  if (!_savedSymbols) return false;
  return _deps.files.SetMgSecretSymbols(*_savedSymbols).ok;
}

void MGSecretManager::Save() {
  SaveSymbols();
  // The own game lives inside its chest, so saving the symbols alone would lose its progress.
  _deps.chests.Save();
}

bool MGSecretManager::TrySelectSymbol(int symbolId) {
  bool right = false;
  if (auto* game = GameOf(_currentPlayingChest)) right = game->TrySelect(symbolId);
  // A wrong choice is saved too, as TrySelect may have changed the game.
  Save();
  return right;
}

bool MGSecretManager::IsFriendChestAlreadyReceived(std::string_view chestOwnerId, std::string_view gameId) const {
  if (!_savedSymbols) return false;
  // Any live entry counts: an expired entry may still sit before a fresh one of the same game.
  for (const auto& entry : _savedSymbols->FriendsSecretSymbols) {
    if (entry->OwnerId == chestOwnerId && std::to_string(entry->Id()) == gameId && entry->IsActive()) return true;
  }
  return false;
}

const engine::Sprite* MGSecretManager::GetSymbolIcon(int symbolId) {
  if (!s_instance || !s_instance->_mgConfig) return nullptr;
  const auto& sprites = s_instance->_mgConfig->CellsPack().Sprites;
  if (sprites.empty()) return nullptr;
  const int n = static_cast<int>(sprites.size());
  // The double remainder keeps the index in range for negative ids: with 5 sprites, 7 gives 2 and
  // -1 gives 4.
  return sprites[static_cast<size_t>(((symbolId % n) + n) % n)];
}

// ---- the own game ----

void MGSecretManager::CreateChestOnServer(bool force) {
  DDebug::Log("MGSecretManager.CreateChestOnServer start");
  // The flag stays set while a retry waits, so ordinary calls stop here and only the retry, which
  // passes force, gets through.
  if (!force && _creatingNewGameOnServer) return;
  auto* game = GameOf(_currentPlayingChest);
  // This also ends the chain of retries: once the game is gone or has run out, nothing more is
  // sent.
  if (!game || !game->IsActive()) {
    _creatingNewGameOnServer = false;
    return;
  }
  _creatingNewGameOnServer = true;
  _createRetry.Stop();
  DDebug::Log("MGSecretManager.CreateChestOnServer send request");
  // The number is taken before sending, so the answer can be matched to the game it was asked for.
  const uint64_t generation = _gameGeneration;
  _deps.cloud.CreateNewGame(*game, [this, life = _lifetime.Handle(), generation](bool ok, const std::string& message) {
    // The lifetime handle is tested first, because _gameGeneration may only be read while the
    // manager exists.
    if (!life || generation != _gameGeneration) return;  // the game has gone meanwhile
    DDebug::LogFormat("MGSecretManager.CreateChestOnServer callback result={0}; message={1}", ok,
                      Corvanta::CloudLog::Outside(message));
    if (ok) {
      if (auto* current = GameOf(_currentPlayingChest)) {
        // Saved at once, so that after a restart Initialize asks for the link and does not create
        // the game again.
        current->IsCreatedOnServer = true;
        Save();
        CacheShareLink();
      }
      _creatingNewGameOnServer = false;
      return;
    }
    // The lambda captures nothing and gets its values as parameters: those are copied into the
    // coroutine, while captures would die with the temporary lambda before the wait is over.
    _createRetry = _retries->Start([](MGSecretManager* self, engine::LifetimeHandle alive) -> engine::Routine {
      co_await engine::WaitSecondsRealtime(CreateRetrySeconds);
      // The manager may have been destroyed during the wait.
      if (alive) self->CreateChestOnServer(true);
    }(this, _lifetime.Handle()));
  });
}

void MGSecretManager::CacheShareLink() {
  // One request at a time. The flag also stays set during the wait for a retry, which clears it
  // just before asking again.
  if (_gettingLink) return;
  auto* game = GameOf(_currentPlayingChest);
  if (!game) return;
  _gettingLink = true;
  DDebug::Log("MGSecretManager.CacheShareLink send request");
  const uint64_t generation = _gameGeneration;
  _deps.cloud.GenerateLink(*game, [this, life = _lifetime.Handle(), generation](const std::optional<std::string>& link) {
    if (!life || generation != _gameGeneration) return;
    // The link names the player's id.
    Corvanta::CloudLog::Ids([&] { return "MGSecretManager.CacheShareLink callback link=" + link.value_or(""); }());
    // A missing link and an empty one are treated alike, and both lead to a retry.
    _shareLink = link.value_or("");
    if (_shareLink.empty()) {
      _linkRetry = _retries->Start([](MGSecretManager* self, engine::LifetimeHandle alive) -> engine::Routine {
        co_await engine::WaitSecondsRealtime(LinkRetrySeconds);
        if (!alive) co_return;
        self->_gettingLink = false;
        self->CacheShareLink();
      }(this, _lifetime.Handle()));
      return;
    }
    _gettingLink = false;
    // Tells listeners that the link can now be used.
    OnChestsStateChanged.Invoke();
  });
}

// An answer requested under generation 4 is dropped once this has made it 5. Clearing the two
// flags lets the next game send its own requests straight away.
void MGSecretManager::ForgetOwnGame() {
  // Answers and retries of the game that went are not ours any more.
  ++_gameGeneration;
  _createRetry.Stop();
  _linkRetry.Stop();
  _creatingNewGameOnServer = false;
  _gettingLink = false;
  _shareLink.clear();
}

void MGSecretManager::DeleteActiveGame(const std::shared_ptr<ChestInfo>& chest) {
  // Chests are compared by pointer. After the reset below, a second call for the same chest ends
  // here, so the server is asked once.
  if (!chest || chest != _currentPlayingChest) return;
  // Cleared before the event, so listeners that ask for the own game no longer find it.
  _currentPlayingChest.reset();
  ForgetOwnGame();
  OnChestsStateChanged.Invoke();
  _deps.cloud.DeleteActiveChest();
}

MGSecretManager::StartRefusal MGSecretManager::WhyCannotStartNewGame(const std::shared_ptr<ChestInfo>& chest) const {
  if (!chest) return StartRefusal::NoChest;
  // The first reason that applies is returned. A game that has run out does not block a new one,
  // even if its chest is still held.
  if (const auto* game = GameOf(_currentPlayingChest); game && game->IsActive()) return StartRefusal::GameRunning;
  const DateTime now = DateTime::UtcNow();
  // Without the key no game has been started yet, so there is no waiting time to check.
  if (engine::PlayerPrefs::HasKey(PREFS_KEY_TIME_START_NEW) &&
      now <= Tools::PlayerPrefsExtensions::GetDate(PREFS_KEY_TIME_START_NEW))
    return StartRefusal::TooSoon;
  const DateTime end = chest->GetEndDate();
  if (chest->Opening && end <= now) return StartRefusal::ChestOpened;
  const int minMinutes = RemoteConfigManager::GetInt(RemoteKey::mgame_secret_min_chest_time);
  // The chest must outlast the minimum: with a minimum of 30 minutes, one that ends in exactly 30
  // is refused.
  if (end <= now + TimeSpan::FromMinutes(minMinutes)) return StartRefusal::ChestTooShort;
  return StartRefusal::None;
}

bool MGSecretManager::StartNewGame(const std::shared_ptr<ChestInfo>& chest) {
  if (!CanStartNewGame(chest)) return false;
  const int32_t id = engine::PlayerPrefs::GetInt(PREFS_KEY_ID, 1);
  // The stored value is the next id to hand out: the first game takes 1 and leaves 2. After
  // INT32_MAX the count begins again at 1, as adding one would overflow.
  engine::PlayerPrefs::SetInt(PREFS_KEY_ID, id == INT32_MAX ? 1 : id + 1);
  // An earlier game that ran out on a chest still held leaves nothing behind.
  ForgetOwnGame();
  _currentPlayingChest = chest;
  chest->StartNewMiniGame(id, _deps.random);
  LogRightSymbols("[Chest] new chest created right: ", chest->MgSecretInfo->RightSymbols());
  // Saved before the server is asked, so a game whose creation gets no answer is picked up again
  // by Initialize.
  Save();
  // The next start is refused until EntryLifetime has passed, even if this game ends sooner.
  Tools::PlayerPrefsExtensions::SetDate(PREFS_KEY_TIME_START_NEW, DateTime::UtcNow() + EntryLifetime);
  _deps.analytics.SendOnMgSecretStarted();
  OnChestsStateChanged.Invoke();
  // Not forced: ForgetOwnGame above has already cleared the flag that would stop this call.
  CreateChestOnServer(false);
  return true;
}

// ---- friends' symbols ----

void MGSecretManager::CheckFriendsValid() {
  if (!_savedSymbols) return;
  auto& list = _savedSymbols->FriendsSecretSymbols;
  bool removed = false;
  // Walking from the back means an erase moves only entries already seen. With three entries, i
  // takes 2, 1 and 0; the test comes before the decrement, so the unsigned index never wraps
  // inside the loop.
  for (size_t i = list.size(); i-- > 0;) {
    if (!list[i] || !list[i]->IsActive()) {
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
      removed = true;
    }
  }
  if (removed) SaveSymbols();
  // Asked again in list order, newest last, as they arrived.
  for (const auto& entry : list) _deps.cloud.SendRequestForFriendChest(entry->OwnerId, entry->Id());
}

void MGSecretManager::SymbolReceivedCallback(std::optional<SymbolInfo> record) {
  if (!record) return;
  // A record fresh from FromJson has no local end, so this tests the server's date. An expired one
  // is handled as a removal, which shows the error toast if no such entry is stored.
  if (!record->IsActive()) {
    DDebug::Log("MGSecretManager.SymbolReceivedCallback received not active chest");
    OnFriedChestRemoved(record->OwnerId, record->Id());
    return;
  }
  if (IsFriendChestAlreadyReceived(record->OwnerId, std::to_string(record->Id()))) {
    DDebug::LogWarning("MGSecretManager.SymbolReceivedCallback Received friends is already added");
    return;
  }
  // Keeps the record even when it arrives before the list was loaded.
  if (!_savedSymbols) _savedSymbols = std::make_unique<SavedSymbols>();
  auto entry = std::make_shared<SymbolInfo>(std::move(*record));
  entry->SetIsMaximized(true);
  // The local end and the total are the same span, so the card's progress starts out full. Both
  // must be set before the entry is saved and announced.
  entry->SetLocalEnd(DateTime::UtcNow() + EntryLifetime);
  entry->SetDeltaTotal(EntryLifetime);
  _savedSymbols->FriendsSecretSymbols.push_back(entry);
  Save();
  if (_windows) _windows->ShowSymbolPopup(GetSymbolIcon(entry->Symbol), entry->Symbol);
  OnChestsStateChanged.Invoke();
}

void MGSecretManager::OnFriedChestRemoved(const std::string& ownerId, int gameId) {
  bool found = false;
  if (_savedSymbols) {
    auto& list = _savedSymbols->FriendsSecretSymbols;
    const auto gone = [&](const std::shared_ptr<SymbolInfo>& entry) {
      return entry && entry->OwnerId == ownerId && entry->Id() == gameId;
    };
    // Looked up before the erase, since afterwards nothing shows whether an entry was there.
    found = std::any_of(list.begin(), list.end(), gone);
    // Every entry of that game goes: an expired one may sit before a fresh one.
    list.erase(std::remove_if(list.begin(), list.end(), gone), list.end());
  }
  if (!found) {
    ShowErrorToast();
    return;
  }
  Save();
  OnChestsStateChanged.Invoke();
}

void MGSecretManager::OnSymbolReceivedErrorCallback(const std::string&) {
  // The server's words are not for the player.
  ShowErrorToast();
}

void MGSecretManager::ShowErrorToast() {
  if (_windows) _windows->ShowToast(POPUP_ERROR_GET_HEADER, POPUP_ERROR_GET_DESCRIPTION, POPUP_ERROR_BUTTON);
}

// ---- helpers of the views ----

MGSecretManager::CardTime MGSecretManager::GetCardTime(const IItemInfo& item) {
  CardTime time;
  const TimeSpan left = item.DeltaLeft();
  const double h = left.TotalHours();
  // A stored end far in the future must not overflow the counts.
  const auto count = [](double units) {
    return static_cast<int>(std::clamp(std::floor(units), 0.0, static_cast<double>(INT32_MAX)));
  };
  // The last minute shows as 1, so an active card does not read "0m".
  const int m = std::max(1, count(left.TotalMinutes()));
  const auto share = [](double part, double whole) {
    // A whole of less than one unit fills nothing rather than dividing by zero.
    if (whole < 1.0) return 0.0f;
    return static_cast<float>(std::clamp(part / whole, 0.0, 1.0));
  };
  // Exactly one hour still counts in minutes and shows "60m". With 90 minutes left of 24 hours the
  // text is "1h" and the fill 1.5 / 24, or 0.0625; with 45 minutes left it is "45m" and 45 / 1440.
  if (h > 1.0) {
    time.hours = true;
    time.count = count(h);
    time.text = std::to_string(time.count) + "h";
    // The whole is rounded down but the hours left are not, so the quotient can pass 1 at the
    // start; share clamps it.
    time.fill = share(h, std::floor(item.DeltaTotal().TotalHours()));
    time.nextStepSeconds = 900.0;
  } else {
    time.count = m;
    time.text = std::to_string(m) + "m";
    time.fill = share(m, std::floor(item.DeltaTotal().TotalMinutes()));
    time.nextStepSeconds = 15.0;
  }
  return time;
}

std::vector<std::pair<CurrencyType, int>> MGSecretManager::RewardsByCurrency(const ChestInfo& chest) {
  // The sums keep the order in which the currencies first appear: rewards of 10 A, 5 B and 20 A
  // give 30 A, then 5 B.
  std::vector<std::pair<CurrencyType, int>> sums;
  for (const ChestInfo::Reward& reward : chest.Rewards) {
    auto it = std::find_if(sums.begin(), sums.end(), [&](const auto& sum) { return sum.first == reward.Type; });
    if (it == sums.end()) {
      sums.emplace_back(reward.Type, reward.Count);
    } else {
      // Added in 64 bits and then clamped, so a huge total stays at the limit of int and does not
      // wrap round.
      const int64_t total = static_cast<int64_t>(it->second) + reward.Count;
      it->second = static_cast<int>(std::clamp<int64_t>(total, INT32_MIN, INT32_MAX));
    }
  }
  return sums;
}
