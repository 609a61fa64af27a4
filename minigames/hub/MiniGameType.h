#pragma once
// The five mini games by number, as the hub, its window and the screen flow name them.
#include <string_view>

enum class MiniGameType : int { Empty = 0, Lottery = 1, Memo = 2, Slot = 3, Fortune = 4, Secret = 5 };

// "Empty", "Lottery", "Memo", "Slot", "Fortune", "Secret" ("Empty" for a value outside them).
constexpr std::string_view ToString(MiniGameType type) {
  switch (type) {
    case MiniGameType::Lottery:
      return "Lottery";
    case MiniGameType::Memo:
      return "Memo";
    case MiniGameType::Slot:
      return "Slot";
    case MiniGameType::Fortune:
      return "Fortune";
    case MiniGameType::Secret:
      return "Secret";
    default:
      return "Empty";
  }
}
