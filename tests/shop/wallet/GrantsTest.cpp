// Chest and Card grants: one chest or one card whatever the count, the fall-back to a Hint when no
// card can be drawn, chests that no slot takes, and the reward line a grant turns into.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "shop/wallet/ShopContainer.h"
#include "tests/shop/support/RemoteFixture.h"
#include "tests/shop/wallet/WalletFakes.h"

namespace {

class GrantsTest : public ::testing::Test {
 protected:
  GrantsTest() {
    // Records each balance event of the shared wallet. Card grants raise none, which the empty
    // list checks rely on.
    subs += wallet.OnCurrencyAdded.Subscribe([this](CurrencyType t, int n) { added.emplace_back(t, n); });
  }
  RemoteEnv env;
  FakeChests chests;
  FakeCollections collections{2};
  ShopContainer wallet{collections, chests};
  std::vector<std::pair<CurrencyType, int>> added;
  // Declared last and so destroyed first: the subscription ends while the wallet and the list its
  // callback writes to still exist.
  engine::SubscriptionBag subs;
};

TEST_F(GrantsTest, ACardGrantDrawsOneCardAndTellsWhetherItOpenedItsCollection) {
  // Asks for five cards with doubling, yet one card is drawn and the x2 request is reported as
  // unused.
  const CurrencyConsumeResult first = wallet.AddCurrencyCount(CurrencyType::Card, 5, true);
  EXPECT_EQ(first.CurrencyType, CurrencyType::Card);
  EXPECT_EQ(first.RealCount, 1);
  EXPECT_TRUE(first.IsConsumed);
  EXPECT_TRUE(first.IsNewCollection);
  EXPECT_FALSE(first.IsX2Used);
  ASSERT_NE(first.GeneratedCard, nullptr);
  EXPECT_EQ(collections.added, std::vector<std::shared_ptr<Collections::CardInfo>>{first.GeneratedCard});

  const CurrencyConsumeResult second = wallet.AddCurrencyCount(CurrencyType::Card, 1, false);
  // Only the first card opened its collection; the second draw gives another card without that
  // flag.
  EXPECT_FALSE(second.IsNewCollection);
  EXPECT_NE(second.GeneratedCard, first.GeneratedCard);
  EXPECT_EQ(collections.draws, 2);
  EXPECT_TRUE(added.empty());  // no balance moved
  EXPECT_EQ(wallet.GetCurrencyCount(CurrencyType::Hint), 5);
}

TEST_F(GrantsTest, WithEveryCollectionCompleteACardBecomesAHintDoubledByTheX2Request) {
  FakeCollections complete;
  ShopContainer w(complete, chests);
  std::vector<std::pair<CurrencyType, int>> seen;
  engine::Subscription s =
      w.OnCurrencyAdded.Subscribe([&](CurrencyType t, int n) { seen.emplace_back(t, n); });

  // The count of 5 is dropped here as well: the fall-back is a single Hint, and only the x2
  // request makes it 2.
  const CurrencyConsumeResult r = w.AddCurrencyCount(CurrencyType::Card, 5, true);
  EXPECT_EQ(r.CurrencyType, CurrencyType::Hint);
  EXPECT_EQ(r.RealCount, 2);
  EXPECT_TRUE(r.IsX2Used);
  EXPECT_TRUE(r.IsConsumed);
  EXPECT_EQ(r.GeneratedCard, nullptr);
  EXPECT_EQ(w.GetCurrencyCount(CurrencyType::Hint), 7);
  // The event carries the new balance, 5 + 2 = 7, not the amount added.
  EXPECT_EQ(seen, (std::vector<std::pair<CurrencyType, int>>{{CurrencyType::Hint, 7}}));
  // No draw was even tried, so the missing cards are noticed beforehand.
  EXPECT_EQ(complete.draws, 0);

  EXPECT_EQ(w.AddCurrencyCount(CurrencyType::Card, 1, false).RealCount, 1);
  EXPECT_EQ(w.GetCurrencyCount(CurrencyType::Hint), 8);
}

// freeSlots and failAdd set up the fake slots; consumed and tries are what the grant must then
// show.
struct ChestCase {
  const char* name;
  int freeSlots;
  bool failAdd;
  bool consumed;
  int tries;
};

TEST_F(GrantsTest, AChestIsConsumedOnlyWhenASlotTookIt) {
  // With no free slot the add is not attempted, hence 0 tries. A refusing slot is tried once and
  // not again, and both ways end unconsumed.
  const ChestCase cases[] = {
      {"a free slot", 1, false, true, 1},
      {"every slot taken", 0, false, false, 0},
      {"the slot refuses the chest", 1, true, false, 1},
  };
  for (const ChestCase& c : cases) {
    SCOPED_TRACE(c.name);
    FakeChests slots;
    slots.freeSlots = c.freeSlots;
    slots.failAdd = c.failAdd;
    ShopContainer w(collections, slots);
    const CurrencyConsumeResult r = w.AddCurrencyCount(CurrencyType::Chest, 3, true);
    EXPECT_EQ(r.CurrencyType, CurrencyType::Chest);
    EXPECT_EQ(r.RealCount, 1);
    EXPECT_FALSE(r.IsX2Used);
    // The chest is generated before a slot is known to take it, so the result carries one even
    // when it was not consumed. A caller has to look at IsConsumed, not at the pointer.
    ASSERT_NE(r.GeneratedChest, nullptr);
    EXPECT_EQ(r.IsConsumed, c.consumed);
    EXPECT_EQ(slots.generated, 1);
    EXPECT_EQ(slots.tries, c.tries);
    EXPECT_EQ(slots.held.size(), c.consumed ? 1u : 0u);
    // The reward line says whether the chest was taken.
    EXPECT_EQ(r.ToRewardInfo().IsChestTaken, c.consumed);
    EXPECT_EQ(r.ToRewardInfo().ChestInfo, r.GeneratedChest);
  }
  EXPECT_TRUE(added.empty());
}

// The chest half of this check lives with the chest service's tests (a grant into six full slots).
TEST_F(GrantsTest, TheLeastCollectionServiceHasNoCardToDraw) {
  // The plain CollectionManager offers no card, so the grant takes the Hint fall-back instead of
  // returning a Card result with no card in it.
  Collections::CollectionManager noCards;
  ShopContainer w(noCards, chests);
  EXPECT_EQ(w.AddCurrencyCount(CurrencyType::Card, 1, false).CurrencyType, CurrencyType::Hint);
}

TEST_F(GrantsTest, TheRewardLineCopiesTheGrant) {
  const CurrencyConsumeResult coins = wallet.AddCurrencyCount(CurrencyType::Coin, 25, true);
  const RewardWindow::RewardInfo line = coins.ToRewardInfo();
  EXPECT_EQ(line.CurrencyType, CurrencyType::Coin);
  // The line shows the amount really granted, 25 doubled to 50, and not the amount asked for.
  EXPECT_EQ(line.Count, 50);
  EXPECT_TRUE(line.IsX2Used);
  EXPECT_TRUE(line.IsChestTaken);  // the consumed flag, for every type
  EXPECT_EQ(line.CardInfo, nullptr);

  const RewardWindow::RewardInfo card = wallet.AddCurrencyCount(CurrencyType::Card, 1, false).ToRewardInfo();
  EXPECT_EQ(card.CurrencyType, CurrencyType::Card);
  EXPECT_EQ(card.Count, 1);
  EXPECT_NE(card.CardInfo, nullptr);
  EXPECT_TRUE(card.IsNewCollection);
  EXPECT_FALSE(card.IsX2Used);
}

}  // namespace
