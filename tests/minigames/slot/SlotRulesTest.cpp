// The slot machine's prizes from strips, stops and the bonus switch alone, and the reader of the
// remote strips.
#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "minigames/slot/MGSlotRules.h"

namespace {

using C = CurrencyType;
using R = MGSlotRules;

// Ids run from 1 to 10 without a gap. Anything outside throws instead of giving a default symbol,
// so callers must check ids that come from outside first.
TEST(SlotRules, SymbolIds) {
  const C expected[] = {C::Coin, C::Back,   C::Wheel, C::Hint,  C::Slot,
                        C::Memo, C::Shuffle, C::SlotX2, C::Chest, C::Card};
  for (int id = 1; id <= 10; ++id) EXPECT_EQ(R::GetReward(static_cast<uint8_t>(id)), expected[id - 1]) << "id " << id;
  for (int id : {0, 11, 255}) EXPECT_THROW(R::GetReward(static_cast<uint8_t>(id)), std::out_of_range) << "id " << id;
}

struct Prize {
  C currency;
  int count;       // with reward_delta_mg 50
  int pattern;     // index in RewardPatterns(), 7 for the bonus
  // Each pair is a drum and its winning cells. Cell numbers are not wrapped: 15 on the first
  // drum's 15 symbols is symbol 0.
  std::vector<std::pair<int, std::vector<int>>> cells;  // per drum in map order
};

struct SpinCase {
  const char* name;
  R::Stops stops;
  bool bonusOn;
  std::vector<Prize> prizes;
};

// Copies the map in its own iteration order, so comparing the result checks the order of the drums
// as well as the cells.
std::vector<std::pair<int, std::vector<int>>> CellsOf(const R::CellsMap& map) {
  std::vector<std::pair<int, std::vector<int>>> out;
  for (const auto& entry : map) out.push_back({entry.drum, std::vector<int>(entry.begin(), entry.end())});
  return out;
}

TEST(SlotRules, PrizesOfTheBuiltInStrips) {
  // The expected drum order follows the window row by row. For stops 1, 0, 24 Hint appears first
  // on drum 1 in the middle row, then on drums 0 and 2 in the bottom row, hence 1, 0, 2. The three
  // cells left are Back, Coin and Slot, so no bonus joins the two lines.
  const std::vector<SpinCase> cases = {
      {"middle row of coins (x5)", {14, 4, 1}, true, {{C::Coin, 250, 6, {{0, {15}}, {1, {5}}, {2, {2}}}}}},
      {"top row of coins (x3)", {0, 0, 2}, true, {{C::Coin, 150, 5, {{0, {0}}, {1, {0}}, {2, {2}}}}}},
      {"no line: coins and shuffles three times each",
       {0, 0, 0},
       true,
       {{C::Slot, 1, 7, {{0, {0}}, {1, {0}}, {2, {2}}}}, {C::Slot, 1, 7, {{2, {0}}, {0, {2}}, {1, {2}}}}}},
      {"two lines; the cells left over differ",
       {1, 0, 24},
       true,
       {{C::Hint, 1, 1, {{1, {1}}, {0, {3}}, {2, {26}}}}, {C::Shuffle, 2, 3, {{0, {2}}, {2, {25}}, {1, {2}}}}}},
      {"a chest line, never multiplied", {11, 13, 20}, true, {{C::Chest, 1, 1, {{1, {14}}, {0, {13}}, {2, {22}}}}}},
      {"the bonus switched off", {0, 0, 0}, false, {}},
  };
  const R::Strips strips = R::BuiltInStrips();
  // One vector serves all cases, so results of an earlier spin must not survive. The last case
  // expects none right after a case that won a chest.
  std::vector<R::Reward> rewards;
  for (const SpinCase& c : cases) {
    R::PrepareRewards(R::SpinResult{strips, c.stops, c.bonusOn}, rewards);
    ASSERT_EQ(rewards.size(), c.prizes.size()) << c.name;
    for (size_t i = 0; i < rewards.size(); ++i) {
      const Prize& want = c.prizes[i];
      EXPECT_EQ(rewards[i].CurrencyReward, want.currency) << c.name << " prize " << i;
      // Only coins use the delta: the x5 line gives 5 x 50 = 250, while the x2 line of Shuffle
      // gives 2.
      EXPECT_EQ(rewards[i].Count(50), want.count) << c.name << " prize " << i;
      EXPECT_EQ(rewards[i].Pattern, R::RewardPatterns()[static_cast<size_t>(want.pattern)]) << c.name << " prize " << i;
      EXPECT_EQ(CellsOf(rewards[i].ElementsMap), want.cells) << c.name << " prize " << i;
    }
  }
}

TEST(SlotRules, ARerunStartsFromNothingAndKeepsItsRoom) {
  const R::Strips strips = R::BuiltInStrips();
  std::vector<R::Reward> rewards;
  R::PrepareRewards(R::SpinResult{strips, {0, 0, 0}, true}, rewards);
  // The first spin wins two prizes, so its storage has room for the single prize of the second. An
  // equal address afterwards shows that the vector was emptied and refilled in place.
  const auto* room = rewards.data();
  R::PrepareRewards(R::SpinResult{strips, {14, 4, 1}, true}, rewards);
  EXPECT_EQ(rewards.size(), 1u);
  EXPECT_EQ(rewards.data(), room) << "no new storage for a later spin";
}

TEST(SlotRules, EveryLineOfOneSymbolWinsAndTheBonusSeesNothingLeft) {
  // Nine equal cells: all seven lines win; no cell is left for the bonus.
  R::Strips strips;
  // Five symbols is the shortest strip the remote reader accepts, and a window of three rows fits
  // without wrapping.
  for (auto& s : strips) s.assign(5, C::Hint);
  std::vector<R::Reward> rewards;
  R::PrepareRewards(R::SpinResult{strips, {0, 0, 0}, true}, rewards);
  ASSERT_EQ(rewards.size(), 7u);
  int multipliers = 0;
  // One Hint is the base prize whatever the delta, so Count gives the bare multiplier of each
  // line. The seven add up to 17.
  for (const auto& r : rewards) multipliers += r.Count(50);
  EXPECT_EQ(multipliers, 1 + 1 + 2 + 2 + 3 + 3 + 5);
}

TEST(SlotRules, CoinCountsSaturate) {
  R::Reward r;
  r.Pattern = R::RewardPatterns()[6];  // x5
  r.CurrencyReward = C::Coin;
  // Five times the largest int32 does not fit, so the count stops at the maximum instead of
  // wrapping to a wrong or negative prize.
  EXPECT_EQ(r.Count(std::numeric_limits<int32_t>::max()), std::numeric_limits<int32_t>::max());
  r.CurrencyReward = C::Hint;
  EXPECT_EQ(r.Count(std::numeric_limits<int32_t>::max()), 5);
}

TEST(SlotRules, StripsWithoutCards) {
  R::Strips strips = R::BuiltInStrips();
  // Each built-in strip carries two Card symbols, so 15, 20 and 25 become 13, 18 and 23.
  R::RemoveCards(strips);
  EXPECT_EQ(strips[0].size(), 13u);
  EXPECT_EQ(strips[1].size(), 18u);
  EXPECT_EQ(strips[2].size(), 23u);
  for (const auto& s : strips)
    for (C c : s) EXPECT_NE(c, C::Card);
}

TEST(SlotRules, RemoteStripsAreReadWholeOrNotAtAll) {
  const std::string builtIn =
      "[[1,2,7,4,6,5,3,8,7,4,10,6,5,9,10],[1,4,7,2,6,1,3,5,8,2,3,6,10,5,9,7,6,4,2,10],"
      "[7,4,1,5,3,2,8,4,5,2,6,7,1,4,8,2,3,10,7,8,2,3,9,10,5]]";
  struct Case {
    const char* name;
    std::string text;
    bool withoutCards;
    std::vector<size_t> lengths;  // empty: refused
  };
  // The shortest accepted strip. It fills the other two places, so that a refusal can only come
  // from the strip or the shape under test.
  const std::string five = "[1,2,3,4,5]";
  const std::vector<Case> cases = {
      {"the built-in value", builtIn, false, {15, 20, 25}},
      {"the built-in value without cards", builtIn, true, {13, 18, 23}},
      {"two arrays", "[" + five + "," + five + "]", false, {}},
      {"four arrays", "[" + five + "," + five + "," + five + "," + five + "]", false, {}},
      {"an id of 257 (a Coin after a byte cut)", "[[257,2,3,4,5]," + five + "," + five + "]", false, {}},
      {"an id of 0", "[[0,2,3,4,5]," + five + "," + five + "]", false, {}},
      {"an id of 11", "[[11,2,3,4,5]," + five + "," + five + "]", false, {}},
      {"a negative id", "[[-1,2,3,4,5]," + five + "," + five + "]", false, {}},
      {"a fractional id", "[[1.5,2,3,4,5]," + five + "," + five + "]", false, {}},
      {"a text id", "[[\"1\",2,3,4,5]," + five + "," + five + "]", false, {}},
      {"a strip of four", "[[1,2,3,4]," + five + "," + five + "]", false, {}},
      {"six with two cards, cards kept", "[[1,10,2,10,3,4]," + five + "," + five + "]", false, {6, 5, 5}},
      {"six with two cards, cards taken out", "[[1,10,2,10,3,4]," + five + "," + five + "]", true, {}},
      {"an item that is no array", "[5," + five + "," + five + "]", false, {}},
      {"an object", "{\"a\":1}", false, {}},
      {"no JSON", "[[1,2", false, {}},
      {"empty", "", false, {}},
  };
  for (const Case& c : cases) {
    // The length rule applies after the cards are gone: [1,10,2,10,3,4] passes with its six
    // symbols, but leaves four without cards and is refused. One bad strip refuses the whole text.
    const auto read = R::ReadDrums(std::string_view(c.text), c.withoutCards);
    if (c.lengths.empty()) {
      EXPECT_FALSE(read.has_value()) << c.name;
      // A refused text has no strips to look at, and reading the empty optional below would be
      // undefined.
      continue;
    }
    ASSERT_TRUE(read.has_value()) << c.name;
    for (size_t d = 0; d < 3; ++d) EXPECT_EQ((*read)[d].size(), c.lengths[d]) << c.name << " drum " << d;
  }
  const auto read = R::ReadDrums(std::string_view(builtIn), false);
  ASSERT_TRUE(read);
  // Compares the symbols themselves, which the length checks above would not notice if swapped.
  EXPECT_EQ(*read, R::BuiltInStrips()) << "the remote default gives the built-in strips";
}

TEST(SlotRules, LongStripsAndTextsAreRefused) {
  // Writes a strip of n coins, so strip(3) gives [1,1,1].
  auto strip = [](int n) {
    std::string s = "[";
    for (int i = 0; i < n; ++i) s += (i ? ",1" : "1");
    return s + "]";
  };
  const std::string ok = strip(R::MaxStripLength);
  EXPECT_TRUE(R::ReadDrums(std::string_view("[" + ok + "," + ok + "," + ok + "]"), false));
  const std::string tooLong = strip(R::MaxStripLength + 1);
  EXPECT_FALSE(R::ReadDrums(std::string_view("[" + tooLong + "," + ok + "," + ok + "]"), false));
  std::string padded = "[" + ok + "," + ok + "," + ok + "]";
  // Trailing spaces are valid JSON and the strips were accepted before, so only the limit on the
  // text's size can refuse this one.
  padded.append(R::MaxDrumsTextBytes, ' ');
  EXPECT_FALSE(R::ReadDrums(std::string_view(padded), false));
}

}  // namespace
