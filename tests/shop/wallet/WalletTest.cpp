// The wallet's balances: grants with and without the x2 request, spends, the types without a
// balance, the pinning of starting values, refused and saturating counts.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <utility>
#include <vector>

#include "shop/wallet/ShopContainer.h"
#include "tests/shop/support/RemoteFixture.h"
#include "tests/shop/wallet/WalletFakes.h"

namespace {

// Members are destroyed in reverse order, so subs goes before the vectors its callbacks write to,
// and the wallet goes before the fakes it holds on to. Keep env first and subs last when adding
// members.
class WalletTest : public ::testing::Test {
 protected:
  WalletTest() {
    wallet.AddObserver(&observer);
    // The number passed to both events is the balance after the change, not the amount: a grant of
    // 20 on a balance of 5 records 25, and spending all 37 coins records 0.
    subs += wallet.OnCurrencyAdded.Subscribe([this](CurrencyType t, int n) { added.emplace_back(t, n); });
    subs += wallet.OnCurrencyUsed.Subscribe([this](CurrencyType t, int n) { used.emplace_back(t, n); });
  }

  RemoteEnv env;
  FakeChests chests;
  FakeCollections collections;
  ShopContainer wallet{collections, chests};
  RecordingObserver observer;
  std::vector<std::pair<CurrencyType, int>> added, used;
  engine::SubscriptionBag subs;
};

// One row per type that has a balance; Chest and Card are left out because they store none.
struct GrantCase {
  CurrencyType type;
  int startingBalance;  // the built-in default of the type's key
  bool doubles;         // boosters and coins
};

TEST_F(WalletTest, GrantAddsToTheStoredBalanceAndDoublesOnlyBoostersAndCoins) {
  const GrantCase cases[] = {
      {CurrencyType::Back, 5, true},   {CurrencyType::Hint, 5, true},   {CurrencyType::Shuffle, 5, true},
      {CurrencyType::Coin, 0, true},   {CurrencyType::Wheel, 2, false}, {CurrencyType::Loto, 2, false},
      {CurrencyType::Slot, 2, false},  {CurrencyType::Memo, 2, false},  {CurrencyType::SlotX2, 0, false},
      {CurrencyType::Switch, 5, true},
  };
  for (const GrantCase& c : cases) {
    const std::string name = ShopContainer::TypeName(c.type);
    // The plain grant runs first and its result stays, so the x2 pass starts 20 higher. For Hint
    // the balance goes 5, 25, 65; for Wheel, which ignores the request, it goes 2, 22, 42.
    for (bool x2 : {false, true}) {
      SCOPED_TRACE(name + (x2 ? " x2" : ""));
      const int before = wallet.GetCurrencyCount(c.type);
      EXPECT_EQ(before, x2 ? c.startingBalance + 20 : c.startingBalance);
      added.clear();
      observer.seen.clear();

      const CurrencyConsumeResult r = wallet.AddCurrencyCount(c.type, 20, x2);

      const int real = x2 && c.doubles ? 40 : 20;
      EXPECT_EQ(r.CurrencyType, c.type);
      EXPECT_EQ(r.RealCount, real);
      // IsX2Used reports whether doubling took place, not whether it was asked for, so it stays
      // false for a type that never doubles.
      EXPECT_EQ(r.IsX2Used, x2 && c.doubles);
      EXPECT_TRUE(r.IsConsumed);
      EXPECT_EQ(wallet.GetCurrencyCount(c.type), before + real);
      // The balance lives in the remote key's local override.
      EXPECT_EQ(engine::PlayerPrefs::GetInt(
                    RemoteConfigManager::LocalKeyName(*ShopContainer::BalanceKey(c.type)), -1),
                before + real);
      EXPECT_EQ(added, (std::vector<std::pair<CurrencyType, int>>{{c.type, before + real}}));
      EXPECT_EQ(observer.seen, std::vector<CurrencyType>{c.type});
    }
  }
}

TEST_F(WalletTest, SpendingTheExactBalanceLeavesZeroAndTheNextSpendIsRefused) {
  wallet.AddCurrencyCount(CurrencyType::Coin, 37, false);
  // Drops the notification of the grant above, so the checks below see the spend alone.
  observer.seen.clear();

  EXPECT_TRUE(wallet.CanUseCurrencyCount(CurrencyType::Coin, 37));
  EXPECT_TRUE(wallet.UseCurrencyCount(CurrencyType::Coin, 37));
  EXPECT_EQ(wallet.GetCurrencyCount(CurrencyType::Coin), 0);
  EXPECT_EQ(used, (std::vector<std::pair<CurrencyType, int>>{{CurrencyType::Coin, 0}}));
  EXPECT_EQ(observer.seen, std::vector<CurrencyType>{CurrencyType::Coin});

  EXPECT_FALSE(wallet.CanUseCurrencyCount(CurrencyType::Coin, 1));
  EXPECT_FALSE(wallet.UseCurrencyCount(CurrencyType::Coin, 1));
  EXPECT_EQ(wallet.GetCurrencyCount(CurrencyType::Coin), 0);
  // A refused spend raises no event and tells no observer; both counts stay at the one successful
  // spend.
  EXPECT_EQ(used.size(), 1u);
  EXPECT_EQ(observer.seen.size(), 1u);
}

TEST_F(WalletTest, ChestAndCardHaveNoBalance) {
  EXPECT_EQ(wallet.GetCurrencyCount(CurrencyType::Chest), 0);
  EXPECT_EQ(wallet.GetCurrencyCount(CurrencyType::Card), 0);
  EXPECT_EQ(env.Lines("[Shop] Not exists currency type"), 0);  // reading the count is not a mistake

  // Unlike reading the count, asking whether a typed amount can be spent logs the missing balance.
  // The line counts below are per type and add up, which is why Chest reaches 2 after SetPrefs.
  EXPECT_FALSE(wallet.CanUseCurrencyCount(CurrencyType::Chest, 1));
  EXPECT_EQ(env.Lines("[Shop] Not exists currency type: Chest"), 1);
  EXPECT_FALSE(wallet.UseCurrencyCount(CurrencyType::Card, 1));
  EXPECT_EQ(env.Lines("[Shop] Not exists currency type: Card"), 1);

  wallet.SetPrefs(CurrencyType::Chest, 4);
  EXPECT_EQ(env.Lines("[Shop] Not exists currency type: Chest"), 2);
  EXPECT_EQ(observer.seen,
            std::vector<CurrencyType>{CurrencyType::Chest});  // told, though nothing was stored
  EXPECT_EQ(wallet.GetCurrencyCount(CurrencyType::Chest), 0);
  EXPECT_TRUE(used.empty());
}

TEST_F(WalletTest, ANewPlayerReadsTheRemoteStartUntilTheConfigurationSavedItsValues) {
  env.Remote("booster_hint_count", "9");
  // Initialize before the configuration is saved must not store anything, or the later remote 12
  // could not reach the balance.
  wallet.Initialize();
  EXPECT_EQ(wallet.GetCurrencyCount(CurrencyType::Hint), 9);
  env.Remote("booster_hint_count", "12");
  EXPECT_EQ(wallet.GetCurrencyCount(CurrencyType::Hint), 12);  // nothing is pinned yet
  wallet.UseCurrencyCount(CurrencyType::Shuffle, 1);           // a spend pins that balance at once

  // Activation is the moment the starting values are stored. Hint has no local value yet and takes
  // 12. Shuffle was already stored as 5 - 1 = 4 by the spend, so the activated 30 must not replace
  // it.
  env.Activate({{"booster_hint_count", "12"}, {"booster_shuffle_count", "30"}});

  // Pinned: later remote values no longer reach the balances; the spent one kept its value.
  env.Remote("booster_hint_count", "40");
  env.Remote("booster_shuffle_count", "40");
  EXPECT_EQ(wallet.GetCurrencyCount(CurrencyType::Hint), 12);
  EXPECT_EQ(wallet.GetCurrencyCount(CurrencyType::Shuffle), 4);
  // With hint and shuffle these make up the ten balance keys. The activation named only two of
  // them, so keys without a remote value have to be pinned at their built-in defaults as well.
  for (RemoteKey key :
       {RemoteKey::booster_undo_count, RemoteKey::currency_ticket, RemoteKey::mgame_wheel_start,
        RemoteKey::mgame_loto_start, RemoteKey::mgame_slot_start, RemoteKey::mgame_memo_start,
        RemoteKey::currency_slot_x2, RemoteKey::booster_switch_count})
    EXPECT_TRUE(RemoteConfigManager::HasLocalKey(key)) << RemoteConfigManager::LocalKeyName(key);
  // Every type is told once, in ascending order, Chest and Card included.
  const std::vector<CurrencyType> all{CurrencyType::Shuffle, CurrencyType::Back,  CurrencyType::Hint,
                                      CurrencyType::Shuffle, CurrencyType::Coin,  CurrencyType::Wheel,
                                      CurrencyType::Loto,    CurrencyType::Slot,  CurrencyType::Memo,
                                      CurrencyType::SlotX2,  CurrencyType::Chest, CurrencyType::Card,
                                      CurrencyType::Switch};
  // Thirteen entries: the first Shuffle comes from the spend, the other twelve from the pinning.
  EXPECT_EQ(observer.seen, all);
}

TEST_F(WalletTest, AWalletMadeAfterTheSaveStillPinsAtOnce) {
  env.Remote("mgame_memo_start", "3");
  env.Activate({{"mgame_memo_start", "6"}});
  // The activation has already happened, so this wallet cannot wait for it; Initialize itself has
  // to store the values.
  ShopContainer late(collections, chests);
  RecordingObserver lateObserver;
  late.AddObserver(&lateObserver);
  late.Initialize();
  // Ten types with a balance plus Chest and Card, all told during Initialize.
  EXPECT_EQ(lateObserver.seen.size(), 12u);
  env.Remote("mgame_memo_start", "50");
  // The activated 6 was stored, so neither the earlier 3 nor the later 50 shows.
  EXPECT_EQ(late.GetCurrencyCount(CurrencyType::Memo), 6);
}

TEST_F(WalletTest, ANegativeRemoteStartFallsBackToTheDefault) {
  env.Remote("booster_switch_count", "-3");
  env.Remote("currency_ticket", "-1");
  EXPECT_EQ(wallet.GetCurrencyCount(CurrencyType::Switch), 5);
  EXPECT_EQ(wallet.GetCurrencyCount(CurrencyType::Coin), 0);
  // The two negative values above are reported to the crash log as well as replaced by their
  // defaults, 5 and 0.
  EXPECT_EQ(env.crash.Count(), 2u);  // one report per key
  env.Remote("booster_switch_count", "0");
  EXPECT_EQ(wallet.GetCurrencyCount(CurrencyType::Switch), 0);  // 0 is a valid start
}

TEST_F(WalletTest, CountsBelowZeroAreRefusedAndStoreNothing) {
  const CurrencyConsumeResult r = wallet.AddCurrencyCount(CurrencyType::Coin, -5, false);
  EXPECT_FALSE(r.IsConsumed);
  EXPECT_EQ(r.RealCount, 0);
  EXPECT_FALSE(wallet.UseCurrencyCount(CurrencyType::Hint, -2));
  EXPECT_FALSE(wallet.CanUseCurrencyCount(CurrencyType::Hint, -2));
  EXPECT_FALSE(wallet.AddCurrencyCount(CurrencyType::Chest, -1, false).IsConsumed);
  // The sign is checked before the chest service is asked, so a refused grant does not generate a
  // chest.
  EXPECT_EQ(chests.generated, 0);

  // Looks for the key itself, because a refused call that stored the unchanged balance would pin
  // it and cut it off from later remote values.
  EXPECT_FALSE(RemoteConfigManager::HasLocalKey(RemoteKey::currency_ticket));
  EXPECT_FALSE(RemoteConfigManager::HasLocalKey(RemoteKey::booster_hint_count));
  EXPECT_EQ(wallet.GetCurrencyCount(CurrencyType::Hint), 5);
  EXPECT_TRUE(added.empty());
  EXPECT_TRUE(used.empty());
  EXPECT_TRUE(observer.seen.empty());
  // One line for each of the four refused calls: the Coin grant, the Hint spend, the Hint check
  // and the Chest grant.
  EXPECT_EQ(env.Lines("is below 0"), 4);
  // Zero is a real (empty) grant.
  EXPECT_TRUE(wallet.AddCurrencyCount(CurrencyType::Coin, 0, false).IsConsumed);
  // The coin balance is 0 here, so spending nothing succeeds even on an empty balance.
  EXPECT_TRUE(wallet.UseCurrencyCount(CurrencyType::Coin, 0));
}

TEST_F(WalletTest, SumsSaturateAtTheLargestBalance) {
  wallet.SetPrefs(CurrencyType::Coin, INT_MAX - 10);
  const CurrencyConsumeResult r = wallet.AddCurrencyCount(CurrencyType::Coin, 100, false);
  EXPECT_EQ(wallet.GetCurrencyCount(CurrencyType::Coin), INT_MAX);
  // RealCount keeps the granted 100 although the capped balance rose by only 10.
  EXPECT_EQ(r.RealCount, 100);

  // Both steps have to saturate: doubling gives 3,000,000,000, which is capped at INT_MAX for
  // RealCount, and adding that to the starting 5 would overflow once more.
  const CurrencyConsumeResult doubled = wallet.AddCurrencyCount(CurrencyType::Hint, 1'500'000'000, true);
  EXPECT_EQ(doubled.RealCount, INT_MAX);
  EXPECT_EQ(wallet.GetCurrencyCount(CurrencyType::Hint), INT_MAX);
  EXPECT_EQ(added.back(), std::make_pair(CurrencyType::Hint, INT_MAX));
}

}  // namespace
