#pragma once
// What the slot machine pays, apart from its views: the symbol ids, the strips, the pay lines and
// the three-of-a-kind bonus, and the reader of the remote strips. The prizes of a spin follow from
// the strips, the three stop positions and the bonus switch alone, so they are decided the moment
// the drums start and tested without a screen. The machine's component (`MGSlot`) takes these
// names over by deriving from this class.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "foundation/types/CurrencyType.h"

class MGSlotRules {
 public:
  static constexpr int DrumsCount = 3;
  static constexpr int RowsCount = 3;
  // The drum lays its strip out five times with five pooled views; a shorter strip cannot fill them.
  static constexpr int MinStripLength = 5;
  // Remote strips longer than this are refused, so a hostile value cannot make the content huge.
  static constexpr int MaxStripLength = 1000;
  // Remote texts of the strips longer than this are refused before they are parsed.
  static constexpr size_t MaxDrumsTextBytes = 64 * 1024;

  using Strip = std::vector<CurrencyType>;
  using Strips = std::array<Strip, DrumsCount>;
  using Stops = std::array<int, DrumsCount>;

  // 1 Coin, 2 Back, 3 Wheel, 4 Hint, 5 Slot, 6 Memo, 7 Shuffle, 8 SlotX2, 9 Chest, 10 Card; any
  // other id throws std::out_of_range ("id is invalid, check CurrencyType").
  static CurrencyType GetReward(uint8_t id);
  // The built-in strips as symbol ids, drum 0 to drum 2 from left to right.
  static const std::array<std::vector<uint8_t>, DrumsCount>& DrumsRewardInitial();
  // The same, mapped through GetReward.
  static Strips BuiltInStrips();
  // Every Card symbol taken out (when no card can be drawn any more).
  static void RemoveCards(Strips& strips);

  // The remote strips: exactly three arrays of integer ids 1 to 10, each strip of at most
  // MaxStripLength ids and of at least MinStripLength once Card symbols are taken out (when
  // withoutCards). Anything else is refused whole: none.
  static std::optional<Strips> ReadDrums(const nlohmann::json& value, bool withoutCards);
  // The same from text (bounded in size and nesting); text that does not parse is refused too.
  static std::optional<Strips> ReadDrums(std::string_view text, bool withoutCards);

  // The winning cells of a prize: per drum (in the order the drums were first added) the extended
  // positions e = stop + row. A drum holds at most three cells, so nothing is allocated.
  class CellsMap {
   public:
    struct Entry {
      int drum = 0;
      std::array<int, RowsCount> positions{};
      int count = 0;
      const int* begin() const { return positions.data(); }
      const int* end() const { return positions.data() + count; }
    };
    void Add(int drum, int position);
    bool Contains(int drum, int position) const;
    const Entry* begin() const { return _entries.data(); }
    const Entry* end() const { return _entries.data() + _count; }
    int size() const { return _count; }
    bool empty() const { return _count == 0; }

   private:
    std::array<Entry, DrumsCount> _entries{};
    int _count = 0;
  };

  class RewardPattern;

  // One won prize.
  struct Reward {
    const RewardPattern* Pattern = nullptr;
    CurrencyType CurrencyReward = CurrencyType::Coin;
    CellsMap ElementsMap;
    // Multiplier × rewardDeltaMg for coins, else the multiplier (saturating at INT32_MAX).
    int Count(int rewardDeltaMg) const;
    // The views of the winning cells, drum by drum in the map's order; cells without a view are
    // skipped. Drum is anything with GetElement(int) returning a pointer.
    template <class Drum, class Element>
    void GetElements(Drum* const* drums, int drumsCount, std::vector<Element*>& out) const {
      out.clear();
      for (const CellsMap::Entry& entry : ElementsMap) {
        if (entry.drum < 0 || entry.drum >= drumsCount || !drums[entry.drum]) continue;
        for (int position : entry) {
          if (Element* element = drums[entry.drum]->GetElement(position)) out.push_back(element);
        }
      }
    }
  };

  // What a pattern looks at: the strips in use, where the drums stopped, whether the bonus is on.
  struct SpinResult {
    const Strips& drums;
    Stops stops;
    bool threeEqualsOn = true;
    // The symbol in row r of drum d: strip item (stop + r) mod n.
    CurrencyType Cell(int drum, int row) const;
  };

  // A pay line: three rows of three flags (row 0 at the top, element d of a row is drum d).
  class RewardPattern {
   public:
    RewardPattern(int multiplier, std::array<std::array<uint8_t, DrumsCount>, RowsCount> patterns)
        : Multiplier(multiplier), Patterns(patterns) {}
    virtual ~RewardPattern() = default;
    // Appends the prize to rewards and answers true when every marked cell shows one symbol.
    virtual bool CheckWon(const SpinResult& spin, std::vector<Reward>& rewards) const;

    int Multiplier = 1;
    std::array<std::array<uint8_t, DrumsCount>, RowsCount> Patterns{};
  };

  // The bonus: every symbol shown three or more times among the cells of no line won in this spin
  // gives one Slot ticket.
  class RewardPatterThreeEquals : public RewardPattern {
   public:
    RewardPatterThreeEquals() : RewardPattern(1, {}) {}
    bool CheckWon(const SpinResult& spin, std::vector<Reward>& rewards) const override;

    struct RewardPatterThreeEqualsInfo {
      explicit RewardPatterThreeEqualsInfo(CurrencyType reward = CurrencyType::Coin) : Reward(reward) {}
      CurrencyType Reward;
      int Count = 0;
      CellsMap ElementsMap;
    };
  };

  // The seven lines (multipliers 1, 1, 2, 2, 3, 3, 5), then the bonus.
  static const std::vector<const RewardPattern*>& RewardPatterns();
  // Clears rewards and fills it with the prizes of one spin in the order they are found. Room for
  // every possible prize is kept, so a reused vector does not grow.
  static void PrepareRewards(const SpinResult& spin, std::vector<Reward>& rewards);
  static constexpr size_t MaxRewardsPerSpin = 10;  // seven lines and three bonus triples
};
