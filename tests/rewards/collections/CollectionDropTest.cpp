// The weighted drop of a Card grant, and adding copies.
#include <gtest/gtest.h>

#include <map>
#include <random>

#include "tests/rewards/collections/CollectionsFixture.h"

namespace collections_test {
namespace {

using Collections::CollectionManager;

// Adds up the weights and takes the first index whose running sum reaches r, upper end included.
// With 5, 4, 3, 2, 1 an r of 5 still picks 0, 5.5 picks 1, and 9 = 5 + 4 also picks 1. An r of 0
// picks index 0 even at weight 0, and an r beyond the total, such as 7 of 2, falls back to 0.
TEST(CollectionDrop, TheWeightedPickTakesTheFirstIntervalHoldingR) {
  struct Case {
    std::vector<float> weights;
    float r;
    size_t picked;
  };
  const Case cases[] = {
      {{5, 4, 3, 2, 1}, 0.0f, 0},   {{5, 4, 3, 2, 1}, 5.0f, 0},  {{5, 4, 3, 2, 1}, 5.5f, 1},
      {{5, 4, 3, 2, 1}, 9.0f, 1},   {{5, 4, 3, 2, 1}, 15.0f, 4}, {{5, 4, 3, 2, 1}, 14.5f, 4},
      {{0, 2}, 0.5f, 1},            {{0, 2}, 0.0f, 0},           {{-1, 2}, 0.5f, 1},
      {{0, 0, 0}, 0.0f, 0},         {{1, 1}, 7.0f, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CollectionManager::WeightedPick(c.weights, c.r), c.picked) << "r=" << c.r;
  }
  EXPECT_EQ(CollectionManager::Total({5, 4, 3, 2, 1}), 15.0f);
}

class DropTest : public CollectionsTest {
 protected:
  // Six collections A..F of nine cards in priority order.
  void SixCollections() {
    std::vector<std::pair<std::string, ordered_json>> list;
    // Written from f down to a while the priority rises from a to f, so the order a to f can only
    // come from sorting by priority.
    for (char k = 'f'; k >= 'a'; --k) {
      const std::string key(1, k);
      list.emplace_back(key, Collection(key, k - 'a', 9));
    }
    WriteBuiltIn(Document(1, list));
    Start();
  }
};

TEST_F(DropTest, FiveCollectionsTakePartWeighingFiveToOneAndFullOnesAreSkipped) {
  SixCollections();
  ASSERT_EQ(Order(), (std::vector<std::string>{"a", "b", "c", "d", "e", "f"}));
  struct Case {
    int fullA;  // cards of A owned: 9 makes it full
    float collectionR;
    std::string collection;
  };
  // The first five collections that are not full weigh 5, 4, 3, 2 and 1, 15 in all. With A full
  // the weights shift along: b takes 5 and f comes in with 1, so r = 15 picks f instead of e.
  const Case cases[] = {{0, 15.0f, "e"}, {0, 0.0f, "a"}, {0, 5.0f, "a"}, {0, 5.01f, "b"},
                        {9, 5.0f, "b"},  {9, 15.0f, "f"}};
  for (const Case& c : cases) {
    Own("a", c.fullA);
    range.asked.clear();
    // A grant draws twice, first the collection and then the card within it, so the script needs
    // two values in that order.
    range.script = {c.collectionR, 1.0f};
    auto card = collections->GetRandomCard();
    ASSERT_TRUE(card);
    EXPECT_EQ(card->Collection->Key, c.collection) << c.collectionR;
    ASSERT_EQ(range.asked.size(), 2u);
    EXPECT_EQ(range.asked[0], std::make_pair(0.0f, 15.0f));
  }
}

TEST_F(DropTest, CardWeightsFollowTheProgress) {
  SixCollections();
  struct Case {
    int owned;
    int coefX;
    float total;  // the card draw's range
    float r;
    std::string card;
  };
  // With four of nine owned, the owned cards add up to 4 x 5 = 20 and the five missing ones to 5 x
  // 4 = 20, so the range is 40 and a_4 ends at exactly 20. With coefX 0 the missing cards weigh
  // nothing and 20 remains.
  const Case cases[] = {
      {1, 1, 9.0f, 1.0f, "a_1"},   // below two owned: every card weighs 1, the owned one too
      {1, 1, 9.0f, 9.0f, "a_9"},
      {4, 1, 40.0f, 20.0f, "a_4"},  // owned weigh 9 - 4 = 5, missing 4 x 1 = 4
      {4, 1, 40.0f, 20.5f, "a_5"},
      {4, 1, 40.0f, 40.0f, "a_9"},
      {4, 0, 20.0f, 20.0f, "a_4"},  // coefX 0: only owned cards
      {4, 0, 20.0f, 0.0f, "a_1"},
  };
  for (const Case& c : cases) {
    Own("a", c.owned);
    env.Remote("collections_coef_x", std::to_string(c.coefX));
    range.asked.clear();
    // The first value, 1, lies within the 0 to 5 of collection A, so the second always draws one
    // of A's cards.
    range.script = {1.0f, c.r};
    auto card = collections->GetRandomCard();
    ASSERT_TRUE(card);
    EXPECT_EQ(card->Key, c.card) << c.owned << " owned, r " << c.r;
    ASSERT_EQ(range.asked.size(), 2u);
    EXPECT_EQ(range.asked[1], std::make_pair(0.0f, c.total));
  }
}

TEST_F(DropTest, ASeededDrawFollowsTheCollectionWeights) {
  SixCollections();
  std::mt19937 engine(7);
  range.script.clear();
  // The collections were built on the manager, so they go before it. They are then built by hand,
  // to draw from a seeded generator instead of the script. That generator is a local captured by
  // reference, so nothing may draw after the test body ends.
  collections = nullptr;
  manager.reset();
  Make(nullptr);
  collections = std::make_unique<CollectionManager>(CollectionManager::Deps{
      *files, *manager, loop, nullptr, [&engine](float min, float max) {
        return std::uniform_real_distribution<float>(min, max)(engine);
      }});
  collections->Initialize();
  std::map<std::string, int> drawn;
  const int draws = 15000;
  // Drawing does not add the card, so A never fills up and f stays out. Over 15000 draws the
  // spread of a share is below 0.004, well inside the tolerance of 0.02.
  for (int i = 0; i < draws; ++i) ++drawn[collections->GetRandomCard()->Collection->Key];
  EXPECT_EQ(drawn.count("f"), 0u);
  EXPECT_NEAR(drawn["a"] / double(draws), 5.0 / 15, 0.02);
  EXPECT_NEAR(drawn["c"] / double(draws), 3.0 / 15, 0.02);
  EXPECT_NEAR(drawn["e"] / double(draws), 1.0 / 15, 0.02);
}

TEST_F(DropTest, NoCandidateMeansNoCard) {
  ordered_json none = Collection("none", 0, 0);
  none.erase("cards");
  // Three ways to offer nothing: an empty card list, no card list at all and, once both cards are
  // owned, a full collection. The random source is not asked when no candidate is left.
  WriteBuiltIn(Document(1, {{"empty", Collection("empty", 0, 0)}, {"none", none}, {"full", Collection("full", 1, 2)}}));
  Start();
  EXPECT_TRUE(collections->HasCard());
  Own("full", 2);
  EXPECT_FALSE(collections->HasCard());
  EXPECT_EQ(collections->GetRandomCard(), nullptr);
  EXPECT_EQ(env.Lines("[Collections] All collections are full!"), 1);
  EXPECT_TRUE(range.asked.empty());
}

TEST_F(DropTest, AddingACopySavesOnceAndTellsTheScreensAndAnalytics) {
  SixCollections();
  Collections::CardInfo& card = CardOf("b_3");
  // Setting the count directly neither saves nor raises events, so the cache is still empty before
  // AddCard.
  card.Count = 3;
  int changed = 0, counted = 0;
  auto sub = collections->OnCollectionsChanged().Subscribe([&] { ++changed; });
  auto subCard = card.OnChangedCount.Subscribe([&] { ++counted; });
  ASSERT_EQ(CacheBytes(), "");
  collections->AddCard(std::string("b_3"));
  EXPECT_EQ(card.Count, 4);
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(counted, 1);
  EXPECT_EQ(EventCount("app_new_card"), 1);
  EXPECT_EQ(LastIntParam("app_new_card", "count"), 4);
  EXPECT_NE(CacheBytes(), "");
  Restart();
  // Looked up again, because the reference taken before the restart belongs to the old
  // collections.
  EXPECT_EQ(CardOf("b_3").Count, 4);
}

TEST_F(DropTest, AnUnknownCardKeyIsKeptAsideAndChangesNothingElse) {
  SixCollections();
  int changed = 0;
  auto sub = collections->OnCollectionsChanged().Subscribe([&] { ++changed; });
  collections->AddCard(std::string("nobody_1"));
  EXPECT_EQ(Container().SavedErrorFriendsCards(), std::vector<std::string>{"nobody_1"});
  EXPECT_EQ(changed, 0);
  EXPECT_EQ(EventCount("app_new_card"), 0);
  EXPECT_EQ(CacheBytes(), "");
  collections->RemoveCard("nobody_1", "gift");
  EXPECT_NE(CacheBytes(), "");  // a removal always saves
}

}  // namespace
}  // namespace collections_test
