/*
 * Drives DesktopAuthService against a local cloud server through anonymous sign-in, tokens, the
 * kept user file and failures. The service answers through callbacks, which the helpers SignIn and
 * Token turn into blocking calls. A user passes from one service object to the next only through
 * the file in the test's own folder, so building a second service stands for the next run. The
 * server's log shows whether an answer came from the cache or from the host.
 */
#include "sdk/auth/DesktopAuthService.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <random>
#include <string>

#include "engine/files/FileIO.h"
#include "engine/http/HttpClient.h"
#include "tests/support/cloud/LocalCloudServer.h"
#include "tests/support/http/LocalHttpServer.h"

namespace {

namespace fs = std::filesystem;
using sdk::DesktopAuthService;
using sdk::DesktopAuthSettings;
using test_support::AuthFault;
using test_support::LocalCloudServer;

// The process id and a random number keep test processes running side by side out of each other's
// folders.
struct TempFolder {
  fs::path path;
  TempFolder() {
    const char* base = std::getenv("ZENDALO_TEST_DATA_DIR");
    path = fs::path(base ? base : fs::temp_directory_path().string()) /
           ("auth-" + std::to_string(::getpid()) + "-" + std::to_string(std::random_device{}()));
    fs::create_directories(path);
  }
  ~TempFolder() {
    // The error code form does not throw when the removal fails; an exception leaving a destructor
    // would end the test program.
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

class DesktopAuthTest : public ::testing::Test {
 protected:
  void SetUp() override { server.Start(); }

  DesktopAuthSettings Settings() const {
    DesktopAuthSettings s;
    s.endpoint = server.Url();
    s.userFilePath = (folder.path / DesktopAuthSettings::UserFileName).string();
    return s;
  }
  // The callback captures a local promise by reference, which holds because get() does not return
  // before the callback has set it. Nothing is polled here, so the service has to answer on its
  // own, and only once: a second set_value would throw.
  static sdk::AuthResult SignIn(DesktopAuthService& auth) {
    std::promise<sdk::AuthResult> done;
    auth.SignInAnonymously([&](sdk::AuthResult r) { done.set_value(std::move(r)); });
    return done.get_future().get();
  }
  static sdk::TokenResult Token(DesktopAuthService& auth, bool force = false) {
    std::promise<sdk::TokenResult> done;
    auth.GetIdToken(force, [&](sdk::TokenResult r) { done.set_value(std::move(r)); });
    return done.get_future().get();
  }
  // A cloud function called with the token: 200 when the server takes it.
  long CallWith(const std::string& token) const {
    engine::HttpRequest request;
    request.url = server.Url() + "/app/user_info";
    request.headers.emplace_back("Authorization", "Bearer " + token);
    return engine::HttpClient::Get(request).status;
  }
  // Counts logged requests whose path is exactly auth/<which>.
  size_t AuthRequests(const std::string& which) const {
    size_t n = 0;
    for (const auto& e : server.Log())
      n += e.segments.size() == 2 && e.segments[0] == "auth" && e.segments[1] == which;
    return n;
  }

  TempFolder folder;
  LocalCloudServer server;
};

TEST_F(DesktopAuthTest, SignInKeepsTheUserInAPrivateFileAndItsTokenOpensTheCloud) {
  std::string uid;
  {
    DesktopAuthService auth(Settings());
    EXPECT_FALSE(auth.CurrentUser());
    const sdk::AuthResult result = SignIn(auth);
    ASSERT_TRUE(result.ok) << result.error;
    uid = result.user->UserId;
    EXPECT_EQ(auth.CurrentUser(), result.user);
    const fs::path file = folder.path / DesktopAuthSettings::UserFileName;
    // The mask drops special bits such as set-user-id, leaving the plain permissions: read and
    // write for the owner, nothing for others.
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    const sdk::TokenResult token = Token(auth);
    ASSERT_TRUE(token.ok) << token.error;
    EXPECT_EQ(CallWith(token.token), 200);
    // A status of 200 shows only that the token was accepted; the logged uid shows it was accepted
    // as this user's.
    EXPECT_EQ(server.Log().back().uid, uid);
  }
  // The next run finds the same user without signing in, and gets a token for it.
  DesktopAuthService again(Settings());
  ASSERT_TRUE(again.CurrentUser());
  EXPECT_EQ(again.CurrentUser()->UserId, uid);
  ASSERT_TRUE(Token(again).ok);
  // Two services ran, but only the first signed in; the second lived off the file.
  EXPECT_EQ(AuthRequests("anonymous"), 1u);
}

TEST_F(DesktopAuthTest, TokensAreCachedUntilARefreshIsForced) {
  DesktopAuthService auth(Settings());
  ASSERT_TRUE(SignIn(auth).ok);
  const sdk::TokenResult first = Token(auth);
  const sdk::TokenResult second = Token(auth);
  ASSERT_TRUE(first.ok && second.ok);
  EXPECT_EQ(first.token, second.token);
  // Signing in makes no token request of its own, so the single one belongs to the first call and
  // the second was answered from the cache.
  EXPECT_EQ(AuthRequests("token"), 1u);
  const sdk::TokenResult forced = Token(auth, true);
  ASSERT_TRUE(forced.ok);
  EXPECT_NE(forced.token, first.token);
  EXPECT_EQ(AuthRequests("token"), 2u);
  // A token about to run out is fetched anew.
  server.SetTokenLifetime(30);  // under the 60 s margin
  const sdk::TokenResult shortLived = Token(auth, true);
  ASSERT_TRUE(shortLived.ok);
  EXPECT_NE(Token(auth).token, shortLived.token);
  // The count runs: first token 1, forced 2, short-lived 3, and 4 because 30 seconds of life lie
  // under the margin, so the last call may not reuse it.
  EXPECT_EQ(AuthRequests("token"), 4u);
}

TEST_F(DesktopAuthTest, AUserTheHostForgotIsDroppedSoTheNextRunSignsInAnew) {
  DesktopAuthService auth(Settings());
  ASSERT_TRUE(SignIn(auth).ok);
  // A fresh host on the same port knows nobody.
  server.Stop();
  // Taking over the old port keeps the endpoint in the existing service valid, so only the host's
  // memory changes. No token has been fetched yet, so the next call has to ask the host.
  LocalCloudServer fresh(server.Port());
  fresh.Start();
  const sdk::TokenResult token = Token(auth);
  EXPECT_FALSE(token.ok);
  EXPECT_EQ(token.error, "unknown user");
  // The refusal has to clear both the user in memory and the file; a file left behind would bring
  // the unknown user back in the next run.
  EXPECT_FALSE(auth.CurrentUser());
  EXPECT_FALSE(fs::exists(folder.path / DesktopAuthSettings::UserFileName));
}

TEST_F(DesktopAuthTest, FailuresLeaveNoUserBehind) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    // Null and empty differ: null keeps the local server, while "" is the case of having no
    // endpoint.
    const char* endpoint;  // null: the local host
    size_t requests;       // reaching the host
  };
  const Case cases[] = {
      {"server error", [&] { server.SetAuthFault(AuthFault::Status500); }, nullptr, 1},
      {"refused", [&] { server.Stop(); }, nullptr, 0},
      {"plain http off the machine", [] {}, "http://cloud.zendalo.example", 0},
      {"no endpoint", [] {}, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each round starts the server again because the "refused" case stops it. The fault and the
    // log are reset before arrange, so a case sees only its own setup and its own requests.
    server.Start();
    server.SetAuthFault(AuthFault::None);
    server.ClearLog();
    c.arrange();
    DesktopAuthSettings settings = Settings();
    if (c.endpoint) settings.endpoint = c.endpoint;
    DesktopAuthService auth(settings);
    const sdk::AuthResult result = SignIn(auth);
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.error.empty());
    EXPECT_FALSE(auth.CurrentUser());
    EXPECT_FALSE(Token(auth).ok);
    EXPECT_FALSE(fs::exists(folder.path / DesktopAuthSettings::UserFileName));
    // Covers the sign-in and the token call together. The count of 1 for the server error shows
    // that asking for a token without a user sends nothing.
    EXPECT_EQ(server.Log().size(), c.requests);
  }
}

TEST_F(DesktopAuthTest, AKeptFileThatDoesNotReadIsNoUser) {
  const fs::path file = folder.path / DesktopAuthSettings::UserFileName;
  for (const char* text : {"", "{", "[]", R"({"uid":"a b","refresh":"0123456789abcdef"})",
                           R"({"uid":"u1","refresh":"short"})", R"({"uid":"u1"})"}) {
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before the service reads it.
    std::ofstream(file) << text;
    DesktopAuthService auth(Settings());
    EXPECT_FALSE(auth.CurrentUser()) << text;
  }
  // The same shape with a plain uid and a 16-character refresh value is accepted, so the three
  // rows with a uid above fail for their own flaw: a space, a short value, a missing one.
  std::ofstream(file) << R"({"uid":"u1","refresh":"0123456789abcdef"})";
  DesktopAuthService auth(Settings());
  ASSERT_TRUE(auth.CurrentUser());
  EXPECT_EQ(auth.CurrentUser()->UserId, "u1");
}

TEST(DesktopAuthAnswers, TokenAnswersAreBounded) {
  struct Case {
    std::string json;
    bool valid;
  };
  // Twenty characters are long enough to be accepted, so rows using this token fail only because
  // of their expires_in.
  const std::string t(20, 't');
  // A lifetime may not exceed one day: 86400 seconds is a day, and 86401 is refused. The token
  // with spaces has 21 characters, so its length is not what rules it out.
  const Case cases[] = {
      {R"({"token":")" + t + R"(","expires_in":3600})", true},
      {R"({"token":")" + t + R"(","expires_in":0.5})", false},
      {R"({"token":")" + t + R"(","expires_in":86401})", false},
      {R"({"token":")" + t + R"(","expires_in":"3600"})", false},
      {R"({"token":"short","expires_in":3600})", false},
      {R"({"token":"has space in it 12345","expires_in":3600})", false},
      {R"({"token":")" + std::string(4097, 't') + R"(","expires_in":3600})", false},
      {R"({"expires_in":3600})", false},
      {"not json", false},
  };
  for (const Case& c : cases) EXPECT_EQ(DesktopAuthService::ReadToken(c.json).has_value(), c.valid) << c.json;
}

}  // namespace
