// The request primitive against the local cloud server: what it sends, the user wait and its
// shared deadline, the token's hand-over, the 403 rule and every kind of failure.
#include <gtest/gtest.h>

#include <cctype>
#include <random>
#include <string_view>
#include <thread>

#include "foundation/utilities/UriExtensions.h"
#include "tests/social/SocialFixture.h"

namespace social_test {
namespace {

using Corvanta::FirebaseCloudHelper;
using test_support::CloudFault;

class CloudRequestTest : public SocialFixture {};

// Follows a plain request from the sign-in to the answer and checks both ends: what the server
// received and what the callback was given.
TEST_F(CloudRequestTest, ARequestCarriesTheTokenAndAnswersWithTheBody) {
  SignIn();
  server.AddFriend(Player, "friend_1", true);
  const auto answer = SendAndWait({"app", "user_info"});
  ASSERT_TRUE(answer);
  EXPECT_EQ(*answer, (Answer{true, R"({"friends":[{"is_new":true,"uid":"friend_1"}]})"}));
  ASSERT_EQ(server.Log().size(), 1u);
  EXPECT_EQ(server.Log()[0].uid, Player);  // the server took the bearer token
  EXPECT_EQ(server.Log()[0].target, "/app/user_info");
  // Needed for the search below: an empty token would be found at position 0 of each line.
  EXPECT_FALSE(cloud->UserToken().empty());
  // The token and the header never reach a log line.
  for (const auto& line : log.Lines()) {
    EXPECT_EQ(line.text.find(cloud->UserToken()), std::string::npos) << line.text;
    EXPECT_EQ(line.text.find("Bearer"), std::string::npos) << line.text;
  }
}

// An empty list of parts is dropped silently, with or without a callback. That differs from a list
// holding an empty part, which is answered with a failure in the next test.
TEST_F(CloudRequestTest, NoPartsSendNothingAndNeverCallBack) {
  SignIn();
  const auto slot = Send({});
  cloud->SendRequest({});
  // Forty seconds in steps of five, longer than the 30 second limit on requests, so a late timeout
  // would show up as an answer.
  Run(40.0, 5.0);
  EXPECT_FALSE(slot->has_value());
  EXPECT_TRUE(server.Log().empty());
  EXPECT_EQ(cloud->RunningCount(), 0u);
}

TEST_F(CloudRequestTest, PartsThatCouldLeaveTheirSegmentAreRefusedUnsent) {
  SignIn();
  // Empty parts, dot segments, a list of 17 parts and a part of 1025 bytes. Each is answered with
  // a failure and an empty message, and none reaches the server.
  const std::vector<std::vector<std::string>> refused = {
      {""}, {"app", ""}, {"."}, {"app", ".."}, std::vector<std::string>(17, "a"), {std::string(1025, 'x')}};
  for (const auto& parts : refused) {
    const auto answer = SendAndWait(parts);
    ASSERT_TRUE(answer);
    EXPECT_EQ(*answer, (Answer{false, ""}));
  }
  EXPECT_TRUE(server.Log().empty());
  // Text that only looks like a dot segment or a separator stays one segment.
  const auto answer = SendAndWait({"app-cards", "check", "../a/b?c#d"});
  ASSERT_TRUE(answer);
  ASSERT_EQ(server.Log().size(), 1u);
  EXPECT_EQ(server.Log()[0].segments, (std::vector<std::string>{"app-cards", "check", "../a/b?c#d"}));
  // The failure comes with the server's own message, which shows that this request was sent,
  // unlike the refused ones.
  EXPECT_EQ(*answer, (Answer{false, "not_exist"}));
}

// Builds addresses from awkward pieces and checks that each part stays exactly one path segment,
// first with the address splitter and then against the server's own reading.
TEST_F(CloudRequestTest, NoPartValueChangesTheNumberOfPathSegments) {
  // A fixed seed gives the same parts on each run, so a failure can be repeated.
  std::mt19937 random(20240611);
  // Separators, ready-made escapes such as "%2F", dots, a backslash, a control character, valid
  // UTF-8 and a byte that is not valid UTF-8 on its own. A "%2F" in the text must come back as
  // those three characters and not as a slash.
  const std::vector<std::string> pieces = {"/",    "%",    "%2F", "%2e%2E", "?",  "#", "&",  "=",
                                           " ",    "+",    ".",   "..",     "\\", "a", "Z9", "\xC3\xA9",
                                           "\xFF", "\x01", ";",   "@",      ":",  "~", "-_"};
  const auto makePart = [&] {
    std::string part;
    const int n = 1 + static_cast<int>(random() % 6);
    for (int i = 0; i < n; ++i) part += pieces[random() % pieces.size()];
    // Parts that are exactly "." or ".." would be refused unsent, so they get an "x"; longer runs
    // of dots are kept as they are.
    return part == "." || part == ".." ? part + "x" : part;
  };
  for (int round = 0; round < 2000; ++round) {
    std::vector<std::string> parts(1 + random() % 5);
    for (auto& p : parts) p = makePart();
    const std::string address = FirebaseCloudHelper::BuildAddress("https://cloud.zendalo.example", parts);
    const UriParts split = UriExtensions::Split(address);
    ASSERT_EQ(split.Host, "cloud.zendalo.example") << address;
    ASSERT_TRUE(split.Query.empty() && split.Fragment.empty()) << address;
    ASSERT_EQ(UriExtensions::GetParsedPath(address).size(), parts.size()) << address;
    // After escaping, the path may hold just letters, digits and a few marks, where '%' starts an
    // escape and '/' separates the parts.
    for (char c : split.Path) {
      const bool plain = std::isalnum(static_cast<unsigned char>(c)) ||
                         std::string_view("-_.~%/").find(c) != std::string_view::npos;
      ASSERT_TRUE(plain) << address;
    }
  }
  // And as the server reads them.
  SignIn();
  for (int round = 0; round < 12; ++round) {
    std::vector<std::string> parts = {"app-cards", "get", makePart(), makePart()};
    server.ClearLog();
    // Any answer will do, success or failure; what counts is the segments the server logged.
    ASSERT_TRUE(SendAndWait(parts));
    ASSERT_EQ(server.Log().size(), 1u);
    EXPECT_EQ(server.Log()[0].segments, parts);
  }
}

// Runs one request against each kind of server answer and compares the callback, the number of
// requests that arrived, the error lines and the token calls.
TEST_F(CloudRequestTest, AnswersOfTheServerBecomeTheCallback) {
  struct Case {
    const char* name;
    CloudFault fault;
    Answer answer;
    // Requests that reached the server: 2 where one was resent, 0 where the connection was
    // refused.
    size_t requests;
  };
  const Case cases[] = {
      {"403 Unauthorized once: resent with a new token",
       CloudFault::Unauthorized403Once,
       {true, R"({"friends":[]})"},
       2},
      {"403 Unauthorized again on the resend", CloudFault::Unauthorized403Always, {false, "Unauthorized"}, 2},
      {"403 with another body: no resend", CloudFault::Forbidden403Other, {false, "Forbidden"}, 1},
      {"500", CloudFault::Status500, {false, "Internal Server Error"}, 1},
      {"empty body", CloudFault::EmptyBody, {true, ""}, 1},
      {"bad JSON is still a body", CloudFault::BadJson, {true, "{\"friends\": [tru"}, 1},
      {"refused", CloudFault::Refused, {false, ""}, 0},
  };
  SignIn();
  // Without this first request the first case would also fetch the token, and its count of token
  // calls would be 2 instead of 1.
  ASSERT_TRUE(SendAndWait({"app", "user_info"})->result);  // the token is cached from here on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.SetFault(c.fault);
    server.ClearLog();
    log.Clear();
    const int tokensBefore = auth.TokenCalls();
    const auto answer = SendAndWait({"app", "user_info"});
    ASSERT_TRUE(answer);
    EXPECT_EQ(*answer, c.answer);
    EXPECT_EQ(server.Log().size(), c.requests);
    EXPECT_FALSE(cloud->UserToken().empty());
    // One error line for a request that fails in the end and none for one that succeeds. So the
    // first 403 leaves no line when the resend works, and a 403 on both sends still gives a single
    // line.
    EXPECT_EQ(log.Count("[FirebaseCloudHelper] SendWebRequest error: "), c.answer.result ? 0u : 1u);
    // Only the resend after "Unauthorized" asks for the token again.
    const bool resent =
        c.fault == CloudFault::Unauthorized403Once || c.fault == CloudFault::Unauthorized403Always;
    EXPECT_EQ(auth.TokenCalls() - tokensBefore, resent ? 1 : 0);
    // Cleared after each case, so no fault carries over into the next one.
    server.SetFault(CloudFault::None);
  }
}

TEST_F(CloudRequestTest, AStalledAnswerEndsAsANetworkErrorAfter30Seconds) {
  SignIn();
  server.SetFault(CloudFault::Stall);
  const auto slot = Send({"app", "user_info"});
  // The time is measured from when the server holds the request; 29 seconds are still inside the
  // limit, and 1.5 more pass it.
  ASSERT_TRUE(FramesUntil([&] { return server.HeldCount() == 1; }));
  Run(29.0);
  EXPECT_FALSE(slot->has_value());
  Run(1.5);
  ASSERT_TRUE(slot->has_value());
  EXPECT_EQ(**slot, (Answer{false, ""}));
  EXPECT_TRUE(log.Contains("[FirebaseCloudHelper] SendWebRequest error: Request timeout; message: "));
  // The transfer was aborted, so nothing stays in flight and no second answer comes.
  for (int i = 0; i < 500 && http->ActiveCount() > 0; ++i)
    http->WaitForCompletion(http->CompletionCount(), 0.01);
  EXPECT_EQ(http->ActiveCount(), 0u);
  server.SetFault(CloudFault::None);
  // Time for a second answer to show itself, had the request stayed alive.
  Run(2.0);
  EXPECT_EQ(cloud->RunningCount(), 0u);
}

// Requests without a user wait for one until a deadline that the first of them sets. Sent at 5 s,
// it sets 35 s; the second, sent at 20 s, waits just 15 s. At 34.5 s both are still open and at
// 35.5 s both have failed.
TEST_F(CloudRequestTest, WithoutAUserTheFirstRequestFailsAfter30SecondsAndLaterOnesAtOnce) {
  auth.SetCurrentUser(std::nullopt);
  // Far more failures than the test can use up, so no retry signs in.
  auth.FailNextSignIns(1000);
  users->Initialize();
  Run(5.0);
  const auto first = Send({"app", "user_info"});  // sets the deadline at 35 s
  Run(15.0);
  const auto second = Send({"app", "user_info"});  // shares it
  Run(14.5);
  EXPECT_FALSE(first->has_value());
  EXPECT_FALSE(second->has_value());
  // Waiting asks for no frames: the game sleeps until the sign-in retry or the deadline.
  EXPECT_FALSE(runtime->Loop().IsNextFrameRequested());
  Run(1.0);
  ASSERT_TRUE(first->has_value() && second->has_value());
  EXPECT_EQ(**first, (Answer{false, ""}));
  EXPECT_EQ(**second, (Answer{false, ""}));
  EXPECT_EQ(log.Count("[FirebaseCloudHelper] user = null"), 2u);
  const auto late = Send({"app", "user_info"});
  Frame();
  ASSERT_TRUE(late->has_value());  // past the deadline: at once
  EXPECT_TRUE(server.Log().empty());
  EXPECT_EQ(auth.SignInCalls(), 4);  // at 0, 10, 20 and 30 s
  // The retries are silent: the only complaints are the two requests'.
  size_t complaints = 0;
  // Each comparison adds 1 or 0, so this counts the lines at warning level or above.
  for (const auto& line : log.Lines()) complaints += line.level >= DDebug::LogLevel::Warning;
  EXPECT_EQ(complaints, 3u);  // two at the deadline, one for the late request
}

// The request is sent at 2 s and would last until 32 s. The first sign-in fails at 0 s and the
// retry comes at 10 s, so at 9 s nothing has happened and soon afterwards the request goes out.
TEST_F(CloudRequestTest, ARequestInsideTheDeadlineGoesOutOnceTheSignInWorks) {
  auth.SetCurrentUser(std::nullopt);
  auth.SetSignInUser(sdk::AuthUser{Player});
  auth.FailNextSignIns(1);  // the first sign-in fails, the retry 10 s later works
  users->Initialize();
  Run(2.0);
  const auto slot = Send({"app", "user_info"});
  Run(7.0);
  EXPECT_FALSE(slot->has_value());
  EXPECT_FALSE(users->IsInited());
  ASSERT_TRUE(FramesUntil([&] { return slot->has_value(); }, 200, 0.1));
  EXPECT_TRUE((*slot)->result);
  EXPECT_TRUE(users->IsInited());
  EXPECT_EQ(users->FirebaseUserId(), Player);
  EXPECT_EQ(auth.SignInCalls(), 2);
  // The answer can't have come before the retry at 10 s.
  EXPECT_GE(Now(), 10.0);
}

// Token calls are answered by hand here, to show when the helper takes the token over and what
// happens when a new one can't be had.
TEST_F(CloudRequestTest, TheTokenIsCachedOnTheMainThreadOnly) {
  SignIn();
  auth.SetAutoAnswer(false);
  const auto slot = Send({"app", "user_info"});
  Frame();
  ASSERT_EQ(auth.WaitingCalls(), 1u);
  // The service answers on a thread of its own; the token is taken at the next drain.
  std::thread([&] { auth.AnswerTokens(); }).join();
  EXPECT_TRUE(cloud->UserToken().empty());
  ASSERT_TRUE(FramesUntil([&] { return slot->has_value(); }));
  EXPECT_TRUE((*slot)->result);
  EXPECT_FALSE(cloud->UserToken().empty());
  // The server refuses the cached token; the resend's token request fails: "token = null", and
  // nothing more is sent.
  server.SetFault(CloudFault::Unauthorized403Always);
  server.ClearLog();
  // The next token request gets an empty token, while the helper still holds the one from the
  // first half of the test.
  auth.SetToken("");
  const auto failed = Send({"app", "user_info"});
  ASSERT_TRUE(FramesUntil([&] {
    // Answered inside the loop, because the second token request is made only after the server has
    // refused the cached token.
    auth.AnswerTokens();
    return failed->has_value();
  }));
  EXPECT_EQ(**failed, (Answer{false, ""}));
  EXPECT_TRUE(log.Contains("[FirebaseCloudHelper] token = null"));
  // The one request is the first send with the cached token; the resend never left.
  EXPECT_EQ(server.Log().size(), 1u);
}

// Destroys the helper while its request is in flight. The transfer has to end, and the callback
// must stay silent, since its owner may be gone too.
TEST_F(CloudRequestTest, AHelperThatGoesCallsNobodyAndLeavesNoTransfer) {
  SignIn();
  server.SetFault(CloudFault::Stall);
  const auto slot = Send({"app", "user_info"});
  // Makes sure the request has reached the server, so that the helper goes in the middle of a
  // transfer and not before it.
  ASSERT_TRUE(FramesUntil([&] { return server.HeldCount() == 1; }));
  cloud.reset();
  for (int i = 0; i < 500 && http->ActiveCount() > 0; ++i)
    http->WaitForCompletion(http->CompletionCount(), 0.01);
  EXPECT_EQ(http->ActiveCount(), 0u);  // aborted while the server still held it
  server.SetFault(CloudFault::None);
  Run(1.0);
  // The server was released and a second has passed, so a late answer would have arrived by now.
  EXPECT_FALSE(slot->has_value());
}

// A plain http address to this host is refused both when set directly and from the command line,
// which leaves the endpoint empty. A helper with such settings still answers its callback, with a
// failure.
TEST_F(CloudRequestTest, AnUnsafeEndpointSendsNothing) {
  Corvanta::CloudSettings unsafe;
  EXPECT_FALSE(unsafe.SetEndpoint("http://cloud.zendalo.example"));
  const char* argv[] = {"zendalo", "--cloud-url=http://cloud.zendalo.example"};
  unsafe.ApplyCommandLine(2, argv);
  EXPECT_EQ(unsafe.Endpoint(), "");
  SignIn();
  // A helper of its own, because the fixture's one has a working endpoint; the signed-in user
  // rules out a missing user as the cause of the failure.
  FirebaseCloudHelper helper(runtime->Loop(), *users, auth, unsafe, http.get());
  std::optional<Answer> answer;
  helper.SendRequest({"app", "user_info"}, [&](bool r, const std::string& m) { answer = Answer{r, m}; });
  // One frame is enough, as the failure waits for no network.
  Frame();
  ASSERT_TRUE(answer);
  EXPECT_EQ(*answer, (Answer{false, ""}));
  EXPECT_TRUE(server.Log().empty());
}

TEST_F(CloudRequestTest, ExtraHeadersFollowTheTokenAndCannotReplaceIt) {
  SignIn();
  std::optional<Answer> refused;
  // Three refusals: the token's header in lower case, since header names ignore case; a value with
  // a line break, which would begin a second header; and a name with a space, which HTTP doesn't
  // allow.
  for (const auto& headers :
       std::vector<FirebaseCloudHelper::Headers>{{{"authorization", "Bearer x"}},
                                                 {{"X-Note", "a\r\nAuthorization: Bearer x"}},
                                                 {{"Bad Name", "v"}}}) {
    // Cleared for each case, so that an answer left from the previous one can't pass for a new
    // one.
    refused.reset();
    cloud->SendRequest({"app", "user_info"}, headers, [&](bool r, const std::string& m) {
      refused = Answer{r, m};
    });
    Frame();
    ASSERT_TRUE(refused);
    EXPECT_EQ(*refused, (Answer{false, ""}));
  }
  EXPECT_TRUE(server.Log().empty());
  std::optional<Answer> sent;
  // An ordinary extra header goes through, so the refusals above come from the headers' content
  // and not from their being there.
  cloud->SendRequest({"app", "user_info"}, {{"X-Note", "hello"}}, [&](bool r, const std::string& m) {
    sent = Answer{r, m};
  });
  ASSERT_TRUE(FramesUntil([&] { return sent.has_value(); }));
  EXPECT_TRUE(sent->result);
}

}  // namespace
}  // namespace social_test
