/*
 * Runs the shop's daily gift and its crafting bonus, with their dates and drawn rewards kept in
 * PlayerPrefs so that both survive a restart. A reward is drawn at random from a remote list,
 * stored, and shown on the tile until it is collected. The update methods work out each tile's
 * state from the stored dates and register a main timer call for the moment a countdown ends,
 * which runs the same update again. Collecting changes the stored state first and only then hands
 * the reward to OpenReward.
 */
#include "shop/bonuses/ShopBonuses.h"

#include <cstdint>

#include <nlohmann/json.hpp>

#include "engine/prefs/PrefsStore.h"
#include "foundation/data/prefs/PlayerPrefsExtensions.h"
#include "foundation/logging/DDebug.h"
#include "foundation/timer/MainTimer.h"
#include "foundation/utilities/IEnumerableExtensions.h"
#include "remote/analytics/AnalyticsController.h"
#include "remote/config/RemoteConfigManager.h"
#include "rewards/popup/RewardWindow.h"
#include "shell/windows/WindowsManager.h"
#include "shop/bonuses/ShopBonusView.h"
#include "shop/config/ShopConfig.h"
#include "shop/wallet/ShopContainer.h"

using engine::DateTime;
using engine::PlayerPrefs;
using Tools::PlayerPrefsExtensions;

namespace Shop {

namespace {

using json = nlohmann::json;

// Every number between the two bounds counts as known, so a currency added outside them would be
// refused until the bounds move.
bool KnownCurrency(int id) { return id >= static_cast<int>(CurrencyType::Back) && id <= static_cast<int>(CurrencyType::Switch); }

// One entry: "id" and "count" whole numbers, a known currency, a count of 1 or more; with `time`,
// "time" too, 1 or more.
bool ReadEntry(const json& j, int& id, int& count, int* time) {
  // The outputs may be partly written when this returns false, so callers must use them only on
  // success.
  if (!j.is_object()) return false;
  auto whole = [&j](const char* key, int& out) {
    auto it = j.find(key);
    // A number with a fraction part, even 5.0, is not an integer to the JSON library and is
    // refused, as is a number in quotes.
    if (it == j.end() || !it->is_number_integer()) return false;
    const auto v = it->get<int64_t>();
    if (v < INT32_MIN || v > INT32_MAX) return false;
    out = static_cast<int>(v);
    return true;
  };
  if (!whole("id", id) || !whole("count", count) || !KnownCurrency(id) || count < 1) return false;
  if (time && (!whole("time", *time) || *time < 1)) return false;
  return true;
}

std::optional<json> Parse(std::string_view text) {
  // The size is checked before parsing, so an oversized text costs no parsing work. An empty text,
  // as from a key with nothing stored, simply gives no value.
  if (text.empty() || text.size() > MaxBonusTextBytes) return std::nullopt;
  // The last argument turns exceptions off; malformed text comes back as a discarded value
  // instead.
  json j = json::parse(text, nullptr, false);
  if (j.is_discarded()) return std::nullopt;
  return j;
}

// Shared by both list types, with `one` reading a single entry. An empty array counts as a
// failure, so a returned list has at least one entry to draw from.
template <class T>
std::optional<std::vector<T>> ReadList(std::string_view text, std::optional<T> (*one)(const json&)) {
  const auto j = Parse(text);
  if (!j || !j->is_array() || j->empty()) return std::nullopt;
  std::vector<T> list;
  for (const json& e : *j) {
    const auto r = one(e);
    if (!r) return std::nullopt;  // one bad entry and the whole list is not trusted
    list.push_back(*r);
  }
  return list;
}

// The null means that a "time" field is neither required nor checked here.
std::optional<ProductReward> DailyOf(const json& j) {
  int id = 0, count = 0;
  if (!ReadEntry(j, id, count, nullptr)) return std::nullopt;
  return ProductReward{static_cast<CurrencyType>(id), count};
}

std::optional<CraftingBonus> CraftingOf(const json& j) {
  int id = 0, count = 0, time = 0;
  if (!ReadEntry(j, id, count, &time)) return std::nullopt;
  return CraftingBonus{static_cast<CurrencyType>(id), count, time};
}

}  // namespace

std::optional<std::vector<ProductReward>> ReadDailyRewards(std::string_view text) { return ReadList(text, &DailyOf); }
std::optional<std::vector<CraftingBonus>> ReadCraftingRewards(std::string_view text) {
  return ReadList(text, &CraftingOf);
}
// A stored reward passes the same checks as a remote entry, so a damaged one gives no value and
// CurrentDailyReward draws again.
std::optional<ProductReward> ReadDailyReward(std::string_view text) {
  const auto j = Parse(text);
  return j ? DailyOf(*j) : std::nullopt;
}
std::optional<CraftingBonus> ReadCraftingReward(std::string_view text) {
  const auto j = Parse(text);
  return j ? CraftingOf(*j) : std::nullopt;
}
// The keys must match those ReadEntry looks for, or the stored reward could not be read back and
// would be drawn anew at each call.
std::string WriteReward(const ProductReward& r) {
  return json{{"id", static_cast<int>(r.id)}, {"count", r.count}}.dump();
}
std::string WriteReward(const CraftingBonus& r) {
  return json{{"id", static_cast<int>(r.id)}, {"count", r.count}, {"time", r.time}}.dump();
}

}  // namespace Shop

namespace {

// Tries the remote text, then the built-in row with the same reader. The result is empty only if
// both fail.
template <class T>
std::vector<T> ListOf(RemoteKey key, std::optional<std::vector<T>> (*read)(std::string_view)) {
  if (auto list = read(RemoteConfigManager::GetString(key))) return *list;
  DDebug::LogWarning("[Shop] the bonus list " + RemoteConfigManager::LocalKeyName(key) +
                     " is empty or has a bad entry: the built-in list is used");
  if (auto list = read(RemoteConfigManager::DefaultRow(key).DefaultAsString())) return *list;
  return {};
}

// DateTime::MinValue stands for "no date stored" throughout this code.
bool HasCraftingEnd() {
  return PlayerPrefsExtensions::GetDate(ShopBonuses::CraftingTimeKey) > DateTime::MinValue();
}

}  // namespace

// The pointers are not checked here; the methods below test each one before using it.
void ShopBonuses::Inject(const Windows::DiContainer& container) {
  _config = container.Resolve<ShopConfig>();
  _mainTimer = container.Resolve<MainTimer>();
  _windows = container.Resolve<WindowsManager>();
  _analytics = container.Resolve<AnalyticsController>();
  _wallet = container.Resolve<ShopContainer>();
}

// Gives the daily switch hour that matters next, or MinValue if nothing was ever collected. If
// DailyHour were 8, a gift collected on Monday at 9:00 gives Tuesday 8:00 for the rest of Monday,
// because the collection lies after Monday's hour. On Tuesday the collection lies before that
// day's hour, so the answer stays Tuesday 8:00.
DateTime ShopBonuses::DailyBonusDeadline() {
  const DateTime today = DateTime::Now().Date().AddHours(DailyHour);
  const DateTime last = PlayerPrefsExtensions::GetDate(DailyTimeKey);
  if (last == DateTime::MinValue()) return DateTime::MinValue();
  return last > today ? today.AddDays(1) : today;
}

bool ShopBonuses::IsReadyDailyBonus() {
  const DateTime last = PlayerPrefsExtensions::GetDate(DailyTimeKey);
  if (last == DateTime::MinValue()) return true;
  const DateTime deadline = DailyBonusDeadline();
  // After a collection later than today's hour the deadline is tomorrow's, so the first test fails
  // and the gift cannot be taken twice.
  return DateTime::Now() > deadline && last < deadline;
}

bool ShopBonuses::IsReadyCraftingBonus() {
  const DateTime end = PlayerPrefsExtensions::GetDate(CraftingTimeKey);
  return end > DateTime::MinValue() && end < DateTime::Now();
}

std::vector<Shop::ProductReward> ShopBonuses::GetAllRewardsObj() {
  return ListOf<Shop::ProductReward>(RemoteKey::daily_bonus_type, &Shop::ReadDailyRewards);
}

std::vector<Shop::CraftingBonus> ShopBonuses::GetCraftingRewards() {
  return ListOf<Shop::CraftingBonus>(RemoteKey::crafting_bonus, &Shop::ReadCraftingRewards);
}

// Not a plain getter: the first call draws a reward and saves it, and later calls return that one
// until its key is deleted. This keeps the reward on the tile the same as the one granted.
Shop::ProductReward ShopBonuses::CurrentDailyReward() {
  if (auto kept = Shop::ReadDailyReward(PlayerPrefs::GetString(DailyCurrentKey))) return *kept;
  const Shop::ProductReward drawn = IEnumerableExtensions::GetRandom(GetAllRewardsObj());
  PlayerPrefs::SetString(DailyCurrentKey, Shop::WriteReward(drawn));
  PlayerPrefs::Save();
  return drawn;
}

Shop::CraftingBonus ShopBonuses::CurrentCraftingReward() {
  if (auto kept = Shop::ReadCraftingReward(PlayerPrefs::GetString(CraftingCurrentKey))) return *kept;
  const Shop::CraftingBonus drawn = IEnumerableExtensions::GetRandom(GetCraftingRewards());
  PlayerPrefs::SetString(CraftingCurrentKey, Shop::WriteReward(drawn));
  PlayerPrefs::Save();
  return drawn;
}

void ShopBonuses::ResetCraftingBonusReward() {
  // CollectCrafting has to delete the time key before calling this, or this line would return and
  // keep the old reward.
  if (HasCraftingEnd()) return;  // a started crafting keeps its reward
  PlayerPrefs::DeleteKey(CraftingTimeKey);
  PlayerPrefs::DeleteKey(CraftingCurrentKey);
  PlayerPrefs::Save();
}

void ShopBonuses::UpdateDailyBonusView() {
  const bool ready = IsReadyDailyBonus();
  const DateTime deadline = DailyBonusDeadline();
  // Read before the tile check, so the reward is drawn and stored even when there is no tile to
  // show it.
  const Shop::ProductReward reward = CurrentDailyReward();
  if (!_parts.daily) return;
  const engine::Sprite* icon = _config ? _config->GetSprite(reward.id, ShopConfig::SpriteType::COLOR) : nullptr;
  if (ready) {
    if (_mainTimer) _mainTimer->Unsubscribe(MainTimer::SHOP_DAILY_BONUS);
    _parts.daily->Initialize(icon, Title(reward.count), [this] { CollectDailyBonus(); });
    return;
  }
  // The deadline is a real date from here on, since a player without a stored date counts as ready
  // and has left above.
  if (!_mainTimer) return;
  // The timer may call after this object is destroyed. The weak pointer lets the call notice that
  // before it touches any member.
  std::weak_ptr<bool> alive = _alive;
  _mainTimer->Subscribe(
      MainTimer::SHOP_DAILY_BONUS,
      [this, alive] {
        if (alive.expired()) return;
        UpdateDailyBonusView();
        OnUpdatedBonuses.Invoke();
      },
      deadline);
  _parts.daily->Initialize(icon, Title(reward.count), deadline, *_mainTimer);
}

void ShopBonuses::UpdateCraftingBonusView() {
  const DateTime end = PlayerPrefsExtensions::GetDate(CraftingTimeKey);
  const Shop::CraftingBonus reward = CurrentCraftingReward();
  if (!_parts.crafting) return;
  const engine::Sprite* icon = _config ? _config->GetSprite(reward.id, ShopConfig::SpriteType::COLOR) : nullptr;
  // Three cases: no end means crafting has not started, a past end means it can be collected, and
  // a future end means it is still running.
  if (end == DateTime::MinValue()) {
    _parts.crafting->Initialize(icon, Title(reward.count), [this] { StartCrafting(); },
                                engine::TimeSpan::FromMinutes(reward.time));
  } else if (end < DateTime::Now()) {
    if (_mainTimer) _mainTimer->Unsubscribe(MainTimer::SHOP_CRAFTING_BONUS);
    _parts.crafting->Initialize(icon, Title(reward.count), [this] { CollectCrafting(); });
  } else if (_mainTimer) {
    _parts.crafting->Initialize(icon, Title(reward.count), end, *_mainTimer);
    std::weak_ptr<bool> alive = _alive;
    _mainTimer->Subscribe(
        MainTimer::SHOP_CRAFTING_BONUS,
        [this, alive] {
          if (alive.expired()) return;
          UpdateCraftingBonusView();
          OnUpdatedBonuses.Invoke();
        },
        end);
  }
}

void ShopBonuses::CollectDailyBonus() {
  if (!IsReadyDailyBonus()) return;  // a second tap before the tile turned
  const Shop::ProductReward reward = CurrentDailyReward();
  // Goes after the reward was read, since CurrentDailyReward would otherwise draw a different one.
  // The new date is saved before the popup opens, so a second tap or a restart finds the gift
  // already collected.
  PlayerPrefs::DeleteKey(DailyCurrentKey);
  PlayerPrefsExtensions::SetDate(DailyTimeKey, DateTime::Now());
  PlayerPrefs::Save();
  std::weak_ptr<bool> alive = _alive;
  // The tile changes to its countdown, with the next reward drawn, only when this callback runs;
  // listeners of OnUpdatedBonuses are told without waiting for it.
  OpenReward(reward.id, reward.count, [this, alive] {
    if (!alive.expired()) UpdateDailyBonusView();
  });
  if (_analytics) _analytics->SendDailyBonusAction(reward.id, reward.count);
  OnUpdatedBonuses.Invoke();
}

void ShopBonuses::StartCrafting() {
  // A second tap must not move the end of a crafting that is already running.
  if (HasCraftingEnd()) return;
  const Shop::CraftingBonus reward = CurrentCraftingReward();
  // The end is stored, not the time left, so crafting goes on while the game is closed. A time of
  // 90 started at 10:00 ends at 11:30.
  PlayerPrefsExtensions::SetDate(CraftingTimeKey, DateTime::Now().AddMinutes(reward.time));
  PlayerPrefs::Save();
  if (_analytics) _analytics->SendCraftingBonusAction(reward.id, reward.count, "get");
  UpdateCraftingBonusView();  // registers the call at the end
}

void ShopBonuses::CollectCrafting() {
  if (!IsReadyCraftingBonus()) return;
  // The reward is read before the keys go, so what was crafted is what is granted.
  const Shop::CraftingBonus reward = CurrentCraftingReward();
  // Must come before the reset, which does nothing while an end is stored. The reset also saves,
  // so no separate Save is needed.
  PlayerPrefs::DeleteKey(CraftingTimeKey);
  ResetCraftingBonusReward();
  std::weak_ptr<bool> alive = _alive;
  OpenReward(reward.id, reward.count, [this, alive] {
    if (!alive.expired()) UpdateCraftingBonusView();
  });
  if (_analytics) _analytics->SendCraftingBonusAction(reward.id, reward.count, "collect");
  OnUpdatedBonuses.Invoke();
}

// Delivers a reward by the first route available: the _openReward function if set, then the popup,
// then the wallet directly. The first two receive `taken` and are responsible for calling it.
void ShopBonuses::OpenReward(CurrencyType type, int count, std::function<void()> taken) {
  if (_openReward) {
    _openReward(type, count, std::move(taken));
    return;
  }
  RewardWindow* popup = _windows ? _windows->OpenWindow<RewardWindow>() : nullptr;
  if (popup) {
    popup->Initialize(type, count, std::move(taken), true, "mg_win_title", "", false, true);
    return;
  }
  // No popup to book it: the wallet books it, so the collected reward is never lost.
  DDebug::LogError("[Shop] the reward popup did not open: the bonus is booked directly");
  if (_wallet) _wallet->AddCurrencyCount(type, count, true);
  // Called here because no popup will do it; without it the tile would keep offering the collected
  // bonus.
  if (taken) taken();
}

// Clears only the tiles. The stored dates and rewards stay, so an update call can build the tiles
// again from them.
void ShopBonuses::Dispose() {
  if (_parts.daily) _parts.daily->Dispose();
  if (_parts.crafting) _parts.crafting->Dispose();
}

// The callbacks hold weak copies of _alive, so one reset disarms them together. A callback that
// kept a shared copy would defeat this.
void ShopBonuses::OnDestroy() {
  // The tiles go with the tree; the timer's calls must no longer reach this.
  _alive.reset();
}
