/*
 * Tests a request point against two stored counters in turn, the delay first and the interval
 * second, so the interval counter stands still until the delay is met.
 */
#include "shop/offerpack/OfferPackRule.h"

#include <limits>

#include "engine/prefs/PrefsStore.h"
#include "remote/config/RemoteConfigManager.h"

namespace Shop {

namespace {

int Increment(const char* key) {
  const int value = engine::PlayerPrefs::GetInt(key, 0);
  const int next = value < std::numeric_limits<int>::max() ? value + 1 : value;  // a very long life saturates
  engine::PlayerPrefs::SetInt(key, next);
  return next;
}

}  // namespace

bool OfferPackRule::IsTimeForOfferPack(bool changeCounters) {
  const int interval = RemoteConfigManager::GetInt(RemoteKey::offer_pack_interval);
  if (interval <= 0) return false;
  const int delayed = changeCounters ? Increment(InterDelayedKey) : engine::PlayerPrefs::GetInt(InterDelayedKey, 0);
  if (delayed < RemoteConfigManager::GetInt(RemoteKey::offer_pack_delay)) return false;
  // With delay 3 and interval 2, points 1 and 2 end above, point 3 counts 1 here and point 4
  // counts 2, which is due and restarts the count.
  const int counted = changeCounters ? Increment(InterIntervalKey) : engine::PlayerPrefs::GetInt(InterIntervalKey, 0);
  if (counted < interval) return false;
  if (changeCounters) engine::PlayerPrefs::SetInt(InterIntervalKey, 0);
  return true;
}

}  // namespace Shop
