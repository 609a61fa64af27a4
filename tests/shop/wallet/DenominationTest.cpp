// The one-time revaluation of coins for installs older than version 7.
#include <gtest/gtest.h>

#include <climits>

#include "shop/wallet/DenominationManager.h"
#include "tests/shop/support/RemoteFixture.h"

namespace {

void StoreCoins(int coins) {
  RemoteConfigManager::SetLocalInt(RemoteKey::currency_ticket, coins);
}
int Coins() {
  return RemoteConfigManager::GetLocalInt(RemoteKey::currency_ticket);
}

TEST(Denomination, AnOldInstallHasItsCoinsMultipliedByAHundredOnce) {
  RemoteEnv env;
  StoreCoins(37);
  // The callback answers whether this is an old install; true lets the revaluation run.
  DenominationManager manager([] { return true; });
  manager.Initialize();
  EXPECT_EQ(Coins(), 3700);
  EXPECT_TRUE(DenominationManager::IsCompleted());
  EXPECT_EQ(engine::PlayerPrefs::GetInt(DenominationManager::CompletedKey, 0), 1);
  EXPECT_EQ(env.Lines("[Denomination] Start!"), 1);
  EXPECT_EQ(env.Lines("[Denomination] Completed!"), 1);

  // The callback still says true, so only the stored completion flag stops a second round, which
  // would turn 3700 into 370000.
  DenominationManager nextStart([] { return true; });
  nextStart.Initialize();
  EXPECT_EQ(Coins(), 3700);
  EXPECT_EQ(env.Lines("[Denomination] Start!"), 1);
}

TEST(Denomination, ANewInstallIsNeverRevalued) {
  RemoteEnv env;
  StoreCoins(37);
  DenominationManager manager([] { return false; });
  manager.Initialize();
  EXPECT_EQ(Coins(), 37);
  // The skipped revaluation is not marked as completed, so the flag tells the two kinds of install
  // apart.
  EXPECT_FALSE(DenominationManager::IsCompleted());
}

TEST(Denomination, AnUnstoredBalanceIsRevaluedFromTheRemoteStart) {
  RemoteEnv env;
  // Nothing is stored yet, so the balance starts from the remote 4; the result, 4 x 100 = 400, is
  // then written as a local value.
  env.Remote("currency_ticket", "4");
  DenominationManager manager([] { return true; });
  manager.Initialize();
  EXPECT_EQ(Coins(), 400);
  EXPECT_TRUE(RemoteConfigManager::HasLocalKey(RemoteKey::currency_ticket));
}

TEST(Denomination, TheRevaluationSaturates) {
  RemoteEnv env;
  // 30,000,000 x 100 is 3,000,000,000, above the int limit of 2,147,483,647, so the balance stops
  // there instead of wrapping to a negative one.
  StoreCoins(30'000'000);
  DenominationManager manager([] { return true; });
  manager.Initialize();
  EXPECT_EQ(Coins(), INT_MAX);
}

}  // namespace
