#pragma once
// The mini-game hub's statics that other parts read: the daily reward time and the mini-game ids
// of the weekday rewards. The hub itself (its rewards, timers and screens) joins later, in this
// class.
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/DateTime.h"
#include "foundation/types/CurrencyType.h"

class MiniGamesManager {
 public:
  // The same calendar date at 19:00:00.
  static engine::DateTime RewardTime(engine::DateTime startTime);
  // The last 19:00 strictly before now (local time).
  static engine::DateTime RewardTime();
  // "memo" Memo, "lotto" Loto, "wheel" Wheel, "slot" Slot (exactly); anything else none.
  static std::optional<CurrencyType> GetMiniGameByNotificationId(std::string_view id);
  // The reverse; the empty text for a currency that is no mini game's ticket.
  static std::string GetMiniGameIdNotification(CurrencyType currency);
};
