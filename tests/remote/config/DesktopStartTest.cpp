// The whole start-up with the desktop services: no host, a local host serving a changed value,
// and a host that is down.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "sdk/remote_config/BackendDependencies.h"
#include "sdk/remote_config/DesktopRemoteConfigService.h"
#include "tests/remote/config/RemoteConfigFixture.h"
#include "tests/support/http/LocalHttpServer.h"

namespace {

// Runs the real start-up against the desktop services, with the crash reporter taken from the base
// fixture. Start configures and initialises both managers, and Frames then plays the frame loop
// that moves their work forward.
class RemoteDesktopStart : public RemoteConfigFixture {
 protected:
  void Start(const std::string& url) {
    sdk::DesktopRemoteConfigSettings settings;
    settings.url = url;
    settings.totalTimeoutMs = 5000;
    desktop = std::make_unique<sdk::DesktopRemoteConfigService>(settings);
    // The manager gets a plain pointer. The service belongs to the fixture, so it has to stay
    // alive for as long as the manager polls it.
    RemoteConfigManager::Configure(RemoteConfigServices{desktop.get(), &crash, nullptr, {}});
    FirebaseManager::Configure(&bootstrap, nullptr);
    FirebaseManager::Initialize();
    RemoteConfigManager::Initialize();
  }
  // What the loading scene and then the frame loop do: poll once per frame.
  void Frames(const std::function<bool()>& until) {
    // A condition that never comes true ends the loop after 20 s without failing, so the tests
    // check the condition again afterwards.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!until() && std::chrono::steady_clock::now() < deadline) {
      FirebaseManager::Poll();
      RemoteConfigManager::Poll();
      std::this_thread::yield();
    }
  }
  // True for success as well as failure, so a test that cares which one it was has to ask further.
  bool FetchEnded() const { return desktop->GetLastFetchStatus() != sdk::LastFetchStatus::Pending; }

  sdk::DesktopBackendDependencies bootstrap;
  std::unique_ptr<sdk::DesktopRemoteConfigService> desktop;
};

TEST_F(RemoteDesktopStart, WithoutAHostTheGameStartsOnDefaults) {
  int raised = 0;
  // Subscribed before Start so that no notification can be missed.
  auto sub = RemoteConfigManager::SaveDefaultConfig.Subscribe([&] { ++raised; });
  Start("");
  Frames([] { return RemoteConfigManager::IsInitialized(); });
  ASSERT_TRUE(RemoteConfigManager::IsInitialized());
  Frames([this] { return FetchEnded(); });
  // A few more polls give the manager the chance to react to the ended fetch, so that the zero
  // below means it stayed silent.
  for (int i = 0; i < 3; ++i) RemoteConfigManager::Poll();
  EXPECT_EQ(desktop->GetLastFetchFailureReason(), sdk::FetchFailureReason::Error);
  EXPECT_EQ(raised, 0);
  EXPECT_EQ(RemoteConfigManager::GetInt(RemoteKey::price_delta), 100);
  // A missing host is an ordinary way to run and must not be reported as a crash.
  EXPECT_EQ(crash.Count(), 0u);
}

TEST_F(RemoteDesktopStart, ChangedValueFromALocalHostTakesEffectAfterActivation) {
  test_support::LocalHttpServer server;
  server.Server().Get("/config.json", [](const httplib::Request&, httplib::Response& res) {
    // One value is sent as text and the other as a number, and GetInt has to read both.
    res.set_content(R"({"price_delta": "55", "stars_type": 2})", "application/json");
  });
  server.Start();
  Start(server.Url("/config.json"));
  Frames([] { return RemoteConfigManager::IsInitialized(); });
  ASSERT_TRUE(RemoteConfigManager::IsInitialized());
  EXPECT_EQ(RemoteConfigManager::GetInt(RemoteKey::price_delta), 100);  // not yet activated

  Frames([] { return RemoteConfigManager::SavedDefaultConfig(); });
  ASSERT_TRUE(RemoteConfigManager::SavedDefaultConfig());
  // The value moves from the built-in 100 to 55 only now, although the manager was already
  // initialised before.
  EXPECT_EQ(RemoteConfigManager::GetInt(RemoteKey::price_delta), 55);
  EXPECT_EQ(RemoteConfigManager::GetInt(RemoteKey::stars_type), 2);
  EXPECT_EQ(crash.Count(), 0u);
}

TEST_F(RemoteDesktopStart, HostDownKeepsTheDefaults) {
  // Nothing listens on this port, so the request fails, in contrast to the empty address of the
  // first test where there is no host to ask.
  Start("http://127.0.0.1:" + std::to_string(test_support::LocalHttpServer::UnusedPort()) + "/config.json");
  Frames([] { return RemoteConfigManager::IsInitialized(); });
  Frames([this] { return FetchEnded(); });
  // Tells a fetch that really ended from a loop that ran out of time.
  ASSERT_TRUE(FetchEnded());
  RemoteConfigManager::Poll();
  EXPECT_FALSE(RemoteConfigManager::SavedDefaultConfig());
  EXPECT_EQ(RemoteConfigManager::GetInt(RemoteKey::price_delta), 100);
}

}  // namespace
