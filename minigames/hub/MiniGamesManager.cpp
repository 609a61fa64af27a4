#include "minigames/hub/MiniGamesManager.h"

engine::DateTime MiniGamesManager::RewardTime(engine::DateTime startTime) {
  return startTime.Date().AddHours(19);
}

engine::DateTime MiniGamesManager::RewardTime() {
  const engine::DateTime now = engine::DateTime::Now();
  const engine::DateTime today = RewardTime(now);
  return now > today ? today : today.AddDays(-1);
}

std::optional<CurrencyType> MiniGamesManager::GetMiniGameByNotificationId(std::string_view id) {
  if (id == "memo") return CurrencyType::Memo;
  if (id == "lotto") return CurrencyType::Loto;
  if (id == "wheel") return CurrencyType::Wheel;
  if (id == "slot") return CurrencyType::Slot;
  return std::nullopt;
}

std::string MiniGamesManager::GetMiniGameIdNotification(CurrencyType currency) {
  switch (currency) {
    case CurrencyType::Wheel: return "wheel";
    case CurrencyType::Loto: return "lotto";
    case CurrencyType::Slot: return "slot";
    case CurrencyType::Memo: return "memo";
    default: return "";
  }
}
