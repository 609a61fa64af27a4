// Invites, card gifts and card requests over the real request helper and the local cloud server.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/http/HttpClient.h"
#include "foundation/device/lifecycle/ApplicationSignals.h"
#include "remote/config/RemoteConfigManager.h"
#include "social/friends/FirebaseCardAsk.h"
#include "social/friends/FirebaseCardShare.h"
#include "social/friends/FirebaseInviteFriends.h"
#include "tests/social/SocialFixture.h"
#include "tests/support/collections/ScriptedCollections.h"

namespace social_test {
namespace {

using Corvanta::FirebaseCardAsk;
using Corvanta::FirebaseCardShare;
using Corvanta::FirebaseInviteFriends;
using test_support::CloudFault;

using test_support::ScriptedCollections;

// Signs a player in and readies link dispatch, so tests can drive invites by links, signals and a
// local server. Coins land in booked and popup counts in popupCounts, which lets a payment and its
// announcement be checked apart. Nothing arrives unless frames are run, so tests wait on the
// server's request log before they look at results. The gift and request fixtures further down
// derive from this one and reuse its collections, links and player.
class FriendsTest : public SocialFixture {
 protected:
  void SetUp() override {
    SocialFixture::SetUp();
    SignIn();
    // The readiness hook is static. Constantly true here, it lets a dispatched link reach its
    // listener at once instead of being kept waiting.
    Corvanta::ALinkListener::SetReadiness([] { return true; });
    links->Initialize();
    // The gift tests depend on these two numbers: a fish gift (0) is claimed from the server,
    // while a crab gift (2) ends as a duplicate without a request. "whale" is never added and
    // serves as the unknown card.
    collections.Add("sea", "fish", 0);
    collections.Add("sea", "crab", 2);
    popups = runtime->Signals().Subscribe<ShowInviteRewardPopupSignal>(
        [this](const ShowInviteRewardPopupSignal& s) { popupCounts.push_back(s.NewUsersCount); });
  }
  void TearDown() override {
    // Built from the base fixture's cloud, links and users, so it has to go before the base tears
    // those down.
    invites.reset();
    SocialFixture::TearDown();
  }
  FirebaseInviteFriends& MakeInvites() {
    // On a repeated call the new object is constructed before the assignment destroys the old one.
    // Initialize comes after that, when only the new one is left. The fixed 300 replaces the
    // remote-config price, so booked amounts don't depend on configuration.
    invites = std::make_unique<FirebaseInviteFriends>(
        runtime->Signals(), *cloud, *links, *users, [this](int coins) { booked.push_back(coins); },
        [] { return 300; });
    invites->Initialize();
    return *invites;
  }
  // Frames until the server has seen `count` requests in all.
  void UntilRequests(size_t count) {
    // The log grows when a request reaches the server, which is before its answer is handled;
    // waiting for RunningCount to drop to 0 covers the answer too. The count starts from the last
    // ClearLog. A failed ASSERT leaves only this helper, and the test goes on.
    ASSERT_TRUE(FramesUntil([&] { return server.Log().size() >= count && cloud->RunningCount() == 0; }));
  }
  void Launch() { runtime->Signals().Fire(AppLaunchedSignal{}); }
  // The inviter is inserted as it stands, so a test that wants an encoded character must pass it
  // encoded, as "a%20b".
  static std::string InviteLink(const std::string& inviter) {
    return "https://links.zendalo.example/invite?invitedby=" + inviter;
  }

  ScriptedCollections collections;
  std::unique_ptr<FirebaseInviteFriends> invites;
  std::vector<int> booked;
  std::vector<int> popupCounts;
  // Declared last and so destroyed first, while popupCounts, which its handler writes to, still
  // exists.
  engine::Subscription popups;
};

// ---- invites ----

TEST_F(FriendsTest, AnInviteLinkTellsTheServerWhoInvitedThePlayerOnce) {
  MakeInvites();
  UntilRequests(1);  // the start-up's user_info
  server.AddUser("friend_a");
  server.AddUser("friend_b");
  // Goes through the dispatcher and not straight to the listener, so the match on the "invite"
  // path is covered as well.
  links->DispatchDynamicLinkReceived(InviteLink("friend_a"));
  UntilRequests(2);
  EXPECT_EQ(server.Requests("app", "rewards").size(), 1u);
  EXPECT_EQ(server.InviterOf(Player), std::optional<std::string>("friend_a"));
  EXPECT_EQ(engine::PlayerPrefs::GetInt(FirebaseInviteFriends::USER_IDF_KEY), 1);
  // A different inviter, because the dispatcher drops a link equal to the previous one; here only
  // the saved flag can be the reason that nothing is sent.
  links->DispatchDynamicLinkReceived(InviteLink("friend_b"));
  // There is no event to wait for when nothing should happen, so a second of frames gives an
  // unwanted request time to show up.
  Run(1.0);
  EXPECT_EQ(server.Requests("app", "rewards").size(), 1u);  // "user_idf" is set: ignored
}

TEST_F(FriendsTest, InviteLinksThatAreNotForUsAreIgnored) {
  MakeInvites();
  UntilRequests(1);
  // Besides links with no inviter, the list holds ids that decode to a space or a slash, one of
  // 129 characters, and one that is empty because "&x=1" follows "invitedby=" directly.
  for (const std::string& link : {
           std::string("https://links.zendalo.example/invite"),
           std::string("https://links.zendalo.example/invite?other=x"),
           InviteLink(Player),  // the player's own link
           InviteLink("a%20b"),
           InviteLink("a%2Fb"),
           InviteLink(std::string(129, 'u')),
           InviteLink("") + "&x=1",
       }) {
    // Called directly so that the listener's own checks decide, without the dispatcher filtering
    // first.
    invites->OnLinkReceived(link);
  }
  Run(1.0);
  EXPECT_TRUE(server.Requests("app", "rewards").empty());
  EXPECT_EQ(engine::PlayerPrefs::GetInt(FirebaseInviteFriends::USER_IDF_KEY, 0), 0);
}

TEST_F(FriendsTest, AFailedReportIsTriedAgainByALaterLink) {
  MakeInvites();
  UntilRequests(1);
  server.AddUser("friend_a");
  server.SetFault(CloudFault::Status500);
  invites->OnLinkReceived(InviteLink("friend_a"));
  // The failed request counts in the log too: user_info is 1, the failure 2 and the retry below 3.
  UntilRequests(2);
  // The flag is written only for a report the server accepted. Setting it on sending would lose
  // the inviter for good after one failure.
  EXPECT_EQ(engine::PlayerPrefs::GetInt(FirebaseInviteFriends::USER_IDF_KEY, 0), 0);
  server.SetFault(CloudFault::None);
  // The identical link works a second time because the direct call bypasses the dispatcher's check
  // for repeats.
  invites->OnLinkReceived(InviteLink("friend_a"));
  UntilRequests(3);
  EXPECT_EQ(engine::PlayerPrefs::GetInt(FirebaseInviteFriends::USER_IDF_KEY), 1);
  EXPECT_EQ(server.InviterOf(Player), std::optional<std::string>("friend_a"));
}

TEST_F(FriendsTest, NewFriendsArePaidOnceEachWithOnePopupAfterTheLaunch) {
  // Three new friends and one old one: only the new ones lead to an accept, a payment and a place
  // in the popup's count.
  server.AddFriend(Player, "f1", true);
  server.AddFriend(Player, "old", false);
  server.AddFriend(Player, "f2", true);
  server.AddFriend(Player, "f3", true);
  MakeInvites();
  UntilRequests(4);  // user_info and three accepts
  std::vector<std::string> accepted;
  // The path is app/rewards_accepted/uid, so segment 2 is the friend's uid.
  for (const auto& e : server.Requests("app", "rewards_accepted")) accepted.push_back(e.segments[2]);
  std::sort(accepted.begin(), accepted.end());  // sent in list order, they may arrive in any
  EXPECT_EQ(accepted, (std::vector<std::string>{"f1", "f2", "f3"}));
  // Each friend is booked on its own, as three times 300 and not one sum of 900. The coins don't
  // wait for the launch signal; only the popup does.
  EXPECT_EQ(booked, (std::vector<int>{300, 300, 300}));
  EXPECT_TRUE(popupCounts.empty());  // start-up has not finished
  Launch();
  EXPECT_EQ(popupCounts, std::vector<int>{3});
  // A second launch signal must not show the same three friends again.
  Launch();
  EXPECT_EQ(popupCounts, std::vector<int>{3});
  // The accepts have cleared the new flag on the server, so a later start finds nobody left to
  // pay.
  for (const auto& f : server.FriendsOf(Player)) EXPECT_FALSE(f.isNew) << f.uid;
}

TEST_F(FriendsTest, OldFriendsAndBadAnswersPayNothing) {
  struct Case {
    const char* name;
    CloudFault fault;
  };
  const Case cases[] = {{"all old", CloudFault::None},
                        {"empty", CloudFault::EmptyBody},
                        {"bad JSON", CloudFault::BadJson},
                        {"500", CloudFault::Status500},
                        {"refused", CloudFault::Refused}};
  server.AddFriend(Player, "old", false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.SetFault(c.fault);
    server.ClearLog();
    // Every case starts with a fresh object, as a new run of the game would.
    MakeInvites();
    // Fired before any frame has run, so the launch precedes the server's answer, the reverse of
    // the order in the previous test.
    Launch();
    Run(2.0);
    EXPECT_TRUE(booked.empty());
    EXPECT_TRUE(popupCounts.empty());
    EXPECT_TRUE(server.Requests("app", "rewards_accepted").empty());
    server.SetFault(CloudFault::None);
  }
  for (const char* body :
       {R"({"friends": 5})", R"({"friend": []})", "[]", R"({"friends": [{"uid": "x"}]})",
        R"({"friends": [{"is_new": "yes", "uid": "x"}, 7, {"is_new": true, "uid": "a b"}]})"}) {
    // Either no record or an empty list will do. The last body shows entries being dropped one by
    // one: a flag that is text, a bare number, and a uid with a space.
    const auto data = FirebaseInviteFriends::FriendsData::Read(body);
    EXPECT_TRUE(!data || data->Friends.empty()) << body;
  }
  // A null list is held to more than the bodies above: it must give a record, and that record must
  // be empty.
  const auto nullFriends = FirebaseInviteFriends::FriendsData::Read(R"({"friends": null})");
  ASSERT_TRUE(nullFriends);
  EXPECT_TRUE(nullFriends->Friends.empty());
}

TEST_F(FriendsTest, AFriendWhoseAcceptWasLostIsNotPaidTwice) {
  server.AddFriend(Player, "f1", true);
  MakeInvites();
  // One user_info and one accept for f1.
  UntilRequests(2);
  EXPECT_EQ(booked, std::vector<int>{300});
  // A later run: the server reports f1 as new again (its acceptance never arrived).
  invites.reset();
  // Without this the two requests of the first run would satisfy the wait below at once.
  server.ClearLog();
  server.AddFriend(Player, "f1", true);
  MakeInvites();
  Launch();
  UntilRequests(2);
  // booked still holds the first run's 300, so an unchanged list means no second payment.
  EXPECT_EQ(booked, std::vector<int>{300});
  EXPECT_EQ(server.Requests("app", "rewards_accepted").size(), 1u);  // acknowledged again
  // The popup counts friends paid in this run, and f1 was paid in the earlier one.
  EXPECT_TRUE(popupCounts.empty());
  // The list of paid uids is read through a static call and outlives the object that paid; this is
  // what lets the second run recognise f1.
  EXPECT_EQ(FirebaseInviteFriends::PaidUids(), std::vector<std::string>{"f1"});
}

TEST_F(FriendsTest, OnlyTheFirstPushTokenIsRegisteredWithTheLanguage) {
  MakeInvites();
  UntilRequests(1);
  // Both tokens arrive before any frame runs, so the second must be refused while the first
  // registration is still unanswered.
  runtime->Signals().Fire(FirebaseOnTokenReceivedSignal{"push/token:1"});
  runtime->Signals().Fire(FirebaseOnTokenReceivedSignal{"push-token-2"});
  UntilRequests(2);
  Run(1.0);
  EXPECT_EQ(server.Requests("app", "register").size(), 1u);
  const auto registrations = server.Registrations();
  ASSERT_EQ(registrations.count(Player), 1u);
  // The slash and the colon reach the server unchanged, so they have to survive the way through
  // the request.
  EXPECT_EQ(registrations.at(Player), (std::pair<std::string, std::string>{"push/token:1", "en"}));
  EXPECT_FALSE(log.Contains("push/token"));
}

TEST(InviteCoins, AFriendIsWorthTheBonusCountTimesTheOtherRewardDelta) {
  // A plain TEST has no fixture, so it brings its own preferences store and leaves other tests'
  // values alone.
  engine::ScopedPrefsStore prefs;
  EXPECT_EQ(FirebaseInviteFriends::DefaultCoinsPerFriend(), 500);  // 5 x 100
  RemoteConfigManager::SetLocalInt(RemoteKey::invite_friend_bonus_count, 3);
  EXPECT_EQ(FirebaseInviteFriends::DefaultCoinsPerFriend(), 300);
  // A negative count is worth 0, so a bad remote value can't take coins away.
  RemoteConfigManager::SetLocalInt(RemoteKey::invite_friend_bonus_count, -2);
  EXPECT_EQ(FirebaseInviteFriends::DefaultCoinsPerFriend(), 0);
  // Times 100 this would overflow an int; the result stops at the largest int, 2147483647.
  RemoteConfigManager::SetLocalInt(RemoteKey::invite_friend_bonus_count, 2147483647);
  EXPECT_EQ(FirebaseInviteFriends::DefaultCoinsPerFriend(), 2147483647);
}

// ---- card gifts ----

class CardShareTest : public FriendsTest {
 protected:
  void SetUp() override {
    FriendsTest::SetUp();
    // The base SetUp must have run first, since it creates the cloud, links and users handed over
    // here.
    share = std::make_unique<FirebaseCardShare>(*cloud, *links, collections, *users);
    share->Initialize();
    received = share->OnGetCardCallback().Subscribe(
        [this](const std::optional<FirebaseCardShare::Transaction>& t, FirebaseCardShare::GetCardResult r) {
          // Both callback arguments are kept, because Default comes with a transaction when the
          // gift was won and without one when it was already taken.
          outcomes.emplace_back(t, r);
        });
  }
  void TearDown() override {
    share.reset();
    FriendsTest::TearDown();
  }
  // Values are inserted unencoded, so cases can pass broken ones such as "t%2F5".
  std::string GiftLink(const std::string& owner, const std::string& id, const std::string& card) {
    return "https://links.zendalo.example/cardshare?card_owner_id=" + owner + "&transaction_id=" + id +
           "&card_id=" + card;
  }

  std::unique_ptr<FirebaseCardShare> share;
  std::vector<std::pair<std::optional<FirebaseCardShare::Transaction>, FirebaseCardShare::GetCardResult>>
      outcomes;
  engine::Subscription received;
};

TEST_F(CardShareTest, AGiftIsOpenedAndItsLinkCarriesOwnerTransactionAndCard) {
  // The outer optional tells whether the callback ran, the inner one whether there is a gift. A
  // failed request is therefore a set outer value with nothing inside.
  std::optional<std::optional<FirebaseCardShare::Transaction>> gift;
  share->ShareCardAsync("crab", [&](const auto& t) { gift = t; });
  ASSERT_TRUE(FramesUntil([&] { return gift.has_value(); }));
  ASSERT_TRUE(*gift);
  const FirebaseCardShare::Transaction t = **gift;
  EXPECT_EQ(t.CardId, "crab");
  EXPECT_EQ(t.CardOwner, Player);
  EXPECT_EQ(t.Status, 0);
  EXPECT_EQ(server.TransactionOf(t.Id)->cardId, "crab");
  share->GenerateLinkAsync(t.Id, "crab", [](const auto&) {});
  Frame();
  ASSERT_EQ(linkService.Requests().size(), 1u);
  EXPECT_EQ(linkService.Requests()[0].longLink,
            "https://links.zendalo.example/cardshare?card_owner_id=player_1&transaction_id=" + t.Id +
                "&card_id=crab");
  // The check hands the answer over unchanged, "not_exist" included.
  std::optional<Answer> check;
  share->CheckTransaction(t.Id, [&](bool r, const std::string& m) { check = Answer{r, m}; });
  ASSERT_TRUE(FramesUntil([&] { return check.has_value(); }));
  EXPECT_TRUE(check->result);
  // On success the message is the transaction as JSON, and reading it back gives the same four
  // fields.
  EXPECT_EQ(FirebaseCardShare::Transaction::Read(check->message), t);
  check.reset();
  share->CheckTransaction("gone", [&](bool r, const std::string& m) { check = Answer{r, m}; });
  ASSERT_TRUE(FramesUntil([&] { return check.has_value(); }));
  EXPECT_EQ(*check, (Answer{false, "not_exist"}));
  // A failed request gives no gift.
  gift.reset();
  server.SetFault(CloudFault::Status500);
  share->ShareCardAsync("crab", [&](const auto& r) { gift = r; });
  // The callback must run on failure too; a caller waiting for the answer would otherwise never go
  // on.
  ASSERT_TRUE(FramesUntil([&] { return gift.has_value(); }));
  EXPECT_FALSE(*gift);
}

TEST_F(CardShareTest, AReceivedGiftEndsByTheCardAndTheServersAnswer) {
  server.AddUser("giver");
  // The only gift the server knows. Ids t2 to t6 don't exist there, which is fine because those
  // cases end before a request.
  const std::string fishGift = server.AddTransaction("giver", "fish");
  struct Case {
    std::string link;
    std::optional<FirebaseCardShare::GetCardResult> result;  // none: ignored
    bool record;
    size_t requests;
  };
  // Order matters: the first row takes the gift, so the second, with the same link, finds it taken
  // and gets Default without a record.
  const Case cases[] = {
      {GiftLink("giver", fishGift, "fish"), FirebaseCardShare::GetCardResult::Default, true, 1},
      {GiftLink("giver", fishGift, "fish"), FirebaseCardShare::GetCardResult::Default, false,
       1},  // taken already
      {GiftLink("giver", "t2", "crab"), FirebaseCardShare::GetCardResult::TryGetDuplicate, false, 0},
      {GiftLink("giver", "t3", "whale"), FirebaseCardShare::GetCardResult::Error, false, 0},
      {GiftLink(Player, "t4", "fish"), std::nullopt, false, 0},  // the player's own gift
      {GiftLink("giver", "t%2F5", "fish"), std::nullopt, false, 0},
      {GiftLink("giver", "t6", ".."), std::nullopt, false, 0},
      {"https://links.zendalo.example/cardshare?card_owner_id=giver&card_id=fish", std::nullopt, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link);
    outcomes.clear();
    server.ClearLog();
    // The direct call lets the same link in twice in a row, which the dispatcher would refuse.
    share->OnLinkReceived(c.link);
    EXPECT_TRUE(outcomes.empty());  // raised through the dispatcher
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_EQ(server.Log().size(), c.requests);
    // Must be an ASSERT, since outcomes[0] is read below.
    ASSERT_EQ(outcomes.size(), c.result ? 1u : 0u);
    if (!c.result) continue;
    EXPECT_EQ(outcomes[0].second, *c.result);
    EXPECT_EQ(outcomes[0].first.has_value(), c.record);
    if (c.record) {
      EXPECT_EQ(outcomes[0].first->CardId, "fish");
      // Status was 0 when the gift was opened and is 1 once it has been received.
      EXPECT_EQ(outcomes[0].first->Status, 1);
    }
  }
  EXPECT_EQ(server.TransactionOf(fishGift)->receiver, Player);
}

TEST(CardShareRecords, ATransactionReadsOnlyInItsOwnForm) {
  struct Case {
    const char* json;
    bool valid;
  };
  // Unknown fields are ignored and a negative status is valid, but status must be a whole number
  // that fits an int. 2147483648 is one too many, and 18446744073709551615 would turn into -1 if
  // it were simply narrowed. Ids with a slash or a space, or made of dots, are refused, as is deep
  // nesting.
  const Case cases[] = {
      {R"({"id":"t1","card_id":"fish","card_owner":"u1","status":2})", true},
      {R"({"id":"t1","card_id":"fish","card_owner":"u1","status":-3,"extra":[1]})", true},
      {R"({"id":"t1","card_id":"fish","card_owner":"u1"})", false},
      {R"({"id":"t1","card_id":"fish","card_owner":"u1","status":"2"})", false},
      {R"({"id":"t1","card_id":"fish","card_owner":"u1","status":2.5})", false},
      {R"({"id":"t1","card_id":"fish","card_owner":"u1","status":2147483648})", false},
      {R"({"id":"t1","card_id":"fish","card_owner":"u1","status":18446744073709551615})", false},
      {R"({"id":"t/1","card_id":"fish","card_owner":"u1","status":1})", false},
      {R"({"id":"t1","card_id":"..","card_owner":"u1","status":1})", false},
      {R"({"id":"t1","card_id":"fish","card_owner":"u 1","status":1})", false},
      {R"({"id":null,"card_id":"fish","card_owner":"u1","status":1})", false},
      {"null", false},
      {"", false},
      {"[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FirebaseCardShare::Transaction::Read(c.json).has_value(), c.valid) << c.json;
  const auto t =
      FirebaseCardShare::Transaction::Read(R"({"id":"t1","card_id":"fish","card_owner":"u1","status":2})");
  EXPECT_EQ(t, (FirebaseCardShare::Transaction{"t1", "fish", "u1", 2}));
}

// ---- card requests ----

class CardAskTest : public FriendsTest {
 protected:
  void SetUp() override {
    FriendsTest::SetUp();
    ask = std::make_unique<FirebaseCardAsk>(*cloud, *links, collections, *users);
    ask->Initialize();
    asked = ask->OnCardAsked().Subscribe(
        [this](const std::string& owner, const std::string& card) { requests.emplace_back(owner, card); });
  }
  void TearDown() override {
    ask.reset();
    FriendsTest::TearDown();
  }
  // Runs one call and pumps frames until its callback answers. If no answer comes the result is
  // empty, which differs from any expected Answer and fails the comparison.
  std::optional<Answer> Wait(std::function<void(FirebaseCardAsk::ResultCallback)> call) {
    std::optional<Answer> answer;
    call([&](bool r, const std::string& m) { answer = Answer{r, m}; });
    FramesUntil([&] { return answer.has_value(); });
    return answer;
  }

  std::unique_ptr<FirebaseCardAsk> ask;
  std::vector<std::pair<std::string, std::string>> requests;
  engine::Subscription asked;
};

TEST_F(CardAskTest, ARequestIsAnsweredWhenAFriendSendsTheCard) {
  // Message "0" means the request is open and "1" that a friend has sent the card.
  EXPECT_EQ(Wait([&](auto cb) { ask->AskCardAsync("fish", cb); }), (Answer{true, "0"}));
  EXPECT_EQ(Wait([&](auto cb) { ask->CheckCard("fish", cb); }), (Answer{true, "0"}));
  EXPECT_TRUE(server.HasAsk(Player, "fish"));
  // A friend sends it (as the friend's game would, with the friend's token).
  engine::HttpRequest send;
  // The path names the asking player, while the token below names the friend who sends.
  send.url = server.Url() + "/app-cards-ask/send/" + Player + "/fish";
  send.headers.emplace_back("Authorization", "Bearer " + server.IssueToken("friend_x"));
  // Sent past the cloud helper, which works for the signed-in player and not for friend_x.
  EXPECT_EQ(engine::HttpClient::Get(send).body, "1");
  // The check that reports "1" also uses the request up, so the next one gets "not_exist". Code
  // calling CheckCard must act on the first "1".
  EXPECT_EQ(Wait([&](auto cb) { ask->CheckCard("fish", cb); }), (Answer{true, "1"}));
  EXPECT_EQ(Wait([&](auto cb) { ask->CheckCard("fish", cb); }), (Answer{false, "not_exist"}));
  // Sending for a request that does not exist fails; the owner goes first in the path.
  EXPECT_EQ(Wait([&](auto cb) { ask->SendCardAsync("crab", "friend_x", cb); }), (Answer{false, "not_exist"}));
  EXPECT_EQ(server.Requests("app-cards-ask", "send").back().segments,
            (std::vector<std::string>{"app-cards-ask", "send", "friend_x", "crab"}));
  ask->GenerateLinkAsync("fish", [](const auto&) {});
  Frame();
  ASSERT_EQ(linkService.Requests().size(), 1u);
  EXPECT_EQ(linkService.Requests()[0].longLink,
            "https://links.zendalo.example/cardask?card_owner_id=player_1&card_id=fish");
}

TEST_F(CardAskTest, AFriendsRequestReachesTheCollectionsOnlyForAKnownCard) {
  const std::string base = "https://links.zendalo.example/cardask?card_owner_id=";
  // Only the first link passes. The others fail for an unknown card, the player's own id, an id
  // that decodes to a space, a missing card, and a card given twice.
  for (const std::string& link :
       {base + "friend_x&card_id=crab", base + "friend_x&card_id=whale", base + Player + "&card_id=crab",
        base + "friend%20x&card_id=crab", base + "friend_x", base + "friend_x&card_id=crab&card_id=fish"}) {
    links->DispatchDynamicLinkReceived(link);
  }
  EXPECT_TRUE(requests.empty());  // raised through the dispatcher
  Frame();
  EXPECT_EQ(requests, (std::vector<std::pair<std::string, std::string>>{{"friend_x", "crab"}}));
  // A friend's request is judged from the link and the local collections alone, without asking the
  // server.
  EXPECT_TRUE(server.Log().empty());
}

}  // namespace
}  // namespace social_test
