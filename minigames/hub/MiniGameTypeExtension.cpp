/*
 * Maps a mini game's number to the values other systems know it by, with one switch per value and
 * no state. The switches differ in their answer for a game outside their cases: an exception, an
 * empty optional, the None screen or an empty text. A caller must be ready for the answer of the
 * one it uses, and a new game needs a case in each switch that should know it.
 */
#include "minigames/hub/MiniGameTypeExtension.h"

#include <stdexcept>

RemoteKey MiniGameTypeExtension::GetRemoteKey(MiniGameType miniGameType) {
  switch (miniGameType) {
    case MiniGameType::Lottery: return RemoteKey::mgame_loto_show;
    case MiniGameType::Memo: return RemoteKey::mgame_memo_show;
    case MiniGameType::Slot: return RemoteKey::mgame_slot_show;
    case MiniGameType::Fortune: return RemoteKey::mgame_wheel_show;
    default: throw std::out_of_range("miniGameType");
  }
}

// PrepareMiniGamesPrices dereferences the result without a check, so a game in its kPricedGames
// list must have a case here.
std::optional<RemoteKey> MiniGameTypeExtension::PriceKey(MiniGameType miniGameType) {
  switch (miniGameType) {
    case MiniGameType::Lottery: return RemoteKey::mgame_loto_price;
    case MiniGameType::Memo: return RemoteKey::mgame_memo_price;
    case MiniGameType::Slot: return RemoteKey::mgame_slot_price;
    case MiniGameType::Fortune: return RemoteKey::mgame_wheel_price;
    default: return std::nullopt;
  }
}

std::optional<CurrencyType> MiniGameTypeExtension::Ticket(MiniGameType miniGameType) {
  switch (miniGameType) {
    case MiniGameType::Lottery: return CurrencyType::Loto;
    case MiniGameType::Memo: return CurrencyType::Memo;
    case MiniGameType::Slot: return CurrencyType::Slot;
    case MiniGameType::Fortune: return CurrencyType::Wheel;
    default: return std::nullopt;
  }
}

// Secret has a screen though it has no ticket or price key. SetScreen leaves the current screen
// alone on None.
ScreenManager::ScreenType MiniGameTypeExtension::Screen(MiniGameType miniGameType) {
  using S = ScreenManager::ScreenType;
  switch (miniGameType) {
    case MiniGameType::Lottery: return S::MGLottery;
    case MiniGameType::Memo: return S::MGMemo;
    case MiniGameType::Slot: return S::MGSlots;
    case MiniGameType::Fortune: return S::MGFortune;
    case MiniGameType::Secret: return S::MGSecret;
    default: return S::None;
  }
}

std::string_view MiniGameTypeExtension::HelpId(MiniGameType miniGameType) {
  switch (miniGameType) {
    case MiniGameType::Lottery: return "lotto";
    case MiniGameType::Memo: return "memo";
    case MiniGameType::Slot: return "slots";
    case MiniGameType::Fortune: return "fortune";
    default: return "";
  }
}
