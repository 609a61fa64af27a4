// Link generation and the dispatch of incoming links: the order and encoding of what is made,
// the whitelist of what is taken, the waiting links, and the hand-over to the main thread.
#include <gtest/gtest.h>

#include <thread>

#include "sdk/links/DesktopDynamicLinksService.h"
#include "tests/social/SocialFixture.h"

namespace social_test {
namespace {

using Corvanta::ALinkListener;
using Corvanta::FirebaseLinkManger;

// Notes every link it is handed, together with the thread that delivered it. The tests register
// such listeners for "invite" and "cardshare" and then either generate links and inspect what the
// link service was asked, or dispatch links and see who got them. Answers and links from other
// threads show up only after a frame on the main thread, so most checks follow a Frame call.
class RecordingListener final : public ALinkListener {
 public:
  explicit RecordingListener(std::string filter) : _filter(std::move(filter)) {}
  std::string PathFilter() const override { return _filter; }
  void OnLinkReceived(const std::string& uri) override {
    received.push_back(uri);
    threads.push_back(std::this_thread::get_id());
  }
  std::vector<std::string> received;
  std::vector<std::thread::id> threads;

 private:
  std::string _filter;
};

class LinksTest : public SocialFixture {
 protected:
  void SetUp() override {
    SocialFixture::SetUp();
    // Reads the member at each call, so a test can flip ready while a link is waiting.
    ALinkListener::SetReadiness([this] { return ready; });
    links->Initialize();
    // Passed by reference and owned by the fixture; a listener has to be removed or outlive the
    // dispatching.
    links->AddDeeplinkListener(invite);
    links->AddDeeplinkListener(cardshare);
  }
  // A link callback's answer lands in the returned slot.
  static FirebaseLinkManger::LinkCallback Into(
      std::shared_ptr<std::optional<std::optional<std::string>>> slot) {
    // The callback shares ownership of the slot, so it may still run after the caller has let go
    // of its own pointer, as with Into(Slot()).
    return [slot](const std::optional<std::string>& link) { *slot = link; };
  }
  // The outer optional says the callback ran, the inner one whether it brought a link.
  static auto Slot() { return std::make_shared<std::optional<std::optional<std::string>>>(); }

  bool ready = true;
  RecordingListener invite{"invite"};
  RecordingListener cardshare{"cardshare"};
};

TEST_F(LinksTest, AnInviteLinkWaitsForTheSignInAndCarriesTheSendersId) {
  auth.SetCurrentUser(std::nullopt);
  // Sign-ins stay pending until AnswerSignIns is called, which makes the wait observable.
  auth.SetAutoAnswer(false);
  users->Initialize();
  const auto slot = Slot();
  links->GenerateLink("invite", "invitedby", Into(slot));
  // Half a minute without a sign-in neither sends the link without an id nor gives up on it.
  Run(30.0, 1.0);
  EXPECT_FALSE(slot->has_value());
  EXPECT_TRUE(linkService.Requests().empty());
  // Neither the sign-in nor the link waiting for it asks for frames meanwhile.
  EXPECT_FALSE(runtime->Loop().IsNextFrameRequested());
  auth.SetSignInUser(sdk::AuthUser{"inviter-7"});
  ASSERT_EQ(auth.AnswerSignIns(), 1);
  Frame();
  ASSERT_EQ(linkService.Requests().size(), 1u);
  const sdk::DynamicLinkComponents request = linkService.Requests()[0];
  EXPECT_EQ(request.longLink, "https://links.zendalo.example/invite?invitedby=inviter-7");
  EXPECT_EQ(request.domain, "https://links.zendalo.example");
  EXPECT_EQ(request.iosBundleId, "com.corvanta.zendalo");
  EXPECT_EQ(request.androidPackageName, "com.corvanta.zendalo");
  EXPECT_TRUE(request.unguessablePath);
  // No texts were given, so the request carries no tags.
  EXPECT_FALSE(request.socialMetaTags);
  // The service answers on its thread; the callback runs at the next drain on the main thread.
  std::thread([&] {
    sdk::ShortLinkResult result;
    result.isCompleted = true;
    result.url = "https://links.zendalo.example/AbCdEf";
    result.warnings = {"w1", "w2"};
    linkService.Answer(result);
  }).join();
  // The answering thread has already been joined, so an empty slot shows that the callback waits
  // for the frame and doesn't run on the service's thread.
  EXPECT_FALSE(slot->has_value());
  Frame();
  ASSERT_TRUE(slot->has_value());
  EXPECT_EQ(**slot, std::optional<std::string>("https://links.zendalo.example/AbCdEf"));
  EXPECT_TRUE(log.Contains("FirebaseLinkManger.GenerateLink warnings: w1, w2"));
}

TEST_F(LinksTest, GeneratedLinksKeepTheirOrderAndEncodeEveryValue) {
  SignIn();
  struct Case {
    const char* name;
    std::function<void(FirebaseLinkManger::LinkCallback)> generate;
    std::string longLink;
  };
  // Parameters keep the order given, with the player's id first. With an empty id name the id is
  // left out and the first extra takes the "?". In "a&b=c d/e?#%" each reserved character is
  // escaped, the space as %20 and not as a plus.
  const Case cases[] = {
      {"gift: owner, transaction, card",
       [&](auto cb) {
         links->GenerateLink("cardshare", "card_owner_id", {{"transaction_id", "t1"}, {"card_id", "c1"}}, cb);
       },
       "https://links.zendalo.example/cardshare?card_owner_id=player_1&transaction_id=t1&card_id=c1"},
      {"extras without a uid start with ?",
       [&](auto cb) {
         links->GenerateLink("mgchest", "", {{"game_id", "42"}}, cb);
       },
       "https://links.zendalo.example/mgchest?game_id=42"},
      {"values are encoded",
       [&](auto cb) {
         links->GenerateLink("cardask", "card_owner_id", {{"card_id", "a&b=c d/e?#%"}}, cb);
       },
       "https://links.zendalo.example/cardask?card_owner_id=player_1&card_id=a%26b%3Dc%20d%2Fe%3F%23%25"},
      {"no query at all", [&](auto cb) { links->GenerateLink("invite", cb); },
       "https://links.zendalo.example/invite"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Requests pile up across the rows, so each row checks that exactly one was added and reads
    // the last.
    const size_t before = linkService.Requests().size();
    c.generate(Into(Slot()));
    Frame();
    ASSERT_EQ(linkService.Requests().size(), before + 1);
    EXPECT_EQ(linkService.Requests().back().longLink, c.longLink);
  }
  // The long form asks the service nothing.
  const auto slot = Slot();
  // With false the long link itself is the answer.
  links->GenerateLink("invite", false, Into(slot));
  Frame();
  ASSERT_TRUE(slot->has_value());
  EXPECT_EQ(**slot, std::optional<std::string>("https://links.zendalo.example/invite"));
  // Still the four requests of the rows above.
  EXPECT_EQ(linkService.Requests().size(), 4u);
}

TEST_F(LinksTest, MetaTagsOnlyForTheTextsGiven) {
  SignIn();
  links->GenerateLink("invite", "invitedby", {}, "Come play", "", "https://cards.zendalo.example/i.png",
                      Into(Slot()));
  links->GenerateLink("invite", "invitedby", {}, "", "", "", Into(Slot()));
  Frame();
  ASSERT_EQ(linkService.Requests().size(), 2u);
  const auto tags = linkService.Requests()[0].socialMetaTags;
  ASSERT_TRUE(tags);
  // An empty text becomes an absent tag and not an empty one; with all three empty there is no tag
  // object at all.
  EXPECT_EQ(*tags, (sdk::SocialMetaTags{"Come play", std::nullopt, "https://cards.zendalo.example/i.png"}));
  EXPECT_FALSE(linkService.Requests()[1].socialMetaTags);
}

TEST_F(LinksTest, AFailedOrCancelledShortLinkIsNone) {
  SignIn();
  // Pointers to the two flags, so one body covers both ways to fail.
  for (auto flag : {&sdk::ShortLinkResult::isFaulted, &sdk::ShortLinkResult::isCanceled}) {
    const auto slot = Slot();
    links->GenerateLink("invite", "invitedby", Into(slot));
    Frame();
    sdk::ShortLinkResult result;
    // A url is filled in on purpose of the check: the flag must win over it, and the callback
    // still runs, with no link.
    result.url = "https://links.zendalo.example/x";
    result.*flag = true;
    ASSERT_TRUE(linkService.Answer(result));
    Frame();
    ASSERT_TRUE(slot->has_value());
    EXPECT_FALSE(**slot);
  }
}

TEST_F(LinksTest, OnlyOurLinksReachTheirListener) {
  struct Case {
    std::string link;
    RecordingListener* taker;  // null: nobody
  };
  const std::string d = "links.zendalo.example";
  // Host case, further path parts and a fragment don't matter. Another scheme, a user name, a
  // port, a longer host, a repeated key, a key without "=", a raw space or an encoded slash in the
  // path each stop a link. In the last row the y's alone fill MaxLinkLength, so the whole link
  // exceeds it.
  const Case cases[] = {
      {"https://" + d + "/invite?invitedby=u1", &invite},
      {"https://" + d + "/cardshare?card_owner_id=u&transaction_id=t&card_id=c", &cardshare},
      {"https://LINKS.Zendalo.example/invite?invitedby=u2", &invite},
      {"https://" + d + "/invite", &invite},
      {"https://" + d + "/invite/extra?x=1", &invite},
      {"https://" + d + "/invite?invitedby=u3#f", &invite},
      {"http://" + d + "/invite?invitedby=u4", nullptr},
      {"https://other.example/invite?invitedby=u5", nullptr},
      {"https://" + d + ".evil.example/invite?invitedby=u6", nullptr},
      {"https://user@" + d + "/invite?invitedby=u7", nullptr},
      {"https://" + d + ":8443/invite?invitedby=u8", nullptr},
      {"https://" + d + "/invite?invitedby=u9&invitedby=u10", nullptr},
      {"https://" + d + "/invite?invitedby", nullptr},
      {"https://" + d + "/invite?invitedby=a b", nullptr},
      {"https://" + d + "/invite%2Fx?invitedby=u11", nullptr},
      {"https://" + d + "/unknown?invitedby=u12", nullptr},
      {"https://" + d + "/", nullptr},
      {"https://" + d, nullptr},
      {"/invite?invitedby=u13", nullptr},
      {"https://" + d + "/invite?x=" + std::string(FirebaseLinkManger::MaxLinkLength, 'y'), nullptr},
  };
  for (const Case& c : cases) {
    // The listeners collect across all rows, so only the increase counts. No two rows share a
    // link, which keeps the check for repeats out of the result.
    const size_t invites = invite.received.size();
    const size_t gifts = cardshare.received.size();
    links->DispatchDynamicLinkReceived(c.link);
    EXPECT_EQ(invite.received.size() - invites, c.taker == &invite ? 1u : 0u) << c.link;
    EXPECT_EQ(cardshare.received.size() - gifts, c.taker == &cardshare ? 1u : 0u) << c.link;
  }
}

TEST_F(LinksTest, TheLinkThatRepeatsThePreviousOneIsIgnored) {
  const std::string a = "https://links.zendalo.example/invite?invitedby=a";
  const std::string b = "https://links.zendalo.example/invite?invitedby=b";
  const std::string none = "https://links.zendalo.example/nothing";
  // The second a repeats the first and is dropped. The last a is taken only because the link
  // nobody handles still counts as the previous one.
  for (const std::string& link : {a, a, b, a, none, none, a}) links->DispatchDynamicLinkReceived(link);
  EXPECT_EQ(invite.received, (std::vector<std::string>{a, b, a, a}));
}

TEST_F(LinksTest, ALinkWaitsForItsListenerAndASecondOneIsDropped) {
  ready = false;
  const std::string first = "https://links.zendalo.example/invite?invitedby=first";
  const std::string second = "https://links.zendalo.example/invite?invitedby=second";
  links->DispatchDynamicLinkReceived(first);
  links->DispatchDynamicLinkReceived(second);
  // One link may wait per listener, and the earlier one keeps the place.
  EXPECT_EQ(links->WaitingCount(), 1u);
  Run(6.0);
  EXPECT_TRUE(invite.received.empty());
  // Ready between two checks: the link comes with the next one, at most 5 s later.
  ready = true;
  const double readyAt = Now();
  // Up to 200 frames of 0.1 s, which is 20 s and far more than one check interval.
  ASSERT_TRUE(FramesUntil([&] { return !invite.received.empty(); }, 200, 0.1));
  // The 0.2 s on top allows for two frames of 0.1 s.
  EXPECT_LE(Now() - readyAt, FirebaseLinkManger::WaitingCheckSeconds + 0.2);
  EXPECT_EQ(invite.received, std::vector<std::string>{first});
  EXPECT_EQ(links->WaitingCount(), 0u);
  // Long enough for two more checks, neither of which may deliver the link again.
  Run(11.0);
  EXPECT_EQ(invite.received.size(), 1u);
}

TEST_F(LinksTest, AListenerThatLeavesTakesItsWaitingLinkAlong) {
  ready = false;
  links->DispatchDynamicLinkReceived(
      "https://links.zendalo.example/cardshare?card_owner_id=u&transaction_id=t&card_id=c");
  EXPECT_EQ(links->WaitingCount(), 1u);
  // The waiting link goes with its listener; kept, it would have nobody to be delivered to once
  // ready turns true.
  links->RemoveDeeplinkListener(cardshare);
  EXPECT_EQ(links->WaitingCount(), 0u);
  ready = true;
  Run(6.0);
  EXPECT_TRUE(cardshare.received.empty());
  // A second listener for a taken filter is ignored; the first keeps it.
  RecordingListener other{"invite"};
  // Adding it doesn't replace the registered listener, so the next link still goes to the first.
  links->AddDeeplinkListener(other);
  links->DispatchDynamicLinkReceived("https://links.zendalo.example/invite?invitedby=z");
  EXPECT_EQ(invite.received.size(), 1u);
  EXPECT_TRUE(other.received.empty());
}

TEST_F(LinksTest, ALinkRaisedOnAWorkerIsDeliveredOnTheMainThread) {
  sdk::DesktopDynamicLinksService desktop;
  // A second manager on the desktop service, since the fixture's own one listens to the fake.
  FirebaseLinkManger manager(runtime->Loop(), *users, desktop, settings);
  manager.Initialize();
  RecordingListener listener{"cardask"};
  manager.AddDeeplinkListener(listener);
  std::vector<std::thread> senders;
  // Four threads with 25 links each give 100. Every link is different, so no interleaving can make
  // one look like a repeat.
  for (int i = 0; i < 4; ++i) {
    senders.emplace_back([&desktop, i] {
      for (int k = 0; k < 25; ++k)
        desktop.Open("https://links.zendalo.example/cardask?card_owner_id=u" + std::to_string(i) +
                     "&card_id=c" + std::to_string(k));
    });
  }
  for (auto& t : senders) t.join();
  // Waits until the service has passed everything on, so the empty list below isn't just a matter
  // of timing.
  ASSERT_TRUE(desktop.WaitIdle(5.0));
  EXPECT_TRUE(listener.received.empty());  // nothing before the main thread drains
  // One frame has to drain the whole queue, not one link per frame.
  Frame();
  EXPECT_EQ(listener.received.size(), 100u);
  for (auto id : listener.threads) EXPECT_EQ(id, std::this_thread::get_id());
}

}  // namespace
}  // namespace social_test
