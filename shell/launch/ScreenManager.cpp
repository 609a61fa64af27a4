/*
 * Turns screen types into text: ToAnalyticsString groups several screens under one analytics name,
 * while Name gives each its own enumerator name, as the launch logs use it.
 */
#include "shell/launch/ScreenManager.h"

std::string_view ScreenManager::ToAnalyticsString(ScreenType screenType) {
  switch (screenType) {
    case ScreenType::Game:
    case ScreenType::WeeklyGame:
    case ScreenType::TwoPlayers:
      return "game";
    case ScreenType::Levels:
      return "levels";
    case ScreenType::Weekly:
      return "challenge";
    case ScreenType::Chests:
      return "chest";
    case ScreenType::MGFortune:
      return "wheel";
    case ScreenType::MGSlots:
      return "slot";
    case ScreenType::MGLottery:
      return "lottery";
    case ScreenType::MGMemo:
      return "memo";
    case ScreenType::MGSecret:
      return "mg_secret";
    case ScreenType::Bonus:
      return "ticket";
    case ScreenType::HowToPlay:
      return "faq";
    case ScreenType::Support:
      return "support";
    // None, Home and WinWindow land here, as does a number outside the enum.
    default:
      return "main";
  }
}

std::string_view ScreenManager::Name(ScreenType screenType) {
  // Indexed by the enum's value, so the order must follow ScreenType: Weekly = 4 reads the fifth
  // entry. A new screen needs its name at the matching position.
  static constexpr std::string_view kNames[] = {
      "None",      "Game",    "Levels",     "WeeklyGame", "Weekly",   "Chests",
      "MGFortune", "MGSlots", "MGLottery",  "MGMemo",     "MGSecret", "Bonus",
      "HowToPlay", "Support", "TwoPlayers", "Home",       "WinWindow"};
  const int i = static_cast<int>(screenType);
  return i >= 0 && i < static_cast<int>(std::size(kNames)) ? kNames[i] : "Unknown";
}
