/*
 * Works out what a spin wins from plain data. Strips come from the built-in id tables or from
 * remote JSON, and both are mapped to currencies by GetReward. A SpinResult joins the strips to
 * the stop positions, and PrepareRewards runs the patterns over it. The patterns share one rewards
 * vector: the lines append first, and the bonus then reads their cells to learn which are used up,
 * so their order matters. Winning cells are stored as stop plus row, not wrapped to the strip
 * length.
 */
#include "minigames/slot/MGSlotRules.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "remote/config/RemoteJson.h"

CurrencyType MGSlotRules::GetReward(uint8_t id) {
  switch (id) {
    case 1: return CurrencyType::Coin;
    case 2: return CurrencyType::Back;
    case 3: return CurrencyType::Wheel;
    case 4: return CurrencyType::Hint;
    case 5: return CurrencyType::Slot;
    case 6: return CurrencyType::Memo;
    case 7: return CurrencyType::Shuffle;
    case 8: return CurrencyType::SlotX2;
    case 9: return CurrencyType::Chest;
    case 10: return CurrencyType::Card;
    default: throw std::out_of_range("id: id is invalid, check CurrencyType");
  }
}

const std::array<std::vector<uint8_t>, MGSlotRules::DrumsCount>& MGSlotRules::DrumsRewardInitial() {
  static const std::array<std::vector<uint8_t>, DrumsCount> strips = {
      std::vector<uint8_t>{1, 2, 7, 4, 6, 5, 3, 8, 7, 4, 10, 6, 5, 9, 10},
      std::vector<uint8_t>{1, 4, 7, 2, 6, 1, 3, 5, 8, 2, 3, 6, 10, 5, 9, 7, 6, 4, 2, 10},
      std::vector<uint8_t>{7, 4, 1, 5, 3, 2, 8, 4, 5, 2, 6, 7, 1, 4, 8, 2, 3, 10, 7, 8, 2, 3, 9, 10, 5}};
  return strips;
}

MGSlotRules::Strips MGSlotRules::BuiltInStrips() {
  Strips strips;
  for (int d = 0; d < DrumsCount; ++d) {
    for (uint8_t id : DrumsRewardInitial()[static_cast<size_t>(d)]) strips[static_cast<size_t>(d)].push_back(GetReward(id));
  }
  return strips;
}

// No minimum length is checked here; the built-in strips shrink from 15, 20 and 25 symbols to 13,
// 18 and 23. Later symbols move down, so a stop index chosen before the removal may name another
// symbol after it.
void MGSlotRules::RemoveCards(Strips& strips) {
  for (Strip& strip : strips) std::erase(strip, CurrencyType::Card);
}

std::optional<MGSlotRules::Strips> MGSlotRules::ReadDrums(const nlohmann::json& value, bool withoutCards) {
  if (!value.is_array() || value.size() != DrumsCount) return std::nullopt;
  Strips strips;
  for (int d = 0; d < DrumsCount; ++d) {
    const nlohmann::json& item = value[static_cast<size_t>(d)];
    // The upper limit applies to the raw list, before any memory is reserved; the lower limit
    // waits until the cards are filtered out.
    if (!item.is_array() || item.size() > static_cast<size_t>(MaxStripLength)) return std::nullopt;
    Strip& strip = strips[static_cast<size_t>(d)];
    strip.reserve(item.size());
    for (const nlohmann::json& id : item) {
      // The id is checked whole: 257 is no Coin, and 1.5 is no id at all.
      if (!id.is_number_integer()) return std::nullopt;
      // Unsigned values are capped before the cast, because one above the int64_t range would
      // change its value. The cap of 1000 is itself outside 1 to 10, so a capped id is still
      // refused.
      const int64_t number = id.is_number_unsigned() ? static_cast<int64_t>(std::min<uint64_t>(id.get<uint64_t>(), 1000))
                                                     : id.get<int64_t>();
      // Checked before narrowing to uint8_t, which also means GetReward cannot throw from here.
      if (number < 1 || number > 10) return std::nullopt;
      const CurrencyType symbol = GetReward(static_cast<uint8_t>(number));
      if (withoutCards && symbol == CurrencyType::Card) continue;
      strip.push_back(symbol);
    }
    // Six ids of which two are cards leave four symbols when withoutCards is set, so the whole
    // value is refused.
    if (strip.size() < static_cast<size_t>(MinStripLength)) return std::nullopt;
  }
  return strips;
}

std::optional<MGSlotRules::Strips> MGSlotRules::ReadDrums(std::string_view text, bool withoutCards) {
  if (text.size() > MaxDrumsTextBytes) return std::nullopt;
  try {
    return ReadDrums(RemoteJson::Parse(text), withoutCards);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// Finds the drum's entry or opens a new one. A fourth drum, or a fourth position on one drum, is
// dropped silently, which keeps the writes inside the fixed arrays.
void MGSlotRules::CellsMap::Add(int drum, int position) {
  Entry* entry = nullptr;
  for (int i = 0; i < _count; ++i) {
    if (_entries[static_cast<size_t>(i)].drum == drum) entry = &_entries[static_cast<size_t>(i)];
  }
  if (!entry) {
    if (_count >= DrumsCount) return;
    entry = &_entries[static_cast<size_t>(_count++)];
    entry->drum = drum;
    entry->count = 0;
  }
  if (entry->count < RowsCount) entry->positions[static_cast<size_t>(entry->count++)] = position;
}

bool MGSlotRules::CellsMap::Contains(int drum, int position) const {
  for (const Entry& entry : *this) {
    if (entry.drum == drum && std::find(entry.begin(), entry.end(), position) != entry.end()) return true;
  }
  return false;
}

// With a multiplier of 5 and a delta of 100, coins give 500 and any other currency gives 5. The
// product is formed in 64 bits so that it cannot overflow before the clamp, and a negative product
// becomes 0.
int MGSlotRules::Reward::Count(int rewardDeltaMg) const {
  const int64_t multiplier = Pattern ? Pattern->Multiplier : 1;
  const int64_t count = CurrencyReward == CurrencyType::Coin ? multiplier * rewardDeltaMg : multiplier;
  return static_cast<int>(std::clamp<int64_t>(count, 0, std::numeric_limits<int32_t>::max()));
}

// The strip must not be empty, since its length is the divisor. The remainder takes the sign of
// the stop, so a stop of -1 on 15 symbols gives -1 in row 0 and is lifted to 14.
CurrencyType MGSlotRules::SpinResult::Cell(int drum, int row) const {
  const Strip& strip = drums[static_cast<size_t>(drum)];
  const int n = static_cast<int>(strip.size());
  int index = (stops[static_cast<size_t>(drum)] + row) % n;
  if (index < 0) index += n;
  return strip[static_cast<size_t>(index)];
}

// The first marked cell sets the symbol and the first different one ends the check, before
// anything reaches rewards. Cells are visited row by row, so a V-shaped line adds drums 0, 2, 1 in
// that order.
bool MGSlotRules::RewardPattern::CheckWon(const SpinResult& spin, std::vector<Reward>& rewards) const {
  Reward reward;
  reward.Pattern = this;
  bool first = true;
  for (int r = 0; r < RowsCount; ++r) {
    for (int d = 0; d < DrumsCount; ++d) {
      if (!Patterns[static_cast<size_t>(r)][static_cast<size_t>(d)]) continue;
      const CurrencyType symbol = spin.Cell(d, r);
      if (first) {
        reward.CurrencyReward = symbol;
        first = false;
      } else if (symbol != reward.CurrencyReward) {
        return false;
      }
      reward.ElementsMap.Add(d, spin.stops[static_cast<size_t>(d)] + r);
    }
  }
  if (first) return false;  // a pattern that marks nothing wins nothing
  rewards.push_back(reward);
  return true;
}

bool MGSlotRules::RewardPatterThreeEquals::CheckWon(const SpinResult& spin, std::vector<Reward>& rewards) const {
  if (!spin.threeEqualsOn) return false;
  // Nine cells give at most nine different symbols.
  std::array<RewardPatterThreeEqualsInfo, DrumsCount * RowsCount> infos;
  int infosCount = 0;
  // At this point rewards must hold just the line prizes of the same spin, since their cells are
  // left out of the count.
  const size_t linesWon = rewards.size();
  for (int r = 0; r < RowsCount; ++r) {
    for (int d = 0; d < DrumsCount; ++d) {
      const int position = spin.stops[static_cast<size_t>(d)] + r;
      bool onWonLine = false;
      for (size_t i = 0; i < linesWon && !onWonLine; ++i) onWonLine = rewards[i].ElementsMap.Contains(d, position);
      if (onWonLine) continue;
      const CurrencyType symbol = spin.Cell(d, r);
      RewardPatterThreeEqualsInfo* info = nullptr;
      for (int i = 0; i < infosCount; ++i) {
        if (infos[static_cast<size_t>(i)].Reward == symbol) info = &infos[static_cast<size_t>(i)];
      }
      if (!info) {
        info = &infos[static_cast<size_t>(infosCount++)];
        *info = RewardPatterThreeEqualsInfo(symbol);
      }
      ++info->Count;
      info->ElementsMap.Add(d, position);
    }
  }
  bool won = false;
  for (int i = 0; i < infosCount; ++i) {
    const RewardPatterThreeEqualsInfo& info = infos[static_cast<size_t>(i)];
    // If the middle row won and the other six cells show three Hint and three Memo, two prizes are
    // added, each paying in Slot whatever the symbol was.
    if (info.Count <= 2) continue;
    Reward reward;
    reward.Pattern = this;
    reward.CurrencyReward = CurrencyType::Slot;
    reward.ElementsMap = info.ElementsMap;
    rewards.push_back(reward);
    won = true;
  }
  return won;
}

// Rewards keep raw pointers to these patterns, so they are function statics that live until the
// program ends. The bonus must stay last.
const std::vector<const MGSlotRules::RewardPattern*>& MGSlotRules::RewardPatterns() {
  static const RewardPattern lines[] = {
      RewardPattern(1, {{{1, 0, 1}, {0, 1, 0}, {0, 0, 0}}}),
      RewardPattern(1, {{{0, 0, 0}, {0, 1, 0}, {1, 0, 1}}}),
      RewardPattern(2, {{{0, 1, 0}, {1, 0, 1}, {0, 0, 0}}}),
      RewardPattern(2, {{{0, 0, 0}, {1, 0, 1}, {0, 1, 0}}}),
      RewardPattern(3, {{{0, 0, 0}, {0, 0, 0}, {1, 1, 1}}}),
      RewardPattern(3, {{{1, 1, 1}, {0, 0, 0}, {0, 0, 0}}}),
      RewardPattern(5, {{{0, 0, 0}, {1, 1, 1}, {0, 0, 0}}}),
  };
  static const RewardPatterThreeEquals bonus;
  static const std::vector<const RewardPattern*> patterns = {&lines[0], &lines[1], &lines[2], &lines[3],
                                                             &lines[4], &lines[5], &lines[6], &bonus};
  return patterns;
}

void MGSlotRules::PrepareRewards(const SpinResult& spin, std::vector<Reward>& rewards) {
  rewards.clear();
  rewards.reserve(MaxRewardsPerSpin);
  // A win does not stop the search. Nine equal symbols win all seven lines, which cover the whole
  // grid and leave the bonus no cells.
  for (const RewardPattern* pattern : RewardPatterns()) pattern->CheckWon(spin, rewards);
}
