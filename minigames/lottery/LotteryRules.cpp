/*
 * Pure rules for the lottery, with no state between calls. BuildPool makes the list of prizes,
 * DrawBoard picks distinct indices into that list, and MergePicks turns the opened prizes into
 * reward lines. Indices from a draw are only valid for the pool they were drawn from.
 */
#include "minigames/lottery/LotteryRules.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "foundation/utilities/IEnumerableExtensions.h"

namespace Lottery {

namespace {

// Adds in 64 bits and clamps to 0..INT_MAX, so 2000000000 + 2000000000 gives 2147483647 instead of
// overflowing.
int SaturatingAdd(int a, int b) {
  const int64_t sum = static_cast<int64_t>(a) + b;
  return static_cast<int>(std::clamp<int64_t>(sum, 0, std::numeric_limits<int>::max()));
}

bool OwnLine(CurrencyType type) { return type == CurrencyType::Chest || type == CurrencyType::Card; }

}  // namespace

std::vector<Prize> BuildPool(int rewardDeltaMg) {
  using C = CurrencyType;
  const int delta = std::max(0, rewardDeltaMg);
  std::vector<Prize> pool = {{C::Coin, delta}, {C::Coin, SaturatingAdd(delta, delta)},
                             {C::Wheel, 1},    {C::Slot, 1},
                             {C::Loto, 1},     {C::Memo, 1},
                             {C::Memo, 2},     {C::Memo, 3}};
  // Six entries for each of three boosters make 18; with the 8 above and the 4 below the pool has
  // 30.
  for (const C booster : {C::Back, C::Shuffle, C::Hint}) {
    for (const int count : {1, 1, 1, 2, 2, 3}) pool.push_back({booster, count});
  }
  pool.push_back({C::Chest, 1});
  pool.push_back({C::Chest, 1});
  pool.push_back({C::Card, 1});
  pool.push_back({C::Card, 1});
  return pool;
}

std::vector<int> DrawBoard(const std::vector<Prize>& pool, int cellCount, bool canDrawCard,
                           void (*log)(const std::string&)) {
  std::vector<int> candidates;
  for (int i = 0; i < static_cast<int>(pool.size()); ++i)
    if (canDrawCard || pool[static_cast<size_t>(i)].type != CurrencyType::Card) candidates.push_back(i);
  const int cells = std::clamp(cellCount, 0, std::min(kMaxCells, static_cast<int>(candidates.size()) - 1));
  if (cells <= 0) return {};
  std::vector<int> list = IEnumerableExtensions::GetShuffled(candidates);
  // One spare is drawn beyond the cells: for 9 cells the list holds 10 entries, and exactly one is
  // removed below.
  list.resize(static_cast<size_t>(cells) + 1);
  auto isChest = [&](int index) { return pool[static_cast<size_t>(index)].type == CurrencyType::Chest; };
  const auto chests = std::count_if(list.begin(), list.end(), isChest);
  if (log) log(std::to_string(chests) + " chests");
  if (chests > 1) {
    // The pool has two chest entries, so dropping the later one leaves a single chest. The base of
    // a reverse iterator points one past its element, hence the - 1.
    list.erase(std::find_if(list.rbegin(), list.rend(), isChest).base() - 1);
    if (log) log(std::to_string(chests - 1) + " chests later");
  } else {
    list.pop_back();
  }
  return list;
}

std::vector<Prize> MergePicks(const std::vector<Prize>& picks) {
  std::vector<Prize> lines;
  for (const Prize& pick : picks) {
    // Coin 50, Chest 1, Coin 100 becomes Coin 150, Chest 1: a merged pick keeps the place of the
    // first one.
    auto line = OwnLine(pick.type) ? lines.end()
                                   : std::find_if(lines.begin(), lines.end(),
                                                  [&](const Prize& l) { return l.type == pick.type; });
    if (line == lines.end())
      lines.push_back(pick);
    else
      line->count = SaturatingAdd(line->count, pick.count);
  }
  return lines;
}

}  // namespace Lottery
