#pragma once
// The lottery's rules without its screen: the prize pool, the draw of a board and the lines the
// three picks grant. The random order comes from the shared generator's shuffle
// (IEnumerableExtensions), which tests seed.
#include <string>
#include <vector>

#include "foundation/types/CurrencyType.h"

namespace Lottery {

struct Prize {
  CurrencyType type = CurrencyType::Coin;
  int count = 0;
  friend bool operator==(const Prize&, const Prize&) = default;
};

// The 30 entries of the pool in their fixed order; coins in units of rewardDeltaMg (a value
// below 0 counts as 0, products saturate).
std::vector<Prize> BuildPool(int rewardDeltaMg);

// Cells a board may have: the draw keeps one candidate more than cells, and without cards the
// pool offers 28.
inline constexpr int kMaxCells = 27;

// The board: for each of cellCount cells the index of its pool entry, all different. Card
// entries only while a card can still be drawn, and at most one chest. cellCount is clamped to
// 0..kMaxCells; `log` (may be null) hears the chest counts.
std::vector<int> DrawBoard(const std::vector<Prize>& pool, int cellCount, bool canDrawCard,
                           void (*log)(const std::string&) = nullptr);

// The lines the picks grant, in pick order: a pick of a currency already on a line adds its count
// to that line (saturating); every Chest and Card pick keeps a line of its own, since each makes
// one chest or one card.
std::vector<Prize> MergePicks(const std::vector<Prize>& picks);

}  // namespace Lottery
