/*
 * Checks random picks and shuffles over vectors, lists and sets. SetSeed fixes the random
 * sequence, so the statistical tests give the same counts on each run of the same build. The
 * shuffle returns a new vector and leaves its input unchanged.
 */
#include "foundation/utilities/IEnumerableExtensions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <map>
#include <numeric>
#include <set>
#include <string>
#include <vector>

namespace {

TEST(GetRandom, EmptyCollectionGivesTheEmptyValue) {
  // With nothing to pick, the result is a value-initialized element, so a caller cannot tell an
  // empty collection from a drawn 0 or "".
  EXPECT_EQ(IEnumerableExtensions::GetRandom(std::vector<int>{}), 0);
  EXPECT_EQ(IEnumerableExtensions::GetRandom(std::vector<std::string>{}), "");
  EXPECT_EQ(IEnumerableExtensions::GetRandom(std::list<double>{}), 0.0);
}

TEST(GetRandom, DrawsEveryElementOfAnyCollectionAndNothingElse) {
  IEnumerableExtensions::SetSeed(11);
  const std::vector<int> vector = {4, 8, 15, 16, 23, 42};
  const std::list<int> list(vector.begin(), vector.end());
  const std::set<int> set(vector.begin(), vector.end());
  std::map<int, int> seenVector, seenList, seenSet;
  for (int i = 0; i < 600; ++i) {
    ++seenVector[IEnumerableExtensions::GetRandom(vector)];
    ++seenList[IEnumerableExtensions::GetRandom(list)];
    ++seenSet[IEnumerableExtensions::GetRandom(set)];
  }
  for (const auto* seen : {&seenVector, &seenList, &seenSet}) {
    // The six values are distinct, so six keys mean that each was drawn at least once, and the
    // lookup below rules out foreign values. 600 draws over six values average 100 each.
    ASSERT_EQ(seen->size(), vector.size());
    for (const auto& [value, count] : *seen) {
      EXPECT_NE(std::find(vector.begin(), vector.end(), value), vector.end());
      EXPECT_GT(count, 50);  // about 100 each
    }
  }
}

TEST(GetShuffled, OneElementGivesANewListWithIt) {
  const std::vector<std::string> one = {"only"};
  std::vector<std::string> shuffled = IEnumerableExtensions::GetShuffled(one);
  EXPECT_EQ(shuffled, one);
  // Equal content at a different address shows a separate buffer, so changing the result cannot
  // touch the input.
  EXPECT_NE(shuffled.data(), one.data());
  EXPECT_TRUE(IEnumerableExtensions::GetShuffled(std::vector<int>{}).empty());
}

TEST(GetShuffled, GivesAPermutationAndLeavesTheInputAlone) {
  IEnumerableExtensions::SetSeed(3);
  std::vector<int> input(50);
  std::iota(input.begin(), input.end(), 0);
  const std::vector<int> original = input;
  std::vector<int> shuffled = IEnumerableExtensions::GetShuffled(input);
  EXPECT_EQ(input, original);
  // An unchanged order is a valid permutation too, but for 50 elements its chance is 1 in 50!.
  // Sorting afterwards shows that no element was lost or doubled.
  EXPECT_NE(shuffled, original);
  std::sort(shuffled.begin(), shuffled.end());
  EXPECT_EQ(shuffled, original);

  // Any sequence: copied into a list first.
  const std::set<int> set = {5, 1, 3};
  std::vector<int> fromSet = IEnumerableExtensions::GetShuffled(set);
  std::sort(fromSet.begin(), fromSet.end());
  EXPECT_EQ(fromSet, (std::vector<int>{1, 3, 5}));
}

TEST(GetShuffled, EveryOrderIsAboutEquallyLikely) {
  IEnumerableExtensions::SetSeed(1234);
  std::map<std::vector<int>, int> orders;
  const std::vector<int> input = {1, 2, 3};
  for (int i = 0; i < 6000; ++i) ++orders[IEnumerableExtensions::GetShuffled(input)];
  // Three elements have 3! = 6 orders, so 6000 shuffles average 1000 per order, with a standard
  // deviation of about 29. The limits lie 150 away, roughly five deviations.
  ASSERT_EQ(orders.size(), 6u);
  for (const auto& [order, count] : orders) {
    EXPECT_GT(count, 850);  // expected 1000 each
    EXPECT_LT(count, 1150);
  }
}

TEST(GetShuffled, TheSameSeedGivesTheSameOrder) {
  std::vector<int> input(20);
  std::iota(input.begin(), input.end(), 0);
  IEnumerableExtensions::SetSeed(77);
  const std::vector<int> first = IEnumerableExtensions::GetShuffled(input);
  // Seeding again restarts the sequence; without it the second shuffle would continue where the
  // first one stopped.
  IEnumerableExtensions::SetSeed(77);
  EXPECT_EQ(IEnumerableExtensions::GetShuffled(input), first);
}

}  // namespace
