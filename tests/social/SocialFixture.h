#pragma once
// The cloud services of the game on a manual clock against the local cloud server: the user
// manager, the request helper and the link manager, with a scripted authentication service whose
// tokens the server issued and a scripted dynamic-links service. Frames wait until every transfer
// in flight has either ended or is held by the server on purpose, so network time never races the
// manual clock.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/http/HttpWorker.h"
#include "engine/prefs/PrefsStore.h"
#include "sdk/analytics/RecordingAnalytics.h"
#include "sdk/auth/FakeAuthService.h"
#include "sdk/links/FakeDynamicLinksService.h"
#include "social/cloud/CloudSettings.h"
#include "social/cloud/FirebaseCloudHelper.h"
#include "social/cloud/FirebaseUserManager.h"
#include "social/links/FirebaseLinkManger.h"
#include "tests/support/cloud/LocalCloudServer.h"
#include "tests/support/log/LogCapture.h"

namespace social_test {

// One request's answer, as the callback saw it.
struct Answer {
  bool result = false;
  std::string message;
  friend bool operator==(const Answer&, const Answer&) = default;
};

class SocialFixture : public ::testing::Test {
 protected:
  static constexpr const char* Player = "player_1";

  SocialFixture() {
    auto clock = std::make_unique<engine::ManualClockSource>();
    _clock = clock.get();
    runtime = std::make_unique<engine::Runtime>(std::move(clock), engine::Runtime::Options{2});
  }

  void SetUp() override {
    server.Start();
    ASSERT_TRUE(settings.SetEndpoint(server.Url()));
    server.AddUser(Player);
    auth.SetToken(server.IssueToken(Player));
    auth.SetAutoAnswer(true);
    auth.SetCurrentUser(sdk::AuthUser{Player});
    users = std::make_unique<Corvanta::FirebaseUserManager>(runtime->Signals(), runtime->Loop(), auth,
                                                            &backend, [this] { return backendReady; });
    cloud =
        std::make_unique<Corvanta::FirebaseCloudHelper>(runtime->Loop(), *users, auth, settings, http.get());
    links = std::make_unique<Corvanta::FirebaseLinkManger>(runtime->Loop(), *users, linkService, settings);
  }

  void TearDown() override {
    links.reset();
    cloud.reset();
    users.reset();
    http.reset();  // its kept-alive connections would hold the server's stop
    server.Stop();
    runtime->Shutdown();
    Corvanta::ALinkListener::SetReadiness(nullptr);
  }

  // Signs the player in (the kept user) and lets the answer arrive.
  void SignIn() {
    users->Initialize();
    ASSERT_TRUE(FramesUntil([&] { return users->IsInited(); }));
  }

  // Transfers have ended or are held by the server; the scripted services have answered.
  void Settle() {
    for (int i = 0; i < 2000; ++i) {
      auth.WaitIdle(5.0);
      if (http->ActiveCount() <= server.HeldCount()) return;
      http->WaitForCompletion(http->CompletionCount(), 0.005);
    }
    FAIL() << "transfers did not settle";
  }
  // One frame, then the clock moves on.
  void Frame(double seconds = 1.0 / 60.0) {
    Settle();
    runtime->Loop().RunFrame();
    _clock->Advance(seconds);
  }
  bool FramesUntil(const std::function<bool()>& done, int maxFrames = 600, double seconds = 1.0 / 60.0) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      Frame(seconds);
    }
    return done();
  }
  // Frames until `seconds` of clock have passed.
  void Run(double seconds, double step = 0.5) {
    const double end = _clock->Now() + seconds;
    while (_clock->Now() + 1e-9 < end) Frame(std::min(step, end - _clock->Now()));
    Frame(0.0);
  }
  double Now() const { return _clock->Now(); }

  // A request whose answer lands in the returned slot.
  std::shared_ptr<std::optional<Answer>> Send(std::vector<std::string> parts) {
    auto slot = std::make_shared<std::optional<Answer>>();
    cloud->SendRequest(std::move(parts), [slot](bool r, const std::string& m) { *slot = Answer{r, m}; });
    return slot;
  }
  std::optional<Answer> SendAndWait(std::vector<std::string> parts) {
    auto slot = Send(std::move(parts));
    FramesUntil([&] { return slot->has_value(); });
    return *slot;
  }

  engine::ScopedPrefsStore prefs;
  test_support::LogCapture log;
  test_support::LocalCloudServer server;
  std::unique_ptr<engine::HttpWorker> http = std::make_unique<engine::HttpWorker>();
  std::unique_ptr<engine::Runtime> runtime;
  sdk::FakeAuthService auth;
  sdk::FakeDynamicLinksService linkService;
  sdk::RecordingBackendAnalytics backend;
  Corvanta::CloudSettings settings;
  bool backendReady = true;
  std::unique_ptr<Corvanta::FirebaseUserManager> users;
  std::unique_ptr<Corvanta::FirebaseCloudHelper> cloud;
  std::unique_ptr<Corvanta::FirebaseLinkManger> links;

 private:
  engine::ManualClockSource* _clock;
};

}  // namespace social_test
