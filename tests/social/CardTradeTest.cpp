// Card gifts and card requests from the collection service through the real cloud services to the
// local cloud server and back: the player's side runs the game's code, the friend's side is the
// friend's game as the server sees it (requests under the friend's own token).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/http/HttpClient.h"
#include "foundation/data/files/FileManagerDesktop.h"
#include "remote/server/ResourceText.h"
#include "remote/server/ServerConfig.h"
#include "remote/server/ServerManager.h"
#include "rewards/collections/CollectionManager.h"
#include "sdk/social/ShareSheet.h"
#include "social/friends/FirebaseCardAsk.h"
#include "social/friends/FirebaseCardShare.h"
#include "tests/social/SocialFixture.h"
#include "tests/support/TempFolder.h"

namespace social_test {
namespace {

using Collections::CardInfo;

// What the collections asked to show, in order.
class RecordingWindows final : public Collections::ICollectionWindows {
 public:
  bool IsReady() const override { return true; }
  engine::Subscription WhenReady(std::function<void()> action) override { return onReady.Subscribe(std::move(action)); }
  void ShowToast(const std::string& key, bool) override { shown.push_back("toast " + key); }
  // The closing callback runs at once, as if the player dismissed the popup immediately, so
  // whatever waits for it can go on without a real window.
  void ShowCardPopup(const std::shared_ptr<CardInfo>& card, std::function<void()> onClosed) override {
    shown.push_back("popup " + card->Key);
    if (onClosed) onClosed();
  }
  // The share action is stored and not run; a test calls it later to act as the player pressing
  // the button in the card's window.
  void OpenCardDetail(const std::shared_ptr<CardInfo>& card, std::function<void()> customShare) override {
    shown.push_back("detail " + card->Key);
    customShares.push_back(std::move(customShare));
  }
  engine::Event<> onReady;
  std::vector<std::string> shown;
  std::vector<std::function<void()>> customShares;
};

// Joins the real collection manager, its gift and request helpers and the local server. The player
// acts through `collections`, the friend through AsFriend, and links are delivered by hand through
// `links`.
class CardTradeTest : public SocialFixture {
 protected:
  static constexpr const char* Friend = "friend_x";
  static constexpr const char* LinkBase = "https://links.zendalo.example/";

  void SetUp() override {
    // The base set-up comes first, because the cloud, users, links and loop used below belong to
    // it.
    SocialFixture::SetUp();
    SignIn();
    Corvanta::ALinkListener::SetReadiness([] { return true; });
    links->Initialize();
    Server::ResourceText::SetFolderOverride(ZENDALO_RESOURCES_DIR);  // the built-in collections
    files = std::make_unique<FileManagerDesktop>(folder.path.string(), ZENDALO_RESOURCES_DIR);
    files->Initialize();
    serverData = std::make_unique<Server::ServerManager>(*files, runtime->Loop(), serverConfig, nullptr, http.get());
    collections = std::make_unique<Collections::CollectionManager>(
        Collections::CollectionManager::Deps{*files, *serverData, runtime->Loop(), nullptr, {}});
    // Both helpers are built on the collections, and the collections in turn get pointers to both.
    // So all three are created first, then connected, and initialized last.
    share = std::make_unique<Corvanta::FirebaseCardShare>(*cloud, *links, *collections, *users);
    ask = std::make_unique<Corvanta::FirebaseCardAsk>(*cloud, *links, *collections, *users);
    collections->SetFriends({share.get(), ask.get(), &sheet, [] { return std::string(Player); }});
    collections->SetWindows(&windows);
    collections->Initialize();
    share->Initialize();
    ask->Initialize();
    Frame();
    // Requests made while starting up are dropped from the log, so the tests count just their own.
    server.ClearLog();
  }
  void TearDown() override {
    // Runs against the order of building: the helpers go before the collections they refer to, and
    // the collections before the server data.
    ask.reset();
    share.reset();
    if (collections) collections->Dispose();
    collections.reset();
    serverData.reset();
    // The override is static, so it would carry over into later tests if it were not cleared.
    Server::ResourceText::SetFolderOverride({});
    SocialFixture::TearDown();
  }

  CardInfo& Card(const std::string& key) {
    CardInfo* card = collections->GetCard(key);
    EXPECT_NE(card, nullptr) << key;
    return *card;
  }
  // A cloud function as the friend's game calls it.
  engine::HttpResponse AsFriend(const std::string& path) {
    engine::HttpRequest request;
    request.url = server.Url() + path;
    // The token names the friend, so the server takes the friend as the caller although the player
    // is the one signed in on the game's side.
    request.headers.emplace_back("Authorization", "Bearer " + server.IssueToken(Friend));
    return engine::HttpClient::Get(request);
  }
  // The short link is the long one, as on the desktop; then the share sheet opens with it.
  bool UntilSheetOpen() {
    // Steps frames and answers each short link request once, in order. With one request and
    // `shortLinks` at 0 the first is answered and the counter becomes 1, so the next frame finds
    // nothing new. Waiting for a count of exactly 1 fits the first sheet of a test.
    return FramesUntil([&] {
      const auto asked = linkService.Requests();
      if (asked.size() > shortLinks) {
        linkService.Answer(sdk::ShortLinkResult{true, false, false, asked[shortLinks++].longLink, {}});
      }
      return sheet.OpenCount() == 1;
    });
  }
  // How many short link requests have been answered, which is also the index of the next one.
  size_t shortLinks = 0;

  test_support::TempFolder folder{"card-trade"};
  std::unique_ptr<FileManagerDesktop> files;
  Server::ServerConfig serverConfig;
  std::unique_ptr<Server::ServerManager> serverData;
  std::unique_ptr<Collections::CollectionManager> collections;
  std::unique_ptr<Corvanta::FirebaseCardShare> share;
  std::unique_ptr<Corvanta::FirebaseCardAsk> ask;
  sdk::RecordingShareSheet sheet;
  RecordingWindows windows;
};

// Covers both directions of a gift: the player's card goes out by link and is collected, then a
// friend's link brings a card in.
TEST_F(CardTradeTest, AGiftLeavesThePlayerAndAFriendsGiftArrives) {
  // Two copies, so that one is left to check after the other has been given away.
  collections->AddCard("garden_1");
  collections->AddCard("garden_1");
  std::vector<bool> ends;
  collections->ShareCard("garden_1", [&](bool ok) { ends.push_back(ok); });
  ASSERT_TRUE(UntilSheetOpen());
  // The share callback has already reported success when the sheet opens, before the player has
  // answered the sheet.
  EXPECT_EQ(ends, std::vector<bool>{true});
  ASSERT_EQ(server.Requests("app-cards", "share").size(), 1u);
  const std::string link = sheet.shared[0].text;
  const std::string prefix = std::string(LinkBase) + "cardshare?card_owner_id=" + Player + "&transaction_id=";
  ASSERT_EQ(link.rfind(prefix, 0), 0u) << link;
  // The id is made by the server, so it is cut out of the link: it starts after the prefix and
  // ends at the next '&'.
  const std::string id = link.substr(prefix.size(), link.find('&', prefix.size()) - prefix.size());
  ASSERT_EQ(link.substr(prefix.size() + id.size()), "&card_id=garden_1");
  ASSERT_TRUE(server.TransactionOf(id).has_value());
  EXPECT_EQ(server.TransactionOf(id)->owner, Player);

  // Shared: one copy leaves, the gift is followed until the server settles it.
  sheet.Answer(true);
  // The copy goes once the sheet reports that the link was shared: 2 becomes 1, and the
  // transaction id is kept on the card.
  EXPECT_EQ(Card("garden_1").Count, 1);
  EXPECT_EQ(Card("garden_1").Transactions, std::vector<std::string>{id});
  // The friend collects the gift, which settles the transaction on the server. The player's game
  // learns of it only through the check below.
  EXPECT_EQ(AsFriend("/app-cards/get/" + std::string(Player) + "/" + id).status, 200);
  collections->CheckMyTransactions();
  ASSERT_TRUE(FramesUntil([&] { return !collections->IsCheckingTransactions(); }));
  EXPECT_TRUE(Card("garden_1").Transactions.empty());
  // Still 1: settling clears the transaction but takes no second copy.
  EXPECT_EQ(Card("garden_1").Count, 1);

  // The friend's gift: its link brings the card the server hands out.
  const std::string gift = server.AddTransaction(Friend, "garden_2");
  links->DispatchDynamicLinkReceived(std::string(LinkBase) + "cardshare?card_owner_id=" + Friend +
                                     "&transaction_id=" + gift + "&card_id=garden_2");
  ASSERT_TRUE(FramesUntil([&] { return !windows.shown.empty(); }));
  // The single entry shows that the player's own gift brought up no popup or toast.
  EXPECT_EQ(windows.shown, std::vector<std::string>{"popup garden_2"});
  EXPECT_EQ(Card("garden_2").Count, 1);
  // The server has recorded the player as the receiver, so the card was collected there and not
  // just added on the game's side.
  EXPECT_EQ(server.TransactionOf(gift)->receiver, Player);
}

// Covers both sides of a request: the player asks and collects the friend's answer, then the
// friend asks and the player gives a copy.
TEST_F(CardTradeTest, ARequestIsAnsweredByAFriendAndAFriendsRequestIsAnswered) {
  collections->AskCard(collections->GetCardPtr("garden_3"), [](bool) {});
  ASSERT_TRUE(UntilSheetOpen());
  EXPECT_EQ(sheet.shared[0].text, std::string(LinkBase) + "cardask?card_owner_id=" + Player + "&card_id=garden_3");
  sheet.Answer(true);
  // The card is marked as waiting once the sheet is answered, and the server holds the same
  // request under the player's id.
  EXPECT_TRUE(Card("garden_3").IsWaitingAsk);
  EXPECT_TRUE(server.HasAsk(Player, "garden_3"));

  // The friend sends it; the next check collects it.
  EXPECT_EQ(AsFriend("/app-cards-ask/send/" + std::string(Player) + "/garden_3").body, "1");
  // The card arrives through this check and not by itself. It raises the count from 0 to 1, ends
  // the waiting and shows the popup.
  collections->CheckAskedCards();
  ASSERT_TRUE(FramesUntil([&] { return !collections->IsCheckingAsked(); }));
  EXPECT_EQ(Card("garden_3").Count, 1);
  EXPECT_FALSE(Card("garden_3").IsWaitingAsk);
  EXPECT_EQ(windows.shown, std::vector<std::string>{"popup garden_3"});

  // A friend asks for a card the player has twice: the player gives one from the card's window.
  collections->AddCard("garden_1");
  collections->AddCard("garden_1");
  // The request has to be on the server before its link is opened, just as the friend's own game
  // would register it first.
  EXPECT_EQ(AsFriend("/app-cards-ask/ask/garden_1").status, 200);
  links->DispatchDynamicLinkReceived(std::string(LinkBase) + "cardask?card_owner_id=" + Friend + "&card_id=garden_1");
  // The link opens the card's window with a share action of its own; nothing is given until that
  // action runs.
  ASSERT_TRUE(FramesUntil([&] { return windows.customShares.size() == 1; }));
  EXPECT_EQ(windows.shown.back(), "detail garden_1");
  windows.customShares[0]();
  // The count falls from 2 to 1 when the gift has gone through, so this also waits for the
  // exchange with the server.
  ASSERT_TRUE(FramesUntil([&] { return Card("garden_1").Count == 1; }));
  EXPECT_TRUE(server.IsAskDelivered(Friend, "garden_1"));
  // Seen from the friend's side, the request is now answered with the same "1" that the friend's
  // own sending returned above.
  EXPECT_EQ(AsFriend("/app-cards-ask/check/garden_1").body, "1");
}

}  // namespace
}  // namespace social_test
