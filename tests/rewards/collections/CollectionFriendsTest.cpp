// Card gifts and card requests against scripted cloud calls: answers that come late, fail, carry
// garbage or never come, and the windows they open or wait for.
#include <gtest/gtest.h>

#include "foundation/data/prefs/PlayerPrefsExtensions.h"
#include "tests/rewards/collections/CollectionsFixture.h"

namespace collections_test {
namespace {

using Collections::CardGift;
using Collections::GetCardResult;

// Plays the cloud, the share sheet and the windows by hand while the collections service runs for
// real. A test starts the service, lets it make a call, takes the callback from the list the fake
// recorded and answers it, or runs frames until the service gives up. It then checks card counts,
// recorded gift ids, opened windows and the end callback. The order matters throughout: an end
// comes before its toast, a popup holds back the next step, and a copy leaves only after the share
// sheet or the friend's send succeeds.
std::string GiftJson(const std::string& id, const std::string& card, int status) {
  return nlohmann::json{{"id", id}, {"card_id", card}, {"card_owner", "friend1"}, {"status", status}}.dump();
}

// Sea has priority 0 and tea priority 1, so checks that walk the collections reach sea's cards
// before tea's. The request check below relies on this order.
class FriendsTest : public CollectionsTest {
 public:
  // The service is not started here. Each test calls Start itself, so it can first make the
  // windows unready or write another document.
  void SetUp() override {
    CollectionsTest::SetUp();
    WriteBuiltIn(Document(1, {{"sea", Collection("sea", 0, 3)}, {"tea", Collection("tea", 1, 2)}}));
  }
  // Runs frames of one second each.
  void Seconds(int n) {
    // Time-outs are reached by running frames, not by sleeping. The tests use 32 of them, enough
    // for an unanswered call to be given up.
    for (int i = 0; i < n; ++i) Frame();
  }
  // One entry per call of the end callback. Comparing with a list of one value therefore checks
  // the result and also that the end came exactly once.
  std::vector<bool> ends;
  std::function<void(bool)> End() {
    return [this](bool ok) { ends.push_back(ok); };
  }
};

TEST_F(FriendsTest, AGiftTakesACopyOnlyOnceTheLinkWasShared) {
  Start();
  CardOf("sea_1").Count = 2;
  collections->ShareCard("sea_1", End());
  ASSERT_EQ(share.shares.size(), 1u);
  // The id in this record is the one that ends up in the card's Transactions, and together with
  // the card key it names the link request: g1/sea_1.
  share.shares[0].callback(CardGift{"g1", "sea_1", "me", 0});
  ASSERT_EQ(share.links.size(), 1u);
  EXPECT_EQ(share.links[0].what, "g1/sea_1");
  share.links[0].callback(std::string("https://link/g1"));
  // The end reports success as soon as the link is there and the sheet opens. What the player then
  // does with the sheet no longer changes this result.
  EXPECT_EQ(ends, std::vector<bool>{true});
  ASSERT_EQ(sheet.shared.size(), 1u);
  EXPECT_EQ(sheet.shared[0].text, "https://link/g1");
  EXPECT_EQ(sheet.shared[0].mimeType, "text/html");
  EXPECT_EQ(sheet.shared[0].chooserTitle, "Select sharing app");
  EXPECT_EQ(CardOf("sea_1").Count, 2);  // not before the sheet says it went out
  sheet.Answer(true);
  // The sheet's yes takes the copy, 2 to 1, and records the gift id in the same step, so a later
  // check can ask what became of the gift.
  EXPECT_EQ(CardOf("sea_1").Count, 1);
  EXPECT_EQ(CardOf("sea_1").Transactions, std::vector<std::string>{"g1"});
  // No Save is called in this test, so the id can only come back if the service wrote the cache
  // itself after the sheet's answer.
  Restart();
  EXPECT_EQ(CardOf("sea_1").Transactions, std::vector<std::string>{"g1"});
}

TEST_F(FriendsTest, AGiftThatFailsEndsFirstThenToastsAndChangesNothing) {
  // The answer function plays the cloud's part after ShareCard. Where toast is false the share got
  // as far as the sheet, so the end is expected to be true.
  struct Case {
    const char* name;
    std::function<void(FriendsTest&)> answer;
    bool toast;
  };
  const Case cases[] = {
      {"no gift record", [](FriendsTest& t) { t.share.shares.back().callback(std::nullopt); }, true},
      {"empty link",
       [](FriendsTest& t) {
         t.share.shares.back().callback(CardGift{"g1", "sea_1", "me", 0});
         t.share.links.back().callback(std::string());
       },
       true},
      {"no link",
       [](FriendsTest& t) {
         t.share.shares.back().callback(CardGift{"g1", "sea_1", "me", 0});
         t.share.links.back().callback(std::nullopt);
       },
       true},
      {"no answer at all", [](FriendsTest& t) { t.Seconds(32); }, true},
      {"shared sheet cancelled",
       [](FriendsTest& t) {
         t.share.shares.back().callback(CardGift{"g1", "sea_1", "me", 0});
         t.share.links.back().callback(std::string("l"));
         t.sheet.Answer(false);
       },
       false},
  };
  Start();
  for (const Case& c : cases) {
    // The cases share one service, so each begins by resetting the results, the windows and the
    // card. The fakes' lists keep growing, which is why the answers use back().
    SCOPED_TRACE(c.name);
    ends.clear();
    windows.shown.clear();
    CardOf("sea_1").Count = 2;
    CardOf("sea_1").Transactions.clear();
    // The window's end comes before the toast opens over it.
    collections->ShareCard("sea_1", [this](bool ok) {
      ends.push_back(ok);
      EXPECT_TRUE(windows.shown.empty());
    });
    c.answer(*this);
    // A cancelled sheet still ends with true, because the end came when the link arrived. The
    // cancel shows only in the count and the ids, which stay as they were.
    EXPECT_EQ(ends, std::vector<bool>{!c.toast});
    EXPECT_EQ(windows.shown, c.toast ? std::vector<std::string>{"toast cards_share_error_cant_share ok-key"}
                                     : std::vector<std::string>{});
    EXPECT_EQ(CardOf("sea_1").Count, 2);
    EXPECT_TRUE(CardOf("sea_1").Transactions.empty());
  }
  // A card not owned asks nothing.
  const size_t asked = share.shares.size();
  ends.clear();
  collections->ShareCard("sea_2", End());
  // Sea_2 has no copies, so the end comes at once with false, a line is logged and no toast is
  // expected.
  EXPECT_EQ(ends, std::vector<bool>{false});
  EXPECT_EQ(share.shares.size(), asked);
  EXPECT_EQ(env.Lines("CollectionManger.ShareCard no card found sea_2"), 1);
  // A late answer after the time-out changes nothing.
  collections->ShareCard("sea_1", End());
  Seconds(32);
  // The time-out has already ended this share with false. Clearing that leaves the list empty
  // unless the late record ends it a second time.
  ends.clear();
  share.shares.back().callback(CardGift{"late", "sea_1", "me", 0});
  EXPECT_TRUE(ends.empty());
}

TEST_F(FriendsTest, ReceivedGiftsByOutcome) {
  Start();
  CardOf("tea_1").Count = 1;
  struct Case {
    std::optional<CardGift> gift;
    GetCardResult result;
    std::vector<std::string> shown;
    int seaCount;
  };
  const Case cases[] = {
      {std::nullopt, GetCardResult::TryGetDuplicate, {"toast cards_share_error_cant_get_duplicate ok-key"}, 0},
      {std::nullopt, GetCardResult::Error, {"toast cards_share_error_cant_get ok-key"}, 0},
      {std::nullopt, GetCardResult::Default, {"toast cards_share_error_cant_get ok-key"}, 0},
      {CardGift{"g", "whale_1", "f", 0}, GetCardResult::Default, {"toast cards_share_error_cant_get ok-key"}, 0},
      {CardGift{"g", "sea_3", "f", 0}, GetCardResult::Default, {"popup sea_3"}, 1},
  };
  // The cases build on each other: sea_3 stays at 0 through the four failures and rises to 1 with
  // the last gift, which names a known card.
  for (const Case& c : cases) {
    windows.shown.clear();
    share.onGetCard.Invoke(c.gift, c.result);
    EXPECT_EQ(windows.shown, c.shown);
    EXPECT_EQ(CardOf("sea_3").Count, c.seaCount);
  }
  // A gift for an unknown card is not lost: its key is kept in the container. The cases without a
  // gift have no key to keep, so whale_1 stands alone.
  EXPECT_EQ(Container().SavedErrorFriendsCards(), std::vector<std::string>{"whale_1"});
}

TEST_F(FriendsTest, TheGiftCheckAsksNewestFirstAndSavesOnceAtTheEnd) {
  Start();
  Collections::CardInfo& fish = CardOf("sea_1");
  fish.Count = 1;
  // New ids are added at the end, so newest first means walking from the back: c, then b, then a.
  fish.Transactions = {"a", "b", "c"};
  collections->Save();
  const std::string before = CacheBytes();
  collections->CheckMyTransactions();
  ASSERT_EQ(share.checks.size(), 1u);
  EXPECT_EQ(share.checks[0].what, "c");
  EXPECT_TRUE(collections->IsCheckingTransactions());
  collections->CheckMyTransactions();  // overlapping: no second check
  EXPECT_EQ(share.checks.size(), 1u);
  // Status 1 drops the id without giving the card back. Further down, not_exist drops b in the
  // same way, while status 5 keeps a.
  share.checks[0].callback(true, GiftJson("c", "sea_1", 1));
  ASSERT_EQ(share.checks.size(), 2u);
  EXPECT_EQ(share.checks[1].what, "b");
  // Dropping c is not written yet. The file changes only when the whole run has ended, so one run
  // costs one write.
  EXPECT_EQ(CacheBytes(), before);
  share.checks[1].callback(false, "not_exist");
  ASSERT_EQ(share.checks.size(), 3u);
  EXPECT_EQ(share.checks[2].what, "a");
  share.checks[2].callback(true, GiftJson("a", "sea_1", 5));
  EXPECT_FALSE(collections->IsCheckingTransactions());
  EXPECT_EQ(fish.Transactions, std::vector<std::string>{"a"});
  EXPECT_EQ(fish.Count, 1);
  EXPECT_NE(CacheBytes(), before);
  // The next check is put 15 minutes ahead. The comparison is exact, so the clock must stand still
  // between the last answer and this line.
  EXPECT_EQ(Tools::PlayerPrefsExtensions::GetDate(Collections::CollectionManager::LAST_UPDATED_TRANSACTIONS_PREFS_KEY),
            engine::DateTime::UtcNow().AddMinutes(15));
  Restart();
  EXPECT_EQ(CardOf("sea_1").Transactions, std::vector<std::string>{"a"});
}

TEST_F(FriendsTest, AReturnedGiftAddsTheCheckedCardAndWaitsForItsPopup) {
  Start();
  Collections::CardInfo& fish = CardOf("sea_1");
  fish.Transactions = {"old", "new"};
  collections->CheckMyTransactions();
  // The answer names another card: the card that was given comes back.
  share.checks[0].callback(true, GiftJson("new", "tea_2", 2));
  EXPECT_EQ(fish.Count, 1);
  EXPECT_EQ(CardOf("tea_2").Count, 0);
  EXPECT_EQ(env.Lines("returned gift new names card tea_2"), 1);
  EXPECT_EQ(windows.shown, std::vector<std::string>{"popup sea_1"});
  EXPECT_EQ(share.checks.size(), 1u);  // the next id after the popup
  // Closing the popup is what moves the run on, so a returned card is seen before another can open
  // over it.
  windows.ClosePopup();
  ASSERT_EQ(share.checks.size(), 2u);
  EXPECT_EQ(share.checks[1].what, "old");
  // Garbage keeps the id; no answer at all keeps it too and ends the check.
  share.checks[1].callback(true, "{not json");
  EXPECT_FALSE(collections->IsCheckingTransactions());
  EXPECT_EQ(fish.Transactions, std::vector<std::string>{"old"});
  collections->CheckMyTransactions();
  Seconds(32);
  EXPECT_FALSE(collections->IsCheckingTransactions());
  EXPECT_EQ(fish.Transactions, std::vector<std::string>{"old"});
}

TEST_F(FriendsTest, ACardThatComesBackBeforeTheSceneIsKeptAndShownOnceTheWindowsAreThere) {
  // Must be set before Start, because the start-up itself looks whether windows can be opened.
  windows.ready = false;
  WriteBuiltIn(Document(1, {{"sea", Collection("sea", 0, 3)}}));
  Start();
  CardOf("sea_2").Transactions = {"g"};
  // Restart loads the state from the cache file, so the id set by hand has to be saved first or
  // there would be nothing to check.
  collections->Save();
  Restart();  // the check runs at start-up
  ASSERT_EQ(share.checks.size(), 1u);
  share.checks[0].callback(true, GiftJson("g", "sea_2", 2));
  EXPECT_EQ(CardOf("sea_2").Count, 1);
  // Without windows the run does not wait for a popup to close. It counts the card, ends, and
  // leaves the popup for later.
  EXPECT_FALSE(collections->IsCheckingTransactions());
  EXPECT_TRUE(windows.shown.empty());
  windows.BecomeReady();
  EXPECT_EQ(windows.shown, std::vector<std::string>{"popup sea_2"});
  // Shows that the returned copy was written to the cache and not merely held in memory for the
  // popup.
  Restart();
  EXPECT_EQ(CardOf("sea_2").Count, 1);
}

TEST_F(FriendsTest, ARequestSharesItsLinkOrCollectsACardAlreadySent) {
  Start();
  auto crab = collections->GetCardPtr("sea_2");
  // Answered "1": the card is there, the end comes after its popup.
  collections->AskCard(crab, End());
  // Set by hand so that the flag's clearing can be seen when the card arrives.
  crab->IsWaitingAsk = true;
  ask.asks[0].callback(true, "1");
  EXPECT_EQ(crab->Count, 1);
  EXPECT_FALSE(crab->IsWaitingAsk);
  EXPECT_TRUE(ends.empty());
  windows.ClosePopup();
  EXPECT_EQ(ends, std::vector<bool>{true});
  // Otherwise the link is shared and the request waits from the sheet's answer on.
  ends.clear();
  auto shell = collections->GetCardPtr("sea_3");
  collections->AskCard(shell, End());
  // Any successful answer other than "1" leads to the link step; the empty text in the failure
  // rounds below does the same as "0".
  ask.asks[1].callback(true, "0");
  ASSERT_EQ(ask.links.size(), 1u);
  ask.links[0].callback(std::string("https://ask/sea_3"));
  EXPECT_EQ(ends, std::vector<bool>{true});
  // The end has come, but the request counts as waiting only once the sheet reports that the link
  // went out. A cancelled sheet must not leave a card waiting for a request nobody received.
  EXPECT_FALSE(shell->IsWaitingAsk);
  sheet.Answer(true);
  EXPECT_TRUE(shell->IsWaitingAsk);
  EXPECT_EQ(shell->StartWaitingAsk, engine::DateTime::UtcNow());
  // Failures: refused, no link, no answer.
  for (int i = 0; i < 3; ++i) {
    ends.clear();
    windows.shown.clear();
    collections->AskCard(shell, [this](bool ok) {
      ends.push_back(ok);
      EXPECT_TRUE(windows.shown.empty());
    });
    if (i == 0) ask.asks.back().callback(false, "error");
    if (i == 1) {
      ask.asks.back().callback(true, "");
      ask.links.back().callback(std::nullopt);
    }
    if (i == 2) Seconds(32);
    EXPECT_EQ(ends, std::vector<bool>{false}) << i;
    EXPECT_EQ(windows.shown, std::vector<std::string>{"toast cards_ask_error_cant_ask Ok"}) << i;
  }
}

TEST_F(FriendsTest, AFriendsRequestOpensTheDetailWindowForASpareCopyOnly) {
  Start();
  CardOf("sea_1").Count = 1;
  // Two copies against sea_1's one: a friend's request is met only from a spare, so one copy is
  // refused with a toast and two open the window.
  CardOf("sea_2").Count = 2;
  struct Case {
    std::string owner, card;
    std::vector<std::string> shown;
  };
  const Case cases[] = {
      {"friend1", "sea_1", {"toast cards_ask_error_cant_share Ok"}},
      {"friend1", "nope", {"toast cards_ask_error_cant_share Ok"}},
      {"me", "sea_2", {}},               // the player's own request
      {"bad/../owner", "sea_2", {}},     // no user id
      {std::string(129, 'a'), "sea_2", {}},
      {"friend1", "sea_2", {"detail sea_2"}},
  };
  // Requests with the player's own id or an unusable owner stay silent, while an honest request
  // that cannot be met is told so with a toast.
  for (const Case& c : cases) {
    windows.shown.clear();
    ask.onCardAsked.Invoke(c.owner, c.card);
    EXPECT_EQ(windows.shown, c.shown) << c.owner;
  }
  // Only the last case opened a detail window, so exactly one send action was handed over. It is
  // called twice below.
  ASSERT_EQ(windows.customShares.size(), 1u);
  // Sent: one copy less. A failed send toasts and keeps the copy.
  windows.customShares[0]();
  ASSERT_EQ(ask.sends.size(), 1u);
  EXPECT_EQ(ask.sends[0].what, "friend1/sea_2");
  ask.sends[0].callback(true, "");
  EXPECT_EQ(CardOf("sea_2").Count, 1);
  windows.shown.clear();
  // This send starts with one copy left and fails, so the count stays at 1: the copy is taken on
  // the answer, not when the send begins.
  windows.customShares[0]();
  ask.sends[1].callback(false, "error");
  EXPECT_EQ(CardOf("sea_2").Count, 1);
  EXPECT_EQ(windows.shown, std::vector<std::string>{"toast cards_ask_error_cant_share_server Ok"});
}

TEST_F(FriendsTest, TheRequestCheckWaitsForTheWindowsAndCollectsArrivedCards) {
  windows.ready = false;
  Start();
  CardOf("sea_1").IsWaitingAsk = true;
  CardOf("tea_2").IsWaitingAsk = true;
  // Flagged last but asked second: the check follows the order of collections and cards, not the
  // order in which requests were made.
  CardOf("sea_3").IsWaitingAsk = true;
  collections->CheckAskedCards();
  // A card that arrives needs a popup, so no request is checked while the windows are missing.
  EXPECT_TRUE(ask.checks.empty());
  windows.BecomeReady();  // the start-up's wait for the windows
  ASSERT_EQ(ask.checks.size(), 1u);
  EXPECT_EQ(ask.checks[0].what, "sea_1");
  ask.checks[0].callback(true, "1");
  EXPECT_EQ(CardOf("sea_1").Count, 1);
  EXPECT_FALSE(CardOf("sea_1").IsWaitingAsk);
  // As with returned gifts, the next request waits until the popup for the arrived card is closed.
  EXPECT_EQ(ask.checks.size(), 1u);
  windows.ClosePopup();
  ASSERT_EQ(ask.checks.size(), 2u);
  EXPECT_EQ(ask.checks[1].what, "sea_3");
  ask.checks[1].callback(false, "not_exist");
  ASSERT_EQ(ask.checks.size(), 3u);
  Seconds(32);  // tea_2 gets no answer
  EXPECT_FALSE(collections->IsCheckingAsked());
  // A request the cloud no longer knows is cleared without giving a card. A request without an
  // answer keeps its flag, since its card may still be coming.
  EXPECT_FALSE(CardOf("sea_3").IsWaitingAsk);
  EXPECT_TRUE(CardOf("tea_2").IsWaitingAsk);
  EXPECT_EQ(CardOf("sea_3").Count, 0);
}

TEST_F(FriendsTest, NothingRunsAfterTheServiceHasEnded) {
  Start();
  CardOf("sea_1").Count = 2;
  collections->ShareCard("sea_1", End());
  // Taken out of the fake so it can be called after Dispose, like a cloud answer that was already
  // on its way.
  auto pending = std::move(share.shares[0].callback);
  collections->Dispose();
  pending(CardGift{"g1", "sea_1", "me", 0});
  EXPECT_TRUE(share.links.empty());
  // The share is dropped silently: neither Dispose nor the late record calls the end, whose owner
  // may be gone by then.
  EXPECT_TRUE(ends.empty());
}

}  // namespace
}  // namespace collections_test
