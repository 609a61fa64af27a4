// Main-thread costs of the cloud features: one request to the local cloud server (its start,
// then the frame that takes the answer and calls back; the network wait is not counted), and
// one incoming link taken from the service's event to its listener's event.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/http/HttpWorker.h"
#include "engine/prefs/PrefsStore.h"
#include "sdk/auth/FakeAuthService.h"
#include "sdk/links/FakeDynamicLinksService.h"
#include "social/friends/FirebaseCardAsk.h"
#include "tests/support/cloud/LocalCloudServer.h"
#include "tests/support/collections/ScriptedCollections.h"

namespace {

using Clock = std::chrono::steady_clock;

// Stands up the cloud features against a local server and times only the work of the calling
// thread. The constructor signs in one player and builds users, cloud, manager and ask in that
// order, since each later object takes references to earlier ones. A request leaves through cloud,
// completes in the HTTP worker and reaches its callback when the loop runs a frame. A link starts
// at the links service and reaches ask's event through the dispatcher.
struct Cloud {
  engine::ScopedPrefsStore prefs;
  test_support::LocalCloudServer server;
  engine::HttpWorker http;
  std::unique_ptr<engine::Runtime> runtime =
      std::make_unique<engine::Runtime>(std::make_unique<engine::ManualClockSource>());
  sdk::FakeAuthService auth;
  sdk::FakeDynamicLinksService links;
  Corvanta::CloudSettings settings;
  test_support::ScriptedCollections cards;
  std::unique_ptr<Corvanta::FirebaseUserManager> users;
  std::unique_ptr<Corvanta::FirebaseCloudHelper> cloud;
  std::unique_ptr<Corvanta::FirebaseLinkManger> manager;
  std::unique_ptr<Corvanta::FirebaseCardAsk> ask;

  Cloud() {
    server.Start();
    settings.SetEndpoint(server.Url());
    auth.SetCurrentUser(sdk::AuthUser{"player_1"});
    // The card that the links in BM_LinkDispatch ask for by its id.
    cards.Add("sea", "crab", 2);
    auth.SetToken(server.IssueToken("player_1"));
    auth.SetAutoAnswer(true);
    users = std::make_unique<Corvanta::FirebaseUserManager>(runtime->Signals(), runtime->Loop(), auth,
                                                            nullptr, [] { return true; });
    users->Initialize();
    cloud = std::make_unique<Corvanta::FirebaseCloudHelper>(runtime->Loop(), *users, auth, settings, &http);
    manager = std::make_unique<Corvanta::FirebaseLinkManger>(runtime->Loop(), *users, links, settings);
    manager->Initialize();
    ask = std::make_unique<Corvanta::FirebaseCardAsk>(*cloud, *manager, cards, *users);
    ask->Initialize();
    Corvanta::ALinkListener::SetReadiness([] { return true; });
  }
  // Shutdown and Stop run in this body, before any member is destroyed, so the four objects that
  // use the loop are released by hand first, last built first.
  ~Cloud() {
    ask.reset();
    manager.reset();
    cloud.reset();
    users.reset();
    runtime->Shutdown();
    server.Stop();
  }
};

void BM_CloudRequestMainThread(benchmark::State& state) {
  Cloud c;
  bool answered = false;
  const auto callback = [&answered](bool, const std::string&) { answered = true; };
  // The first request fetches the token; the measured ones find it cached.
  c.cloud->SendRequest({"app", "user_info"}, callback);
  // The answer needs the token, the transfer and a frame, so each pass gives all three a turn. The
  // second wait is short because the completion may have come before its count was read.
  while (!answered) {
    c.auth.WaitIdle(1.0);
    c.http.WaitForCompletion(c.http.CompletionCount(), 0.01);
    c.runtime->Loop().RunFrame();
  }
  for (auto _ : state) {
    answered = false;
    // Read before sending, so a transfer that finishes at once is still noticed: with 1 here and 2
    // afterwards, the wait below ends immediately.
    const uint64_t completions = c.http.CompletionCount();
    const auto start = Clock::now();
    c.cloud->SendRequest({"app", "user_info"}, callback);
    const auto sent = Clock::now();
    while (c.http.CompletionCount() == completions) c.http.WaitForCompletion(completions, 1.0);
    const auto back = Clock::now();
    c.runtime->Loop().RunFrame();
    const auto end = Clock::now();
    if (!answered) state.SkipWithError("no answer in the frame after the transfer");
    // Adds the two main-thread parts only: 40 us to send and 60 us for the frame give 100 us, even
    // if the transfer took 3 ms between them.
    state.SetIterationTime(std::chrono::duration<double>((sent - start) + (end - back)).count());
  }
}
BENCHMARK(BM_CloudRequestMainThread)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_LinkDispatch(benchmark::State& state) {
  Cloud c;
  int asked = 0;
  engine::Subscription s =
      c.ask->OnCardAsked().Subscribe([&](const std::string&, const std::string&) { ++asked; });
  // Built ahead so that making the strings is not timed. The loop cycles through them, so the 65th
  // iteration opens friend_0 again.
  std::vector<std::string> links;
  for (int i = 0; i < 64; ++i)
    links.push_back("https://links.zendalo.example/cardask?card_owner_id=friend_" + std::to_string(i) +
                    "&card_id=crab");
  size_t i = 0;
  for (auto _ : state) {
    // The service's event, the hand-over, the dispatch, the listener's checks and its event.
    c.links.Open(links[i++ % links.size()]);
    // Two passes, so that a job queued during the first still runs within this iteration.
    c.runtime->Dispatcher().Drain();
    c.runtime->Dispatcher().Drain();
  }
  // Exactly one event per opened link is required, so a link reported twice fails the run as well.
  if (asked != static_cast<int>(state.iterations())) state.SkipWithError("a link did not arrive");
}
BENCHMARK(BM_LinkDispatch)->Unit(benchmark::kMicrosecond);

}  // namespace
