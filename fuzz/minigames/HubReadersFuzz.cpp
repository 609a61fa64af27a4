// The mini games read remote texts: the price tables, the weekday rewards and the memo's reward
// list. Any text reads as something bounded: a price table is never empty and its coin price
// never negative, weekday grants are never negative and at most a year of them, memo rewards are
// grantable whole counts of 1 or more.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/core/DateTime.h"
#include "foundation/logging/DDebug.h"
#include "minigames/hub/MiniGamePrices.h"
#include "minigames/hub/MiniGamesManager.h"
#include "minigames/memo/MGMemo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    DDebug::SetLogLevelType(DDebug::LogLevel::None);
    return true;
  }();
  (void)quiet;
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  MiniGamePrices prices;
  prices.ParsePrices(text);
  if (prices.Prices.empty()) std::abort();
  for (int completed : {-1, 0, 7, 1000000, 2147483647}) {
    const int32_t coins = MiniGamePrices::CoinPrice(prices.GetPriceForCompletedLevels(completed), 100);
    if (coins < 0) std::abort();
  }

  const MiniGamesManager::WeekdayTable table = MiniGamesManager::ParseNotificationRewards(text);
  if (table.size() > 7) std::abort();
  for (const auto& [day, reward] : table)
    if (day < 0 || day > 6 || reward.Amount < 0) std::abort();
  const engine::DateTime now(engine::DateTime(2030, 1, 1, 19, 0, 0, 0, engine::DateTimeKind::Local));
  const auto grants = MiniGamesManager::WeekdayGrants(table, now, engine::DateTime::MinValue());
  if (grants.size() > static_cast<size_t>(MiniGamesManager::MaxRewardDays)) std::abort();

  for (const MGMemo::Reward& r : MGMemo::ParseRewards(text, 50))
    if (r.second < 1) std::abort();
  return 0;
}
