#pragma once
// Weighted rules that make up rewards for a chapter or a block of it: rules that repeat every n
// chapters come first, then rules drawn by their weights, each currency at most once. The random
// source is injected, so a draw can be scripted.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/types/CurrencyType.h"

class ChapterHelper {
 public:
  // A uniform value in [0, 1] and a uniform integer in [min, maxExclusive).
  struct Random {
    virtual ~Random() = default;
    virtual float Value() = 0;
    virtual int32_t Range(int32_t min, int32_t maxExclusive) = 0;
  };
  using RewardList = std::vector<std::pair<CurrencyType, int32_t>>;
};

class GenerationRules {
 public:
  struct Count {
    int32_t count = 0;
    float chance = 1;
  };
  struct Rule {
    std::string type;  // a currency word: undo, hint, shuffle, ticket (coins), wheel, lottery, ...
    float chance = 1;
    int32_t repeat = 0;
    int32_t start = 0;
    std::vector<Count> counts;
  };

  std::vector<Rule> chapter;  // rules of chapter rewards
  std::vector<Rule> parts;    // rules of block rewards

  static constexpr int32_t RewardCount = 4;

  ChapterHelper::RewardList CreateChapterRewards(int32_t newIndex, ChapterHelper::Random& random) const {
    return CreateRewards(newIndex, chapter, RewardCount, random);
  }
  ChapterHelper::RewardList CreatePartsRewards(int32_t newIndex, ChapterHelper::Random& random) const {
    return CreateRewards(newIndex, parts, RewardCount, random);
  }
  static ChapterHelper::RewardList CreateRewards(int32_t newIndex, const std::vector<Rule>& rules, int32_t count,
                                                 ChapterHelper::Random& random);
  static int32_t CreateCount(const Rule& rule, ChapterHelper::Random& random);
};
