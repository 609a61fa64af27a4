/*
 * Scales the stored coin balance of an eligible install, using a stored key to skip later starts.
 */
#include "shop/wallet/DenominationManager.h"

#include <cstdint>
#include <limits>

#include "engine/prefs/PrefsStore.h"
#include "foundation/logging/DDebug.h"
#include "remote/analytics/AnalyticsController.h"
#include "remote/config/RemoteConfigManager.h"

DenominationManager::DenominationManager(std::function<bool()> oldUser) : _oldUser(std::move(oldUser)) {
  if (!_oldUser) _oldUser = [] { return AnalyticsController::OldUser(); };
}

bool DenominationManager::IsCompleted() {
  return engine::PlayerPrefs::HasKey(CompletedKey);
}

void DenominationManager::Initialize() {
  if (!_oldUser() || IsCompleted()) return;
  DDebug::Log("[Denomination] Start!");
  // Widened before multiplying: 30,000,000 coins times 100 is 3,000,000,000, which the clamp below
  // stores as 2,147,483,647.
  const int64_t coins =
      static_cast<int64_t>(RemoteConfigManager::GetLocalInt(RemoteKey::currency_ticket)) * Factor;
  const int64_t high = std::numeric_limits<int32_t>::max();
  const int64_t low = std::numeric_limits<int32_t>::min();
  RemoteConfigManager::SetLocalInt(RemoteKey::currency_ticket,
                                   static_cast<int32_t>(coins > high ? high : (coins < low ? low : coins)));
  // Set after the balance, since any run that finds this key leaves the coins as they are.
  engine::PlayerPrefs::SetInt(CompletedKey, 1);
  DDebug::Log("[Denomination] Completed!");
}
