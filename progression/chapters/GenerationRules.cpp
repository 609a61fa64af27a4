/*
 * Turns a set of rules into a reward list in stages. Rules with a known currency word that have
 * passed their start become candidates. Those due by their repeat interval are taken first, and
 * any places left are filled by weighted draws that remove each winner. CreateCount then picks the
 * amount for each reward from that rule's own weights. All chance comes from the one Random passed
 * in, so the order of calls to it decides the result.
 */
#include "progression/chapters/GenerationRules.h"

#include <algorithm>
#include <iterator>

#include "foundation/logging/DDebug.h"
#include "foundation/utilities/StringExtensions.h"

namespace {

// The pointer leads into the caller's rule vector, so a candidate must not outlive the
// CreateRewards call. The type is kept to avoid parsing the word again.
struct Candidate {
  const GenerationRules::Rule* rule;
  CurrencyType type;
};

}  // namespace

int32_t GenerationRules::CreateCount(const Rule& rule, ChapterHelper::Random& random) {
  if (rule.counts.empty()) {
    DDebug::LogWarning("No count rules founds. Return default [1, 4)");
    return random.Range(1, 4);
  }
  float total = 0;
  for (const Count& c : rule.counts) total += c.chance;
  // With weights 1 and 3 the total is 4. A Value of 0.25 gives r = 1; the first sum, 1, does not
  // exceed it, so the second count is returned. A Value of 1 makes r the whole total, which no sum
  // exceeds, and the line after the loop returns the last count.
  const float r = total * random.Value();
  float sum = 0;
  for (const Count& c : rule.counts) {
    sum += c.chance;
    if (sum > r) return c.count;
  }
  return rule.counts.back().count;
}

ChapterHelper::RewardList GenerationRules::CreateRewards(int32_t newIndex, const std::vector<Rule>& rules, int32_t count,
                                                         ChapterHelper::Random& random) {
  std::vector<Candidate> candidates;
  for (const Rule& rule : rules) {
    const auto type = StringExtensions::ToCurrencyType(rule.type);
    // The comparison is strict: a rule with start 5 first applies at index 6. A word that is no
    // currency drops its rule.
    if (type && rule.start < newIndex) candidates.push_back({&rule, *type});
  }
  ChapterHelper::RewardList rewards;
  for (const Candidate& c : candidates) {
    // The test for repeat > 0 also keeps the modulo from dividing by zero. A repeat of 5 is due at
    // 5, 10, 15.
    if (c.rule->repeat > 0 && newIndex % c.rule->repeat == 0) rewards.emplace_back(c.type, CreateCount(*c.rule, random));
  }
  if (static_cast<int32_t>(rewards.size()) >= count) {
    // Surplus rewards are cut from the end, so earlier rules win. A negative count is treated as
    // 0, since the cast to size_t would otherwise make it huge.
    rewards.resize(static_cast<size_t>(std::max(0, count)));
    return rewards;
  }
  if (!rewards.empty()) {
    // Drops the rules just used and also other rules of the same currency, so the later stages
    // cannot give it again.
    std::erase_if(candidates, [&](const Candidate& c) {
      return std::any_of(rewards.begin(), rewards.end(), [&](const auto& r) { return r.first == c.type; });
    });
  }
  // When everything left fits, the weights play no part and rules are taken in their own order.
  if (static_cast<int32_t>(rewards.size() + candidates.size()) <= count) {
    for (const Candidate& c : candidates) rewards.emplace_back(c.type, CreateCount(*c.rule, random));
    return rewards;
  }
  while (static_cast<int32_t>(rewards.size()) < count && !candidates.empty()) {
    float total = 0;
    for (const Candidate& c : candidates) total += c.rule->chance;
    const float r = total * random.Value();
    float sum = 0;
    auto taken = candidates.end();
    for (auto it = candidates.begin(); it != candidates.end(); ++it) {
      sum += it->rule->chance;
      // The winner is erased below, so the total is summed afresh each round. With weights 1 and 3
      // and a Value of 0.5, r is 2: the sum 1 falls short, 4 reaches it, and the second is taken.
      if (sum >= r) {
        taken = it;
        break;
      }
    }
    // Only rounding (or negative weights) leaves the draw past the running sum: the last
    // candidate is taken rather than drawing again, which could go on for ever.
    if (taken == candidates.end()) taken = std::prev(candidates.end());
    rewards.emplace_back(taken->type, CreateCount(*taken->rule, random));
    candidates.erase(taken);
  }
  return rewards;
}
