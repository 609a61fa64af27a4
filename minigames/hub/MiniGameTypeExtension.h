#pragma once
// What the hub keys on a game: its unlock-level key, its ticket, its price key and the names the
// window, the ad policy and the screen flow use for it.
#include <optional>
#include <string_view>

#include "foundation/types/CurrencyType.h"
#include "minigames/hub/MiniGameType.h"
#include "remote/config/RemoteKey.h"
#include "shell/launch/ScreenManager.h"

class MiniGameTypeExtension {
 public:
  // mgame_loto_show, mgame_memo_show, mgame_slot_show, mgame_wheel_show; std::out_of_range
  // naming "miniGameType" for Empty, Secret and anything else.
  static RemoteKey GetRemoteKey(MiniGameType miniGameType);
  // The price key of the four paid games; none for the others.
  static std::optional<RemoteKey> PriceKey(MiniGameType miniGameType);
  // Loto, Memo, Slot, Wheel; none for the others.
  static std::optional<CurrencyType> Ticket(MiniGameType miniGameType);
  // The screen the game shows as (None for Empty).
  static ScreenManager::ScreenType Screen(MiniGameType miniGameType);
  // "lotto", "memo", "slots", "fortune": the key part of the forced game's help title.
  static std::string_view HelpId(MiniGameType miniGameType);
};
